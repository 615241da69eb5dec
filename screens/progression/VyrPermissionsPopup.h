#pragma once

#include <string>

#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class Scene;
}

/// The first scene when the writable folder cannot be written: asks for the storage permission,
/// waits at its "stop" frame until storage works, plays out and gives way to the boot page.
///
/// A bare timeline menu, not a page: the language packs may not be readable yet, so its three
/// texts come from a built-in table in the ten languages of the game.
class VyrPermissionsPopup : public QuillanMenuScene {
public:
    static constexpr const char* LAYOUT = "VyrPermissionsPopup.zip";

    static VyrPermissionsPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    /// The built-in text for the preferred language ("en" when it has no row); empty for an
    /// unknown key or while translation is off.
    static std::string getTranslationForText(const std::string& key);
    /// The same for a given language code.
    static std::string getTranslationForText(const std::string& key, const std::string& language);

    /// Storage works: the timeline plays on (once) and the permission service is told.
    void onPermissionsAcepted();
    void doConfirm();
    /// On the last frame only: the boot page replaces the popup.
    void doContinue();

    bool getPermissionsAccepted() const { return permissionsAccepted; }
    bool isDone() const { return done_; }

private:
    bool permissionsAccepted = false;
    bool done_ = false;
};
