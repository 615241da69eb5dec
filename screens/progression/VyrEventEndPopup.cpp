/*
 * Shows the final score of the current event in that event's own layout and hands a claimed prize
 * over to the crate reward popup. init picks layout and texts by event id, wraps the content into
 * panel and lets it spring into place; update keeps the shared frame helper running. Button names
 * decide what a tap does, and the ways out shown here go through doClose, which acts once.
 */
#include "screens/progression/VyrEventEndPopup.h"

#include "engine/actions/ElasticOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/core/Scene.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "screens/progression/EventPopupFrame.h"
#include "screens/progression/PanelTap.h"
#include "battle/PlanetEngine.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "state/CrateReward.h"
#include "state/VyrEventManager.h"

VyrEventEndPopup* VyrEventEndPopup::create() { return ScreenPattern::create<VyrEventEndPopup>(); }

engine::Scene* VyrEventEndPopup::scene() { return ScreenPattern::plainScene(create()); }

std::string VyrEventEndPopup::layoutFor(int eventId) { return fs("event%d_endPopup.zip", eventId); }

bool VyrEventEndPopup::init() {
    useRemoteLayout = true;
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::EVENT_END_POPUP);
    const int eventId = VyrEventManager::getEventId();
    // Each event brings its own texts.
    setTranslationName(fs("%s.%d", PageIdNS::EVENT_END_POPUP.c_str(), eventId));
    EventPopupFrame::addBackdrop(this);
    useZippedMenu(layoutFor(eventId));
    applyWrapper();
    precache();
    // The score is formatted first and then takes the place of the "[x]" mark in the translated
    // description.
    const std::string score = NumberUtil::formatMoneyScore(VyrEventManager::sharedManager()->getScore());
    setStringForText(StringUtil::replace(gtft("event_description_txt", ""), "[x]", score), "event_description_txt");
    if (panel) {
        // The panel starts at 1.6 times its size and settles at 1.0 within half a second, with an
        // elastic overshoot.
        panel->setScale(1.6f);
        panel->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 1.0f));
    }
    return true;
}

void VyrEventEndPopup::applyWrapper() { panel = EventPopupFrame::wrap(this); }

void VyrEventEndPopup::update(float dt) {
    AbstractScene::update(dt);
    EventPopupFrame::loop(this);
}

void VyrEventEndPopup::doClose() {
    // A second tap during the closing would otherwise start the close again.
    if (closed_) return;
    closed_ = true;
    EventPopupFrame::close(this);
}

void VyrEventEndPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "claim_btn") {
        doClose();
        // The popup is closed by now, but without a battle the function returns before doClaim, so
        // nothing is claimed on this path.
        if (!ScreenBattleLink::battleExists()) return;
        // The order matters: the reward popup's inputs are reset first, doClaim runs next, and the
        // popup is created last, so values left from an earlier reward cannot show up in it.
        VyrCrateRewardPopup::setInputs(-1, CrateReward(), "");
        VyrCrateRewardPopup::HAS_BACKGROUND = false;
        VyrEventManager::sharedManager()->doClaim();
        VyrCrateRewardPopup* reward = VyrCrateRewardPopup::create();
        if (reward && PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->pleaseDisplayPopup(reward);
    } else if (name == "clickblock") {
        // The block also receives taps that land on the content, so just those ending outside
        // bg_mc count as a wish to close.
        if (PanelTap::endedOutside(this, "bg_mc")) ScreenPattern::activateButton(this, "close_btn");
    } else if (name == "close_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrEventEndPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
