/*
 * Shows the stage, damage per second and prestige credits of the current run before the player
 * commits to a prestige. init builds the page and starts its entry animation, and updateLabels
 * fills the three values, again later whenever UPDATE is raised. The ready button replaces this
 * scene with the second step; nothing here changes the run itself.
 */
#include "screens/progression/VyrPrestigeInfoPopup.h"

#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/BigNumber.h"
#include "platform/SoundTypes.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "battle/VyrHud.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrGameManager.h"

bool VyrPrestigeInfoPopup::UPDATE = false;

VyrPrestigeInfoPopup* VyrPrestigeInfoPopup::create() { return ScreenPattern::create<VyrPrestigeInfoPopup>(); }

engine::Scene* VyrPrestigeInfoPopup::scene() {
    VyrPrestigeInfoPopup* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, LOCATION);
    if (page) VyrHud::HUD_POP_PAGE = page->getCurrentPageName();
    return scene;
}

bool VyrPrestigeInfoPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PRESTIGE_INFO_POPUP);
    engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0);
    if (backdrop) backdrop->setOpacity(55);
    useZippedMenu("VyrPrestigeInfoPopup.zip");
    panel = ScreenPattern::wrapIntoFader(this, 0.5f).root;
    // Done after the menu has been wrapped, so that the backdrop lies beneath the new panel.
    if (backdrop) KDisplayObjectUtil::moveNodeToBottom(backdrop, this);
    updateLabels();
    if (panel) {
        // The panel starts at 1.6 times its size and springs back to 1.0 within half a second.
        panel->setScale(1.6f);
        panel->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 1.0f));
    }
    if (engine::Sprite* flash = addBackgroundByName("whiteTile16.png", 255)) {
        flash->setOpacity(225);
        // The white flash fades from 225 to 80 in a twelfth of a second, about five frames at 60
        // per second, and is then removed while still partly visible.
        flash->runAction(engine::Sequence::create({engine::FadeTo::create(1.0f / 12.0f, 80), engine::RemoveSelf::create()}));
    }
    return true;
}

void VyrPrestigeInfoPopup::updateLabels() {
    VyrGameManager* game = VyrGameManager::sharedManager();
    setStringForText(fs("%ld", static_cast<long>(game->getStage())), "stageValue_txt");
    BigNumber* dps = game->getTotalDPS();
    // A missing number is shown as "0", so the label never keeps the placeholder text of the menu.
    setStringForText(dps ? dps->toPrettyString() : std::string("0"), "dpsValue_txt");
    BigNumber* credits = game->calculateCreditsForPrestiging();
    setStringForText(credits ? credits->toPrettyString() : std::string("0"), "orbsValue_txt");
}

void VyrPrestigeInfoPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    playMusic(5, true);
}

void VyrPrestigeInfoPopup::update(float dt) {
    AbstractScene::update(dt);
    updateLocationBackground();
    if (UPDATE) {
        // Cleared before the refill, so one request causes one refresh.
        UPDATE = false;
        updateLabels();
    }
}

void VyrPrestigeInfoPopup::onMenuItemPressed(engine::Node* sender) {
    if (sender && sender->name() == "ready_btn") {
        replaceScene(createAbstractSceneByName(PageIdNS::PRESTIGE_INFO_POPUP2));
        playSound(SoundTypeNS::WHOOSHUP3);
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrPrestigeInfoPopup::keyBackClicked() {
    // An open tutorial gets the back key first; the page's own back button reacts only when there
    // is none.
    if (QuillanMenuScene* tutorial = getTutorial()) {
        tutorial->keyBackClicked();
        return;
    }
    ScreenPattern::activateButton(this, "back_btn");
}
