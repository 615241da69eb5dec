#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class ImageButton;
class Scene;
}  // namespace engine

/// The comic-book story a new player sees before the first battle, tapped through panel by
/// panel. Skipping turns on 13 timeline frames after a "skip_show" or "stop" label; a skip runs
/// the story to just past its next "stop". The story always ends in the battle; the back key
/// ends the application.
class VyrIntroductionPage : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrIntroductionPage.zip";
    static constexpr const char* IMAGE_PREFIX = "VyrIntroductionPage_";
    static constexpr int SKIP_SOUND = 14;
    static constexpr int MUSIC = 1;

    static VyrIntroductionPage* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void toggleSkipButton(bool on);
    void beginShowSkip();
    void playNextBit();
    void doExit();

    engine::ImageButton* getSkipButton() const { return skipButton.get(); }
    int getSkipEnabled() const { return skipEnabled; }
    int getSkipCountdown() const { return skipCountdown; }

private:
    /// One frame of the story's timeline (40 a second): its labels, the stops and the skip's countdown.
    void stepTimeline(float dt);

    engine::RefPtr<engine::ImageButton> skipButton;
    float skipButtonScale = 1.0f;
    int skipEnabled = -1;
    float timelineAccumulator = 0.0f;
    bool skipHeld = false;
    int skipCountdown = 0;
    bool exited_ = false;
};
