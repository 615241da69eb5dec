/*
 * Hosts a reveal inside a fading wrapper and moves on to another page when the reveal reports that
 * it is done. The statics NEXT_PAGE and ABILITY have to be filled before the page is created,
 * because init copies them into the instance. init builds the backdrop and wraps the layout, the
 * end of the enter transition creates the reveal, and update then polls it for completion or a
 * diamond shortfall. A shortfall animates the page out and opens a purchase popup; when that popup
 * is gone the page animates in again.
 */
#include "screens/progression/VyrAbilityUpgradePage.h"

#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Scene.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrGachaRevealPage.h"

std::string VyrAbilityUpgradePage::NEXT_PAGE;
// Zero means no card, in which case onEnterTransitionDidFinish creates no reveal.
int VyrAbilityUpgradePage::ABILITY = 0;

const char* const VyrAbilityUpgradePage::HIDDEN_HUD_OBJECTS[16] = {
    "back_btn",   "back_txt",    "fight_btn",       "recycle_btn",  "crates_btn",   "island_btn",
    "fight_txt",  "recycle_txt", "crates_txt",      "island_txt",   "recycling_badge", "crates_badge",
    "island_badge", "bg_mc",     "ticker_mc",       ""};

VyrAbilityUpgradePage* VyrAbilityUpgradePage::create() { return ScreenPattern::create<VyrAbilityUpgradePage>(); }

engine::Scene* VyrAbilityUpgradePage::scene() {
    VyrAbilityUpgradePage* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, LOCATION);
    // The HUD is looked up only after hudPageScene has been given the page; without a page or a
    // HUD the scene is returned as built.
    AbstractScene* hud = page ? page->getOverlay(PageIdNS::HUD) : nullptr;
    if (!hud) return scene;
    for (const char* name : HIDDEN_HUD_OBJECTS) {
        engine::Node* node = hud->getChildByName(name);
        if (!node) continue;
        hud->hideChildByName(name);
        NodeUtil::setDrawEnabled(node, false);
    }
    return scene;
}

VyrAbilityUpgradePage::~VyrAbilityUpgradePage() = default;

bool VyrAbilityUpgradePage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ABILITY_UPGRADE_PAGE);
    const float w = static_cast<float>(getTargetWidth());
    // Both gradient layers are twice the target width and start half a width left of the origin,
    // so they overhang each side equally: for w = 600 they span x from -300 to 900.
    if (engine::GradientLayer* upper = engine::GradientLayer::create(engine::Color4B(0, 0, 0, 0),
                                                                      engine::Color4B(0, 0, 0, 255), engine::Point(0, 1))) {
        upper->setContentSize(engine::Size(2.0f * w, 500.0f));
        upper->setAnchorPoint(engine::Point());
        upper->setPosition(engine::Point(-w / 2.0f, w + 200.0f));
        addChild(upper);
    }
    if (engine::GradientLayer* lower = engine::GradientLayer::create(engine::Color4B(0, 0, 0, 255),
                                                                      engine::Color4B(0, 0, 0, 0), engine::Point(0, 1))) {
        lower->setContentSize(engine::Size(2.0f * w, 500.0f));
        lower->setAnchorPoint(engine::Point());
        lower->setPosition(engine::Point(-w / 2.0f, -200.0f));
        lower->setBlend(engine::Blend(engine::Blend::kDstColor, engine::Blend::kOneMinusSrcAlpha));
        addChild(lower);
    }
    if (engine::Sprite* overlay = addBackgroundByName("overlay3.png", 255)) {
        overlay->setOpacity(155);
        overlay->setRotation(180.0f);
    }
    frameCount = 0;
    isClosing = false;
    // Cleared once copied, so a page created later without new values gets neither this card nor
    // this return page.
    nextPage = NEXT_PAGE;
    NEXT_PAGE.clear();
    ability = ABILITY;
    ABILITY = 0;

    useZippedMenu("VyrAbilityUpgradePage.zip");
    hideChildByName("clickblock");
    // Actions in animateIn and animateOut drive this node's scale, so the timeline has to let go
    // of it first.
    if (engine::Node* blackness = getChildByName("blackness")) {
        disableTimelineControlForChild("blackness");
        KDisplayObjectUtil::moveNodeToBottom(blackness, this);
    }
    applyWrapper();
    return true;
}

void VyrAbilityUpgradePage::applyWrapper() {
    // The backdrop layers stay where they are; the layout and the reveal scale and fade as one.
    std::vector<engine::RefPtr<engine::Node>> backdrop;
    // Collected first and removed afterwards, so the child list does not change while it is being
    // walked. The references keep each layer alive while it has no parent.
    for (const auto& child : children()) {
        if (child.get() != getFirstLayer()) backdrop.push_back(child);
    }
    for (const auto& node : backdrop) removeChild(node.get(), false);
    // Wrapping happens while the backdrop is detached, which keeps those layers out of the fader.
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    // Negative depths ending at -1 keep the layers in their old order: three of them get -3, -2
    // and -1.
    int depth = -static_cast<int>(backdrop.size());
    for (const auto& node : backdrop) addChild(node.get(), depth++);
}

void VyrAbilityUpgradePage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    if (ability > 0 && fader) {
        // If the transition finishes a second time, the earlier reveal leaves the fader before a
        // new one is added.
        if (revealPage) revealPage->removeFromParent();
        // create takes no arguments, so the card and the immediate mode are handed over through
        // statics that must be set before it is called.
        VyrGachaRevealPage::REWARD = AbilityReward{ability, 0};
        VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
        revealPage = VyrGachaRevealPage::create();
        if (revealPage) {
            // The page already fits the window; the reveal must not fit it again inside the fader.
            revealPage->placeInHolder();
            fader->addChild(revealPage.get());
            revealPage->hideChildByName("fragment_count_txt");
            revealPage->hideChildByName("amount_spang");
        }
    }
    // Comes after the reveal has been added, so that the fader brings it in together with the
    // layout.
    animateIn();
}

void VyrAbilityUpgradePage::animateIn() {
    if (engine::Node* blackness = getChildByName("blackness")) {
        if (ItemInfo* item = getItemInfoByName("blackness")) item->applyFrame(1);
        // The scale read here is the target: with a scaleY of 2 the node starts at 0.1 and grows
        // back to 2 in a quarter of a second.
        const float sy = blackness->scaleY();
        blackness->setScaleY(sy * 0.05f);
        blackness->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, blackness->scaleX(), sy)));
    }
    ScreenPattern::popIn(root_);
    if (fader) {
        fader->setOpacity(255);
        fader->setOpacity(0);
        fader->setVisible(false);
        fader->setVisible(true);
        // The content comes back with the pop-in, or the hosted reveal would stay unseen.
        fader->runAction(engine::FadeTo::create(0.25f, 255));
    }
}

// The page stays in the scene after this; update calls animateIn once the purchase popup is gone.
void VyrAbilityUpgradePage::animateOut() {
    ScreenPattern::animateOut(root_, fader);
    if (engine::Node* blackness = getChildByName("blackness")) {
        if (ItemInfo* item = getItemInfoByName("blackness")) item->applyFrame(1);
        blackness->runAction(engine::SineOut::create(
            engine::ScaleTo::create(0.3f, blackness->scaleX(), blackness->scaleY() * 0.05f)));
        blackness->runAction(engine::FadeTo::create(0.3f, 0));
    }
}

void VyrAbilityUpgradePage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    // The popup counts as gone when it has lost its parent or its close state has reached 2.
    // Releasing the reference also makes the reveal visible again a few lines below.
    if (buyPopup && (!buyPopup->parent() || buyPopup->getCloseState() >= 2)) {
        buyPopup.reset();
        animateIn();
    }
    updateLocationBackground();
    if (revealPage) revealPage->setVisible(!buyPopup);
    if (!revealPage) return;
    // The return matters: the shortfall code below would use the reveal that has just been
    // released.
    if (revealPage->getIsDone()) {
        revealPage->removeFromParent();
        revealPage.reset();
        doClose();
        return;
    }
    // Read and cleared in the same frame, so one report opens one popup: a shortfall of 40 opens
    // it for 40 diamonds. A report that arrives while a popup is open is dropped.
    const int shortfall = revealPage->getDiamondShortfall();
    revealPage->clearDiamondShortfall();
    if (shortfall > 0 && !buyPopup) {
        animateOut();
        buyPopup = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::POWER_UPGRADE, "", shortfall);
    }
}

void VyrAbilityUpgradePage::doClose() {
    if (isClosing) return;
    isClosing = true;
    engine::Scene* next = createAbstractSceneByName(nextPage);
    if (!next) return;
    nextPage.clear();
    // Stops the polling in update before the fade to the next scene begins.
    unscheduleUpdate();
    replaceSceneWithFadeOut(next);
}

void VyrAbilityUpgradePage::onMenuItemPressed(engine::Node* sender) {
    if (ScreenPattern::handlePlaceholderPress(this, sender)) return;
    AbstractScene::onMenuItemPressed(sender);
}

void VyrAbilityUpgradePage::keyBackClicked() {
    // The back key does nothing unless the layout holds a back_btn that is an ImageButton.
    if (dynamic_cast<engine::ImageButton*>(getChildByName("back_btn"))) ScreenPattern::activateButton(this, "back_btn");
}
