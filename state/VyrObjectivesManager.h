#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/LocalisationInfo.h"
#include "state/GameTypes.h"
#include "state/ObjectiveInfo.h"

class BigNumber;
class JSONObject;

/// The player's statistics and quests.
///
/// Statistics: one large number per `StatTypeNS::StatType` in the saved state under "stat_%d",
/// each applied by its id's fixed operation (add, keep the highest, overwrite). Quests: three
/// slots in the saved state's "objectives" object, each running one quest whose type has a
/// start handler (turns a template into the slot's target and baseline) and an update handler
/// (measures the growth of a statistic since the start and completes the quest).
///
/// A process-wide singleton created on first use and never freed; main thread only. It keeps no
/// player data of its own: everything lives in the saved state, so a cloud restore or prestige
/// reset needs only `invalidate`.
class VyrObjectivesManager {
public:
    static constexpr int SLOTS = 3;

    /// Statistic operations.
    enum Operation { OPERATION_ADD = 1, OPERATION_HIGHEST = 2, OPERATION_CURRENT = 3 };
    /// Quest states.
    enum State { STATE_OPEN = 0, STATE_COMPLETED = 1, STATE_CLOSED = 2, STATE_WAITING = 3 };

    static VyrObjectivesManager* sharedManager();
    /// Fills the handler and name tables, sets the current slot to -1, raises the update-needed
    /// flag and clears the current template.
    void init();

    // ---- Statistics ----
    /// A new autoreleased number read from the statistic's key; 0 when absent.
    BigNumber* getValueForStat(StatTypeNS::StatType stat);
    /// The same, rounded to the nearest integer and saturated at the 64-bit limits.
    std::int64_t getLongValueForStat(StatTypeNS::StatType stat);
    /// For add-type statistics; zero and negative amounts change nothing.
    void addToValueForStat(int amount, StatTypeNS::StatType stat);
    /// For highest-type statistics: stored only when greater than the stored value.
    void setHighestValueForStat(int amount, StatTypeNS::StatType stat);
    void setHighestValueForStat(std::int64_t amount, StatTypeNS::StatType stat);
    void setHighestValueForStat(BigNumber* value, StatTypeNS::StatType stat);
    /// For current-type statistics: replaces the stored value.
    void setCurrentValueForStat(int amount, StatTypeNS::StatType stat);
    void setCurrentValueForStat(std::int64_t amount, StatTypeNS::StatType stat);
    void setCurrentValueForStat(BigNumber* value, StatTypeNS::StatType stat);
    /// Applies a value by the id's own operation. Null changes nothing.
    void updateValueForStat(BigNumber* value, StatTypeNS::StatType stat);
    /// The operation of an id, family members folded to their family; 1 for an id without a row.
    int getOperation(StatTypeNS::StatType stat);
    /// The statistic's development name; "" for an id without a row.
    std::string getStatName(StatTypeNS::StatType stat);
    /// "stat_%d" with the full id.
    static std::string getKey(StatTypeNS::StatType stat);
    /// Counts one completed quest.
    void onObjectiveCompleted();

    // ---- Quest tables ----
    /// The internal name of a type; "Unknown" for a type without a row.
    std::string getTypeName(int type) const;
    /// "Open", "Completed", "Closed", "Waiting"; "" for any other state.
    std::string getStateName(int state) const;
    /// The title record of a type; "Unknown"/"Unknown" for a type without a row.
    LocalisationInfo getQuestNameInfo(ObjectiveTypeNS::ObjectiveType type) const;
    /// Whether a type has a start and an update handler.
    bool hasHandlers(int type) const;
    /// The slot whose handler runs now; -1 outside handlers.
    int getCurrentSlot() const { return currentSlot_; }
    const ObjectiveInfo& getCurrentTemplate() const { return currentTemplate_; }

    // ---- Quest slots and their life cycle ----
    /// The live "objectives" object of the saved state, created empty when absent.
    JSONObject* getJSON();
    /// The slot object of slot 1 to 3 with its standard keys filled; null for other slots.
    /// The first call after start (or `updateIfNecessary`) runs `update` first.
    JSONObject* getObjectiveById(int slot);
    void update();
    void updateImmediately();
    void updateIfNecessary();
    void updateObjective(int slot);
    void createNewObjective(int slot);
    /// Runs the start handler of the slot's type with `info` as the current template.
    void startObjective(int slot, ObjectiveInfo info);
    ObjectiveInfo getChoreographyObjectiveType();
    std::vector<ObjectiveInfo> getTutorialChoreography();
    std::vector<ObjectiveInfo> getLoopChoreography();
    void invalidate();
    int getNextUID();
    std::string getObjectiveName(int slot);
    float getProgress(int slot);
    std::string getXP(int slot);
    int getReward(int slot);
    int getState(int slot);
    int getUID(int slot);
    bool getCanCollectReward(int slot);
    int getRewardsAvailableCount();
    void doCollect(int slot);
    void setupObjectiveWaitingState(JSONObject* slotObject);
    int getSkipCost(int slot);
    void doBuy(int slot, bool free);
    std::string getTrackingNameForType(int type) const;
    void trackObjectiveEvent(const std::string& eventName, JSONObject* slotObject);

    // ---- Quest type handlers: run only through the handler tables ----
    void startUnlockGladionByName();
    void updateUnlockGladionByName();
    void startUnlockCrates();
    void updateUnlockCrates();
    void startDefeatEnemies();
    void updateDefeatEnemies();
    void startDefeatBosses();
    void updateDefeatBosses();
    void startReachGladionLevelByName();
    void updateReachGladionLevelByName();
    void startUpgradeGladions();
    void updateUpgradeGladions();
    void startCollectCrates();
    void updateCollectCrates();
    void startIncreaseMaxDamage();
    void updateIncreaseMaxDamage();
    void startUsePowers();
    void updateUsePowers();
    void startUsePowerByName();
    void updateUsePowerByName();
    void startCollectCrateByType();
    void updateCollectCrateByType();
    void startUnlockQuizCrate();
    void updateUnlockQuizCrate();
    void startDefeatEnemyByType();
    void updateDefeatEnemyByType();
    void startClearAreas();
    void updateClearAreas();
    void startUnlockCrateByType();
    void updateUnlockCrateByType();

    /// Destroys the instance so the next `sharedManager` starts afresh (tests only).
    static void destroyForTesting();

private:
    using Handler = void (VyrObjectivesManager::*)();

    VyrObjectivesManager() = default;
    void fillStatisticTables();
    bool runHandler(const std::map<int, Handler>& table, int type);
    JSONObject* currentSlotObject();
    void startWithStatBaseline(const char* placeholder, const char* baselineKey, StatTypeNS::StatType stat);
    /// A counting quest's update: `name` followed, while open, by the amount done since the
    /// baseline and the amount needed.
    void updateWithStatBaseline(const std::string& name, const char* baselineKey, StatTypeNS::StatType stat);
    int neededForCurrentSlot();
    void finishUpdate(JSONObject* slot, int state, double progress);
    /// Another candidate than the one asked for last time when there is one; otherwise the last one
    /// (0 when below `threshold`).
    int pickEntity(const char* lastKey, int threshold, std::vector<int> candidates);
    /// What a quest counting one power, crate type or enemy kind keeps: the slot key of the
    /// entity, the objectives key of the last one asked for (below `threshold` counts as none),
    /// the statistic family and the slot key of the baseline.
    struct EntityCount {
        const char* key;
        const char* lastKey;
        int threshold;
        StatTypeNS::StatType family;
        const char* baselineKey;
    };
    void startEntityCount(const char* placeholder, const EntityCount& entity, const std::vector<int>& candidates);

    std::map<int, Handler> startHandlers_;
    std::map<int, Handler> updateHandlers_;
    std::map<int, std::string> typeNames_;
    std::map<int, std::string> stateNames_;
    std::map<int, LocalisationInfo> titles_;
    int currentSlot_ = -1;
    bool updateNeeded_ = true;
    ObjectiveInfo currentTemplate_;
    std::vector<ObjectiveInfo> tutorialChoreography_;
    std::vector<ObjectiveInfo> loopChoreography_;

    std::map<int, int> operations_;
    std::map<int, std::string> statNames_;
};
