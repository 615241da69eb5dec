#pragma once

#include "battle/PageRequests.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Guides the player through cloud save over the battle: checks (a turning spinner) while the
/// cloud-save manager learns whether this device is the master, then offers what applies: start
/// a new cloud save, load the one another device holds after an overwrite warning, or confirm
/// that this device saves and show what it saved last. The steps are frames of the layout.
///
/// The battle keeps the popup and passes it the two answers of the overwrite dialog. Checking
/// gives up after 600 frames with the not-connected dialog, except while the overwrite warning
/// waits for the player.
class VyrCloudSavePopup : public AbstractScene, public CloudSavePrompt {
public:
    /// Set by the settings page to ask the battle for the popup; cleared by init.
    static constexpr const char* LAYOUT = "VyrCloudSavePopup.zip";

    enum Step { OFFER_NEW = 1, OFFER_LOAD = 2, NEW_READY = 3, SAVING = 4, DECLINED = 5, CHECKING = 6 };
    static constexpr int CHECKING_TIMEOUT = 600;
    static constexpr int FIRST_DECISION = 45;
    static constexpr int DECISION_EVERY = 15;
    static constexpr int OVERWRITE_DIALOG = 2;
    static constexpr float SPINNER_DEGREES = 1.1f;

    static VyrCloudSavePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    /// The overwrite dialog's OK and CANCEL; ignored unless that dialog is on screen.
    void promptResultContinue() override;
    void promptResultCancel() override;
    void doContinue();

    int getStateFrames() const { return stateFrames; }
    bool isWaitingForOverwriteAnswer() const { return waitingForOverwriteAnswer; }
    bool isBecomingNew() const { return becomingNew; }
    bool isSignInRequested() const { return signInRequested; }
    bool isClosed() const { return closing_.isClosing(); }
    float getSpinnerAngle() const { return spinnerAngle; }

private:
    void showStep(int frame);
    void updateChecking();
    void refreshSavedProgress();
    void updateDevelopmentIds();
    static bool signedIn();

    KSpriteNode* fader = nullptr;
    int frameCount = 0;
    float spinnerAngle = 0.0f;
    int stateFrames = 0;
    bool waitingForOverwriteAnswer = false;
    bool becomingNew = false;
    bool signInRequested = false;
    engine::Node* root_ = nullptr;
    PopupClosing closing_{0};
};
