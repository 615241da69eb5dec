#pragma once

#include <string>

#include "actors/transitions/DialogueRequest.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class ImageButton;
class Scene;
}  // namespace engine

/// Plays one announcement clip panel by panel, with a skip control, then goes on to a page.
///
/// The opener sets `DIALOGUE` (the clip's layout name, without ".zip") and `NEXT_PAGE` (a page
/// id; empty for the battle; "pop" for the scene below) and opens "dialogue". The clip's labels
/// drive it: "loop_end..." loops back to the matching "loop_start...", "skip_show..." turns
/// skipping on, "stop..." halts until a skip. The timeline runs at 40 frames a second.
///
/// A downloaded clip that cannot be read gives way to the packaged copy; with neither, the page
/// plays an empty clip and leaves at once for `NEXT_PAGE`.
class VyrDialoguePage : public AbstractScene, public DialogueRequest {
public:
    static constexpr const char* SERVICE_ANNOUNCEMENT_PREFIX = "VyrPublicServiceAnnoucement";
    static constexpr int SKIP_SOUND = 14;

    static VyrDialoguePage* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void toggleSkipButton(bool on);
    void playNextBit();
    void doExit();

    engine::ImageButton* getSkipButton() const { return skipButton.get(); }
    int getSkipEnabled() const { return skipEnabled; }
    bool getIsServiceAnnouncement() const { return isServiceAnnouncement; }
    bool hasExited() const { return exited_; }
    /// The villain picture's wrapper (announcements of the villain fight only).
    engine::Node* getVillainPicture() const { return villainPicture_.get(); }
    const std::string& getVillainImage() const { return villainImage_; }

private:
    void loadClip();
    void placeVillainPicture(const std::string& placeholder, const std::string& prefix, long prestige, bool silhouette);

    engine::RefPtr<engine::ImageButton> skipButton;
    std::string dialogueName;
    float timelineAccumulator = 0.0f;
    float skipButtonScale = 1.0f;
    bool skipHeld = false;
    int skipEnabled = -1;
    bool isServiceAnnouncement = false;

    bool exited_ = false;
    engine::RefPtr<engine::Node> villainPicture_;
    std::string villainImage_;
};
