/*
 * Steps a stored reward through a timeline of labelled frames. The static inputs are filled first,
 * init copies the amounts and cards into members, and from then on prizeStep and cardIndex say
 * which prize is showing. On each frame update advances the timeline, reacts to its labels and
 * steps the embedded clips, which don't run on their own. Taps and finished card pages lead to
 * nextPrize, which reveals another prize or ends in doClose. Closing replaces or pops the scene,
 * or lets update take the popup off a running battle a few frames later.
 */
#include "screens/shop/VyrCrateRewardPopup.h"

#include <algorithm>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/GameConfig.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "state/VyrCrateManager.h"
#include "state/VyrObjectivesManager.h"

int VyrCrateRewardPopup::CRATE_TYPE = 0;
CrateReward VyrCrateRewardPopup::REWARD;
bool VyrCrateRewardPopup::HAS_BACKGROUND = true;
std::string VyrCrateRewardPopup::NEXT_PAGE;

namespace {

constexpr int kSoundBlip = 14;
constexpr int kSoundCrateOpen = 17;
constexpr int kSoundFanfare = 18;
constexpr int kSoundReward = 19;
constexpr int kSoundBells = 20;
constexpr int kSoundCard = 9;
constexpr int kStatPrestigeFromCrates = 32;

const char* const kHudHidden[] = {"back2_btn",   "back3_btn",   "back_btn",    "back_txt",        "fight_btn",
                                  "recycle_btn", "crates_btn",  "island_btn",  "fight_txt",       "recycle_txt",
                                  "crates_txt",  "island_txt",  "recycling_badge", "crates_badge", "island_badge",
                                  "bg_mc",       "ticker_mc",   ""};

// Off for currencies and cards alike. Their opacity is taken from the timeline in init and
// doRevealPrize hides them again, so a jump to another frame doesn't bring one back.
const char* const kHiddenEveryPrize[] = {
    "new_bg",         "new_txt",        "newFlash",       "power_gem_bg_placeholder", "prize_name_txt",
    "prize_description_txt", "gem_placeholder", "stars_1", "stars_2", "stars_3", "stars_4", "stars_5",
    "unlock_flash",   "gem_unlock_bg",  "gem_unlock_txt", "gem_unlock_bar", "upgrade_flash", "upgrade_gem_btn",
    "upgrade_gem_txt", "next_btn",      "next_txt",       "next_flash"};

const char* const kPrizeObjects[] = {"name_txt",      "legendary_name_txt", "epic_name_txt", "amount_txt",
                                    "large_amount_txt", "orbs_icon",       "planetoids_icon", "diamonds_icon",
                                    "amount_spang",  "crate_bg",           "crates_popup_clickblock"};

bool isVisibleButton(QuillanMenuScene* menu, const std::string& name) {
    engine::Node* node = menu->getChildByName(name);
    return node && node->isVisible() && dynamic_cast<engine::MenuItem*>(node);
}

}  // namespace

VyrCrateRewardPopup* VyrCrateRewardPopup::create() { return ScreenPattern::create<VyrCrateRewardPopup>(); }

// Has to run before create() or scene(), since init copies the crate type and the reward.
// NEXT_PAGE is read later, when the popup closes, so a change made while it is open still counts.
void VyrCrateRewardPopup::setInputs(int crateType, const CrateReward& reward, const std::string& nextPage) {
    CRATE_TYPE = crateType;
    REWARD = reward;
    NEXT_PAGE = nextPage;
}

// The HUD is found by its type among the scene's direct children, and names it doesn't have are
// passed over. A null scene is handed back as it is.
engine::Scene* VyrCrateRewardPopup::scene() {
    VyrCrateRewardPopup* popup = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(popup, 10);
    if (!scene) return scene;
    for (const auto& child : scene->children()) {
        auto* hud = dynamic_cast<VyrHud*>(child.get());
        if (!hud) continue;
        for (const char* name : kHudHidden) {
            if (engine::Node* node = hud->getChildByName(name)) {
                node->setVisible(false);
                NodeUtil::setDrawEnabled(node, false);
            }
        }
    }
    return scene;
}

bool VyrCrateRewardPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::CRATE_REWARD_POPUP);
    prizeStep = -1;
    // Type 0 becomes the boss crate, while -1 passes unchanged: it gets no crate picture below and
    // starts on its first prize at the end of init.
    crateType = CRATE_TYPE == 0 ? CrateTypeNS::BOSS : CRATE_TYPE;
    rewardCards = REWARD.abilities;
    // A "0" is kept as an empty text, which nextPrize passes over without building a number.
    credits = REWARD.credits == "0" ? std::string() : REWARD.credits;
    diamonds = REWARD.diamonds;
    prestigePoints = REWARD.prestige;
    cardIndex = -1;

    const float width = static_cast<float>(getTargetWidth());
    if (HAS_BACKGROUND) {
        // With a width of 640 both layers are 1280 wide and start at x -320, which leaves 320 to
        // spare on either side. The top one covers y 840 to 1340, the bottom one -200 to 300.
        engine::GradientLayer* top = engine::GradientLayer::create(engine::Color4B(0, 0, 0, 255), engine::Color4B(0, 0, 0, 0));
        engine::GradientLayer* bottom = engine::GradientLayer::create(engine::Color4B(0, 0, 0, 0), engine::Color4B(0, 0, 0, 255));
        for (engine::GradientLayer* layer : {top, bottom}) {
            if (!layer) continue;
            layer->setContentSize(engine::Size(2.0f * width, 500.0f));
            layer->setAnchorPoint(engine::Point(0.0f, 0.0f));
            addChild(layer);
        }
        if (top) top->setPosition(engine::Point(-0.5f * width, width + 200.0f));
        if (bottom) bottom->setPosition(engine::Point(-0.5f * width, -200.0f));
        if (engine::Sprite* overlay = addBackgroundByName("overlay3.png", 255)) {
            overlay->setOpacity(155);
            overlay->setRotation(180.0f);
        }
    }
    useZippedMenu(LAYOUT);

    // The text is read before the child is converted and set again afterwards. "Tap the [crate
    // type]" would become "Tap the CRATE".
    const std::string info = StringUtil::replace(gtft("info_txt", ""), "[crate type]", "CRATE");
    convertChildToLabel("info_txt", "Playtime With Hot Toddies", 21.0f, 0, 0, "-");
    setStringForText(info, "info_txt");

    if (engine::Node* blackness = getChildByName("blackness")) {
        // animateIn and animateOut scale this object with actions, and a timeline still in control
        // could write over them. At the bottom of its layer it stays behind the other objects.
        disableTimelineControlForChild("blackness");
        if (engine::Node* layer = blackness->parent()) KDisplayObjectUtil::moveNodeToBottom(blackness, layer);
    }
    spangsWrapper = createWrapper("reward_spangs_placeholder", false);
    summaryGemWrapper = createWrapper("summary_gem_placeholder", false);
    gemWrapper = createWrapper("gem_placeholder", false);
    powerGemBgWrapper = createWrapper("power_gem_bg_placeholder", false);
    crateHolder = createWrapper("crate_holder", false);
    fixDepth();
    // The popup decides which prize objects show; the timeline only moves and scales them.
    for (const char* name : kHiddenEveryPrize) disableTimelineOpacityControlForChild(name);
    for (const char* name : kPrizeObjects) disableTimelineOpacityControlForChild(name);
    for (const char* name : kHiddenEveryPrize) hideChildByName(name);

    if (QuillanMenuScene* clip = QuillanMenuScene::create()) {
        // updateSpangs steps this clip, so its own updates are switched off: the wrapper's opacity
        // has to be applied right after each step.
        clip->autoUpdate = false;
        clip->useZippedMenu(SPANGS_LAYOUT);
        clip->animify("");
        clip->loopCount = 999;
        clip->play();
        clip->unscheduleUpdate();
        spangsClip = clip;
        if (spangsWrapper) spangsWrapper->addChild(clip);
    }

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    layoutRoot_ = wrapped.root;
    hideChildByName("ok_btn");
    hideChildByName("summary_gem_placeholder_spacer");

    if (crateHolder && crateType > 0) {
        const std::string icon = VyrCrateManager::sharedManager()->getIconFileNameByType(crateType);
        if (engine::Sprite* crate = PlanetEngine::createSprite(icon)) {
            crate->setScale(DirectorUtil::contentScale());
            crateHolder->addChild(crate);
        }
    }
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->pauseLoopSounds(true);
    playSound(kSoundFanfare);
    animateIn();
    // Without a crate to tap, the first prize starts here instead of at the label open_crate_end.
    if (crateType == -1) nextPrize();
    HAS_BACKGROUND = true;
    return true;
}

// Runs at opening and again when the purchase popup closes. The second run follows an animateOut,
// so scale, visibility and opacity are set afresh rather than taken as they stand.
void VyrCrateRewardPopup::animateIn() {
    if (engine::Node* blackness = getChildByName("blackness")) {
        // The first keyframe gives back the full height before it is read. With a scaleY of 2 the
        // object starts at 0.1 and opens to 2 in a quarter of a second. Without the keyframe a
        // second run would grow from the height animateOut left.
        if (ItemInfo* item = getItemInfoByName("blackness")) item->applyFrame(1);
        const float scaleY = blackness->scaleY();
        blackness->setScaleY(0.05f * scaleY);
        blackness->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, blackness->scaleX(), scaleY)));
    }
    ScreenPattern::popIn(layoutRoot_);
    if (fader) {
        // The last value of each pair stays, so the fader ends visible at opacity 0. In update, an
        // opacity other than 255 is what allows a closing popup to be removed.
        fader->setOpacity(255);
        fader->setOpacity(0);
        fader->setVisible(false);
        fader->setVisible(true);
    }
    // Every object back at its keyframe's opacity.
    applyFrame();
}

// Plays the movement and leaves closeState alone, so it serves both for closing over a battle and
// for making room for the purchase popup.
void VyrCrateRewardPopup::animateOut() {
    ScreenPattern::animateOut(layoutRoot_, fader);
    if (engine::Node* blackness = getChildByName("blackness")) {
        if (ItemInfo* item = getItemInfoByName("blackness")) item->applyFrame(1);
        blackness->runAction(engine::Spawn::create(
            {engine::SineOut::create(engine::ScaleTo::create(0.3f, blackness->scaleX(), blackness->scaleY() * 0.05f)),
             engine::FadeTo::create(0.3f, 0)}));
    }
}

// Both ends count: with labels at frames 40 and 90, frame 90 gives true and 91 false. A label that
// resolves to zero or less gives false, which switches off the taps that depend on it.
bool VyrCrateRewardPopup::frameWithin(const std::string& from, const std::string& to) const {
    const int first = getFrameByLabel(from);
    const int last = getFrameByLabel(to);
    return first > 0 && last > 0 && currentFrame() >= first && currentFrame() <= last;
}

void VyrCrateRewardPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "open_crate_btn") {
        gotoAndPlay(crateType == MASSIVE_CRATE ? "open_crate_massive" : "open_crate");
        playSound(kSoundBlip);
        playSound(kSoundCrateOpen);
    } else if (name == "crates_popup_clickblock") {
        // nextPrize moves the timeline, so the outcome of the first range test is remembered.
        // Otherwise the same tap could go on to press the open button too.
        bool started = false;
        if (frameWithin("start_reveal_loop", "end_reveal_loop")) {
            nextPrize();
            started = true;
        }
        if (frameWithin("reveal_summary", "reveal_summary_end")) {
            doClose();
        } else if (!started && isVisibleButton(this, "open_crate_btn")) {
            ScreenPattern::activateButton(this, "open_crate_btn");
        }
    } else if (name == "next_btn") {
        if (frameWithin("start_reveal_loop", "end_reveal_loop")) nextPrize();
        playSound(kSoundBlip);
    } else if (name == "summary_continue_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
    if (isReplacementPending()) {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
}

// The back key skips nothing: it opens the closed crate or counts as a tap on the click block.
// With neither visible it does nothing.
void VyrCrateRewardPopup::keyBackClicked() {
    if (isVisibleButton(this, "open_crate_btn")) {
        ScreenPattern::activateButton(this, "open_crate_btn");
    } else if (isVisibleButton(this, "crates_popup_clickblock")) {
        ScreenPattern::activateButton(this, "crates_popup_clickblock");
    }
}

// Steps 0, 1 and 2 are diamonds, credits and prestige points; from 3 on each step is a card. With
// 5 diamonds, no credits, no prestige points and two cards, the calls land on step 0, then 3, then
// 4, and the fourth one closes.
void VyrCrateRewardPopup::nextPrize() {
    prizeStep += 1;
    // The checks stand in step order because each can move on to the next, so one call may pass
    // from 0 to 3.
    if (prizeStep == 0 && diamonds <= 0) prizeStep = 1;
    if (prizeStep == 1) {
        BigNumber* amount = credits.empty() ? nullptr : BigNumber::create(credits);
        if (!amount || !amount->isGreaterThanZero()) prizeStep = 2;
    }
    if (prizeStep == 2 && prestigePoints <= 0) prizeStep = 3;
    // cardIndex still names the last card shown, as createNextGachaReveal advances it later. The
    // size is cast before the subtraction because an unsigned zero minus one would wrap; with no
    // cards the test is -1 >= -1 and the popup closes.
    if (prizeStep >= 3 && cardIndex >= static_cast<int>(rewardCards.size()) - 1) {
        doClose();
        return;
    }
    gotoAndPlay("reveal_prize");
    doRevealPrize();
}

void VyrCrateRewardPopup::doRevealPrize() {
    const int k = prizeStep;
    const bool card = k > 2;
    showChildByName("name_txt");
    hideChildByName("legendary_name_txt");
    hideChildByName("epic_name_txt");
    std::string name = " ";
    if (k == 1) name = StringUtil::toUpperCase(CrateTexts::text("currencyNames.planetoids", GameConfig::SOFT_CURRENCY_NAME));
    if (k == 0) name = StringUtil::toUpperCase(CrateTexts::text("currencyNames.diamonds", GameConfig::HARD_CURRENCY_NAME));
    if (k == 2) name = StringUtil::toUpperCase(CrateTexts::text("currencyNames.prestige", GameConfig::PRESTIGE_CURRENCY_NAME));
    setStringForText(name, "name_txt");
    if (k == 1) {
        BigNumber* amount = BigNumber::create(credits);
        setStringForText(StringUtil::formatString("x%s", amount ? amount->toPrettyString().c_str() : "0"), "amount_txt");
    } else if (k == 0) {
        setStringForText(StringUtil::formatString("x%d", diamonds), "large_amount_txt");
    } else if (k == 2) {
        setStringForText(StringUtil::formatString("x%d", prestigePoints), "large_amount_txt");
    } else {
        // Cards keep this text hidden: the toggle below shows it for diamonds and prestige points.
        setStringForText("x1", "large_amount_txt");
    }
    toggleChildByName("amount_txt", k == 1);
    toggleChildByName("large_amount_txt", k == 0 || k == 2);
    toggleChildByName("orbs_icon", k == 2);
    toggleChildByName("planetoids_icon", k == 1);
    toggleChildByName("diamonds_icon", k == 0);
    for (const char* shown : {"amount_spang", "crate_bg", "reward_spangs_placeholder"}) toggleChildByName(shown, !card);
    for (const char* hidden : kHiddenEveryPrize) hideChildByName(hidden);
    if (card) {
        createNextGachaReveal();
        showRevealPage = true;
        playSound(kSoundCard);
    } else {
        showRevealPage = false;
        playSound(kSoundReward);
        playSound(kSoundBells);
    }
    // Adds the points to a statistic when they are shown, provided a battle exists and the reward
    // came from a crate. The value sent to tracking is read after the addition, so it includes
    // them.
    if (k == 2 && ScreenBattleLink::battleExists() && CRATE_TYPE != -1) {
        VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
        const auto stat = static_cast<StatTypeNS::StatType>(kStatPrestigeFromCrates);
        stats->addToValueForStat(prestigePoints, stat);
        stats->updateImmediately();
        if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) {
            tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_CRATES_PRESTIGE_POINTS_EARNED,
                                                 stats->getLongValueForStat(stat), false);
        }
    }
}

// The old page leaves before a new one is built, so one at most is embedded. cardIndex moves on
// even if the page can't be created, so that card isn't tried again.
void VyrCrateRewardPopup::createNextGachaReveal() {
    cardIndex += 1;
    if (revealPage) {
        revealPage->removeFromParentAndCleanup(true);
        revealPage = nullptr;
    }
    const int cards = static_cast<int>(rewardCards.size());
    if (cardIndex >= cards) return;
    // The page's static inputs are filled before create(). With three cards and cardIndex 0 it is
    // told that two more follow; the last card gets 0.
    VyrGachaRevealPage::REWARD = rewardCards[static_cast<std::size_t>(cardIndex)];
    VyrGachaRevealPage::ABILITIES_TO_REVEAL = cards - cardIndex - 1;
    VyrGachaRevealPage* page = VyrGachaRevealPage::create();
    if (!page) return;
    page->placeInHolder();
    // updateRevealPage steps the page while it may be seen, which also holds the card still behind
    // the purchase popup.
    page->autoUpdate = false;
    page->unscheduleUpdate();
    page->setVisible(false);
    addChild(page);
    revealPage = page;
}

// The jumps back make the timeline wait: the closed crate idles up to open_loop_end and a prize up
// to end_reveal_loop, until a press leads elsewhere. update calls this after the timeline's step,
// so the label belongs to the current frame.
void VyrCrateRewardPopup::reactToLabel() {
    const std::string label = currentFrameLabel();
    if (label == "open_loop_end") {
        gotoAndPlay("open_loop");
    } else if (label == "open_crate_end" || label == "open_crate_massive_end") {
        nextPrize();
    } else if (label == "end_reveal_loop") {
        gotoAndPlay("start_reveal_loop");
    } else if (label == "reveal_summary_end") {
        stop();
    }
}

void VyrCrateRewardPopup::updateFan() {
    engine::Sprite* fan = getSpriteByName("fan");
    if (!fan) return;
    // The pivot flattens to three quarters of the height outside the fan's rotation, so the fan
    // turns within a fixed ellipse. Scaling the fan itself would make the flattening turn with it.
    // The pivot is made once and takes over the fan's depth and drawing place.
    if (!fanPivot && fan->parent()) {
        engine::Node* pivot = engine::Node::create();
        pivot->setScaleY(0.75f);
        pivot->setTimelineDepth(fan->timelineDepth());
        KDisplayObjectUtil::insertAtDepth(pivot, fan);
        KDisplayObjectUtil::moveNode(fan, pivot);
        fanPivot = pivot;
    }
    const int loopEnd = getFrameByLabel("open_loop_end");
    // Degrees per call: a full turn takes 5400 calls while the crate is closed and about 77 from
    // open_loop_end on.
    fanAngle += (loopEnd > 0 && currentFrame() >= loopEnd) ? 4.7f : 0.06666667f;
    NodeUtil::setHeight(fan, NodeUtil::getWidth(fan));
    fan->setRotation(fanAngle);
    // The timeline places the fan; the pivot takes that place and the fan sits at its centre.
    const engine::Point place = fan->position();
    // A place of zero is what this block wrote on an earlier frame, not a new one from the
    // timeline. Copying it would send the pivot to the origin.
    if (fanPivot && (place.x != 0.0f || place.y != 0.0f)) {
        fanPivot->setPosition(place);
        fan->setPosition(engine::Point());
    }
}

void VyrCrateRewardPopup::updateSpangs(float dt) {
    if (!spangsClip) return;
    spangsClip->update(dt);
    int wrapperOpacity = 255;
    // The wrapper's opacity is multiplied into the sprites by hand: 128 and 200 give 100. The
    // result replaces the sprite's own opacity, so the clip's update has to set that anew first.
    if (auto* rgba = dynamic_cast<engine::RGBA*>(spangsWrapper.get())) wrapperOpacity = rgba->opacity();
    for (const auto& entry : spangsClip->getChildrenByName()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(entry.second.get());
        if (!sprite) continue;
        const int opacity = std::clamp(wrapperOpacity * static_cast<int>(sprite->opacity()) / 255, 0, 255);
        sprite->setOpacity(static_cast<std::uint8_t>(opacity));
    }
}

void VyrCrateRewardPopup::updateRevealPage(float dt) {
    if (!revealPage) return;
    const bool visible = showRevealPage && !watchedPopup;
    revealPage->setVisible(visible);
    if (visible) revealPage->update(dt);
    // The page and the flag are cleared before the press, because the press can run nextPrize,
    // which stores the next page and sets the flag again. Clearing them afterwards would lose that
    // card.
    if (revealPage->getIsDone()) {
        revealPage->removeFromParentAndCleanup(true);
        revealPage = nullptr;
        showRevealPage = false;
        ScreenPattern::activateButton(this, "crates_popup_clickblock");
        return;
    }
    const int shortfall = revealPage->getDiamondShortfall();
    if (shortfall <= 0) return;
    // Cleared before the popup opens, so that one request isn't answered twice.
    revealPage->clearDiamondShortfall();
    VyrBuyWithIAPPopup* popup = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::POWER_UPGRADE, "", shortfall);
    if (!popup) return;
    animateOut();
    watchedPopup = popup;
}

void VyrCrateRewardPopup::update(float dt) {
    ++frameCount;
    ++closeFrames;
    if (fader && fader->getOpacity() != 255) {
        // doClose sets closeFrames to 0, so the popup stays for seven updates while its closing
        // movement plays and then leaves its parent. This serves the battle route, as the others
        // unschedule updates at once. The extra reference keeps the object alive through its own
        // removal.
        if (closeState == 1 && closeFrames >= REMOVAL_FRAMES) {
            closeState = 2;
            engine::RefPtr<engine::Node> keep(this);
            unscheduleUpdate();
            removeFromParentAndCleanup(true);
            // The parent may have held the last reference: nothing of this popup is read after.
            return;
        }
        if (closeState == 2) return;
    }
    AbstractScene::update(dt);
    if (watchedPopup && watchedPopup->getCloseState() == 1) {
        watchedPopup = nullptr;
        animateIn();
    }
    updateLocationBackground();
    reactToLabel();
    updateFan();
    updateSpangs(dt);
    if (engine::Node* bar = getChildByName("gem_unlock_bar")) {
        bar->setScaleX(DirectorUtil::contentScale() * 0.25f);
    }
    updateRevealPage(dt);
    const bool revealShows = revealPage && revealPage->isVisible();
    if (engine::Node* block = getChildByName("crates_popup_clickblock")) {
        // Equal values mean that the block is in the wrong state. It is hidden while a card page
        // shows, so that taps reach that page, and comes back afterwards.
        if (block->isVisible() == revealShows) block->setVisible(!revealShows);
    }
}

// Works once, as a second call finds closeState set. The next scene is made before NEXT_PAGE is
// cleared, and the clearing keeps a later popup from going to the same page by accident.
void VyrCrateRewardPopup::doClose() {
    if (closeState != 0) return;
    closeFrames = 0;
    closeState = 1;
    engine::Scene* next = NEXT_PAGE.empty() ? nullptr : createAbstractSceneByName(NEXT_PAGE);
    NEXT_PAGE.clear();
    TextureCacheUtil::removeTexturesWithPrefix("VyrCrateRewardPopup_");
    TextureCacheUtil::removeTexturesWithPrefix("VyrGachaRevealPage_");
    engine::Director& director = engine::Director::shared();
    if (director.sceneStackDepth() < 2) {
        if (ScreenBattleLink::battleExists()) {
            // Updates stay scheduled on this route, because update does the removal.
            animateOut();
            ScreenBattleLink::onPopupClosed(this);
            return;
        }
        unscheduleUpdate();
        if (!next) next = createAbstractSceneByName(PageIdNS::ENGINE);
        replaceSceneWithFadeOut(next);
        return;
    }
    unscheduleUpdate();
    if (next) {
        replaceSceneWithFadeOut(next);
        return;
    }
    director.popScene();
    // With the engine page below, its loop sounds resume and the HUD's records are set by hand.
    // The previous page is saved before the current one is overwritten.
    if (VyrHud::HUD_POP_PAGE == PageIdNS::ENGINE) {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->resumeLoopSounds(false);
        VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
        VyrHud::HUD_CURRENT_PAGE = PageIdNS::ENGINE;
        VyrHud::HUD_POP_PAGE = PageIdNS::ENGINE;
    }
}

void VyrCrateRewardPopup::showSummary() { gotoAndPlay("summary"); }

void VyrCrateRewardPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // Matches the battle route in doClose: the popup lies over the battle, which its own
    // background would cover.
    if (engine::Director::shared().sceneStackDepth() == 1 && ScreenBattleLink::battleExists()) {
        if (engine::Node* background = getLocationBackground()) background->setVisible(false);
    }
}
