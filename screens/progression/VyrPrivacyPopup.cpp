/*
 * Runs the consent popup as a timeline whose frames are the steps, with the player's answers held
 * in the visibility of three tick nodes. init fills the ticks from the user manager and picks the
 * first frame; presses then flip ticks, jump between frames or lead to doContinue. doContinue may
 * first divert to a question frame through checkAreYouSure; otherwise it stores the opt-in,
 * informs the consent service and closes. refreshConsents is the shared writer that turns the two
 * declined flags into stored settings.
 */
#include "screens/progression/VyrPrivacyPopup.h"

#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Scene.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"

// The opener writes this before creating the popup; the settings page, for example, sets 3.
int VyrPrivacyPopup::START_FRAME = 1;

namespace {
VyrUserManager* player() { return VyrUserManager::sharedManager(); }
}  // namespace

VyrPrivacyPopup* VyrPrivacyPopup::create() { return ScreenPattern::create<VyrPrivacyPopup>(); }

engine::Scene* VyrPrivacyPopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrPrivacyPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PRIVACY_POPUP);
    optedIn = false;
    // Starting with the skip on means that continuing without touching a tick raises no question.
    skipAreYouSure = performanceDeclined = advertsDeclined = true;
    useZippedMenu(LAYOUT);
    isGDPRRegion = SystemScreenServices::isGDPRRegion();
    // A value outside 1 to 3 falls back to the notice, so a question frame such as 5 cannot be an
    // entry step.
    const int start = (START_FRAME >= NOTICE && START_FRAME <= SETTINGS) ? START_FRAME : NOTICE;
    gotoAndStop(start);
    if (VyrUserManager* user = player()) {
        toggleChildByName("terms_agreed", user->isGDPROptedIn());
        toggleChildByName("performance_agreed", user->acceptedPrivacyPerformance());
        toggleChildByName("adverts_agreed", user->acceptedPrivacyTargetedAds());
    }
    // The ticks are the player's answers: the steps move them but never show or hide them.
    for (const char* tick : {"terms_agreed", "performance_agreed", "adverts_agreed"}) {
        disableTimelineOpacityControlForChild(tick);
    }
    if (start == SETTINGS) {
        KUserManager* store = KUserManager::sharedManager();
        setStringForText(store ? store->getUserFileUUID() : std::string(), "userUUID_number");
    } else {
        hideChildrenByName({"userUUID_title", "userUUID_number"});
    }
    START_FRAME = NOTICE;
    ScreenPattern::coverWindow(this, "clickblock");
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    ScreenPattern::animateIn(wrapped.root, nullptr);
    return true;
}

// Reads one answer from the layout. If the tick node is absent, the answer counts as yes outside
// the GDPR region and as no inside it.
bool VyrPrivacyPopup::tickShown(const char* name) const {
    engine::Node* tick = getChildByName(name);
    return tick ? tick->isVisible() : !isGDPRRegion;
}

void VyrPrivacyPopup::toggleTick(const char* name) {
    if (engine::Node* tick = getChildByName(name)) tick->setVisible(!tick->isVisible());
}

// The stored settings say "accepted", so each flag is negated on the way. optedIn is only raised
// here: (true, false) stores performance off and adverts on, and sets optedIn because one accepted
// consent is enough.
void VyrPrivacyPopup::refreshConsents(bool performanceIsDeclined, bool advertsAreDeclined) {
    performanceDeclined = performanceIsDeclined;
    advertsDeclined = advertsAreDeclined;
    if (VyrUserManager* user = player()) {
        user->setPrivacySettingPerformance(!performanceDeclined);
        user->setPrivacySettingTargetedAds(!advertsDeclined);
    }
    if (!(performanceDeclined && advertsDeclined)) optedIn = true;
}

bool VyrPrivacyPopup::checkAreYouSure() {
    const bool adverts = !tickShown("adverts_agreed");
    const bool performance = !tickShown("performance_agreed");
    // The ticks are stored before any question is shown; the answer to the question then
    // overwrites the flags it concerns.
    refreshConsents(performance, adverts);
    if (skipAreYouSure) return true;
    int question = 0;
    if (adverts && performance) {
        question = SURE_BOTH;
    } else if (adverts) {
        question = SURE_ADVERTS;
    } else if (performance) {
        question = SURE_PERFORMANCE;
    }
    if (question == 0) return true;
    // Set before the jump, so that the next pass through here returns true and the question comes
    // up once.
    skipAreYouSure = true;
    gotoAndStop(question);
    return false;
}

void VyrPrivacyPopup::onMenuItemPressed(engine::Node* sender) {
    // The handler may close the popup; keep it for the rest of the call.
    engine::RefPtr<engine::Node> keep(this);
    playMenuButtonSound();
    const std::string name = sender ? sender->name() : std::string();
    VyrUserManager* user = player();
    bool skip = true;
    if (name == "terms_incomplete_btn") {
        toggleTick("terms_agreed");
    } else if (name == "performance_btn") {
        toggleTick("performance_agreed");
        // A question is due only when the tick is now off while the stored consent is still on.
        // Stored on and tick off gives false; stored off gives true whatever the tick shows.
        skip = tickShown("performance_agreed") || !(user && user->acceptedPrivacyPerformance());
    } else if (name == "advertisement_btn") {
        toggleTick("adverts_agreed");
        skip = tickShown("adverts_agreed") || !(user && user->acceptedPrivacyTargetedAds());
    } else if (name == "terms_btn") {
        SystemScreenServices::call(SystemScreenServices::hooks().linkToTermsOfUse);
    } else if (name == "privacy_btn") {
        SystemScreenServices::call(SystemScreenServices::hooks().linkToPrivacyPolicy);
    } else if (name == "accept_btn") {
        if (isGDPRRegion) {
            gotoAndStop(TERMS);
        } else {
            if (user) user->setGDPROptedIn(true);
            // Accepting the notice outside the region grants both consents, which raises optedIn,
            // so doContinue goes on without a question.
            refreshConsents(false, false);
            doContinue();
        }
    } else if (name == "continue_btn") {
        if (currentFrame() == TERMS) {
            if (user) user->setSeenPrivacySettingsMenu();
            // On the terms step this one tick answers for both consents: on stores both and
            // closes, off declines both and leads on to the settings step.
            const bool agreed = getChildByName("terms_agreed") && getChildByName("terms_agreed")->isVisible();
            refreshConsents(!agreed, !agreed);
            if (optedIn) {
                doContinue();
            } else {
                gotoAndStop(SETTINGS);
            }
        } else {
            doContinue();
        }
    } else if (name == "disable_btn" || name == "keep_enabled_btn") {
        const bool declined = name == "disable_btn";
        const int frame = currentFrame();
        if (frame == SURE_PERFORMANCE || frame == SURE_BOTH) performanceDeclined = declined;
        if (frame == SURE_ADVERTS || frame == SURE_BOTH) advertsDeclined = declined;
        // Keeping a consent raises optedIn, so doContinue does not read the ticks again; they
        // still show the consent as withdrawn.
        refreshConsents();
        skipAreYouSure = true;
        doContinue();
        return;
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    // Written after the branches, so a doContinue called inside them still sees the value left by
    // the previous press.
    skipAreYouSure = skip;
}

void VyrPrivacyPopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }

void VyrPrivacyPopup::doContinue() {
    if (closing_.isClosing()) return;
    if (!optedIn && !checkAreYouSure()) return;
    if (VyrUserManager* user = player()) {
        user->setGDPROptedIn(optedIn);
        if (isGDPRRegion) {
            const auto& services = SystemScreenServices::hooks();
            SystemScreenServices::call(optedIn ? services.sendConsentReceipt : services.withdrawConsent);
        }
        user->setPrivacyPopupTriggered();
    }
    closing_.begin();
    unscheduleUpdate();
    closing_.reportToBattle(this);
    closing_.removeNow(this);
    // The previous HUD page is restored, or the engine page when none was recorded. Only statics
    // are touched here, after the popup has been removed.
    VyrHud::HUD_CURRENT_PAGE = VyrHud::HUD_PREV_PAGE.empty() ? std::string(PageIdNS::ENGINE) : VyrHud::HUD_PREV_PAGE;
}
