/*
 * Keeps a notice on screen until a usable country code turns up or the player presses retry.
 * update polls LanguageManager, and both ways out meet in doContinue, which sets the static result
 * flags, removes the page and reports the close through ScreenBattleLink.
 */
#include "screens/shop/VyrInternetNoticePopup.h"

#include "engine/actions/ElasticOut.h"
#include "engine/actions/ScaleTo.h"
#include "foundation/LanguageManager.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"


VyrInternetNoticePopup* VyrInternetNoticePopup::create() { return ScreenPattern::create<VyrInternetNoticePopup>(); }

engine::Scene* VyrInternetNoticePopup::scene() { return ScreenPattern::plainScene(create()); }

void VyrInternetNoticePopup::resetStaticsForTesting() {
    ENABLED = true;
    DISPLAYED = INTERNET_CHECK_DONE = ENTER_GDPR_REGION_CHECK_DONE = false;
}

bool VyrInternetNoticePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::INTERNET_NOTICE_POPUP);
    frameCount = 0;
    useZippedMenu(LAYOUT);
    loopCount = 9999;
    play();
    root_ = ScreenPattern::wrapIntoFader(this, 0.5f).root;
    if (root_) {
        root_->setScale(ScreenPattern::ANIMATE_IN_SCALE);
        root_->runAction(engine::ElasticOut::create(
            engine::ScaleTo::create(ScreenPattern::ANIMATE_IN_SECONDS, 1.0f), ANIMATE_IN_PERIOD));
    }
    return true;
}

void VyrInternetNoticePopup::update(float dt) {
    AbstractScene::update(dt);
    ++frameCount;
    if (closed_ || frameCount % COUNTRY_POLL_FRAMES != 3) return;
    const std::string country = LanguageManager::sharedManager()->getCountryCode();
    // Only a two-character code other than "--" counts: "DE" closes the notice, while an empty
    // string or "--" leaves it waiting for the next poll.
    if (country.size() == 2 && country != "--") doContinue();
}

void VyrInternetNoticePopup::onMenuItemPressed(engine::Node* sender) {
    playMenuButtonSound();
    if (sender && sender->name() == "retry_btn") {
        // Retry closes the notice whatever the country lookup returns.
        doContinue();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrInternetNoticePopup::doContinue() {
    // The poll and the button can both arrive here, and the close must be reported once.
    if (closed_) return;
    closed_ = true;
    // Asked once more: a country found now is recorded for the privacy rules.
    LanguageManager::sharedManager()->getCountryCode();
    INTERNET_CHECK_DONE = true;
    DISPLAYED = false;
    unscheduleUpdate();
    // Removal may drop the last reference, and the page is still passed on afterwards.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
    ScreenBattleLink::onPopupClosed(this);
}
