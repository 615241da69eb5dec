/*
 * Runs a step machine whose state is the current timeline frame: showStep changes it, update
 * drives checking and refreshes the saved figures, and button presses choose the next step.
 * Platform work goes through the hooks of SystemScreenServices. stateFrames is the clock of both
 * the checking and the saving step, so a transition that needs a fresh count has to reset it. A
 * button or the checking time-out ends the flow through doContinue.
 */
#include "screens/progression/VyrCloudSavePopup.h"

#include "engine/core/Scene.h"
#include "foundation/DebugManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"


namespace {
// signedIn asks for more than this, so an id counts from 32 characters on; without a user manager
// the player counts as signed out.
constexpr std::size_t kSignedInIdLength = 31;
}

VyrCloudSavePopup* VyrCloudSavePopup::create() { return ScreenPattern::create<VyrCloudSavePopup>(); }

engine::Scene* VyrCloudSavePopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrCloudSavePopup::signedIn() {
    KUserManager* store = KUserManager::sharedManager();
    return store && store->getGoogleUUID().size() > kSignedInIdLength;
}

bool VyrCloudSavePopup::init() {
    // Cleared before anything can fail, so a failed init does not leave the request standing.
    WANTS_TO_BE_SHOWN = false;
    if (SystemScreenServices::hooks().cloudResolveKeyInfo) SystemScreenServices::hooks().cloudResolveKeyInfo(false);
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::CLOUD_SAVE_POPUP);
    useZippedMenu(LAYOUT);
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    ScreenPattern::animateIn(root_, nullptr);
    showStep(CHECKING);
    return true;
}

// Leaves stateFrames alone, so the caller decides whether the count starts again.
void VyrCloudSavePopup::showStep(int frame) {
    gotoAndStop(frame);
    fixDepth();
}

void VyrCloudSavePopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    if (closing_.isClosing()) return;
    if (engine::Node* spinner = getChildByName("spinner")) {
        spinnerAngle += SPINNER_DEGREES;
        // Keeps the angle within -180 to 180 without a visible jump: 179.3 plus 1.1 gives 180.4,
        // which becomes -179.6, the same direction.
        if (spinnerAngle > 180.0f) spinnerAngle -= 360.0f;
        spinner->setRotation(spinnerAngle);
    }
    const int frame = currentFrame();
    if (frame == SAVING) {
        const int old = stateFrames++;
        // Entered from checking, the count carries on rather than restarting: entered at 60, the
        // first look at the cloud comes at 120, then every 60 frames.
        if (old > 44 && stateFrames % 60 == 0) {
            if (!SystemScreenServices::cloudCanSave()) {
                showStep(CHECKING);
                stateFrames = 0;
            }
            // Has no effect when the step has just gone back to checking, because it tests the
            // frame itself.
            refreshSavedProgress();
        }
    } else if (frame == CHECKING) {
        updateChecking();
    } else {
        // The other steps hold the clock at zero, which is why load_btn can go back to checking
        // without a reset of its own.
        stateFrames = 0;
    }
    // updateChecking may have closed the popup through its time-out.
    if (closing_.isClosing()) return;
    if (DebugManager::DEBUG_SHOW_DEV_TOOLS) {
        // refreshSavedProgress writes a single id into this same text, so a missing line break
        // means the development block was overwritten and must be written again.
        const bool multiLine = getStringForText("cloudUUID_number").find('\n') != std::string::npos;
        if (frameCount % 60 == 1 || !multiLine || (currentFrame() == SAVING && stateFrames % 60 == 0)) {
            updateDevelopmentIds();
        }
    }
}

void VyrCloudSavePopup::updateChecking() {
    const int n = stateFrames++;
    // With 45 and 15 the first decision falls at n = 59, then at 74, 89 and so on.
    const bool decision = n >= FIRST_DECISION && (n + 1) % DECISION_EVERY == 0;
    if (!decision) {
        // n = 599 is still a decision frame, so the time-out fires at n = 600, after one last try.
        if (n > CHECKING_TIMEOUT - 1) {
            stateFrames = 0;
            doContinue();
            SystemScreenServices::call(SystemScreenServices::hooks().alertNotConnectedToInternet);
        }
        return;
    }
    // The first match wins: a signed-out player is offered a new save whatever the cloud reports,
    // and saving comes before loading, loading before starting new. When nothing matches, the step
    // stays on checking until the next decision.
    if (!signedIn()) {
        showStep(OFFER_NEW);
        stateFrames = 0;
    } else if (becomingNew) {
        const auto& finish = SystemScreenServices::hooks().cloudCheckAndFinishNew;
        // Asked again at each decision until it returns true, while the time-out keeps counting.
        if (finish && finish()) {
            showStep(NEW_READY);
            stateFrames = 0;
        }
    } else if (waitingForOverwriteAnswer && SystemScreenServices::alertTypeOnScreen() == OVERWRITE_DIALOG) {
        // The time-out waits for the player's answer; once answered, checking goes on below
        // until this device reports itself master.
        stateFrames = 0;
    } else if (SystemScreenServices::cloudCanSave()) {
        showStep(SAVING);
        refreshSavedProgress();
    } else if (SystemScreenServices::cloudCanLoad()) {
        showStep(OFFER_LOAD);
    } else if (SystemScreenServices::cloudCanNew()) {
        showStep(OFFER_NEW);
    } else if (SystemScreenServices::cloudId() == "none") {
        showStep(OFFER_NEW);
        stateFrames = 0;
    }
}

void VyrCloudSavePopup::refreshSavedProgress() {
    if (currentFrame() != SAVING) return;
    const CloudSyncInfo& sync = VyrCloudSaveManager::LATEST_SYNC;
    setStringForText(fs("%lld", static_cast<long long>(sync.prestigeCount)), "prestigeRun_value_txt");
    setStringForText(fs("%lld", static_cast<long long>(sync.rank)), "Level_value_txt");
    setStringForText(sync.credits, "planetoid_value_txt");
    setStringForText(fs("%lld", static_cast<long long>(sync.diamonds)), "diamond_value_txt");
    setStringForText(fs("%lld", static_cast<long long>(sync.prestigePoints)), "PP_value_txt");
    if (KUserManager* store = KUserManager::sharedManager()) {
        setStringForText(store->getCloudUUID(false), "cloudUUID_number");
        setStringForText(store->getUserFileUUID(), "userUUID_number");
    }
}

void VyrCloudSavePopup::updateDevelopmentIds() {
    KUserManager* store = KUserManager::sharedManager();
    if (!store) return;
    hideChildrenByName({"cloudUUID_title", "userUUID_title", "userUUID_number"});
    setStringForText("u: " + store->getUserFileUUID() + "\nd: " + store->getCloudUUID(false) +
                         "\nc: " + SystemScreenServices::cloudId() + "\nm: " + SystemScreenServices::cloudMasterId(),
                     "cloudUUID_number");
    engine::Node* text = getChildByName("cloudUUID_number");
    ItemInfo* item = getItemInfoByName("cloudUUID_number");
    if (!text || !item) return;
    // Placed by its saving-step keyframe, then moved clear of the step's own texts.
    const bool control = item->positionControl;
    // Position control is switched on for this one call and then put back, so the item's own
    // setting survives. Starting from the keyframe each time also keeps the 50-unit offset from
    // adding up over repeated calls.
    item->positionControl = true;
    item->applyFrame(SAVING);
    item->positionControl = control;
    engine::Point place = text->position();
    place.x -= 50.0f;
    if (currentFrame() != SAVING) place.y -= 50.0f;
    text->setPosition(place);
}

void VyrCloudSavePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    static const char* const kButtons[] = {"continue_btn", "load_btn", "close_btn", "disable_btn",
                                           "gotIt_btn",    "awesome_btn", "awesome2_btn"};
    bool known = false;
    for (const char* button : kButtons) known = known || name == button;
    if (!known) {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (closing_.isClosing()) return;
    playMenuButtonSound();
    if (VyrUserManager* player = VyrUserManager::sharedManager()) player->setCloudSaveAccepted();
    const auto& services = SystemScreenServices::hooks();
    if (name == "continue_btn") {
        // Three cases: a signed-out player is asked to sign in; one who was signed in already
        // starts a new save; one who signed in after being asked here goes back to checking, so
        // that the cloud state is looked at again before anything new is started.
        if (!signedIn()) {
            SystemScreenServices::call(services.askToSignIn);
            signInRequested = true;
        } else if (!signInRequested) {
            becomingNew = true;
            showStep(CHECKING);
            stateFrames = 0;
            SystemScreenServices::call(services.cloudPrepareToBecomeNew);
        } else {
            signInRequested = false;
            if (services.cloudResolveKeyInfo) services.cloudResolveKeyInfo(false);
            showStep(CHECKING);
        }
    } else if (name == "load_btn") {
        // This flag stays set after the answer; the wait ends when the overwrite dialog is no
        // longer the alert on screen.
        waitingForOverwriteAnswer = true;
        showStep(CHECKING);
        SystemScreenServices::call(services.alertOverwriteProgress);
    } else if (name == "close_btn" || name == "disable_btn") {
        showStep(DECLINED);
    } else if (name == "gotIt_btn") {
        // Cloud save is switched off only if this device still cannot save when the player
        // confirms.
        if (!SystemScreenServices::cloudCanSave()) {
            if (VyrUserManager* player = VyrUserManager::sharedManager()) player->setCloudSaveEnabled(false);
        }
        doContinue();
    } else {
        doContinue();
    }
}

void VyrCloudSavePopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }

void VyrCloudSavePopup::promptResultContinue() {
    if (SystemScreenServices::alertTypeOnScreen() != OVERWRITE_DIALOG) return;
    // Once the type is reset, updateChecking leaves its waiting branch, and the zeroed count gives
    // the new attempt the full time-out.
    SystemScreenServices::call(SystemScreenServices::hooks().resetAlertTypeOnScreen);
    stateFrames = 0;
    SystemScreenServices::call(SystemScreenServices::hooks().cloudPrepareToBecomeMaster);
}

void VyrCloudSavePopup::promptResultCancel() {
    if (SystemScreenServices::alertTypeOnScreen() != OVERWRITE_DIALOG) return;
    SystemScreenServices::call(SystemScreenServices::hooks().resetAlertTypeOnScreen);
    stateFrames = 0;
    showStep(DECLINED);
}

void VyrCloudSavePopup::doContinue() {
    // Only the first call gets past begin, so the battle hears of the close once.
    if (!closing_.begin()) return;
    engine::RefPtr<engine::Node> keep(this);
    unscheduleUpdate();
    // The battle is told before removeNow detaches the popup; keep holds the object until both
    // calls are done.
    closing_.reportToBattle(this);
    closing_.removeNow(this);
}
