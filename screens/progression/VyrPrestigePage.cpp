/*
 * Runs the tap battle as a small state machine: info popup (1), intro (2), tapping window (3) and
 * outro (4). init builds the clips, labels and reward panel, then update steps the timeline,
 * advances two frame counters and calls the handler of the current state. Touches only reset
 * framesSinceTouch and, in state 3, raise taps and shake; the next update turns them into bonus,
 * tier, sounds and motion. State changes go through setState, which restarts stateFrames and, on
 * entering the outro, records the result. doExit then pays the points once and hands over to the
 * dialogue scene through static request fields.
 */
#include "screens/progression/VyrPrestigePage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "battle/PageRequests.h"
#include "battle/PlanetEngine.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/RadialProgress.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/Menu.h"
#include "foundation/BigNumber.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "platform/SoundTypes.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/TapHit.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/shop/ScreenPattern.h"
#include "state/GameTypes.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {
// The clip holds this many numbered build-up sparks, and one is shown per played tap clip. The
// growth formula for sparkHit repeats 36 as a literal, so the two must change together.
constexpr int kBuildUpSparks = 36;
constexpr int kClipsTimelineFrame100 = 100;
constexpr int kChargeEndFrame = 282;
constexpr int kFanfareFrame = 459;

float clamp01(float value) { return static_cast<float>(MathUtil::clamp(0.0, 1.0, value)); }
float scaleFactor() { return DirectorUtil::contentScale(); }
float randomUnit() { return MathUtil::random(); }

// rfind with start position 0 can match only at the very beginning, so the rest of the text is not
// searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Returns null when the clip cannot be created, so callers test the result before using it.
// frameDuration is set per clip, which lets these clips run at their own pace beside the 40-frame
// page timeline.
AnimatedMenuScene* loadClip(const std::string& layout, float frameDuration) {
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    if (!clip) return nullptr;
    clip->useZippedMenu(layout);
    clip->animify("");
    clip->frameDuration = frameDuration;
    return clip;
}
}  // namespace

VyrPrestigePage* VyrPrestigePage::create() { return ScreenPattern::create<VyrPrestigePage>(); }

engine::Scene* VyrPrestigePage::scene() { return ScreenPattern::plainScene(create()); }

// The sine makes early taps worth more than late ones: 3 taps give 3, 45 give 50, 114 give 97 and
// 135 give 100. The ratio is clamped first, because past 135 taps the sine would fall again and
// extra tapping would lower the bonus.
int VyrPrestigePage::bonusForTaps(int taps) {
    // Single precision: 45 taps must give 50.
    const float n = clamp01(static_cast<float>(taps) / static_cast<float>(FULL_BONUS_TAPS));
    return static_cast<int>(std::floor(std::sin(MathUtil::PI * n / 2.0f) * 100.0f));
}

// Reached by 3, 45 and 114 taps. The tier never goes down, and a bonus that jumps past two limits
// climbs over two updates, so addTierEffects runs for each tier passed.
int VyrPrestigePage::nextTier(int tier, int bonusPercent) {
    if (tier == 0 && bonusPercent > 2) return 1;
    if (tier == 1 && bonusPercent > 49) return 2;
    if (tier == 2 && bonusPercent > 96) return 3;
    return tier;
}

// The product is narrowed to float before rounding up, to drop tiny excess from the share. A float
// share of 0.1 on 100 points is about 10.0000001 as a double; as a float it is 10 and stays 10,
// while ceil on the double would give 11. Stage points below 2 count as 2.
int VyrPrestigePage::pointsFor(int stagePoints, int tier) {
    const double product = MathUtil::max(2.0, stagePoints) * static_cast<double>(VyrBalancingManager::getMurkhulMultiplier(tier));
    return static_cast<int>(std::ceil(static_cast<float>(product)));
}

bool VyrPrestigePage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PRESTIGE);
    timelineSpeed = TIMELINE_SPEED;
    // A large value means "no recent touch", so the effects tied to the first frames after a tap
    // stay off until the player really taps.
    framesSinceTouch = 999;
    VyrAudioManager::sharedManager()->stopAllEffects();

    useZippedMenu("VyrMurkhulBattlePage.zip");
    precache();
    if (engine::Node* layer = getFirstLayer()) {
        // The menus are collected first because moving a node changes the child list being walked,
        // and the RefPtrs keep them alive during the move. Once they hang on the page itself, the
        // shaking of the first layer no longer moves them.
        std::vector<engine::RefPtr<engine::Node>> menus;
        for (const auto& child : layer->children()) {
            if (dynamic_cast<engine::Menu*>(child.get())) menus.push_back(child);
        }
        for (const auto& menu : menus) KDisplayObjectUtil::moveNode(menu.get(), this);
    }
    hideChildByName("taptoskip_btn");
    hideChildByName("skip_btn");

    const float csf = scaleFactor();
    if (engine::Node* timerWrapper = createWrapper("boss_timer_mc", true)) {
        timerLabel = engine::BitmapFontLabel::create("12:34.56", "debug_fnt.fnt", 200.0f, engine::BitmapFontLabel::Align::Center);
        if (timerLabel) {
            timerLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
            timerLabel->setScale(0.6f * csf);
            // The font's sample text must not show under the info popup: the whole window is.
            const int window = getFrameByLabel("stop_tapping") - getFrameByLabel("start_tapping");
            // Frames divided by frames per second give seconds, and times 100 gives the hundredths
            // that the formatter is fed: a window of 200 frames becomes 5 s, or 500. A negative
            // span counts as 0.
            timerLabel->setString(NumberUtil::formatTimeScore(static_cast<int>(std::max(0, window) / timelineSpeed * 100.0f)));
            timerWrapper->addChild(timerLabel.get());
        }
    }
    // The sprite is copied into a radial progress at the same place and depth. The original is
    // hidden further down, so only the copy, driven by the tap bonus, remains as the pie.
    if (engine::Sprite* pie = getSpriteByName("inner_pie")) {
        if (engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(pie)) {
            chargePie = engine::RadialProgress::create(copy);
            if (chargePie && pie->parent()) {
                chargePie->setPosition(pie->position());
                chargePie->setScale(csf);
                chargePie->setPercentage(33.3f);
                pie->parent()->addChild(chargePie.get(), pie->zOrder());
            }
        }
    }
    // Remembered as the resting colour, because the tapping state blends the label to white after
    // each tap and must find its way back.
    if (auto* bonus = dynamic_cast<engine::RGBA*>(getChildByName("bonus_value_txt"))) bonusColour = bonus->color();
    BigNumber* shown = BigNumber::create("1K");
    setStringForText(shown->toPrettyString(), "reward_value_txt");
    setStringForText(shown->toPrettyString(), "correct_reward_txt");

    heroWrapper = createWrapper("dynamic_vyr", true);
    // updateStateTappy moves this wrapper by code, so the timeline must not write its position as
    // well.
    if (heroWrapper) disableTimelineControlForChild(heroWrapper);
    heroClip = loadClip("prestigeSolvane.zip", 1.0f / 45.0f);
    if (heroClip) {
        heroClip->hideChildByName("chargePosition");
        heroClip->gotoAndPlay("start_2");
        if (heroWrapper) heroWrapper->addChild(heroClip.get());
    }
    chargeClip = loadClip("prestigeCharge.zip", 1.0f / 45.0f);
    if (chargeClip) {
        chargeClip->hideChildByName("sparkHit");
        for (int spark = 1; spark <= kBuildUpSparks; ++spark) chargeClip->hideChildByName(fs("sparkBuildup_%d", spark));
        chargeClip->looping = true;
        chargeClip->gotoAndPlay(1);
        addChild(chargeClip.get());
    }
    if (heroWrapper) heroWrapper->setScale(1.0f);

    engine::Node* hudBg = createWrapper("hud_bg", true);
    hideChildrenByName({"inner_pie", "outer_pie", "bonus_title_txt", "bonus_value_txt", "instance31153"});

    totalizer = QuillanMenuScene::create();
    if (totalizer) {
        totalizer->useZippedMenu("prestigeTotalizer.zip");
        totalizer->animify("");
        const engine::Size& window = getWindowSize();
        // Applies to windows squatter than 16:9: 768 x 1024 has a ratio of 1.33 and is shifted,
        // 1080 x 1920 has 1.78 and is not. The tutorial text needs the change in each of its key
        // frames, since the timeline would overwrite a position set on the node.
        if (window.width > 0.0f && window.height / window.width < 1.77f) {
            totalizer->setPosition(engine::Point(0.0f, -36.0f));
            if (ItemInfo* wrapper = getItemInfoByName("tutorial_txt_wrapper")) {
                for (int frame = 1; frame <= totalFrames(); ++frame) {
                    if (FrameInfo* key = wrapper->getFrameInfoByFrameId(frame)) key->y = -36.0f;
                }
            }
        }
        totalizer->setStringForText(LanguageManager::sharedManager()->getText("prestigeTotalizer.bonus_txt", "BONUS:"),
                                    "bonus_txt");
        for (int tier = 1; tier <= 3; ++tier) {
            const double share = static_cast<double>(VyrBalancingManager::getMurkhulMultiplier(tier)) * 100.0;
            totalizer->setStringForText(fs("+%.0f%%", share), fs("item_%d_txt", tier));
            // A tier starts as a closed bubble with its reward hidden; addTierEffects later swaps
            // the two.
            totalizer->showChildByName(fs("bubble_%d", tier));
            totalizer->hideChildrenByName({fs("bg_%d", tier), fs("item_%d", tier), fs("item_%d_txt", tier), fs("stars_%d", tier)});
        }
        NodeUtil::setWidth(totalizer->getChildByName("reward_bar"), 1.9f);
        if (hudBg) {
            hudBg->addChild(totalizer.get());
        } else {
            addChild(totalizer.get());
        }
    }
    // Has to follow the creation of the totalizer, because the hint is attached beside its item_2
    // and falls back to the page only when that is absent.
    resetTapHint();
    setState(1);

    tapFlash = createBlackFade();
    if (tapFlash) {
        tapFlash->setColor(engine::Color3B(255, 155, 155));
        tapFlash->setOpacity(0);
        addChild(tapFlash);
    }
    chargeSoundId = 0;
    setTouchEnabled(true);
    addBlackBars(this);
    return true;
}

void VyrPrestigePage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    playMusic(3, true);
}

void VyrPrestigePage::update(float dt) {
    // Adds 40/60 per update, so the timeline advances on two of every three updates while the
    // state code below runs on all of them. One frame number can therefore be seen by two updates
    // in a row. A single step is taken per update, so the speed must not exceed 60.
    timelineAccumulator += timelineSpeed / 60.0f;
    if (timelineAccumulator >= 1.0f) {
        timelineAccumulator -= 1.0f;
        AbstractScene::update(dt);
        if (currentFrame() < kClipsTimelineFrame100 || state == 4) fixDepth();
        // Sits inside the timeline step so that the fanfare is not started again on an update that
        // leaves the frame unchanged.
        if (currentFrame() == kFanfareFrame) {
            VyrAudioManager::sharedManager()->unlockAllSources();
            playSound(SoundTypeNS::FANFARE1);
            stopMusic();
        }
    }
    // Both counters advance before the state code. A touch sets framesSinceTouch to 0, so the next
    // update sees exactly 1, and a state's first handler run sees stateFrames at 1. The tests for
    // 1 further down depend on this order.
    ++framesSinceTouch;
    ++stateFrames;

    // Only the change from another label to a "pop_" label triggers the hit; while the label
    // stays, popLabelActive holds it back.
    const bool pop = startsWith(currentFrameLabel(), "pop_");
    if (pop != popLabelActive && pop) {
        if (TapHit* hit = TapHit::create()) {
            const float x = static_cast<float>(getTargetWidth()) / 2.0f + (randomUnit() - 0.5f) * 150.0f;
            const float y = static_cast<float>(getTargetHeight()) / 2.0f + (randomUnit() - 0.5f) * 150.0f;
            hit->setPosition(engine::Point(x, y));
            addChild(hit);
        }
        playSound(SoundTypeNS::VYR_PUNCH, false, 1.0f + (randomUnit() - 0.5f) * 0.2f, 0);
    }
    popLabelActive = pop;
    // Each tap plays one swing from a "start_" label; stopping at the "end_" label keeps the clip
    // from running into the next swing.
    if (heroClip && startsWith(heroClip->currentFrameLabel(), "end_")) heroClip->stop();

    switch (state) {
        case 1:
            updateStateTutty(dt);
            break;
        case 2:
            updateStateIntro(dt);
            break;
        case 3:
            updateStateTappy(dt);
            break;
        case 4:
            updateStateOutro(dt);
            break;
        default:
            break;
    }
}

void VyrPrestigePage::setState(int next) {
    // Entering the current state again does nothing, so its frame count and the outro's one-time
    // recording are not repeated.
    if (next == state) return;
    state = next;
    stateFrames = 0;
    if (next != 4) return;
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    if (tracking) {
        struct TierStat {
            int minimum;
            StatTypeNS::StatType stat;
            const std::string* attribute;
        };
        // Ordered from the highest limit down, and the loop stops at the first match, so a battle
        // counts for one tier only: 60 % adds to the second statistic but not to the first. The
        // limits are the same as in nextTier. Below 3 % none is counted.
        const TierStat tiers[] = {
            {97, StatTypeNS::PRESTIGE_REWARD3_EARNED, &VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_3},
            {50, StatTypeNS::PRESTIGE_REWARD2_EARNED, &VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_2},
            {3, StatTypeNS::PRESTIGE_REWARD1_EARNED, &VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_1}};
        for (const TierStat& tier : tiers) {
            if (bonusPercent < tier.minimum) continue;
            stats->addToValueForStat(1, tier.stat);
            tracking->updateIntegerUserAttribute(*tier.attribute, stats->getLongValueForStat(tier.stat), false);
            break;
        }
        stats->updateImmediately();
        VyrEventTrackingManager::Parameters parameters;
        parameters["area"] = fs("%ld", static_cast<long>(VyrGameManager::sharedManager()->getLastStage()));
        parameters["prestige_#"] = fs("%ld", static_cast<long>(VyrBalancingManager::getPrestigeCount() - 1));
        parameters["tap_bonus"] = fs("%d", bonusPercent);
        for (int item = 1; item <= 3; ++item) parameters[fs("reward_sunmere_%d", item)] = VyrIslandManager::sharedManager()->getNameById(item);
        tracking->trackEventWithParameters("prestige_complete", parameters);
    }
}

void VyrPrestigePage::updateStateTutty(float) {
    // The timeline is held while the popup is open. The popup goes to the page's parent, so it is
    // a sibling of this page and not part of its shaken content.
    if (stateFrames == 1) {
        stop();
        InfoPopupRequest::PAGE = PageIdNS::PRESTIGE_FIGHT_INFO_POPUP;
        infoPopup = VyrInfoPopup::create();
        if (infoPopup && parent()) parent()->addChild(infoPopup.get());
    }
    // Losing its parent is the sign that the popup was closed. If it could not be created or
    // attached, the test fails at once and the battle goes on without it.
    if (infoPopup && infoPopup->parent()) return;
    infoPopup.reset();
    play();
    setState(2);
}

void VyrPrestigePage::updateStateIntro(float) {
    updateGraphics();
    const int start = getFrameByLabel("start_tapping");
    // A frame below 1 is treated as a missing label; the page then stays in the intro.
    if (start < 1 || currentFrame() < start) return;
    setState(3);
    chargeSoundId = VyrAudioManager::sharedManager()->playSound(SoundTypeNS::PRESTIGE_CHARGE, true, 0.7f, 0.0f, 1.0f, true);
    const std::int64_t shown = VyrObjectivesManager::sharedManager()->getLongValueForStat(
        StatTypeNS::LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP);
    // A stored time of 0 means no time was recorded, so 0 is reported instead of the whole current
    // time.
    const std::int64_t since = shown == 0 ? 0 : VyrUserManager::sharedManager()->getCurrentTimeForUser() - shown;
    VyrEventTrackingManager::Parameters parameters;
    parameters["prestige_stage_number"] = fs("%d", static_cast<int>(VyrBalancingManager::getPrestigeCount()));
    parameters["current_stage"] = fs("%d", VyrGameManager::sharedManager()->getLastStage());
    parameters["time_since_mega_boss"] = NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(since));
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters("murkhul_started", parameters);
}

void VyrPrestigePage::updateStateTappy(float) {
    const float csf = scaleFactor();
    // Each tap adds a third and each update takes a sixtieth, so three quick taps reach full
    // strength, which fades within a second. The clamp also cuts off what further taps piled up.
    shake = clamp01(shake - 1.0f / 60.0f);
    applyFrame();

    const int a = getFrameByLabel("start_tapping");
    const int e = getFrameByLabel("stop_tapping");
    const int f = currentFrame() > a ? currentFrame() : a;
    const int left = e - f > 0 ? e - f : 0;
    const float seconds = static_cast<float>(left) / timelineSpeed;
    if (timerLabel) timerLabel->setString(NumberUtil::formatTimeScore(static_cast<int>(seconds * 100.0f)));
    // Checked at one point only, 0.75 s into the window, and only if the last half second had no
    // touch. Two updates may see this frame, but showTapHint just sets the same values twice.
    if (f == a + 30 && framesSinceTouch > 29) showTapHint();
    if (timerLabel && seconds < 2.0f) {
        // In the last two seconds the colour switches every second update and ends on white at
        // zero.
        const bool white = seconds <= 0.0f || (stateFrames / 2) % 2 == 1;
        timerLabel->setColor(white ? engine::Color3B(255, 255, 255) : engine::Color3B(255, 155, 155));
    }
    if (engine::Node* bar = getChildByNameNotNull("boss_timer_bar")) {
        disableTimelineControlForChild("boss_timer_bar");
        const float span = e - a > 0 ? static_cast<float>(e - a) : 1.0f;
        // The sine lets the bar shrink slowly at first and faster near the end: at half time it
        // still shows about 63 %. The factor 1.05 with the clamp keeps it full for roughly the
        // first 5 % of the window, and a span of at least 1 avoids a division by zero.
        bar->setScaleX(std::sin(1.2f * clamp01(1.05f * static_cast<float>(left) / span)) / std::sin(1.2f) * csf);
    }
    if (engine::Node* root = getFirstLayer()) {
        const float g = clamp01(static_cast<float>(framesSinceTouch) / 30.0f);
        const float k = shake * (1.0f - g);
        const engine::Point p = root->position();
        // Moves halfway to a random point around the origin. As shake or the time since the last
        // touch brings k to 0, the same formula leads the layer back to its origin.
        root->setPosition(engine::Point(p.x + ((randomUnit() - 0.5f) * k * 30.0f - p.x) * 0.5f,
                                        p.y + ((randomUnit() - 0.5f) * k * 30.0f - p.y) * 0.5f));
    }
    // While the timeline's "vyr" node is visible the hero follows it, closing 90 % of the gap per
    // update. After that it floats on two sine waves of different speed, whose strength grows over
    // 60 updates so the change is not abrupt.
    if (heroWrapper) {
        const float m = clamp01(static_cast<float>(hoverFrames) / 60.0f);
        engine::Point target = heroWrapper->position() +
                               engine::Point(m * std::sin(stateFrames * 0.75f * 0.2f) * 9.0f,
                                             m * std::sin(stateFrames * 0.75f * 0.08f) * 16.0f);
        engine::Node* vyr = getChildByName("vyr");
        if (vyr && vyr->isVisible()) {
            target = vyr->position();
        } else {
            ++hoverFrames;
        }
        const engine::Point p = heroWrapper->position();
        heroWrapper->setPosition(p + (target - p) * 0.9f);
    }
    // True on the one update after a touch. Several touches between two updates all count as taps
    // but start a single clip, so tapClips can be lower than taps.
    if (framesSinceTouch == 1) {
        if (heroClip) heroClip->gotoAndPlay(fs("start_%d", tapClips % 2 + 1));
        const int t = tapClips++;
        if (chargeClip && t + 1 > kBuildUpSparks) {
            chargeClip->showChildByName("sparkHit");
            chargeClip->disableTimelineControlForChild("sparkHit");
            if (engine::Node* spark = chargeClip->getChildByName("sparkHit")) {
                spark->stopAllActions();
                // The 37th clip gives 1.0, each further one adds 0.25, and from the 53rd on the
                // size stays at 5. Actions left from the previous hit are stopped above, or they
                // would go on shrinking and fading the new spark.
                const float grow = static_cast<float>(tapClips - 36) * 0.25f + 0.75f;
                spark->setScale(csf * (grow < 5.0f ? grow : 5.0f));
                if (auto* tinted = dynamic_cast<engine::RGBA*>(spark)) tinted->setOpacity(225);
                spark->runAction(engine::ScaleTo::create(1.0f / 6.0f, 0.0f));
                spark->runAction(engine::Sequence::create({engine::Delay::create(0.1f), engine::FadeTo::create(1.0f / 15.0f, 0)}));
            }
        } else if (chargeClip) {
            chargeClip->showChildByName(fs("sparkBuildup_%d", t + 1));
        }
    }
    if (auto* bonus = dynamic_cast<engine::RGBA*>(getChildByName("bonus_value_txt"))) {
        if (framesSinceTouch > 3) {
            bonus->setColor(bonusColour);
        } else {
            // Gives full white on the first update after a tap, then two thirds and one third: a
            // channel of 100 goes 255, 203, 151 and back to 100.
            const float w = clamp01(1.0f - static_cast<float>(framesSinceTouch - 1) / 3.0f);
            auto blend = [w](std::uint8_t c) { return static_cast<std::uint8_t>(c + (255 - c) * w); };
            bonus->setColor(engine::Color3B(blend(bonusColour.r), blend(bonusColour.g), blend(bonusColour.b)));
        }
    }
    bonusPercent = bonusForTaps(taps);
    const float q = static_cast<float>(bonusPercent) / 100.0f;
    if (totalizer) {
        totalizer->setStringForText(fs("%d", bonusPercent) + "%", "bonus_percent_txt");
        if (engine::Node* bar = totalizer->getChildByName("reward_bar")) {
            totalizer->disableTimelineControlForChild("reward_bar");
            // Resets the bar to its empty width first, so v is the same starting scale on each
            // update. Without this, v would be the previous result and the bar would creep to full
            // without taps. With v at 0.02 and a 50 % bonus the scale is 0.51.
            NodeUtil::setWidth(bar, 1.9f);
            const float v = bar->scaleX() / csf;
            bar->setScaleX((v + q * (1.0f - v)) * csf);
        }
    }
    const int tier = nextTier(rewardTier, bonusPercent);
    if (tier != rewardTier) {
        rewardTier = tier;
        addTierEffects(tier);
    }
    if (chargePie) chargePie->setPercentage((q * 0.99f + 0.01f) * 100.0f);
    if (currentFrame() == kChargeEndFrame && chargeClip) {
        chargeClip->gotoAndStop(1);
        chargeClip->setVisible(false);
        fixDepth();
    }
    updateTapHint();
    updateGraphics();
    // The label must exist and be passed. The figure built here is for display, 1K at 50 %
    // becoming 1.5K; the points paid are worked out in doExit from the tier.
    if (e > 0 && currentFrame() > e) {
        reward = BigNumber::create("1K");
        reward->multiply(1.0f + clamp01(static_cast<float>(bonusPercent) / 100.0f));
        setStringForText(reward->toPrettyString(), "correct_reward_txt");
        setState(4);
        if (chargeSoundId > 0) VyrAudioManager::sharedManager()->stopEffect(chargeSoundId);
        // Cleared so that the pitch change below and doExit do not touch the stopped sound.
        chargeSoundId = 0;
        if (engine::Sprite* flash = engine::Sprite::create("whiteTile16.png")) {
            flash->setPosition(engine::Point(getTargetWidth() / 2.0f, getTargetHeight() / 2.0f));
            NodeUtil::setWidth(flash, getTargetWidth() * 2.0f);
            NodeUtil::setHeight(flash, getTargetHeight() * 2.0f);
            addChild(flash);
            flash->runAction(engine::Sequence::create({engine::FadeTo::create(0.05f, 155), engine::RemoveSelf::create()}));
        }
    }
    if (chargeSoundId > 0) {
        // Pitch rises with the taps from 0.5 to at most 1.5, reached at 150 taps, so it still
        // climbs a little after the bonus is full.
        VyrAudioManager::sharedManager()->setPitchForEffect(chargeSoundId,
                                                            clamp01(static_cast<float>(taps) / 150.0f) + 0.5f);
    }
}

void VyrPrestigePage::addTierEffects(int tier) {
    if (!totalizer) return;
    totalizer->hideChildByName(fs("bubble_%d", tier));
    totalizer->showChildrenByName({fs("bg_%d", tier), fs("item_%d", tier), fs("item_%d_txt", tier)});
    engine::Node* anchor = totalizer->getChildByName(fs("bg_%d", tier));
    if (anchor && anchor->parent()) {
        if (AnimatedMenuScene* hit = loadClip("VyrTapHit.zip", 1.0f / 60.0f)) {
            hit->setScale(1.25f);
            hit->setPosition(anchor->position());
            hit->gotoAndPlay(1);
            anchor->parent()->addChild(hit);
        }
        if (AnimatedMenuScene* spangs = loadClip("VyrRewardSpangs.zip", 1.0f / 60.0f)) {
            spangs->setScale(0.35f);
            spangs->setRotation(randomUnit() * 360.0f);
            spangs->loopCount = 999;
            spangs->setPosition(anchor->position() + engine::Point(0.0f, 6.0f));
            spangs->gotoAndPlay(1);
            anchor->parent()->addChild(spangs);
        }
    }
    playSound(SoundTypeNS::REWARD1, false, 1.0f + 0.2f * static_cast<float>(tier));
}

void VyrPrestigePage::updateStateOutro(float) {
    const float a = clamp01(static_cast<float>(stateFrames) / 90.0f);
    if (engine::Node* root = getFirstLayer()) {
        const engine::Point p = root->position();
        // The shake is mostly vertical, up to 35 units against 10 sideways, and dies out over 90
        // updates while the layer settles at its origin.
        root->setPosition(engine::Point(p.x + ((randomUnit() - 0.5f) * (1.0f - a) * 20.0f - p.x) * 0.5f,
                                        p.y + ((randomUnit() - 0.5f) * (1.0f - a) * 70.0f - p.y) * 0.5f));
    }
    if (currentFrame() >= totalFrames()) doExit();
}

void VyrPrestigePage::updateGraphics() {
    if (!chargeClip) return;
    engine::Point place;
    engine::Node* marker = heroClip ? heroClip->getChildByName("chargePosition") : nullptr;
    // The marker lives inside the hero clip and the charge clip on the page, so the position is
    // converted through world coordinates. The marker is hidden in init but still gives the place
    // where the charge belongs.
    if (marker && marker->parent()) place = worldToNode(marker->parent()->nodeToWorld(marker->position()));
    chargeClip->setPosition(place);
    chargeClip->setRotation(static_cast<float>(stateFrames) * 6.0f);
}

void VyrPrestigePage::resetTapHint() {
    const float csf = scaleFactor();
    // Divided by the content scale because updateTapHint scales the label by it again.
    const float size = 60.0f / csf;
    tapHintLabel = TextLabel::create(LanguageManager::sharedManager()->getText("hud.tapHint.message", "TAP!"),
                                     getFontFileForFontName("Orbitron-Black"), size);
    if (!tapHintLabel) return;
    tapHintLabel->setColor(engine::Color3B(255, 255, 255));
    tapHintLabel->outlineType = TextLabel::OUTLINE_RING;
    tapHintLabel->outlineSize = 0.0125f * size;
    tapHintLabel->outlineAngle = MathUtil::PI;
    tapHintLabel->updateTexture();
    engine::Node* item = totalizer ? totalizer->getChildByName("item_2") : nullptr;
    engine::Node* holder = item && item->parent() ? item->parent() : static_cast<engine::Node*>(this);
    holder->addChild(tapHintLabel);
    // Opened for a moment so that updateTapHint does not return early and places the label once.
    // It is then hidden and marked done until showTapHint starts it.
    tapHintDone = false;
    updateTapHint();
    tapHintLabel->setVisible(false);
    tapHintDone = true;
}

void VyrPrestigePage::showTapHint() {
    tapHintFrame = currentFrame();
    tapHintDone = false;
    if (tapHintLabel) tapHintLabel->setVisible(true);
}

void VyrPrestigePage::updateTapHint() {
    if (tapHintDone || !tapHintLabel) return;
    const float csf = scaleFactor();
    // Timeline frames since the hint appeared. Opacity rises over 24 frames, holds until frame 80
    // and falls to 0 at frame 90; at 85 the factor d is 0.5. While d is full, the value drops by
    // 50 on alternate pairs of frames, which makes the text flicker.
    const int b = currentFrame() - tapHintFrame > 0 ? currentFrame() - tapHintFrame : 0;
    const float c = static_cast<float>(MathUtil::clamp(0.0, 255.0, b / 24.0 * 255.0));
    const float d = clamp01((90.0f - static_cast<float>(b > 1 ? b : 1)) / 90.0f * 9.0f);
    int opacity = static_cast<int>(c * d);
    if (d >= 1.0f && (currentFrame() / 2) % 2 == 1) opacity = opacity - 50 > 0 ? opacity - 50 : 0;
    tapHintLabel->setOpacity(static_cast<std::uint8_t>(opacity));
    tapHintLabel->setPosition(engine::Point(getTargetWidth() / 2.0f, 3.09f * csf));
    // The label swells after a tap and relaxes: the extra scale is about 0.96 one frame after a
    // touch and 0.06 after 29 frames.
    tapHintLabel->setScale(csf + 0.382f / ((static_cast<float>(framesSinceTouch) + 1.0f) / 5.0f));
}

void VyrPrestigePage::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    framesSinceTouch = 0;
    // Counts once per call, however many touches the set holds. Taps outside the window never
    // reach the bonus, though the intro already answers them with flash and sound.
    if (state == 3) {
        ++taps;
        shake += 1.0f / 3.0f;
    }
    if (state != 2 && state != 3) return;
    if (tapFlash) {
        tapFlash->stopAllActions();
        tapFlash->setOpacity(45);
        tapFlash->runAction(engine::SineIn::create(engine::FadeTo::create(0.1f, 0)));
    }
    VyrAudioManager::sharedManager()->playSound(SoundTypeNS::PRESTIGE_CHARGE, false, 1.5f + (randomUnit() - 0.5f) * 0.2f,
                                                0.0f, 1.0f, false);
}

void VyrPrestigePage::doExit() {
    // Guards the payout: a second call must not add the points again.
    if (exited_) return;
    exited_ = true;
    if (chargeSoundId > 0) VyrAudioManager::sharedManager()->stopEffect(chargeSoundId);
    chargeSoundId = 0;
    // A battle without enough taps still pays the lowest tier. This must happen before pointsFor,
    // which looks up the share by tier.
    if (rewardTier == 0) rewardTier = 1;
    const int points = pointsFor(SunmereRequest::PP_STAGE, rewardTier);
    VyrUserManager::sharedManager()->addToTotalPrestigePoints(points, TrackingSourceNS::Murkhul);
    if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) {
        VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
        stats->addToValueForStat(points, StatTypeNS::PRESTIGE_POINTS_FROM_MURKHUL);
        stats->updateImmediately();
        tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_MURKHUL_PRESTIGE_POINTS_EARNED,
                                             stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_MURKHUL), false);
    }
    SunmereRequest::PRESTIGE_POINTS = points;
    SunmereRequest::PP_BONUS_LEVEL = rewardTier;
    SunmereRequest::IS_PRESTIGE = true;
    unscheduleUpdate();
    PlanetEngine::DID_PRESTIGE = true;
    // Text and follow-up page are passed through statics, so they are set before the scene change
    // is requested.
    VyrDialoguePage::DIALOGUE = "VyrPostPrestigeAnnouncement";
    VyrDialoguePage::NEXT_PAGE = PageIdNS::PLANET_UNLOADING_SCENE;
    gotoSceneByName(PageIdNS::DIALOGUE);
    playMusic(7, true);
}

void VyrPrestigePage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    // Matches the hiding of these buttons in init: even if one is triggered, the battle cannot be
    // skipped through it.
    if (name == "taptoskip_btn" || name == "skip_btn") return;
    AbstractScene::onMenuItemPressed(sender);
}

void VyrPrestigePage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
