/*
 * Offers to open all held crates for diamonds as the last step before a prestige, then carries the
 * prestige out. The player either pays, which opens the crates and pushes a combined reward page,
 * or continues without them; with no crates left the page moves on by itself. Both the continue
 * button and the exit countdown in update end in doPrestige, which writes the new state to the
 * user file and then returns to a running battle or goes on to a dialogue. Points must be worked
 * out before the managers are reset, since they depend on the stage reached.
 */
#include "screens/progression/VyrPrestigeInfoPopup2.h"

#include <map>
#include <vector>

#include "battle/PageRequests.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "foundation/BigNumber.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "platform/SoundTypes.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "state/FlushReasonNS.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {
const engine::Color3B kGrey(155, 155, 155);
const engine::Color3B kWhite(255, 255, 255);

void paint(QuillanMenuScene* page, const std::string& name, const engine::Color3B& colour, bool shown) {
    engine::Node* node = page->getChildByName(name);
    if (!node) return;
    // What this offer hides stays hidden whatever the timeline says.
    page->disableTimelineOpacityControlForChild(name);
    if (auto* tinted = dynamic_cast<engine::RGBA*>(node)) tinted->setColor(colour);
    node->setVisible(shown);
}
}  // namespace

VyrPrestigeInfoPopup2* VyrPrestigeInfoPopup2::create() { return ScreenPattern::create<VyrPrestigeInfoPopup2>(); }

engine::Scene* VyrPrestigeInfoPopup2::scene() {
    VyrPrestigeInfoPopup2* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, LOCATION);
    if (!page) return scene;
    VyrHud::HUD_POP_PAGE = page->getCurrentPageName();
    // Kept so that the wait button can later check that it still talks to the HUD this scene was
    // built with. A page made through create() alone has no such link.
    page->hud = page->getOverlay(PageIdNS::HUD);
    return scene;
}

bool VyrPrestigeInfoPopup2::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PRESTIGE_INFO_POPUP2);
    exitCountdown = 0;
    frameCount = 0;
    engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0);
    if (backdrop) backdrop->setOpacity(55);
    useZippedMenu("VyrPrestigeInfoPopup2.zip");
    applyWrapper();
    if (backdrop) KDisplayObjectUtil::moveNodeToBottom(backdrop, this);
    gotoAndStop(1);
    const std::string orvena = LanguageManager::sharedManager()->getText(
        "menus.prestigeInfoPopup2.orvena_txt",
        "COME BACK TO SUNMERE WHEN THE BATTLE IS WON... YOU'LL BEGIN A NEW ADVENTURE BUT YOU'LL KEEP YOUR "
        "DIAMONDS AND GLADION POWERS!");
    convertChildToLabel("orvena_txt", "Playtime With Hot Toddies", 20.0f, 0, 0, orvena);
    if (auto* label = dynamic_cast<engine::RGBA*>(getChildByName("orvena_txt"))) label->setColor(engine::Color3B(40, 34, 60));
    updateUnlockAllCratesUI();
    animateIn();
    // Runs the first update by hand, so a page without crates is hidden before it is ever drawn.
    // The countdown only goes from 1 to 2 in this call, which leaves the scene change to the next
    // update instead of starting it inside init.
    update(1.0f / 60.0f);
    return true;
}

void VyrPrestigeInfoPopup2::applyWrapper() { panel = ScreenPattern::wrapIntoFader(this, 0.5f).root; }

void VyrPrestigeInfoPopup2::animateIn() {
    if (!panel) return;
    panel->setVisible(true);
    ScreenPattern::popIn(panel);
}

// Sets the page to one of three looks. With no crates the offer is grey and disabled, and continue
// is open. With two crates and one ready, the offer shows its cost and continue stays open. With
// both ready, the cost and special offer vanish, the second wording appears, and continue is grey
// and disabled, so the crates have to be opened first. One crate or none selects the "unlockNow"
// texts, more select "unlockAll".
void VyrPrestigeInfoPopup2::updateUnlockAllCratesUI() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    const int held = static_cast<int>(VyrUserManager::sharedManager()->getCrates().size());
    int ready = 0;
    for (int slot = 1; slot <= held; ++slot) ready += crates->getStateForSlot(slot) == 3 ? 1 : 0;
    const bool allReady = held > 0 && ready >= held;
    const int cost = crates->getUnlockAllCratesCost();
    const engine::Color3B& offer = held == 0 ? kGrey : kWhite;
    const engine::Color3B& onward = allReady ? kGrey : kWhite;

    paint(this, "unlockAll_btn", offer, true);
    if (auto* button = dynamic_cast<engine::MenuItem*>(getChildByName("unlockAll_btn"))) button->setEnabled(held > 0);
    paint(this, "unlockNow_txt", offer, held < 2 && !allReady);
    paint(this, "unlockAll_txt", offer, held > 1 && !allReady);
    paint(this, "unlockNow2_txt", offer, held < 2 && allReady);
    paint(this, "unlockAll2_txt", offer, held > 1 && allReady);
    setStringForText(fs("%ld", static_cast<long>(cost)), "unlockAll_cost_txt");
    for (const char* name : {"unlockAll_cost_txt", "unlockAll_diamond", "specialOffer_txt", "specialOffer_star"}) {
        paint(this, name, offer, !allReady);
    }
    paint(this, "continue_btn", onward, true);
    if (auto* button = dynamic_cast<engine::MenuItem*>(getChildByName("continue_btn"))) button->setEnabled(!allReady);
    paint(this, "continue_txt", onward, true);
}

void VyrPrestigeInfoPopup2::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    updateLocationBackground();
    if (frameCount % REFRESH_FRAMES == 0) updateUnlockAllCratesUI();
    // Also catches crates that run out while the page is open. The countdown test keeps an exit
    // already under way from starting again.
    if (exitCountdown < 1 && VyrUserManager::sharedManager()->getCrates().empty()) {
        exitCountdown = 1;
        // Nothing to offer: the player never sees the page.
        if (frameCount <= 1) setVisible(false);
    }
    if (buyPopup) {
        if (buyPopup->getCloseState() == 1) {
            // Dropped first, so a closed popup is handled once. The cost and balance are then read
            // afresh: if the player can now pay, the purchase goes through, otherwise the page
            // simply reappears with the offer.
            buyPopup.reset();
            setVisible(true);
            const int cost = VyrCrateManager::sharedManager()->getUnlockAllCratesCost();
            VyrUserManager* player = VyrUserManager::sharedManager();
            if (player->getCanAffordDiamonds(cost)) {
                player->removeFromTotalDiamonds(cost, "crate_all");
                openAllCollectedCrates(false);
            }
        }
    }
    if (exitCountdown >= 1) {
        // The first pass with a countdown of 1 only moves it to 2; the next one stops the updates
        // and prestiges. Whoever sets it to 1 can therefore finish its own work before the scene
        // changes.
        const int was = exitCountdown++;
        if (was == 1) return;
        unscheduleUpdate();
        doPrestige();
    }
}

void VyrPrestigeInfoPopup2::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "unlockAll_btn") {
        const int cost = VyrCrateManager::sharedManager()->getUnlockAllCratesCost();
        VyrUserManager* player = VyrUserManager::sharedManager();
        if (player->getCanAffordDiamonds(cost)) {
            player->removeFromTotalDiamonds(cost, "crate_all");
            openAllCollectedCrates(false);
        } else {
            setVisible(false);
            // The page hides behind the purchase popup and does not charge here; update completes
            // the sale after the popup has closed.
            buyPopup = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::CRATE, "all", cost);
        }
        playSound(SoundTypeNS::WHOOSHUP3);
    } else if (name == "continue_btn") {
        doPrestige();
        playSound(SoundTypeNS::WHOOSHUP3);
    } else if (name == "wait_btn") {
        AbstractScene* overlay = getOverlay(PageIdNS::HUD);
        if (overlay && overlay == hud) ScreenPattern::activateButton(overlay, "crates_btn");
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrPrestigeInfoPopup2::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

// Adds the contents of all crates into one reward, so the player sees a single page. The bool
// argument is not used.
void VyrPrestigeInfoPopup2::openAllCollectedCrates(bool) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    std::vector<int> types;
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        const int type = crates->getTypeForSlot(slot);
        if (type >= 1) types.push_back(type);
    }
    if (types.empty()) types.push_back(STAND_IN_CRATE_TYPE);

    std::map<int, int> shards;
    BigNumber* credits = BigNumber::create();
    int diamonds = 0;
    int prestige = 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int price = crates->getUnlockCostForSlot(static_cast<int>(i) + 1);
        const CrateReward prize = crates->convertCrateTypeToReward(types[i], price, price > 0, false);
        // Shards of the same power are merged: 3 and 4 shards of one power from two crates become
        // a single entry of 7.
        for (const AbilityReward& part : prize.abilities) shards[part.ability] += part.quantity;
        if (!prize.credits.empty()) credits->add(BigNumber::create(prize.credits));
        diamonds += prize.diamonds;
        prestige += prize.prestige;
    }
    VyrUserManager* player = VyrUserManager::sharedManager();
    // Credits do not count in this test, so a haul of credits alone still earns the consolation
    // diamonds. They go into the displayed total as well as to the player's balance.
    if (shards.empty() && diamonds == 0 && prestige == 0) {
        diamonds += CONSOLATION_DIAMONDS;
        const std::string crateName = VyrEventTrackingManager::sharedManager()->getCrateNameForTracking(COMBINED_CRATE_TYPE);
        player->addToTotalDiamonds(CONSOLATION_DIAMONDS, "crate_" + crateName);
        player->flushIfNecessary();
    }
    // Goes from the highest index down, so that a removal cannot shift a crate still waiting to be
    // removed.
    for (int index = 2; index >= 0; --index) player->removeCrate(index);
    player->flushIfNecessary();

    CrateReward total;
    for (const auto& entry : shards) total.abilities.push_back(AbilityReward{entry.first, entry.second});
    if (credits->isGreaterThanZero()) total.credits = credits->toString();
    total.diamonds = diamonds;
    total.prestige = prestige;
    VyrCrateRewardPopup::setInputs(COMBINED_CRATE_TYPE, total, "");
    if (engine::Scene* reward = createAbstractSceneByName(PageIdNS::CRATE_REWARD_POPUP)) {
        engine::Director::shared().pushScene(reward);
    }
    setVisible(false);
    if (parent()) parent()->setVisible(false);
    // Starts the exit, so the prestige follows in a later update of this page and not in the
    // middle of opening crates.
    exitCountdown = 1;
}

// Can be reached from the button and from the countdown; the flag makes sure the rewards and
// resets are applied once. With a battle below, a request flag is left for it and this scene is
// popped. Without one, the dialogue page is told to lead on to the prestige page.
void VyrPrestigeInfoPopup2::doPrestige() {
    if (prestiged_) return;
    prestiged_ = true;
    applyPrestigeToUserFile();
    if (ScreenBattleLink::battleExists()) {
        PlanetEngine::SHOULD_PRESTIGE = true;
        engine::Director::shared().popScene();
        return;
    }
    VyrDialoguePage::DIALOGUE = "VyrPrePrestigeAnnouncement";
    VyrDialoguePage::NEXT_PAGE = PageIdNS::PRESTIGE;
    replaceScene(createAbstractSceneByName(PageIdNS::DIALOGUE));
}

// Sums the points for the stages before the current one, which itself does not count. Stage 3
// gives start + start * 2^growth, and any stage below 2 gives 0. The fraction is cut off once,
// from the finished sum, so parts of a point from several stages can still add up to a whole one.
int VyrPrestigeInfoPopup2::computeStagePoints(std::int64_t stage) {
    if (stage < 2) return 0;
    const float start = VyrBalancingManager::getStageStartPP();
    const float growth = VyrBalancingManager::getStagePPMultiplier();
    double sum = 0.0;
    for (std::int64_t s = 1; s < stage; ++s) {
        const float term = s == 1 ? start : start * MathUtil::pow(static_cast<float>(s), growth);
        sum += static_cast<double>(term);
    }
    return static_cast<int>(sum);
}

int VyrPrestigeInfoPopup2::bossStageValue(std::int64_t stage) {
    if (stage < 30) return 5;
    if (stage < 55) return 10;
    return 15;
}

// Adds two independent parts. Boss stages after paidUpTo and before stage pay their value once;
// those from murkhulStage on can pay extra, by chance for the first two and surely after that. If
// 25 and 30 are the boss stages, paidUpTo is 20, murkhulStage 25 and stage 31, the first part is 5
// + 10 = 15. The second adds 0 or 15 for stage 25 and 0 or 30 for stage 30, so the result lies
// between 15 and 60.
int VyrPrestigeInfoPopup2::computeBossPoints(std::int64_t paidUpTo, std::int64_t stage, std::int64_t murkhulStage,
                                             float (*random)()) {
    int points = 0;
    for (std::int64_t d = paidUpTo + 1; d < stage; ++d) {
        if (VyrBalancingManager::isBossStage(static_cast<long>(d))) points += bossStageValue(d);
    }
    int overkill = 0;
    for (std::int64_t c = murkhulStage < 1 ? 1 : murkhulStage; c < stage; ++c) {
        if (!VyrBalancingManager::isBossStage(static_cast<long>(c))) continue;
        const int value = bossStageValue(c);
        // The counter advances for each boss stage whether or not it paid, so a lost draw still
        // brings the better odds for the next one. From the third on no random number is drawn.
        if (overkill == 0) {
            points += random() < 0.5f ? 3 * value : 0;
        } else if (overkill == 1) {
            points += random() < 0.75f ? 3 * value : 0;
        } else {
            points += 4 * value;
        }
        ++overkill;
    }
    return points;
}

void VyrPrestigeInfoPopup2::applyPrestigeToUserFile() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // The whole prestige reaches the saved file at once, when the pre-run popup lets saving go.
    player->disableFlush(FlushReasonNS::Prestige, true);
    VyrGameManager* game = VyrGameManager::sharedManager();
    // Read before the resets below, which would otherwise lose the stage that the points are based
    // on.
    const std::int64_t stage = game->getStage();
    const std::int64_t murkhul = VyrBalancingManager::getMurkhulStage();
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    const int stagePoints = computeStagePoints(stage);
    const std::int64_t paidUpTo = stats->getLongValueForStat(StatTypeNS::HIGHEST_REWARDED_BOSS_DEFEATED);
    const int bossPoints = computeBossPoints(paidUpTo, stage, murkhul, &MathUtil::random);
    // Must follow computeBossPoints, which would find no unpaid bosses if the mark had already
    // moved. Storing stage - 1, the last stage counted, lets the next prestige begin with the
    // current stage.
    stats->setHighestValueForStat(stage - 1, StatTypeNS::HIGHEST_REWARDED_BOSS_DEFEATED);

    player->doPrestige();
    VyrCharacterManager::sharedManager()->reset();
    game->reset();
    VyrEnemyManager::sharedManager()->reset();

    BigNumber* credits = game->calculateCreditsForPrestiging();
    if (credits && credits->isGreaterThanZero()) player->addToTotalCredits(credits, "");
    if (stagePoints > 0) player->addToTotalPrestigePoints(stagePoints, TrackingSourceNS::Stages);
    if (bossPoints > 0) player->addToTotalPrestigePoints(bossPoints, TrackingSourceNS::Other);
    // The amounts are left in these statics for a later page to read, including a zero when
    // nothing was earned, so values from an earlier prestige do not linger.
    SunmereRequest::PP_STAGE = stagePoints;
    SunmereRequest::PP_BOSS = bossPoints;
    SunmereRequest::PP_CHESTS = 0;
    player->flushIfNecessary();
}
