/*
 * Pulls the current game state out of the shared managers and writes it into the HUD's nodes,
 * which are found by name and skipped when absent. refresh() drives the pass: hero layout first,
 * then totals, hero slots, glows, badges and the event button. Steps that would restart an
 * animation or rebuild art compare against remembered values, such as the hero count, the crate
 * code and each ring's state, and act only on a change. doUpgrade() hands a press to the battle
 * and asks for another pass through refreshRequested_, while updateOptimisations() switches the
 * rings between two looks. Hero numbers run from 1 to HEROES.
 */
#include "battle/VyrHud.h"

#include <algorithm>
#include <cstdio>

#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHudParts.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KShaderUtil.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrUserManager.h"

namespace {

const char* const COLOUR_SHADER = "slomo_c.fsh";

// A null number becomes a dash, so a manager's result can be passed straight in.
std::string pretty(BigNumber* number) { return number ? number->toPrettyString() : std::string("-"); }

// The value travels through a double, so integers beyond 2^53 may be rounded before they are
// formatted.
std::string prettyInteger(std::int64_t value) {
    BigNumber* number = BigNumber::create();
    number->setValue(static_cast<double>(value));
    return number->toPrettyString();
}

}  // namespace

using namespace VyrHudParts;

// --- Refresh ---

void VyrHud::refresh() {
    ++refreshCount_;
    refreshHeroLayout();
    VyrUserManager* user = VyrUserManager::sharedManager();
    setStringForText(pretty(user->getTotalCredits()), "credits_txt");
    setStringForText(std::to_string(static_cast<long long>(user->getTotalDiamonds())), "diamonds_txt");
    setStringForText(std::to_string(static_cast<long long>(user->getRank())), "rank_txt");
    // The label is formatted only while visible. With 20 points it reads "x20: +3.00% DPS"; the
    // doubled percent sign is how printf writes a literal one.
    if (engine::Node* pp = getChildByName("pp_txt"); pp && pp->isVisible()) {
        // The bonus is 0.0015 per point as a fraction, so 0.15 % per point.
        const long long points = user->getTotalPrestigePoints();
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "x%lld: +%.2f%% DPS", points, static_cast<double>(points) * 0.15);
        setStringForText(buffer, "pp_txt");
    }
    // refreshHeroSlots() uses the battle instance without testing it, so this check is its
    // precondition and must stay in front of the call.
    if (!lightweight_ && PlanetEngine::INSTANCE) refreshHeroSlots();
    if (!lightweight_) {
        VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
        VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
        for (int hero = 1; hero <= HEROES; ++hero) {
            if (heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero))) continue;
            // Both conditions are needed: a multiplier above 1 alone does not light the glow
            // unless the ability manager also reports an instant damage boost for this hero.
            const bool boost = abilities->getActiveMultiplierByGladion(hero) > 1.0f && abilities->getHasInstantDamageBoost(hero);
            HeroSlot& held = slot(hero);
            // Acting only on a change keeps a running glow from jumping back to frame 1 on each
            // refresh. The new state is stored only when a glow clip exists, so a clip attached
            // later still receives the pending switch.
            if (boost != held.inspiring && held.inspireGlow) {
                held.inspiring = boost;
                if (boost) {
                    held.inspireGlow->gotoAndPlay(1);
                } else {
                    held.inspireGlow->gotoAndPlay("out_start");
                }
            }
        }
    }
    refreshBadges();
    updateEventUI();
}

// Works out which hero parts are visible, but only when the hero count differs from the cached
// one. Anything else that affects this layout has to set cachedHeroCount_ to -1, as
// showPreRunPopup() and hidePreRunPopup() do, or the early return keeps the old look.
void VyrHud::refreshHeroLayout() {
    if (lightweight_) return;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const int count = heroes->getGladionCount();
    if (count == cachedHeroCount_) return;
    cachedHeroCount_ = count;
    for (int hero = 1; hero <= HEROES; ++hero) {
        const auto id = static_cast<GladionNS::Gladion>(hero);
        const bool unlocked = !heroes->isGladionHidden(id);
        // Power parts need an assigned ability and either an unlocked hero or the open pre-run
        // popup. A locked hero with an ability therefore shows its ring while the popup is open,
        // yet its DPS bar and text stay hidden because those follow the unlock alone.
        const bool shown = heroes->getCurrentAbilityForGladion(id) >= 1 && (unlocked || isPreRunPopupOpen());
        for (const char* pattern : {"ring_%d", "icon_%d", "back_%d"}) {
            if (engine::Node* node = getChildByName(nameFor(pattern, hero))) node->setVisible(shown);
        }
        for (const char* pattern : {"dpsBar_%d", "dps%d_txt"}) {
            if (engine::Node* node = getChildByName(nameFor(pattern, hero))) node->setVisible(unlocked);
        }
        toggleSaturationByName(nameFor("gladion_%d", hero), unlocked);
        toggleSaturationByName(nameFor("gladionBg_%d", hero), unlocked);
        if (engine::Node* empty = getChildByName(nameFor("empty_%d", hero))) empty->setVisible(!shown);
    }
}

// Rewrites each hero's timer, texts, border, upgrade button and ring from live values. Must run
// with a battle instance present; refresh() checks that before calling.
void VyrHud::refreshHeroSlots() {
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrBalancingManager* balancing = VyrBalancingManager::sharedManager();
    VyrUserManager* user = VyrUserManager::sharedManager();
    const float csf = DirectorUtil::contentScale();
    for (int hero = 1; hero <= HEROES; ++hero) {
        const auto id = static_cast<GladionNS::Gladion>(hero);
        HeroSlot& held = slot(hero);
        const int frames = battle->getFramesUntilAbilityIsReady(id);
        const AbilityNS::Ability ability = heroes->getCurrentAbilityForGladion(id);
        const std::int64_t level = heroes->getLevelForGladion(id);
        const bool unlocked = !heroes->isGladionHidden(id);
        // Abilities below 1 count as none, so the ability manager is asked about real ones only,
        // here and for the running flag.
        const bool passive = ability >= 1 && abilities->getIsPassive(ability);
        const bool running = ability >= 1 && abilities->getIsActive(ability);

        const std::string timerName = nameFor("timer%d_txt", hero);
        // Sixty frames make one second and the division drops the remainder: 150 frames show as 2
        // seconds, and the last 59 frames as 0 while the timer is still up.
        setStringForText(NumberUtil::formatTimeScoreMinutesSeconds(frames / 60), timerName);
        // The countdown belongs to a levelled hero with an active-type ability that is recharging;
        // passive powers and powers in progress have none to show.
        const bool timerShown = frames >= 1 && ability >= 1 && level >= 1 && !passive && !running;
        if (engine::Node* timer = getChildByName(timerName)) {
            // Visibility still holds the previous pass's value here, so the fade starts only on
            // the step from hidden to shown. Moving the setVisible() call above this test would
            // lose the fade.
            if (timerShown && !timer->isVisible()) {
                disableTimelineOpacityControlForChild(timerName);
                setOpacity(timer, 0);
                timer->runAction(engine::FadeTo::create(0.3f, 255));
            }
            timer->setVisible(timerShown);
        }
        held.timerShown = timerShown;

        setStringForText(level < 1 ? std::string("-") : prettyInteger(level), nameFor("level%d_txt", hero));
        BigNumber* dps = balancing->getActiveDPSForGladion(id);
        setStringForText(dps && dps->isGreaterThanZero() ? StringUtil::replace("DPS: [x]", "[x]", dps->toPrettyString())
                                                         : std::string("-"),
                         nameFor("dps%d_txt", hero));
        if (engine::Node* bar = getChildByName(nameFor("dpsBar_%d", hero))) {
            // Shows progress through the current block of ten levels: level 37 gives 0.7 of the
            // full width, and level 40 starts again from zero.
            bar->setScaleX(static_cast<float>(level % 10) / 10.0f * csf * 0.5f);
        }
        BigNumber* cost = balancing->getCostOfUpgradeForGladion(id);
        // A missing or zero cost counts as no cost, which turns the text into a dash, hides the
        // coin icon and makes the upgrade unaffordable. The null test must come first, as
        // affordable relies on it.
        const bool hasCost = cost && cost->isGreaterThanZero();
        const bool affordable = hasCost && user->getCanAffordCredits(cost);
        setStringForText(hasCost ? cost->toPrettyString() : std::string("-"), nameFor("cost%d_txt", hero));
        if (engine::Node* icon = getChildByName(nameFor("costIcon_%d", hero))) icon->setVisible(hasCost);

        if (auto* border = dynamic_cast<engine::Sprite*>(getChildByName(nameFor("border_%d", hero)))) {
            // The first match wins: a locked hero gets the blank border even when the credits
            // would suffice, then grey for unaffordable. Among affordable ones a level divisible
            // by 5, such as 15, earns the heavy gold and 16 the light one.
            const char* look = !unlocked ? "blankBorder"
                               : !affordable ? "greyBorder"
                               : user->getLevelForGladion(hero) % 5 == 0 ? "heavyGoldBorder"
                                                                         : "lightGoldBorder";
            if (engine::Sprite* source = getSpriteByName(look)) {
                // Borders may share one texture and differ only in their rectangle, so the width
                // is compared as well. Nothing is assigned when both already match.
                if (border->texture() != source->texture() || border->textureRect().size.width != source->textureRect().size.width) {
                    border->setTexture(source->texture());
                    border->setTextureRect(source->textureRect());
                }
            }
        }
        if (engine::Node* button = getChildByName(nameFor("gladion%d_btn", hero))) {
            const bool visible = affordable && unlocked;
            if (button->isVisible() != visible) button->setVisible(visible);
        }
        // The open pre-run popup makes every ring ready regardless of cooldown or ability type.
        // Otherwise a ring is ready only with zero frames left, a non-passive ability and a battle
        // that accepts triggers.
        const bool ready = isPreRunPopupOpen() ||
                           (frames == 0 && !passive && battle->getCanTriggerAbility(false) && !timerShown);
        // Has to come before the icon and ring lines below: it may replace the icon's children and
        // tint the ring, and those lines then set the final visibility and grey level.
        toggleRing(hero, ready);
        // toggleRing() leaves the icon empty when the hero has no ability or the image could not
        // be made, so the child list is tested before front() is used.
        if (engine::Node* icon = getChildByName(nameFor("icon_%d", hero)); icon && !icon->children().empty()) {
            icon->children().front()->setVisible(!timerShown);
        }
        if (engine::Node* ring = getChildByName(nameFor("ring_%d", hero))) {
            // Full brightness for passive or ready, 205 while the power is running, 155 while it
            // is neither.
            setGrey(ring, passive || ready ? 255 : running ? 205 : 155);
        }
        if (held.passiveRing) held.passiveRing->setVisible(passive && (unlocked || isPreRunPopupOpen()));
        if (held.activeRing) held.activeRing->setVisible(!passive && running);
    }
}

// Updates the crate, recycling and island badges. Each is hidden when its button is missing or
// disabled.
void VyrHud::refreshBadges() {
    engine::ImageButton* crates = getButtonByName("crates_btn");
    if (crates && crates->isEnabled()) {
        const int code = getCrateRewardsAvailableCount();
        // The tracking call and the badge update run only when the packed crate code changes, not
        // on each refresh. The remainder by 1000 isolates the slots in state 3, so 3002 reports
        // true and 3000 reports false.
        if (code != cachedCrateCode_) {
            cachedCrateCode_ = code;
            toggleChildByName("crates_badge", getCratesUnderUtilised());
            VyrEventTrackingManager::sharedManager()->updateBoolUserAttribute(
                VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_READY, code % 1000 > 0, true);
        }
    } else if (engine::Node* badge = getChildByName("crates_badge")) {
        badge->setVisible(false);
    }
    engine::ImageButton* recycle = getButtonByName("recycle_btn");
    if (engine::Node* badge = getChildByName("recycling_badge")) {
        badge->setVisible(recycle && recycle->isEnabled() && VyrUserManager::sharedManager()->getJunkCount() > 48);
    }
    engine::ImageButton* island = getButtonByName("island_btn");
    engine::Node* islandBadge = getChildByName("island_badge");
    if (island && island->isEnabled()) {
        const std::int64_t lastCrop = VyrUserManager::sharedManager()->getLongValueForKey("last_crop_time");
        // Counting crops is limited to when more than 60 has passed since the stored crop time, or
        // when a check is forced. Other passes reuse the answer kept in ISLAND_BADGE_ENABLED.
        if (VyrBalancingManager::getPrestigeCount() >= 1 &&
            (NumberUtil::getCurrentTime() - lastCrop > 60 || FORCE_ISLAND_BADGE_CHECK)) {
            VyrIslandManager* islandItems = VyrIslandManager::sharedManager();
            // Crops are generated before the counts are read, so the tally below includes whatever
            // this call adds.
            islandItems->generateCrops();
            int owned = 0, readyCrops = 0;
            for (int item : islandItems->getAllItemIds()) {
                const int count = islandItems->getOwnedById(item);
                const int soft = islandItems->getSoftCountById(item);
                if (count > 0) owned += count;
                if (soft > 0) readyCrops += soft;
            }
            // Testing owned first also keeps the division away from zero. With 4 owned, 3 ready
            // crops give 0.75 and light the badge, while 2 give exactly 0.5 and do not.
            const bool lit = owned > 3 &&
                             std::clamp(static_cast<float>(readyCrops) / static_cast<float>(owned), 0.0f, 1.0f) > 0.5f;
            if (islandBadge) islandBadge->setVisible(lit);
            ISLAND_BADGE_ENABLED = lit;
        }
        if (islandBadge) islandBadge->setVisible(ISLAND_BADGE_ENABLED);
        FORCE_ISLAND_BADGE_CHECK = false;
    } else if (islandBadge) {
        islandBadge->setVisible(false);
    }
}

// Returns a packed code, not a plain count: the thousands hold the slots whose state is not 0 and
// the units those in state 3. States 1, 3, 3 and 0 give 3002. Callers must split it with a
// division or remainder by 1000.
int VyrHud::getCrateRewardsAvailableCount() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    int code = 0;
    for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
        const int state = crates->getStateForSlot(slotIndex);
        if (state != 0) code += 1000;
        if (state == 3) code += 1;
    }
    return code;
}

// One slot in state 2 settles the answer as false, whatever the others hold. Without one, a single
// non-zero slot is enough for true: states 1, 0, 3 give true, 1, 2, 3 give false, and all zeros
// give false.
bool VyrHud::getCratesUnderUtilised() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    bool any = false;
    for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
        const int state = crates->getStateForSlot(slotIndex);
        if (state == 2) return false;
        if (state != 0) any = true;
    }
    return any;
}

// Rebuilds a hero's power icon and restyles the ring when its readiness flips. The ability it drew
// is kept in ringAbility, which showPowerTooltip() later reads for its text.
void VyrHud::toggleRing(int hero, bool ready) {
    HeroSlot& held = slot(hero);
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const auto id = static_cast<GladionNS::Gladion>(hero);
    const AbilityNS::Ability ability = heroes->getCurrentAbilityForGladion(id);
    // A ring that stays ready while its ability changes would stop at the comparison below.
    // Clearing the flag first lets the rebuild go ahead with the new icon.
    if (ready && held.ringReady && held.ringAbility != ability) held.ringReady = false;
    if (held.ringReady == ready) return;
    held.ringReady = ready;
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const bool passive = ability >= 1 && abilities->getIsPassive(ability);
    if (engine::Node* wrapper = getChildByName(nameFor("icon_%d", hero))) wrapper->removeAllChildren();
    engine::Node* icon = getChildByName(nameFor("icon_%d", hero));
    if (icon && ability >= 1) {
        const std::string image = "powerRing_" + abilities->getInternalName(ability) + "_off.png";
        if (engine::Sprite* sprite = PlanetEngine::createSprite(image)) {
            sprite->setScale(DirectorUtil::contentScale());
            icon->addChild(sprite);
        }
    }
    held.ringAbility = ability;
    if (auto* ring = dynamic_cast<engine::Sprite*>(getChildByName(nameFor("ring_%d", hero)))) {
        // Passive powers get the recoloured, less saturated ring, while others return to the
        // default shader.
        toggleSaturation(ring, !passive);
        setGrey(ring, ready || passive ? 255 : 180);
        if (ready) {
            const float s = DirectorUtil::contentScale() * 0.5f;
            // Any earlier bounce is stopped first so two scale actions do not compete. The ring
            // then starts 4 % too large and settles to its normal scale.
            ring->stopAllActions();
            ring->setScale(1.04f * s);
            ring->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.3f, s), 4.0f));
        }
    }
    if (engine::Node* button = getChildByName(nameFor("ring%d_btn", hero))) {
        // The pre-run popup can make a locked hero's ring ready, so the unlock is tested again
        // before the button becomes tappable.
        button->setVisible(ready && !heroes->isGladionHidden(id));
    }
}

// Passes an upgrade to the battle, then plays the feedback. A hidden button means the hero is
// locked or the cost is out of reach, so the press is dropped; a missing button or battle still
// asks for a refresh.
void VyrHud::doUpgrade(int hero) {
    engine::Node* button = getChildByName(nameFor("gladion%d_btn", hero));
    if (button && !button->isVisible()) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (button && battle) {
        const float csf = DirectorUtil::contentScale();
        battle->onGladionUpgradeButtonPressed(static_cast<GladionNS::Gladion>(hero), button, true);
        engine::Node* grandparent = button->parent() ? button->parent()->parent() : nullptr;
        // The level is read after the battle has handled the press, so a change made there counts.
        // Levels divisible by 5 get a notifier, and the previous one is removed first so they do
        // not pile up.
        if (grandparent && VyrUserManager::sharedManager()->getLevelForGladion(hero) % 5 == 0) {
            if (lastNotifier_) lastNotifier_->removeFromParent();
            QuillanMenuScene* notifier = makeClip<QuillanMenuScene>("VyrX2Notifier.zip");
            notifier->setPosition(button->position() + engine::Point(0, 40.0f));
            notifier->setScale(0.5f);
            grandparent->addChild(notifier);
            // Two sequences run side by side: one waits 0.15 s, then rises 70 units and grows to
            // full size in a third of a second; the other removes the clip at 1.4333 s. The
            // removal time must stay beyond the first sequence's end, at about 0.48 s.
            notifier->runAction(engine::Sequence::create(
                {engine::Delay::create(0.15f),
                 engine::Spawn::create({engine::SineOut::create(engine::MoveBy::create(1.0f / 3.0f, engine::Point(0, 70.0f))),
                                        engine::SineOut::create(engine::ScaleTo::create(1.0f / 3.0f, 1.0f))})}));
            notifier->runAction(engine::Sequence::create({engine::Delay::create(1.4333f), engine::RemoveSelf::create()}));
            lastNotifier_ = notifier;
        }
        if (auto* image = dynamic_cast<engine::ImageButton*>(button)) {
            if (auto* normal = dynamic_cast<engine::Sprite*>(image->normalImage())) {
                if (engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(normal)) {
                    copy->setAnchorPoint(engine::Point(0.5f, 0.5f));
                    // The button's position is in its parent's space but the copy is added to the
                    // HUD, so the point goes through world space to land on the button.
                    copy->setPosition(button->parent() ? worldToNode(button->parent()->nodeToWorld(button->position()))
                                                       : button->position());
                    copy->setOpacity(255);
                    copy->setScale(csf * 0.5f);
                    addChild(copy);
                    copy->runAction(engine::EaseIn::create(engine::ScaleTo::create(1.0f / 3.0f, csf), 1.5f));
                    copy->runAction(engine::Sequence::create(
                        {engine::SineOut::create(engine::FadeTo::create(1.0f / 3.0f, 0)), engine::RemoveSelf::create()}));
                }
            }
        }
        if (engine::Node* level = getChildByName(nameFor("level%d_txt", hero))) {
            // Rapid presses restart the pop from triple size instead of stacking scale actions.
            level->stopAllActions();
            level->setScale(3.0f * 0.6f * csf);
            level->runAction(engine::ExpoOut::create(engine::ScaleTo::create(1.0f, 0.6f * csf)));
        }
        battle->doScreenShake(0.5f);
    }
    refreshRequested_ = true;
}

// Switches between the full and the low look. The full look applies when the pre-run popup is
// open, when the scene is not rendering to a texture, when there is no battle, or when the
// clickblock count is zero.
void VyrHud::updateOptimisations() {
    if (!initialised_ || PlanetEngine::RESTARTING || PlanetEngine::SHOULD_RESTART_GAME || lightweight_) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    const bool fullLook = isPreRunPopupOpen() || !VyrEngineScene::IS_RENDERING_TO_TEXTURE || !battle ||
                          battle->getClickblockCount() == 0;
    lowLook_ = !fullLook;
    const float half = DirectorUtil::contentScale() * 0.5f;
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
        engine::Node* low = getChildByName(nameFor("ring_low_%d", hero));
        engine::Node* back = getChildByName(nameFor("back_%d", hero));
        // Captured before drawing is switched off. On a repeated low pass the ring no longer
        // counts as shown, so the low ring is left as the first pass set it; a hidden ring does
        // not bring up its low version.
        const bool ringShown = ring && ring->isDrawEnabled() && ring->isVisible();
        if (fullLook) {
            if (ring) ring->setDrawEnabled(true);
            if (low) low->setVisible(false);
            if (back) back->setScale(half);
        } else {
            if (ringShown) {
                ring->setDrawEnabled(false);
                if (low) low->setVisible(true);
            }
            if (back) back->setScale(0.8f * half);
        }
    }
}

// Uncoloured sprites are drawn through the colour shader; coloured ones go back to their default
// shader. A null sprite is ignored, which lets toggleSaturationByName() pass on a failed lookup.
void VyrHud::toggleSaturation(engine::Sprite* sprite, bool coloured) {
    if (!sprite) return;
    if (coloured) {
        KShaderUtil::resetShaderForSprite(sprite);
    } else {
        KShaderUtil::applyColorToSprite(sprite, 0.05f, 0.25f, false, COLOUR_SHADER);
    }
}

void VyrHud::toggleSaturationByName(const std::string& name, bool coloured) {
    toggleSaturation(getSpriteByName(name), coloured);
}
