/*
 * Works out the numbers of play: enemy health, credits, damage, experience and prices. Results are
 * computed on request from the stage, the prestige count, the heroes' stored damage and the
 * running powers; the one cached result is the upgrade cost, which has to be dropped through
 * `invalidateGladion` when its inputs change. `add` and `multiply` on a `BigNumber` change the
 * receiver and return it, so a value needed twice is copied with `BigNumber::create` first. Time
 * away is turned through idle damage into kills, and kills into credits.
 */
#include "state/VyrBalancingManager.h"

#include <algorithm>
#include <cmath>

#include "foundation/BigNumber.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/RandomValues.h"
#include "foundation/DebugManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

VyrBalancingManager::IslandQueries g_island;

// The idle earnings' full-rate window and the rates inside and past it.
constexpr long kFullRateWindow = 43200;
// The spans are in seconds: 43200 is 12 hours, 259200 three days and 2592000 thirty days. Time
// away and priced skips have separate caps.
constexpr long kLongestTimeAway = 259200;
constexpr long kLongestTimeSkip = 2592000;
// The stage-one enemy that times the kills of idle play.
constexpr EnemyNS::Enemy kIdleEnemy = 102;

float islandRatio(int hero) { return g_island.finalRatioByGladion ? g_island.finalRatioByGladion(hero) : 1.0f; }

BigNumber* number(double value) {
    BigNumber* result = BigNumber::create();
    result->setValue(value);
    return result;
}

}  // namespace

void VyrBalancingManager::setIslandQueries(const IslandQueries& queries) { g_island = queries; }

VyrBalancingManager* VyrBalancingManager::sharedManager() {
    static VyrBalancingManager* instance = new VyrBalancingManager();
    return instance;
}

// The instance stays, so pointers to it remain valid; the cached costs go and the island queries
// are kept.
void VyrBalancingManager::destroyForTesting() { sharedManager()->upgradeCosts_.clear(); }

std::int64_t VyrBalancingManager::getStage() { return VyrGameManager::sharedManager()->getStage(); }

std::int64_t VyrBalancingManager::getPrestigeCount() {
    return VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT);
}

std::int64_t VyrBalancingManager::getPrestigeCountSynced() {
    return VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT_SYNCED);
}

void VyrBalancingManager::updatePrestigeCountSynced() {
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    stats->setCurrentValueForStat(stats->getValueForStat(StatTypeNS::PRESTIGE_COUNT), StatTypeNS::PRESTIGE_COUNT_SYNCED);
}

// ---- Heroes ----

BigNumber* VyrBalancingManager::incrementDPS(BigNumber* dps, long level, BigNumber* previous) {
    // `level` is the level being left. From damage 10 at level 1 it doubles to 20, then steps
    // evenly to 30 and 40, doubles to 80 on leaving level 4, then goes to 120. The copy keeps the
    // caller's number unchanged.
    BigNumber* next = BigNumber::create(dps);
    if (level == 1 || level % 5 == 4) return next->multiply(2.0f);
    // The last increase repeated.
    return next->add(BigNumber::create(dps)->subtract(previous));
}

BigNumber* VyrBalancingManager::baseDPS(GladionNS::Gladion hero) {
    return VyrUserManager::sharedManager()->getBaseDPSForGladion(hero);
}

BigNumber* VyrBalancingManager::getCostOfUpgradeForGladion(GladionNS::Gladion hero) {
    auto cached = upgradeCosts_.find(hero);
    // The cache holds text and each hit builds a new number from it, so a caller may change the
    // result without spoiling the stored cost.
    if (cached != upgradeCosts_.end()) return BigNumber::create(cached->second);
    const std::int64_t level = VyrCharacterManager::sharedManager()->getLevelForGladion(hero);
    // This zero is not cached, so a hero's first level needs no invalidation before a real cost
    // appears.
    if (level <= 0) return BigNumber::create();
    VyrUserManager* user = VyrUserManager::sharedManager();
    BigNumber* next = incrementDPS(user->getBaseDPSForGladion(hero), static_cast<long>(level),
                                   user->getPrevDPSForGladion(hero));
    DebugManager::check(next->isGreaterThanZero(), "upgrade of a hero without damage");
    const float levels = static_cast<float>(level + 1);
    // Damage per level after the upgrade is raised to 1.1, then scaled by 20 times the new level.
    // At level 1 with damage 10: 20 / 2 = 10, 10 to the 1.1 is about 12.59, and times 20 times 2
    // gives about 504.
    BigNumber* cost = next->divide(levels)->pow(1.1f)->multiply(20.0f)->multiply(levels);
    upgradeCosts_[hero] = cost->toString();
    return cost;
}

// Has to follow a change of the hero's level or stored damage, or the old cost keeps being
// returned.
void VyrBalancingManager::invalidateGladion(GladionNS::Gladion hero) { upgradeCosts_.erase(hero); }

// ---- Enemies and stages ----

BigNumber* VyrBalancingManager::calculateHealthForEnemy(EnemyNS::Enemy kind) {
    return calculateHealthForEnemyAtStage(kind, getStage());
}

BigNumber* VyrBalancingManager::calculateHealthForEnemyAtStage(EnemyNS::Enemy kind, std::int64_t stage) {
    BigNumber* health = BigNumber::create("1.45")->pow(static_cast<float>(stage - 1))->multiply(BigNumber::create("375"));
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    // The mega boss factor holds on a single stage for a given prestige count: 10 at count 0, 15
    // at count 1. On another stage the same enemy falls through to the rules below.
    if (enemies->isMegaBossForEnemy(kind) && stage == 5 * getPrestigeCount() + 10) {
        return health->multiply(getMegaBossHealthMultiplier());
    }
    if (enemies->getTypeForEnemy(kind) == EnemyTypeNS::MINI_BOSS) {
        health->multiply(getMiniBossHealthMultiplier());
        // Doubles on stages 49, 54, 59 and so on, the same stages where
        // `getCreditsForEnemyAtStage` pays its factor of 100.
        if (stage >= 49 && (stage + 1) % 5 == 0) health->multiply(2.0f);
        return health;
    }
    if (enemies->isBossForEnemy(kind)) return health->multiply(getBossHealthMultiplier());
    // Ordinary enemies weaken towards the end of each block of five: stage 48 has 0.9 of the
    // health, 49 has 0.7, 50 has 0.5, and 51 and 52 have all of it.
    if (stage >= 48) {
        switch (stage % 5) {
            case 0: health->multiply(0.5f); break;
            case 4: health->multiply(0.7f); break;
            case 3: health->multiply(0.9f); break;
            default: break;
        }
    }
    return health;
}

// Integer division adds one enemy every five stages: 7 at stage 1, 8 at stage 5, 15 at stage 40.
// The cap from 45 on holds that 15.
int VyrBalancingManager::getNumEnemiesByStage(int stage) { return stage >= 45 ? 15 : stage / 5 + 7; }

std::int64_t VyrBalancingManager::getMurkhulStage() { return 5 * getPrestigeCount() + 11; }

// ---- Credits ----

BigNumber* VyrBalancingManager::getCreditsForEnemyByStage(long stage) {
    // Stage 1 and below pay a flat 1000; from stage 2 the exponent is the stage itself, so stage 2
    // pays 1000 * 1.26 * 1.26 = 1587.6.
    if (stage <= 1) return BigNumber::create("1000");
    return BigNumber::create("1.26")->pow(static_cast<float>(stage))->multiply(BigNumber::create("1000"));
}

BigNumber* VyrBalancingManager::getCreditsForEnemy(int rank) { return getCreditsForEnemyAtStage(rank, getStage()); }

BigNumber* VyrBalancingManager::getCreditsForEnemyAtStage(int rank, std::int64_t stage) {
    BigNumber* credits = getCreditsForEnemyByStage(static_cast<long>(stage));
    if (rank == EnemyTypeNS::BOSS) return credits->multiply(25.0f);
    if (rank == EnemyTypeNS::MINI_BOSS) {
        if (stage <= 48) return credits->multiply(4.0f);
        return credits->multiply((stage + 1) % 5 == 0 ? 100.0f : 10.0f);
    }
    return credits;
}

BigNumber* VyrBalancingManager::getCreditsForJunk() {
    const std::int64_t stage = getStage();
    const float factor = stage < 20 ? 0.2f : (stage < 50 ? 0.5f : 0.8f);
    return getCreditsForEnemyByStage(static_cast<long>(stage))->multiply(factor);
}

BigNumber* VyrBalancingManager::getCreditsForCrop() {
    BigNumber* credits = getCreditsForEnemyByStage(static_cast<long>(getStage()));
    if (getPrestigeCount() > 7) {
        const int items = g_island.itemsOwnedCount ? g_island.itemsOwnedCount() : 0;
        // Owning few items raises the pay: none gives 50 times, 9 give 5 times, and from 49 on the
        // lower bound of 1 holds. Adding 1 avoids a division by zero.
        credits->multiply(static_cast<float>(MathUtil::max(1.0, 50.0 / (items + 1.0))));
    }
    return credits;
}

// The reward is repeatable, not a live roll: up to four leading characters of the player's UUID
// seed the values, and the number of attempts picks the position. Asking again before that count
// changes gives the same factor.
BigNumber* VyrBalancingManager::getCreditsForDrone() {
    const std::int64_t drones = VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::DRONES_ATTEMPTED);
    const std::string uuid = KUserManager::sharedManager()->getUserFileUUID();
    int seed = 7;
    for (std::size_t i = 0; i < uuid.size() && i < 4; ++i) seed += static_cast<unsigned char>(uuid[i]);
    RandomValues values;
    values.init(seed, 128);
    // The second modulo brings a negative remainder back into 0 to 127.
    const int entry = static_cast<int>(((drones % 128) + 128) % 128);
    values.setPosition(entry - 1);
    const float value = values.getNext();
    // Counts divisible by five use the bounds 250 and 260, the others 25 and 30; a drawn value of
    // 0.5 gives 255 or 27.5 times the stage's credits.
    const bool large = drones % 5 == 0;
    const float low = large ? 250.0f : 25.0f;
    const float high = large ? 260.0f : 30.0f;
    const std::int64_t stage = getStage();
    BigNumber* credits = getCreditsForEnemyByStage(static_cast<long>(stage))->multiply(low + (high - low) * value);
    if (stage >= 50 && stage % 5 == 0) credits->multiply(2.0f);
    return credits;
}

TimeSkipInfo VyrBalancingManager::getCreditsForTimeSkip(long seconds, bool idle) {
    TimeSkipInfo info;
    info.credits = "0";
    // A clock set back gives no time at all.
    const long t = std::max(0L, std::min(seconds, idle ? kLongestTimeAway : kLongestTimeSkip));
    if (t == 0) return info;
    BigNumber* damage = BigNumber::create();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (GladionNS::Gladion hero : heroes->getGladionSequence()) {
        // Idle damage leaves out the powers running now, so they do not speed up the kills counted
        // for the time.
        if (!heroes->isGladionHidden(hero)) damage->add(getActiveIdleDamage(hero));
    }
    // Without damage the quotient is 0 and a kill takes the shortest time, one second.
    BigNumber* killTime = calculateHealthForEnemy(kIdleEnemy)->divide(damage);
    BigNumber* one = BigNumber::create("1");
    if (killTime->isLessThan(one)) killTime = one;
    // The reported count is whole, but the credits below use the unrounded quotient: 10 seconds at
    // 4 a kill report 2 enemies and pay for 2.5.
    info.enemiesDefeated = NumberUtil::truncateSaturated<int>(
        std::floor(static_cast<float>(number(static_cast<double>(t))->divide(killTime)->getApproximateValue())));
    BigNumber* base = getCreditsForEnemyByStage(static_cast<long>(getStage()));
    // Splits the time at 12 hours: 50000 seconds give 43200 here and 6800 to the part below, each
    // with its own rate. `base` is copied because `multiply` would change it for the second part.
    BigNumber* inside = BigNumber::create(base)
                            ->multiply(number(static_cast<double>(std::min(kFullRateWindow, t)))->divide(killTime))
                            ->multiply(getIdleEarningsMultiplier(false));
    BigNumber* past = BigNumber::create(base)
                          ->multiply(number(static_cast<double>(std::max(0L, t - kFullRateWindow)))->divide(killTime))
                          ->multiply(getIdleEarningsMultiplier(true));
    info.credits = inside->add(past)->toString();
    return info;
}

std::string VyrBalancingManager::getCreditsForIdleEarnings() {
    const std::int64_t last = VyrUserManager::sharedManager()->getLastSaveTimestamp();
    // Without an earlier save, or with the clock behind it, the elapsed time is 0 and so are the
    // credits.
    const std::int64_t elapsed = last < 1 ? 0 : std::max<std::int64_t>(0, NumberUtil::getCurrentTime() - last);
    BigNumber* credits = BigNumber::create(getCreditsForTimeSkip(static_cast<long>(elapsed), true).credits);
    const float passive = VyrAbilityManager::sharedManager()->getPassiveCreditsMultiplier();
    if (passive > 1.0f) credits->multiply(passive);
    return credits->toString();
}

// ---- Damage ----

float VyrBalancingManager::getSunmereMultiplier(GladionNS::Gladion hero) {
    const double prestige =
        1.0 + static_cast<double>(VyrUserManager::sharedManager()->getTotalPrestigePoints()) * getPrestigeDamageMultiplier();
    // The two bonuses add instead of compounding: an island ratio of 1.5 and a prestige factor of
    // 1.2 give 0.5 + 1.2 = 1.7, not 1.8.
    return (islandRatio(hero) - 1.0f) + static_cast<float>(prestige);
}

BigNumber* VyrBalancingManager::getActiveIdleDamage(GladionNS::Gladion hero) {
    return baseDPS(hero)->multiply(getSunmereMultiplier(hero));
}

BigNumber* VyrBalancingManager::getActiveDPSForGladion(GladionNS::Gladion hero) {
    BigNumber* dps = baseDPS(hero);
    const float active = VyrAbilityManager::sharedManager()->getActiveMultiplierByGladion(hero);
    // Factors of 1 or below are skipped, so this method never lowers damage; `getActiveIdleDamage`
    // applies its multiplier as it is.
    if (active > 1.0f) dps->multiply(active);
    const float sunmere = getSunmereMultiplier(hero);
    if (sunmere > 1.0f) dps->multiply(sunmere);
    return dps;
}

BigNumber* VyrBalancingManager::getTotalActiveDPS() {
    BigNumber* total = BigNumber::create();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (GladionNS::Gladion hero : heroes->getGladionSequence()) {
        if (!heroes->isGladionHidden(hero)) total->add(getActiveDPSForGladion(hero));
    }
    return total;
}

BigNumber* VyrBalancingManager::getActiveTapDamage() {
    BigNumber* damage = BigNumber::create();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (GladionNS::Gladion hero : heroes->getGladionSequence()) {
        if (!heroes->isGladionHidden(hero)) damage->add(getActiveIdleDamage(hero));
    }
    // The two factors leave 4 percent of the summed idle damage: 1000 gives 40, and a tap
    // multiplier of 3 makes it 120. The lower bound of 1 lets a tap count even when the sum is
    // zero.
    damage->multiply(0.2f)->multiply(0.2f);
    const float tap = VyrAbilityManager::sharedManager()->getActiveTapMultiplier();
    if (tap > 1.0f) damage->multiply(tap);
    BigNumber* one = BigNumber::create("1");
    return damage->isLessThan(one) ? one : damage;
}

BigNumber* VyrBalancingManager::getActiveAbilityDamage(AbilityNS::Ability ability) {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    BigNumber* damage = getActiveIdleDamage(static_cast<GladionNS::Gladion>(abilities->getGladion(ability)));
    if (ability != AbilityNS::NONE) damage->multiply(abilities->getDamageMultiplierByAbility(ability));
    return damage;
}

// ---- Experience ----

std::int64_t VyrBalancingManager::getXPToRank(long rank) {
    if (rank < 2) return 0;
    if (rank == 48) return 1000000;
    if (rank == 49) return 5000000;
    if (rank == 50) return 20000000;
    if (rank > 50) return 50000000;
    // The curve serves ranks 2 to 47 and is rounded to a step that grows with the amount. For rank
    // 10, 9 to the 1.35 is about 19.4, so about 19400; in steps of 5000 that is 3.9, rounded to 4,
    // giving 20000.
    const double x = static_cast<double>(MathUtil::pow(static_cast<float>(rank - 1), 1.35f)) * 1000.0;
    const double step = x < 1000.0 ? 5.0 : (x < 10000.0 ? 1000.0 : (x < 100000.0 ? 5000.0 : 50000.0));
    const float steps = static_cast<float>(x / step);
    return static_cast<std::int64_t>(step) * static_cast<std::int64_t>(std::round(steps));
}

std::int64_t VyrBalancingManager::getXPToNextRank() {
    return getXPToRank(static_cast<long>(VyrUserManager::sharedManager()->getRank()) + 1);
}

// ---- Unlocks ----

std::map<int, int> VyrBalancingManager::getGladionUnlockStages() { return {{1, 1}, {5, 2}, {12, 3}, {20, 4}, {30, 5}}; }

// Prestige counts 4 to 7 have an order of their own and others share the default; each list holds
// the same five heroes.
std::vector<GladionNS::Gladion> VyrBalancingManager::getGladionUnlockOrder() {
    using namespace GladionNS;
    switch (getPrestigeCount()) {
        case 4: return {BRANT, TAVO, NESSA, IRU, PEMO};
        case 5: return {NESSA, BRANT, TAVO, IRU, PEMO};
        case 6: return {IRU, NESSA, TAVO, BRANT, PEMO};
        case 7: return {PEMO, BRANT, IRU, NESSA, TAVO};
        default: return {TAVO, BRANT, NESSA, IRU, PEMO};
    }
}

BigNumber* VyrBalancingManager::getGladionUnlockBonus(int hero) { return BigNumber::create(); }

// ---- Prestige ----

float VyrBalancingManager::getMurkhulMultiplier(int bonusLevel) {
    switch (bonusLevel) {
        case 1: return 0.2f;
        case 2: return 0.5f;
        case 3: return 1.0f;
        default:
            DebugManager::check(false, "final-villain bonus level outside 1 to 3");
            return 0.0f;
    }
}

// ---- Prices ----

HardCurrencyPurchaseInfo VyrBalancingManager::getHardCurrencyPurchaseInfoFromType(int type) {
    HardCurrencyPurchaseInfo info;
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    auto crate = [&](CrateTypeNS::CrateType kind) {
        info.type = type;
        info.price = crates->getOriginalCostByType(kind);
        info.crateType = kind;
        info.credits = "0";
    };
    auto skip = [&](std::int64_t price, long seconds) {
        info.type = type;
        info.price = price;
        info.crateType = 0;
        // Worked out at the moment of asking, from the current stage and damage. Passing false
        // picks the thirty-day cap, so seven days are not cut to the three allowed for time away.
        info.credits = getCreditsForTimeSkip(seconds, false).credits;
    };
    switch (type) {
        case HardCurrencyPurchaseTypeNS::MASSIVE_CRATE: crate(CrateTypeNS::MASSIVE); break;
        case HardCurrencyPurchaseTypeNS::ELITE_CRATE: crate(CrateTypeNS::ELITE); break;
        case HardCurrencyPurchaseTypeNS::COSMIC_CRATE: crate(CrateTypeNS::COSMIC); break;
        case HardCurrencyPurchaseTypeNS::TIME_SKIP_6_HOURS: skip(20, 21600); break;
        case HardCurrencyPurchaseTypeNS::TIME_SKIP_24_HOURS: skip(80, 86400); break;
        case HardCurrencyPurchaseTypeNS::TIME_SKIP_7_DAYS: skip(480, 604800); break;
        default: break;
    }
    return info;
}

int VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::Ability ability, int level) {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const int initial = abilities->getInitialCost(ability);
    // A negative level stands for the power's current one. The cost doubles with each level past
    // 1: an initial cost of 100 gives 100 at level 1, 200 at level 2 and 400 at level 3.
    if (level < 0) level = abilities->getLevel(ability);
    if (level < 2) return initial;
    return NumberUtil::truncateSaturated<int>(
        static_cast<double>(MathUtil::pow(2.0f, static_cast<float>(level - 1)) * static_cast<float>(initial)));
}
