#pragma once

#include <string>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class BitmapFontLabel;
class Sprite;
class TTFLabel;
}  // namespace engine

/// The first page of every run ("intro"). It loads no layout; counting its own frames it makes
/// the game's managers in their fixed order (frame 2), lets the installer copy the package a few
/// files a frame (frame 3, repeated until done), asks the game service to sign in (frame 4),
/// shows the publisher's and the studio's splashes (frames 10 to 370, a tap skips ahead),
/// warms what the preloader lists, and at the end checks the version: an out-of-date build stays
/// on the update screen, any other opens the battle or, for a new player, the introduction.
class KIntroPage : public AbstractScene {
public:
    /// Set by whoever wants the boot page to fade in from black once; cleared when used.
    static bool FADE_IN;

    static constexpr const char* WALLPAPER = "wallpaper_splash_80.jpg";
    static constexpr const char* PUBLISHER_SPLASH = "halvard_splash.png";
    static constexpr const char* STUDIO_SPLASH = "castrel_splash.png";
    static constexpr const char* OLD_VERSION_SPLASH = "old_version_splash.png";
    static constexpr const char* STORE_BUTTON = "store_btn";
    /// The frames of the splash sequence.
    static constexpr int FIRST_SPLASH_FRAME = 10;
    static constexpr int STUDIO_SPLASH_FRAME = 70;
    static constexpr int LAST_FRAME = 370;
    /// The most preloader steps one pass may take.
    static constexpr int MAX_PRELOAD_STEPS = 16384;

    static engine::Scene* scene();
    static KIntroPage* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    /// The battle for a returning player, the introduction for a new one (one frame later).
    void doPlay();
    /// The message of the update screen in the preferred language, English when it has none.
    engine::TTFLabel* addOutOfDateText();
    /// The message's text for a language code (English for any code without one).
    static std::string outOfDateTextFor(const std::string& languageCode);
    void doSkip() {}

    void onMenuItemPressed(engine::Node* sender) override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override { AbstractScene::onTouchesEnded(touches); }
    void keyBackClicked() override;
    void keyForwardClicked() override {}
    bool getCanUpdateKeys() override { return true; }

    /// The managers of frame 2, in their order.
    static void createManagers();

    int getFrameCounter() const { return frame_; }
    bool isDone() const { return done_; }
    bool hasPreloaded() const { return preloaded_; }
    bool isShowingOutOfDateScreen() const { return outOfDate_; }
    engine::Sprite* getWallpaper() const { return wallpaper_.get(); }
    engine::Sprite* getSplash() const { return splash_.get(); }
    /// The file name of the splash shown now ("" when none).
    const std::string& getSplashName() const { return splashName_; }
    engine::BitmapFontLabel* getProgressLabel() const { return progressLabel_.get(); }

private:
    void installStep();
    void updateProgressLabel();
    void createProgressLabel();
    void showSplash(const char* name);
    void setSplashOpacity(float share);
    void runPreloader();
    void applySkip(int& n);
    void showOutOfDateScreen();

    engine::RefPtr<engine::Sprite> wallpaper_;
    engine::RefPtr<engine::Sprite> splash_;
    engine::RefPtr<engine::BitmapFontLabel> progressLabel_;
    std::string splashName_;
    int frame_ = -1;
    bool done_ = false;
    bool skipRequested_ = false;
    bool preloaded_ = false;
    bool outOfDate_ = false;
};
