/*
 * Runs an animated page that either reveals received gifts one by one or sums up a prestige, then
 * hands over to the island or the power gallery. The timeline drives it: update reads the current
 * frame label and stops, fills in content or changes scene accordingly, while button presses only
 * move the timeline or record the next page. Static flags set before the page is created choose
 * the variant, and init consumes them. Both scene changes made from update set leaving_, which
 * keeps later updates from starting another one.
 */
#include "island/VyrSunmerePage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "island/IslandEngine.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrTutorial.h"
#include "state/GameTypes.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

bool VyrSunmerePage::IS_TUTORIAL = false;

namespace {

// Builds the name of the layout sprite that holds an element's picture: an element named "Fire"
// would give "icon_fire". The layout must contain a sprite of that name, or populateNextGift
// leaves the orb's picture as it was.
std::string elementIcon(int element) {
    return "icon_" + StringUtil::toLowerCase(
                         VyrCharacterManager::sharedManager()->getElementName(static_cast<ElementNS::Element>(element)));
}

}  // namespace

engine::Scene* VyrSunmerePage::scene() {
    engine::Scene* scene = engine::Scene::create();
    VyrSunmerePage* page = create();
    if (scene && page) scene->addChild(page);
    // The previous page has to be saved before the current one is overwritten, otherwise both
    // would read SUNMERE.
    VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
    VyrHud::HUD_CURRENT_PAGE = PageIdNS::SUNMERE;
    return scene;
}

VyrSunmerePage* VyrSunmerePage::create() {
    VyrSunmerePage* page = new VyrSunmerePage();
    if (!page->init()) {
        // A page that fails init drops its only reference here. On success autorelease takes over
        // that reference, so a caller that wants to keep the page must add or retain it.
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

void VyrSunmerePage::resetStaticsForTesting() {
    IS_PRESTIGE = IS_TUTORIAL = false;
    PRESTIGE_POINTS = PP_STAGE = PP_BOSS = PP_CHESTS = PP_BONUS_LEVEL = 0;
}

VyrSunmerePage::VyrSunmerePage() = default;
VyrSunmerePage::~VyrSunmerePage() = default;

bool VyrSunmerePage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::SUNMERE);
    // populateNextGift increments before it reads, so starting at -1 makes the first gift index 0.
    giftIndex_ = -1;
    // The request is copied into the member and cleared at once, so the next page does not become
    // a prestige page by accident. In-app messages stay blocked until openIsland lifts the block.
    if (IS_PRESTIGE) {
        InAppMessageManager::IAM_BLOCKED = true;
        fromPrestige_ = true;
        IS_PRESTIGE = false;
    }
    preloadSound(SOUND_WIND);
    isTutorial_ = IS_TUTORIAL;
    IS_TUTORIAL = false;
    // The item sheet must be loaded before populateNextGift looks up pictures by frame name.
    engine::FrameCache::shared().addSheet(FileUtil::fullPathFromRelativePath("allitems.plist"));
    useZippedMenu("VyrSunmerePage.zip");
    hideChildByName("bonus_bg");
    hideChildByName("bonus_txt");
    // Gift pictures hang below a wrapper around the placeholder, or below the placeholder itself
    // if no wrapper could be made. Its own children are removed so that the layout's sample
    // picture does not show.
    if (engine::Node* placeholder = getChildByName("gift_image_placeholder")) {
        giftImageHolder_ = createWrapper("gift_image_placeholder", true);
        if (!giftImageHolder_) giftImageHolder_ = placeholder;
        giftImageHolder_->removeAllChildren();
    }
    // A normal visit starts at the arrival animation and hides the new island texts. A prestige
    // visit keeps them and starts at its own frame.
    if (!fromPrestige_) {
        hideChildByName("new_island_bg");
        hideChildByName("new_island_txt");
        gotoAndPlay("island_in");
        playWind();
    } else {
        gotoAndPlay(PRESTIGE_START_FRAME);
    }
    if (auto* description = dynamic_cast<TextLabel*>(getTextByName("gift_description_txt"))) {
        // Only the vertical anchor moves to the middle; the horizontal one keeps the layout's
        // value.
        description->setAnchorPoint(engine::Point(description->anchorPoint().x, 0.5f));
        if (ItemInfo* item = getItemInfoByName("gift_description_txt")) item->offsetY = -40.0f;
    }
    addBlackBars(this);
    return true;
}

void VyrSunmerePage::playWind() { playSound(SOUND_WIND, false, 1.0f, 30); }

void VyrSunmerePage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // The track is remembered before it is stopped, so IslandEngine::LAST_MUSIC still names it
    // afterwards. The orchestral track is left playing.
    IslandEngine::LAST_MUSIC = getLastMusic();
    if (IslandEngine::LAST_MUSIC != ORCHESTRAL_MUSIC) stopMusic();
}

void VyrSunmerePage::update(float dt) {
    // The base class runs first, and the label is read only after that. One copy of the label then
    // serves the whole method, including the final test.
    AbstractScene::update(dt);
    if (leaving_) return;
    const std::string label = currentFrameLabel();
    // The summary waits for the player at both of its stops.
    if (label == "new_gift_stop" || label == "intro_stop") {
        stop();
    } else if (label == "new_gift") {
        if (fromPrestige_) {
            runPrestigeSummary();
        } else {
            populateNextGift();
        }
    } else if (label == "island_in") {
        // The choice made with upgradeSkills_btn takes effect here, once the timeline reaches this
        // label. With another value in nextPage_ the arrival animation plays on to openIsland.
        if (nextPage_ == PageIdNS::POWER_GALLERY) {
            stop();
            leaving_ = true;
            unscheduleUpdate();
            VyrPowerGalleryPage::IS_PRESTIGE = fromPrestige_;
            if (engine::Scene* next = createAbstractSceneByName(PageIdNS::POWER_GALLERY)) {
                engine::Director::shared().replaceScene(next);
            }
            return;
        }
        playWind();
    }
    // The second condition lets a timeline that ends on an unlabelled last frame leave the page as
    // well, instead of leaving the player stuck on it.
    if (label == "island_in_end" || (label.empty() && currentFrame() >= totalFrames())) openIsland();
}

void VyrSunmerePage::openIsland() {
    leaving_ = true;
    unscheduleUpdate();
    // The island reads its input from statics, so they are filled before its scene is created.
    // IS_PRESTIGE is only raised here, so a request that is already pending is not cancelled by a
    // normal visit.
    IslandEngine::GIFTS = gifts_;
    IslandEngine::IS_TUTORIAL = isTutorial_;
    if (fromPrestige_) IslandEngine::IS_PRESTIGE = true;
    InAppMessageManager::IAM_BLOCKED = false;
    if (engine::Scene* next = createAbstractSceneByName(PageIdNS::ISLAND_ENGINE)) engine::Director::shared().replaceScene(next);
}

void VyrSunmerePage::fillSummaryText(const std::string& name, int value) {
    // The layout's text carries "[x]" where the number goes; data is never used as a format.
    const std::string text = getStringForText(name);
    setStringForText(StringUtil::replace(text, "[x]", StringUtil::formatString("%d", value)), name);
}

// Shows the prestige points, books them into the statistics and then reports the run times. Each
// call adds the stage and boss points again, so it must run just once per prestige.
void VyrSunmerePage::runPrestigeSummary() {
    // The headline adds up all four sources, though chest points get no line of their own below: 5
    // base, 3 stage, 2 boss and 1 chest points show as "x11".
    setStringForText(StringUtil::formatString("x%d", PRESTIGE_POINTS + PP_STAGE + PP_BOSS + PP_CHESTS), "PP_number_txt");
    fillSummaryText("stage_bonus_txt", PP_STAGE);
    fillSummaryText("boss_bonus_txt", PP_BOSS);
    fillSummaryText("murkhul_bonus_txt", PRESTIGE_POINTS);

    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    if (PP_STAGE > 0) stats->addToValueForStat(PP_STAGE, StatTypeNS::PRESTIGE_POINTS_FROM_STAGES);
    if (PP_BOSS > 0) stats->addToValueForStat(PP_BOSS, StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES);
    // The lifetime total is rebuilt from its five source counters and not incremented, so it has
    // to follow the additions above.
    const std::int64_t lifetime = stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_STAGES) +
                                  stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_CRATES) +
                                  stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES) +
                                  stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES) +
                                  stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_MURKHUL);
    stats->setCurrentValueForStat(lifetime, StatTypeNS::LIFETIME_PRESTIGE_POINTS);

    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    const std::pair<const std::string*, StatTypeNS::StatType> attributes[] = {
        {&VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_POINTS_EARNED, StatTypeNS::LIFETIME_PRESTIGE_POINTS},
        {&VyrEventTrackingManager::USER_ATTRIBUTE_STAGES_PRESTIGE_POINTS_EARNED, StatTypeNS::PRESTIGE_POINTS_FROM_STAGES},
        {&VyrEventTrackingManager::USER_ATTRIBUTE_CRATES_PRESTIGE_POINTS_EARNED, StatTypeNS::PRESTIGE_POINTS_FROM_CRATES},
        {&VyrEventTrackingManager::USER_ATTRIBUTE_BOSS_PRESTIGE_POINTS_EARNED, StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES},
        {&VyrEventTrackingManager::USER_ATTRIBUTE_OVERKILL_PRESTIGE_POINTS_EARNED,
         StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES}};
    for (const auto& attribute : attributes) {
        tracking->updateIntegerUserAttribute(*attribute.first, stats->getLongValueForStat(attribute.second), false);
    }
    // Without a running planet engine there is no run time to report, but the points above are
    // already booked.
    if (!PlanetEngine::INSTANCE) return;
    const float run = PlanetEngine::INSTANCE->getPrestigeRunTimeSeconds();
    const int whole = static_cast<int>(run);
    tracking->updateStringUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_LASTRUN,
                                        NumberUtil::formatTimeScoreHoursMinutesSeconds(whole), false);
    // Below a prestige count of three only the last run's time is reported; the shortest and
    // longest records stay untouched.
    if (VyrBalancingManager::getPrestigeCount() < 3) return;
    const std::int64_t shortest = stats->getLongValueForStat(StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MIN);
    // A stored value of zero or less means there is no record yet. With 300 stored, a run of 245.7
    // seconds stores 245, while a run of 300.5 keeps 300.
    const std::int64_t fastest = shortest <= 0 || run < static_cast<float>(shortest) ? whole : shortest;
    stats->setCurrentValueForStat(fastest, StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MIN);
    tracking->updateStringUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_MIN,
                                        NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(fastest)), false);
    // The statistic keeps the larger value, and the text below is read back from it, so it reports
    // the record and not necessarily this run.
    stats->setHighestValueForStat(static_cast<std::int64_t>(whole), StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MAX);
    tracking->updateStringUserAttribute(
        VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_MAX,
        NumberUtil::formatTimeScoreHoursMinutesSeconds(
            static_cast<int>(stats->getLongValueForStat(StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MAX))),
        false);
}

// Moves on to the next gift and refills the whole gift panel. The same nodes serve each gift, so
// everything shown has to be set or hidden again on each call.
void VyrSunmerePage::populateNextGift() {
    ++giftIndex_;
    const bool inList = giftIndex_ >= 0 && giftIndex_ < static_cast<int>(gifts_.size());
    // Item 1 stands in when the index is outside the list, which includes an empty list.
    const int id = inList ? gifts_[static_cast<std::size_t>(giftIndex_)] : 1;
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    if (giftImageHolder_) {
        giftImageHolder_->removeAllChildren();
        // The id is padded to four digits, so item 7 looks for "item_0007.png". If that frame is
        // missing the holder stays empty and the texts are still updated.
        if (engine::SpriteFrame* frame = engine::FrameCache::shared().frame(StringUtil::formatString("item_%04d.png", id))) {
            engine::Sprite* picture = engine::Sprite::createFromFrame(frame);
            const float s = DirectorUtil::contentScale() * 1.5f;
            // The picture starts at half its final size and springs to full size in half a second.
            // With a content scale of 2 it grows from 1.5 to 3.
            picture->setScale(s * 0.5f);
            picture->setPosition(0.0f, 50.0f);
            picture->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, s), 2.0f));
            giftImageHolder_->addChild(picture);
        }
    }
    setStringForText(StringUtil::toUpperCase(island->getNameById(id)), "gift_name_txt");
    setStringForText(island->getDescriptionById(id), "gift_description_txt");
    setStringForText(StringUtil::formatString("%d/%d", giftIndex_ + 1, static_cast<int>(gifts_.size())), "gift_total_txt");
    // A gift on display counts as owned at least once, even if the island manager reports zero.
    // The "new" badge below therefore shows for a count of 0 or 1 and disappears from 2 on.
    const int owned = std::max(1, island->getOwnedById(id));
    const std::string ownedText = LanguageManager::sharedManager()->getText("sunmerePage.gift_owned_txt", "Owned: [x]");
    setStringForText(StringUtil::replace(ownedText, "[x]", StringUtil::formatString("%d", owned)), "gift_owned_txt");
    toggleChildByName("new_bg", owned < 2);
    toggleChildByName("new_txt", owned < 2);

    const std::vector<int> elements = island->getElementsById(id);
    const std::vector<float> values = island->getElementValuesById(id);
    const bool single = elements.size() <= 1;
    // An item without values shows no orbs at all.
    const bool any = !values.empty();
    // The single and dual orbs exclude each other, and both sets are switched before the early
    // return, so no orb of the previous gift remains.
    toggleChildByName("single_orb_1", single && any);
    toggleChildByName("single_orb_1_txt", single && any);
    for (const char* name : {"dual_orb_1", "dual_orb_2", "dual_orb_1_txt", "dual_orb_2_txt"}) toggleChildByName(name, !single && any);
    if (!any) return;
    // Copies the icon's current frame onto the orb and writes the value into the text named after
    // the orb. Values are rounded down but never shown below 1: 7.9 gives "+7" and 0.4 gives "+1".
    auto dress = [this](const std::string& orb, int element, float value) {
        engine::Sprite* picture = getSpriteByName(orb);
        engine::Sprite* icon = getSpriteByName(elementIcon(element));
        if (picture && icon) picture->setFrame(icon->currentFrame());
        setStringForText(StringUtil::formatString("+%d", std::max(1, static_cast<int>(std::floor(value)))), orb + "_txt");
    };
    if (single) {
        // The item's own element wins if it is above zero; otherwise the first of the listed
        // elements is used.
        dress("single_orb_1", island->getElementById(id) > 0 ? island->getElementById(id) : elements[0], values[0]);
        return;
    }
    // The smaller value goes to the first orb, and each element travels with its value. Values 8
    // and 3 put 3 with the second element on orb 1, and 8 with the first element on orb 2; equal
    // values keep their order.
    const bool firstSmaller = values[0] <= values[1];
    dress("dual_orb_1", firstSmaller ? elements[0] : elements[1], firstSmaller ? values[0] : values[1]);
    dress("dual_orb_2", firstSmaller ? elements[1] : elements[0], firstSmaller ? values[1] : values[0]);
}

void VyrSunmerePage::onMenuItemPressed(engine::Node* sender) {
    if (!sender) return;
    const std::string& name = sender->name();
    if (name == "upgradeSkills_btn") {
        // Only notes the destination. The scene changes later, when the exit animation has brought
        // the timeline to "island_in" and update reads this value.
        nextPage_ = PageIdNS::POWER_GALLERY;
        gotoAndPlay("new_gift_out");
        applyFrame();
    } else if (name == "healSunmere_btn") {
        // Overwrites an earlier choice of the gallery, so the last button pressed decides.
        nextPage_ = PageIdNS::ISLAND_ENGINE;
        gotoAndPlay("new_gift_out");
    } else if (name == "next_btn") {
        // The press moves the timeline only while it waits at the stop, so tapping during the
        // animation cannot restart it. The sound plays either way.
        if (currentFrameLabel() == "intro_stop") gotoAndPlay("start_gift");
        playSound(SOUND_WHOOSH, false, 1.0f, 30);
    } else if (name == "next2_btn" && fromPrestige_) {
        // The timeline halts here, and upgradeSkills_btn or healSunmere_btn sets it going again.
        gotoAndStop("new_gift_out");
        VyrUserManager* player = VyrUserManager::sharedManager();
        int type = 0;
        // At most one tutorial opens per press, 502 before 1001. If both have been seen the method
        // ends here.
        if (!player->getHasSeenTutorial(502)) {
            type = 502;
        } else if (!player->getHasSeenTutorial(1001)) {
            type = 1001;
        }
        if (type == 0) return;
        // The type is a static of the tutorial class and is set before the tutorial is created.
        VyrTutorial::TYPE = type;
        VyrTutorial* tutorial = VyrTutorial::create();
        if (tutorial && parent()) {
            tutorial->setDelegate(this);
            // The tutorial becomes a sibling of this page and not its child, so it needs a parent
            // to attach to.
            parent()->addChild(tutorial);
        }
    } else if (name == "next2_btn") {
        if (currentFrameLabel() == "new_gift_stop") {
            if (giftIndex_ + 1 < static_cast<int>(gifts_.size())) {
                // Playback restarts one frame before the label so that it runs into "new_gift"
                // again and update fills in the next gift. A label on frame 40 restarts at 39; one
                // on frame 1 is held at 1.
                gotoAndPlay(std::max(1, getFrameByLabel("new_gift") - 1));
            } else {
                gotoAndPlay("new_gift_out");
            }
        }
        playSound(SOUND_WHOOSH, false, 1.0f, 30);
    } else if (name == "back_btn") {
        // With fewer than two scenes on the stack there is nothing below to return to, so the
        // engine page is opened by name.
        if (engine::Director::shared().sceneStackDepth() < 2) {
            gotoSceneByName(PageIdNS::ENGINE);
        } else {
            engine::Director::shared().popScene();
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrSunmerePage::keyBackClicked() {
    // The back key acts as a press of next2_btn, so it follows the same rules as the button and
    // does nothing while the button is hidden or absent.
    engine::ImageButton* next = getButtonByName("next2_btn");
    if (next && next->isVisible()) next->activate();
}
