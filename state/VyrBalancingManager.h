#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/GameTypes.h"

class BigNumber;

/// What a diamond purchase buys: a premium crate or a time skip.
struct HardCurrencyPurchaseInfo {
    int type = 0;
    std::int64_t price = 0;
    int crateType = 0;
    /// Large-number text; "0" for a crate, empty for an unknown type.
    std::string credits;
};

/// What a stretch of time away or a bought time skip pays.
struct TimeSkipInfo {
    std::string credits;
    int enemiesDefeated = 0;
};

/// Every number of the game economy that no data file holds: hero damage by level and its price,
/// enemy health and credits by stage, the stage structure, idle and time-skip earnings,
/// experience per rank, hero unlocks and the small fixed prices.
///
/// The constants live here; live values come from the saved state, the current stage, the
/// statistics, the heroes, the powers and the island. Large amounts are new autoreleased numbers
/// the caller may change. The only state is the cache of the heroes' next-level prices.
/// A process-wide singleton; main thread only.
class VyrBalancingManager {
public:
    /// The island's answers, registered by the island at start-up; until then every hero's ratio
    /// is 1.0 and no item is owned.
    struct IslandQueries {
        float (*finalRatioByGladion)(int hero) = nullptr;
        int (*itemsOwnedCount)() = nullptr;
    };
    static void setIslandQueries(const IslandQueries& queries);

    static VyrBalancingManager* sharedManager();
    void init() {}
    void initBalancing() {}
    void initGladions() {}

    // Heroes.
    static float getStartDPS() { return 75.0f; }
    /// The DPS of level + 1 from the DPS of `level` and of the level before it.
    static BigNumber* incrementDPS(BigNumber* dps, long level, BigNumber* previous);
    /// Credits for the hero's next level, cached per hero; 0 for a locked hero (not cached).
    BigNumber* getCostOfUpgradeForGladion(GladionNS::Gladion hero);
    void invalidateGladion(GladionNS::Gladion hero);

    // Enemies and stages.
    /// Health of an enemy kind at the current stage.
    BigNumber* calculateHealthForEnemy(EnemyNS::Enemy kind);
    /// The same at a given stage, for callers that already hold it.
    static BigNumber* calculateHealthForEnemyAtStage(EnemyNS::Enemy kind, std::int64_t stage);
    static float getMegaBossHealthMultiplier() { return 16.8f; }
    static float getBossHealthMultiplier() { return 8.0f; }
    static float getMiniBossHealthMultiplier() { return 4.0f; }
    static int getNumEnemiesByStage(int stage);
    static bool isBossStage(long stage) { return stage > 0 && stage % 5 == 0; }
    static bool isPastBossStage(long stage) { return stage > 5; }
    /// One stage after the mega-boss fight: 5 x prestige count + 11.
    static std::int64_t getMurkhulStage();
    static int getBossSeconds() { return 30; }

    // Credits.
    static BigNumber* getCreditsForEnemyByStage(long stage);
    /// Credits for an enemy of a rank at the current stage.
    BigNumber* getCreditsForEnemy(int rank);
    static BigNumber* getCreditsForEnemyAtStage(int rank, std::int64_t stage);
    static BigNumber* getCreditsForJunk();
    BigNumber* getCreditsForCrop();
    BigNumber* getCreditsForDrone();
    /// Credits and kills for `seconds` of idle play; never negative.
    TimeSkipInfo getCreditsForTimeSkip(long seconds, bool idle);
    /// Credits text for the time since the last save; "0" without a save time or with the
    /// clock set back.
    std::string getCreditsForIdleEarnings();
    static int getMaxTimeAway(bool longest) { return longest ? 259200 : 43200; }
    static float getIdleEarningsMultiplier(bool pastWindow) { return pastWindow ? 0.05f : 0.25f; }

    // Damage.
    float getSunmereMultiplier(GladionNS::Gladion hero);
    BigNumber* getActiveIdleDamage(GladionNS::Gladion hero);
    BigNumber* getActiveDPSForGladion(GladionNS::Gladion hero);
    BigNumber* getTotalActiveDPS();
    /// At least 1.
    BigNumber* getActiveTapDamage();
    BigNumber* getActiveAbilityDamage(AbilityNS::Ability ability);

    // Experience.
    static int getXPForEnemy() { return 10; }
    static std::int64_t getXPToRank(long rank);
    std::int64_t getXPToNextRank();

    // Unlocks.
    static std::map<int, int> getGladionUnlockStages();
    static std::vector<GladionNS::Gladion> getGladionUnlockOrder();
    static int getGladionLevelAtUnlock(int hero) { return 1; }
    static BigNumber* getGladionUnlockBonus(int hero);

    // Prestige.
    static std::int64_t getPrestigeCount();
    static std::int64_t getPrestigeCountSynced();
    static void updatePrestigeCountSynced();
    static double getPrestigeDamageMultiplier() { return 0.0015; }
    static float getStageStartPP() { return 0.15f; }
    static float getStagePPMultiplier() { return 1.03f; }
    /// 0.2, 0.5 and 1.0 for the bonus levels 1, 2 and 3; 0.0 otherwise.
    static float getMurkhulMultiplier(int bonusLevel);

    // Prices and small rewards.
    HardCurrencyPurchaseInfo getHardCurrencyPurchaseInfoFromType(int type);
    static int getCostOfActivateByAbility(AbilityNS::Ability ability) { return 5; }
    static int getCostOfUpgradeByAbility(AbilityNS::Ability ability, int level);
    static int getQuizReward() { return 5; }
    static int getDroneDiamondReward() { return 15; }

    /// The current stage.
    static std::int64_t getStage();

    /// Forgets the cached prices (tests only).
    static void destroyForTesting();

private:
    VyrBalancingManager() = default;
    static BigNumber* baseDPS(GladionNS::Gladion hero);

    std::map<int, std::string> upgradeCosts_;
};
