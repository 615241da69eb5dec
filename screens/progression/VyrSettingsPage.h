#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// The settings page the HUD's settings button opens: the sound switch, a support overlay with
/// a mail link, the makers' other games, the privacy settings, cloud save and the achievements
/// list. The rows that apply on this device are stacked in a fixed order and the column's
/// background stretches to fit them; the music plays quieter while the page shows.
///
/// Privacy and cloud save are not handled here: the page closes and leaves a request that the
/// battle acts on. Holding the cloud-save button for 180 frames opens the raw user info page in
/// every build. Leaving the page reports one "settings_view" event saying which buttons were used.
class VyrSettingsPage : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrSettingsPage.zip";
    static constexpr float PANEL_HEIGHT_FACTOR = 0.56f;
    static constexpr float ROW_STEP = 73.4f;
    static constexpr float DEFAULT_COLUMN_TOP = 788.1f;
    static constexpr float COLUMN_BOTTOM_MARGIN = 51.38f;
    static constexpr float QUIET_MUSIC_VOLUME = 0.15f;
    static constexpr int RAW_INFO_HOLD_FRAMES = 180;
    static constexpr int DEV_SKIP_HOLD_FRAMES = 120;
    static constexpr int DEV_RESET_HOLD_FRAMES = 360;
    /// Saved keys the development time skip moves.
    static constexpr const char* DEV_TIME_OFFSET_KEY = "dev_time_offset";

    static VyrSettingsPage* create();
    static engine::Scene* scene();

    ~VyrSettingsPage() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doClose();
    void doCloudSave();
    /// Development builds: moves every saved clock of the run back by the seconds, as if that
    /// much time had passed; nothing in a release build.
    void doDevSkipTime(int seconds);
    /// The button column's rows in their order: (prefix, order) of every visible row button.
    std::vector<std::pair<std::string, int>> collectColumnEntries() const;
    void layoutButtonColumn();

    engine::Node* getPanel() const { return panel; }
    int getCloudSaveHoldFrames() const { return cloudSaveHoldFrames; }
    bool getIsGDPRRegion() const { return isGDPRRegion; }
    bool isClosed() const { return closed_; }
    /// The parameters of the "settings_view" event as the page would send them now.
    std::map<std::string, std::string> viewEventParameters() const;

private:
    void placeBackButton();
    void setSupportOverlayVisible(bool visible);
    void setSoundSwitch(bool muted);
    void updateDevelopmentText();
    void updateHolds();

    engine::Node* panel = nullptr;
    int frameCount = 0;
    int achievementsHoldFrames = 0;
    int supportHoldFrames = 0;
    int cloudSaveHoldFrames = 0;
    bool moreGamesPressed = false;
    bool supportPressed = false;
    bool cloudSavePressed = false;
    bool privacyPressed = false;
    bool connectPressed = false;
    bool achievementsPressed = false;
    bool soundChanged = false;
    bool isGDPRRegion = false;
    float savedMusicVolume = 1.0f;
    bool musicLowered_ = false;
    bool closed_ = false;
};
