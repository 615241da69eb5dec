#include "screens/shop/VyrSkipQuestPopup.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

int VyrSkipQuestPopup::QUEST_SLOT = 0;

VyrSkipQuestPopup* VyrSkipQuestPopup::create() { return ScreenPattern::create<VyrSkipQuestPopup>(); }

engine::Scene* VyrSkipQuestPopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrSkipQuestPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::SKIP_QUEST_POPUP);
    questSlot = QUEST_SLOT;
    useZippedMenu(LAYOUT);
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    panelPosition = wrapped.panelPosition;
    hideChildByName("clickblock");

    VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
    const int reward = quests->getReward(questSlot);
    setStringForText(quests->getXP(questSlot) + " xp", "xpReward_txt");
    setStringForText(reward < 1 ? std::string(" ") : fs("%d", reward), "currencyReward_txt");
    hideChildByName("notdiamond_reward_icon");
    toggleChildByName("diamond_reward_icon", reward > 0);
    skipCost = quests->getSkipCost(questSlot);
    setStringForText(fs("%d", skipCost), "cost_txt");
    animateIn();
    return true;
}

void VyrSkipQuestPopup::animateIn() { ScreenPattern::animateIn(root_, fader); }

void VyrSkipQuestPopup::animateOut() { ScreenPattern::animateOut(root_, fader); }

void VyrSkipQuestPopup::doClose() {
    if (closeCountdown != 0 || closed_) return;
    closeCountdown = REMOVAL_FRAMES;
    animateOut();
}

void VyrSkipQuestPopup::update(float dt) {
    AbstractScene::update(dt);
    updateAdverts();
    VyrUserManager* user = VyrUserManager::sharedManager();
    if (buyPopup_ && buyPopup_->getCloseState() != 0) {
        buyPopup_.reset();
        if (user->getCanAffordDiamonds(skipCost)) {
            VyrObjectivesManager::sharedManager()->doBuy(questSlot, false);
            doClose();
        } else {
            animateIn();
        }
    }
    if (waitingForVideo && VyrWatchVideoPage::DID_FINISH) {
        VyrWatchVideoPage::DID_FINISH = false;
        waitingForVideo = false;
        VyrObjectivesManager::sharedManager()->doBuy(questSlot, true);
        doClose();
    }
    if (closeCountdown > 0 && --closeCountdown == 0) {
        closed_ = true;
        engine::RefPtr<engine::Node> keep(this);
        removeFromParentAndCleanup(true);
    }
}

void VyrSkipQuestPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "buy_btn") {
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(skipCost)) {
            VyrObjectivesManager::sharedManager()->doBuy(questSlot, false);
            doClose();
        } else {
            animateOut();
            buyPopup_ = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::QUEST_SKIP, "", skipCost);
            if (buyPopup_) buyPopup_->hideChildByName("iap_popup_clickblock");
        }
        playSound(14);
    } else if (name == "watch_btn") {
        if (!attemptToShowAdvert()) return;
        VyrWatchVideoPage::VIDEO_REWARD_AMOUNT = "1";
        VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 4;
        if (engine::Scene* video = createAbstractSceneByName(PageIdNS::WATCH_VIDEO)) {
            engine::Director::shared().pushScene(video);
        }
        playSound(14);
        waitingForVideo = true;
    } else if (name == "close_btn") {
        doClose();
        playSound(15);
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrSkipQuestPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

void VyrSkipQuestPopup::nudgeUp() {
    if (root_) root_->setPosition(panelPosition + engine::Point(0.0f, 150.0f));
    engine::Node* block = getChildByName("clickblock");
    if (!block) return;
    const engine::Size size = block->contentSize();
    const float width = static_cast<float>(getTargetWidth()) * 2.0f;
    if (size.width > 0) block->setScaleX(width / size.width);
    engine::Sprite* backdrop = engine::Sprite::create("whiteTile16.png");
    if (!backdrop) return;
    const engine::Size tile = backdrop->contentSize();
    if (tile.width > 0 && tile.height > 0) {
        backdrop->setScaleX(width / tile.width);
        backdrop->setScaleY(size.height * block->scaleY() / tile.height);
    }
    const engine::Point place = block->parent() ? block->parent()->nodeToWorld(block->position()) : block->position();
    backdrop->setPosition(worldToNode(place) + engine::Point(0.0f, 300.0f));
    backdrop->setColor(engine::Color3B(0, 0, 0));
    backdrop->setOpacity(155);
    addChild(backdrop, -1000);
}
