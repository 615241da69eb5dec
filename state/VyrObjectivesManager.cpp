/*
 * Runs the player's quest slots and the statistics that measure them, both kept in the saved state
 * through KUserManager. Most quests store a statistic's value when they start and count its growth
 * from there. update refills empty or closed slots from a fixed sequence of templates, chosen by a
 * saved quest counter. Each quest type has a start and an update handler, which take no arguments
 * and read currentSlot_ and currentTemplate_, so these must be set around the call. A completed
 * quest is collected, waits, closes and is then replaced.
 */
#include "state/VyrObjectivesManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "foundation/BigNumber.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrUserManager.h"

namespace {

VyrObjectivesManager* g_instance = nullptr;

// Families start at 10000; their members share the family's row.
int foldStat(int stat) {
    if (stat < 10000) return stat;
    // Integer division drops the last three digits: 10199 becomes 10000, and 40002 becomes 40000.
    return static_cast<int>(static_cast<unsigned>(stat) / 1000u * 1000u);
}

std::int64_t statAsLong(StatTypeNS::StatType stat) {
    return VyrObjectivesManager::sharedManager()->getLongValueForStat(stat);
}

// Baselines are stored as the statistic's 64-bit value narrowed to 32 bits, as decimal text.
long narrowedBaseline(StatTypeNS::StatType stat) { return static_cast<int>(statAsLong(stat)); }

}  // namespace

VyrObjectivesManager* VyrObjectivesManager::sharedManager() {
    if (!g_instance) {
        g_instance = new VyrObjectivesManager();
        g_instance->init();
    }
    return g_instance;
}

// The saved state is not touched, so a manager created afterwards goes on with the same quests and
// statistics.
void VyrObjectivesManager::destroyForTesting() {
    delete g_instance;
    g_instance = nullptr;
}

// Can run again: the handler and name tables are cleared or replaced before they are filled. The
// statistic tables are not built here but on their first lookup.
void VyrObjectivesManager::init() {
    struct Row {
        int type;
        const char* name;
        const char* title;
        Handler start;
        Handler update;
    };
    using M = VyrObjectivesManager;
    // A new quest type needs a row here with both handlers, a case and a higher type bound in
    // getObjectiveName, and a place in one of the choreography lists. The [x] and [y] in a title
    // are filled by getObjectiveName; the update handlers build their own English text instead.
    static const Row rows[] = {
        {1, "UnlockGladionByName", "Unlock [x]", &M::startUnlockGladionByName, &M::updateUnlockGladionByName},
        {2, "UnlockCrates", "Open [x] Crates", &M::startUnlockCrates, &M::updateUnlockCrates},
        {3, "DefeatEnemies", "Defeat [x] Enemies", &M::startDefeatEnemies, &M::updateDefeatEnemies},
        {4, "DefeatBosses", "Defeat [x] Bosses", &M::startDefeatBosses, &M::updateDefeatBosses},
        {5, "ReachGladionLevelByName", "[x] Reach Lvl [y]", &M::startReachGladionLevelByName,
         &M::updateReachGladionLevelByName},
        {6, "UpgradeGladions", "Upgrade Gladions [x] times", &M::startUpgradeGladions, &M::updateUpgradeGladions},
        {7, "CollectCrates", "Collect [x] Crates", &M::startCollectCrates, &M::updateCollectCrates},
        {8, "IncreaseMaxDamage", "Deal [x] Max Damage Per Second", &M::startIncreaseMaxDamage,
         &M::updateIncreaseMaxDamage},
        {9, "UsePowers", "Use Powers [x] times", &M::startUsePowers, &M::updateUsePowers},
        {10, "UsePowerByName", "Use [x] Power [y] times", &M::startUsePowerByName, &M::updateUsePowerByName},
        {11, "CollectCrateByType", "Collect [x] [y]", &M::startCollectCrateByType, &M::updateCollectCrateByType},
        {12, "UnlockQuizCrate", "Unlock [x] Quiz Crates", &M::startUnlockQuizCrate, &M::updateUnlockQuizCrate},
        {13, "DefeatEnemyByType", "Defeat [x] [y] Enemies", &M::startDefeatEnemyByType,
         &M::updateDefeatEnemyByType},
        {14, "ClearAreas", "Clear [x] Areas", &M::startClearAreas, &M::updateClearAreas},
        {15, "UnlockCrateByType", "Unlock [x] [y]", &M::startUnlockCrateByType, &M::updateUnlockCrateByType},
    };
    startHandlers_.clear();
    updateHandlers_.clear();
    // Type 0 gets a name but no handlers, so runHandler does nothing for it.
    typeNames_ = {{0, "Unknown"}};
    titles_ = {{0, LocalisationInfo{"Unknown", "Unknown"}}};
    for (const Row& row : rows) {
        startHandlers_[row.type] = row.start;
        updateHandlers_[row.type] = row.update;
        typeNames_[row.type] = row.name;
        titles_[row.type] = LocalisationInfo{StringUtil::formatString("questNames.%04d", row.type), row.title};
    }
    stateNames_ = {{STATE_OPEN, "Open"}, {STATE_COMPLETED, "Completed"}, {STATE_CLOSED, "Closed"},
                   {STATE_WAITING, "Waiting"}};
    currentSlot_ = -1;
    // Makes the first getObjectiveById run update before it returns a slot.
    updateNeeded_ = true;
    currentTemplate_ = ObjectiveInfo();
    if (SOLVANE_DEVELOPMENT && DebugManager::DEBUG_ASSERT) {
        // The family fold must send 10199 to the add row of 10000.
        const StatTypeNS::StatType probe = StatTypeNS::member(StatTypeNS::POWER_USED_BY_NAME, 199);
        getValueForStat(probe);
        addToValueForStat(1, probe);
    }
}

// ---- Statistics ----

void VyrObjectivesManager::fillStatisticTables() {
    struct Row {
        int id;
        int operation;
        const char* name;
    };
    // The second column is the operation that updateValueForStat applies, the third the name that
    // getStatName returns. The last four rows each stand for a whole family, whose members are
    // folded onto them by foldStat: statistic 20003 uses the row of 20000. Changing an operation
    // also changes how values that are already saved are carried on.
    static const Row rows[] = {
        {1, 2, "HighestArea"},
        {2, 1, "PrestigeCount"},
        {3, 1, "CratesCollected"},
        {4, 1, "CratesOpened"},
        {5, 1, "PowerGemsCollected"},
        {6, 1, "EnemiesDefeated"},
        {7, 2, "HighestDamage"},
        {8, 2, "HighestEnemyHealth"},
        {9, 1, "ObjectivesCompleted"},
        {10, 2, "HighestCombo"},
        {11, 1, "XPCollected"},
        {12, 2, "HighestCredits"},
        {13, 1, "PrestigePointsSpent"},
        {14, 1, "AreasCompleted"},
        {15, 2, "HighestDefeatedEnemyHealth"},
        {16, 1, "BossesDefeated"},
        {17, 3, "CurrentDamage"},
        {18, 1, "PowersUsed"},
        {19, 3, "PrestigeCountSynced"},
        {21, 1, "QuizCrateOpened"},
        {24, 2, "ComboBarHighestDamage"},
        {25, 1, "DronesDecodedWithSuccess"},
        {26, 1, "CratesOpenedForRun"},
        {27, 2, "HighestRewardedBossDefeated"},
        {28, 1, "CratesSpawned"},
        {29, 1, "DronesAttempted"},
        {30, 1, "PrestigePointsFromStages"},
        {31, 1, "PrestigePointsFromMurkhul"},
        {32, 1, "PrestigePointsFromCrates"},
        {33, 1, "PrestigePointsFromBosses"},
        {34, 1, "PrestigePointsFromOverkillBosses"},
        {35, 3, "MegaBossDefeatedForRun"},
        {36, 1, "LifetimeOverkillBosses"},
        {37, 3, "LifetimePrestigePoints"},
        {38, 1, "LifetimeRefunds"},
        {39, 1, "LifetimeHardCurrencySpentOnRefund"},
        {40, 1, "PrestigeReward1Earned"},
        {41, 1, "PrestigeReward2Earned"},
        {42, 1, "PrestigeReward3Earned"},
        {43, 3, "PrestigePointsSpentSunmere"},
        {44, 3, "PrestigePointsSpentPowers"},
        {45, 2, "HighestOverkillCountForRun"},
        {47, 3, "SC_DronesRewarded"},
        {48, 3, "HC_DronesRewarded"},
        {50, 3, "PrestigeRunTimeSeconds"},
        {51, 3, "PrestigeRunTimeSecondsMin"},
        {52, 2, "PrestigeRunTimeSecondsMax"},
        {53, 3, "LastMegaBossIconShownTimestamp"},
        {54, 3, "SessionsToday"},
        {56, 3, "HC_DronesPeriodStartTimestamp"},
        {57, 3, "SC_DronesPeriodStartTimestamp"},
        {58, 3, "PP_IAMRewarded"},
        {59, 3, "HC_IAMRewarded"},
        {60, 3, "HC_IAMRewardPeriodStartTimestamp"},
        {61, 3, "PP_IAMRewardPeriodStartTimestamp"},
        {101, 2, "TavoHighestLevel"},
        {102, 3, "TavoCurrentLevel"},
        {201, 2, "BrantHighestLevel"},
        {202, 3, "BrantCurrentLevel"},
        {301, 2, "NessaHighestLevel"},
        {302, 3, "NessaCurrentLevel"},
        {401, 2, "IruHighestLevel"},
        {402, 3, "IruCurrentLevel"},
        {501, 2, "PemoHighestLevel"},
        {502, 3, "PemoCurrentLevel"},
        {10000, 1, "PowerUsedByName"},
        {20000, 1, "CrateCollectedByType"},
        {30000, 1, "EnemyDefeatedByType"},
        {40000, 1, "CrateOpenedByType"},
    };
    for (const Row& row : rows) {
        operations_[row.id] = row.operation;
        statNames_[row.id] = row.name;
    }
}

// Fills the tables on the first lookup. Members of a family are folded first, so they all follow
// the operation of the family's row.
int VyrObjectivesManager::getOperation(StatTypeNS::StatType stat) {
    if (operations_.empty()) fillStatisticTables();
    auto it = operations_.find(foldStat(stat));
    if (it == operations_.end()) {
        // Ids without a row count up, like most statistics.
        return OPERATION_ADD;
    }
    return it->second;
}

std::string VyrObjectivesManager::getStatName(StatTypeNS::StatType stat) {
    if (operations_.empty()) fillStatisticTables();
    auto it = statNames_.find(foldStat(stat));
    return it == statNames_.end() ? std::string() : it->second;
}

// Uses the full id, not the folded one: every power in family 10000 has a value of its own, such
// as stat_10199, although they share one operation and one name.
std::string VyrObjectivesManager::getKey(StatTypeNS::StatType stat) {
    return StringUtil::formatString("stat_%d", static_cast<int>(stat));
}

// Parses the stored text into a number of its own, so the handlers can calculate on the result in
// place without changing the saved statistic.
BigNumber* VyrObjectivesManager::getValueForStat(StatTypeNS::StatType stat) {
    return BigNumber::create(KUserManager::sharedManager()->getStringValueForKey(getKey(stat)));
}

std::int64_t VyrObjectivesManager::getLongValueForStat(StatTypeNS::StatType stat) {
    return getValueForStat(stat)->getValueAsLongLong();
}

// The setters below all end here, and the statistic's own operation decides what happens. With 5
// stored, a value of 3 gives 8 when adding, 5 when keeping the highest and 3 when overwriting.
// Adding ignores values of 0 or below, so such a statistic cannot shrink this way. A null value
// does nothing.
void VyrObjectivesManager::updateValueForStat(BigNumber* value, StatTypeNS::StatType stat) {
    if (!value) return;
    KUserManager* store = KUserManager::sharedManager();
    const std::string key = getKey(stat);
    std::string text = store->getStringValueForKey(key);
    BigNumber* stored = BigNumber::create(text);
    switch (getOperation(stat)) {
        case OPERATION_ADD:
            if (value->isGreaterThanZero()) text = stored->add(value)->toString();
            break;
        case OPERATION_HIGHEST:
            if (value->isGreaterThan(stored)) text = BigNumber::create(value)->toString();
            break;
        case OPERATION_CURRENT:
            text = BigNumber::create(value)->toString();
            break;
        default:
            DebugManager::check(false, "statistic with an unknown operation");
            break;
    }
    // Also runs when no case changed the text; the old text is then written back.
    store->setStringValueForKey(text, key);
}

// The result of the check is not used to leave early, and the method's name does not force an
// addition: updateValueForStat looks the operation up again.
void VyrObjectivesManager::addToValueForStat(int amount, StatTypeNS::StatType stat) {
    DebugManager::check(getOperation(stat) == OPERATION_ADD, "addToValueForStat on a statistic that does not add");
    BigNumber* value = BigNumber::create();
    value->setValue(static_cast<double>(amount));
    updateValueForStat(value, stat);
}

void VyrObjectivesManager::setHighestValueForStat(int amount, StatTypeNS::StatType stat) {
    setHighestValueForStat(static_cast<std::int64_t>(amount), stat);
}

// The amount passes through a double, which holds whole numbers exactly up to 2^53, about 9.0e15.
// Larger amounts may be rounded; the BigNumber overload avoids that step.
void VyrObjectivesManager::setHighestValueForStat(std::int64_t amount, StatTypeNS::StatType stat) {
    BigNumber* value = BigNumber::create();
    value->setValue(static_cast<double>(amount));
    setHighestValueForStat(value, stat);
}

void VyrObjectivesManager::setHighestValueForStat(BigNumber* value, StatTypeNS::StatType stat) {
    DebugManager::check(getOperation(stat) == OPERATION_HIGHEST,
                        "setHighestValueForStat on a statistic that does not keep the highest");
    updateValueForStat(value, stat);
}

void VyrObjectivesManager::setCurrentValueForStat(int amount, StatTypeNS::StatType stat) {
    setCurrentValueForStat(static_cast<std::int64_t>(amount), stat);
}

// Takes the same way through a double as the highest-value setter, with the same limit on exact
// amounts.
void VyrObjectivesManager::setCurrentValueForStat(std::int64_t amount, StatTypeNS::StatType stat) {
    BigNumber* value = BigNumber::create();
    value->setValue(static_cast<double>(amount));
    setCurrentValueForStat(value, stat);
}

void VyrObjectivesManager::setCurrentValueForStat(BigNumber* value, StatTypeNS::StatType stat) {
    DebugManager::check(getOperation(stat) == OPERATION_CURRENT,
                        "setCurrentValueForStat on a statistic that does not overwrite");
    updateValueForStat(value, stat);
}

void VyrObjectivesManager::onObjectiveCompleted() { addToValueForStat(1, StatTypeNS::OBJECTIVES_COMPLETED); }

// ---- Quest tables ----

std::string VyrObjectivesManager::getTypeName(int type) const {
    auto it = typeNames_.find(type);
    return it == typeNames_.end() ? std::string("Unknown") : it->second;
}

// An unknown state gives an empty string, whereas an unknown type gives "Unknown".
std::string VyrObjectivesManager::getStateName(int state) const {
    auto it = stateNames_.find(state);
    return it == stateNames_.end() ? std::string() : it->second;
}

LocalisationInfo VyrObjectivesManager::getQuestNameInfo(ObjectiveTypeNS::ObjectiveType type) const {
    auto it = titles_.find(type);
    return it == titles_.end() ? LocalisationInfo{"Unknown", "Unknown"} : it->second;
}

bool VyrObjectivesManager::hasHandlers(int type) const {
    return startHandlers_.count(type) != 0 && updateHandlers_.count(type) != 0;
}

// Calls the handler on this object through a member pointer and returns false for a type without
// one. Since the handler gets no arguments, updateObjective or startObjective must have set
// currentSlot_ before; otherwise it finds no slot and changes nothing.
bool VyrObjectivesManager::runHandler(const std::map<int, Handler>& table, int type) {
    auto it = table.find(type);
    if (it == table.end() || !it->second) return false;
    (this->*(it->second))();
    return true;
}

// ---- Quest type handlers ----

JSONObject* VyrObjectivesManager::currentSlotObject() {
    // Between handler runs currentSlot_ is -1, which gives null here, so each handler has to test
    // the result.
    if (currentSlot_ < 1 || currentSlot_ > SLOTS) return nullptr;
    return getObjectiveById(currentSlot_);
}

namespace {

// The keys every start writes: the placeholder name, the diamonds and the experience.
void writeStartKeys(JSONObject* slot, const std::string& placeholder, const ObjectiveInfo& info) {
    // The placeholder lasts until createNewObjective runs the first update, which writes the real
    // text; type 1 is the exception and passes its final name. The experience is kept as text, the
    // form in which getXP returns it and doCollect parses it.
    slot->setStringValueForKey(placeholder, "name");
    slot->setIntValueForKey(info.diamonds, "reward");
    slot->setStringValueForKey(StringUtil::formatString("%d", info.xp), "xp");
}

// The amount a counting quest needs: its count, and 1 for a count below 2.
int neededCount(const JSONObject* slot) {
    // The result is used as a divisor by the update handlers, so a count of 0 must not get
    // through: 0 and 1 both give 1, and 5 gives 5.
    const int count = slot->intValueForKey("count");
    return count < 2 ? 1 : count;
}

BigNumber* storedNumber(const JSONObject* slot, const char* key) {
    return BigNumber::create(slot->stringValueForKey(key));
}

std::string englishName(const LocalisationInfo& info) { return info.englishDefault; }

}  // namespace

// Last step of the update handlers. Only an open quest can turn completed, so later updates of the
// same quest do not send quest_complete again, and a completed or closed one keeps its state.
// Progress is stored without an upper limit: 12 of 10 is kept as 1.2.
void VyrObjectivesManager::finishUpdate(JSONObject* slot, int state, double progress) {
    if (state == STATE_OPEN && progress >= 1.0) {
        KUserManager::sharedManager()->setNeedsFlush();
        trackObjectiveEvent("quest_complete", slot);
        state = STATE_COMPLETED;
    }
    slot->setFloatValueForKey(static_cast<float>(progress), "progress");
    slot->setIntValueForKey(state, "state");
}

// Notes where the statistic stands now, so that earlier deeds do not count: with 40 crates opened
// and a count of 5, the quest is met at 45. The update handler must pass the same key and the same
// statistic, or the difference means nothing.
void VyrObjectivesManager::startWithStatBaseline(const char* placeholder, const char* baselineKey,
                                                 StatTypeNS::StatType stat) {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    writeStartKeys(slot, placeholder, currentTemplate_);
    slot->setLongValueForKey(narrowedBaseline(stat), baselineKey);
    slot->setIntValueForKey(currentTemplate_.count, "count");
}

// Progress is the statistic's growth since the start, divided by the count. With the statistic at
// 43, a baseline of 40 and a count of 5, done is 3, progress is 0.6 and the name of an open quest
// ends in " (3/5)".
void VyrObjectivesManager::updateWithStatBaseline(const std::string& name, const char* baselineKey,
                                                  StatTypeNS::StatType stat) {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int state = slot->intValueForKey("state");
    const int needed = neededCount(slot);
    BigNumber* done = getValueForStat(stat)->subtract(storedNumber(slot, baselineKey));
    // Divides a copy, because BigNumber arithmetic changes the object it is called on and done is
    // still needed for the text below.
    const double progress = BigNumber::create(done)->divide(static_cast<float>(needed))->getApproximateValue();
    std::string text = name;
    // The counter is shown for open quests only; once completed, the plain name remains.
    if (state == STATE_OPEN) {
        text += StringUtil::formatString(" (%lld/%lld)", done->getValueAsLongLong(), static_cast<long long>(needed));
    }
    slot->setStringValueForKey(text, "name");
    finishUpdate(slot, state, progress);
}

// Used while the name is being built, before updateWithStatBaseline has looked up the slot.
// Without a slot the 1 has no effect, as that method then returns at once.
int VyrObjectivesManager::neededForCurrentSlot() {
    JSONObject* slot = currentSlotObject();
    return slot ? neededCount(slot) : 1;
}

// Picks a random candidate other than the one asked for last time. With candidates 1, 2 and 3 and
// last 2, the answer is 1 or 3. With only 2 left to choose from, 2 is used again, and with no
// candidates and nothing remembered the answer is 0. The list is taken by value because it is
// filtered and shuffled here.
int VyrObjectivesManager::pickEntity(const char* lastKey, int threshold, std::vector<int> candidates) {
    JSONObject* objectives = getJSON();
    int last = objectives ? objectives->intValueForKey(lastKey) : 0;
    // An id below the threshold, such as the 0 stored by a start that found nothing, counts as
    // nothing remembered.
    if (last < threshold) last = 0;
    candidates.erase(std::remove(candidates.begin(), candidates.end(), last), candidates.end());
    int chosen = last;
    if (!candidates.empty()) {
        NumberUtil::shuffle(candidates, -1);
        chosen = candidates.front();
    }
    return chosen;
}

// Shared start of the types that count one power, crate type or enemy kind. An id fixed by the
// template is used as it is, and the candidates matter only when it is below 1. The entity's
// lastKey belongs to the common objectives object, not to the slot, so it survives the quest.
void VyrObjectivesManager::startEntityCount(const char* placeholder, const EntityCount& entity,
                                            const std::vector<int>& candidates) {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    int chosen = currentTemplate_.param;
    if (chosen < 1) {
        chosen = pickEntity(entity.lastKey, entity.threshold, candidates);
        // Nothing to ask for: the slot closes and the refill tries the next template.
        if (chosen < 1) {
            slot->setIntValueForKey(STATE_CLOSED, "state");
            chosen = 0;
        }
    }
    writeStartKeys(slot, placeholder, currentTemplate_);
    slot->setIntValueForKey(chosen, entity.key);
    // The baseline comes from the chosen entity's own statistic: crate type 2 in family 40000
    // reads statistic 40002.
    slot->setLongValueForKey(narrowedBaseline(StatTypeNS::member(entity.family, chosen)), entity.baselineKey);
    slot->setIntValueForKey(currentTemplate_.count, "count");
    // An entity fixed by the template is remembered as well, so the next free pick avoids it too.
    if (JSONObject* objectives = getJSON()) objectives->setIntValueForKey(chosen, entity.lastKey);
}

// Type 1: the hero is unlocked once its level is above 0.
void VyrObjectivesManager::startUnlockGladionByName() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int hero = currentTemplate_.param;
    const LocalisationInfo name = VyrCharacterManager::sharedManager()->getName(static_cast<GladionNS::Gladion>(hero));
    // This is the final name, as the update handler of this type writes none.
    writeStartKeys(slot, StringUtil::formatString("Unlock %s", englishName(name).c_str()), currentTemplate_);
    slot->setIntValueForKey(hero, "gladion");
    // A hero below 6 records the id after it, so hero 2 stores 3; from 6 upwards the slot is
    // closed instead.
    if (hero < 6) {
        if (JSONObject* objectives = getJSON()) objectives->setIntValueForKey(hero + 1, "unlock_gladion");
    } else {
        slot->setIntValueForKey(STATE_CLOSED, "state");
    }
}

void VyrObjectivesManager::updateUnlockGladionByName() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int hero = slot->intValueForKey("gladion");
    const bool unlocked =
        VyrCharacterManager::sharedManager()->getLevelForGladion(static_cast<GladionNS::Gladion>(hero)) > 0;
    // Progress stays 0: the quest is either done or not.
    finishUpdate(slot, slot->intValueForKey("state"), unlocked ? 1.0 : 0.0);
    // Has to follow finishUpdate, which has just stored a progress of 1 for an unlocked hero.
    slot->setFloatValueForKey(0.0f, "progress");
}

void VyrObjectivesManager::startUnlockCrates() {
    startWithStatBaseline("UnlockCrates.", "crates", StatTypeNS::CRATES_OPENED);
}
void VyrObjectivesManager::updateUnlockCrates() {
    updateWithStatBaseline(StringUtil::formatString("Open %d Crates", neededForCurrentSlot()), "crates", StatTypeNS::CRATES_OPENED);
}

void VyrObjectivesManager::startDefeatEnemies() {
    startWithStatBaseline("DefeatEnemies.", "enemies", StatTypeNS::ENEMIES_DEFEATED);
}
void VyrObjectivesManager::updateDefeatEnemies() {
    updateWithStatBaseline(StringUtil::formatString("Defeat %d Enemies", neededForCurrentSlot()), "enemies", StatTypeNS::ENEMIES_DEFEATED);
}

void VyrObjectivesManager::startDefeatBosses() {
    startWithStatBaseline("DefeatBosses.", "bosses", StatTypeNS::BOSSES_DEFEATED);
}
void VyrObjectivesManager::updateDefeatBosses() {
    updateWithStatBaseline(StringUtil::formatString("Defeat %d Bosses", neededForCurrentSlot()), "bosses", StatTypeNS::BOSSES_DEFEATED);
}

// Type 5: the target is the hero's level at the start plus the count.
void VyrObjectivesManager::startReachGladionLevelByName() {
    // A hero given by the template is taken even if hidden. Otherwise one of the heroes that are
    // not hidden is picked, avoiding the one asked for last. A hero at level 40 with a count of 10
    // gets a target of 50.
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    int hero = currentTemplate_.param;
    if (hero < 1) {
        std::vector<int> unlocked;
        for (int h = 1; h <= 5; ++h) {
            if (!heroes->isGladionHidden(static_cast<GladionNS::Gladion>(h))) unlocked.push_back(h);
        }
        hero = pickEntity("last_gladion_level_reached", 1, unlocked);
        // No hero could be picked: the slot is closed, and the remaining keys are still written
        // with hero 0, so the slot object has the same shape as usual.
        if (hero < 1) {
            slot->setIntValueForKey(STATE_CLOSED, "state");
            hero = 0;
        }
    }
    writeStartKeys(slot, "ReachGladionLevelByName.", currentTemplate_);
    slot->setIntValueForKey(hero, "gladion");
    const long target =
        static_cast<long>(heroes->getLevelForGladion(static_cast<GladionNS::Gladion>(hero))) + currentTemplate_.count;
    slot->setStringValueForKey(StringUtil::formatString("%ld", target), "level");
    slot->setIntValueForKey(currentTemplate_.count, "count");
    if (JSONObject* objectives = getJSON()) objectives->setIntValueForKey(hero, "last_gladion_level_reached");
}

void VyrObjectivesManager::updateReachGladionLevelByName() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int state = slot->intValueForKey("state");
    const int hero = slot->intValueForKey("gladion");
    const long level = static_cast<long>(
        VyrCharacterManager::sharedManager()->getLevelForGladion(static_cast<GladionNS::Gladion>(hero)));
    const long target = slot->longValueForKey("level");
    // Measured from level 0, not from the level at the start: 40 of 50 already gives 0.8. A target
    // of 0 gives 0 and avoids the division.
    const double progress = target != 0 ? static_cast<double>(level) / static_cast<double>(target) : 0.0;
    const LocalisationInfo name = VyrCharacterManager::sharedManager()->getName(static_cast<GladionNS::Gladion>(hero));
    std::string text = StringUtil::formatString("%s Reach Lvl %ld", englishName(name).c_str(), target);
    if (state == STATE_OPEN) text += StringUtil::formatString(" (%ld/%ld)", level, target);
    slot->setStringValueForKey(text, "name");
    finishUpdate(slot, state, progress);
}

// Type 6: total hero levels, a locked hero counting as its level at unlock.
void VyrObjectivesManager::startUpgradeGladions() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    writeStartKeys(slot, "UpgradeGladions.", currentTemplate_);
    // The update handler and getObjectiveName pass the same true. With different arguments the two
    // totals would not be comparable, and locked heroes would appear as levels gained or lost.
    slot->setLongValueForKey(static_cast<long>(VyrCharacterManager::sharedManager()->getGladionsTotalLevel(true)),
                             "level");
    slot->setIntValueForKey(currentTemplate_.count, "count");
}

void VyrObjectivesManager::updateUpgradeGladions() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int state = slot->intValueForKey("state");
    const long needed = neededCount(slot);
    // With a total of 120 at the start, 135 now and a count of 30, done is 15 and progress is 0.5.
    const long done =
        static_cast<long>(VyrCharacterManager::sharedManager()->getGladionsTotalLevel(true)) - slot->longValueForKey("level");
    std::string text = StringUtil::formatString("Upgrade Gladions %ld times", needed);
    if (state == STATE_OPEN) text += StringUtil::formatString(" (%ld/%ld)", done, needed);
    slot->setStringValueForKey(text, "name");
    finishUpdate(slot, state, static_cast<double>(done) / static_cast<double>(needed));
}

void VyrObjectivesManager::startCollectCrates() {
    startWithStatBaseline("CollectCrates.", "crates", StatTypeNS::CRATES_COLLECTED);
}
void VyrObjectivesManager::updateCollectCrates() {
    updateWithStatBaseline(StringUtil::formatString("Collect %d Crates", neededForCurrentSlot()), "crates", StatTypeNS::CRATES_COLLECTED);
}

// Type 8: the count is a percentage of the highest damage at the start.
void VyrObjectivesManager::startIncreaseMaxDamage() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    writeStartKeys(slot, "IncreaseMaxDamage.", currentTemplate_);
    BigNumber* target = getValueForStat(StatTypeNS::HIGHEST_DAMAGE);
    // Works in place on target. A highest damage of 2000 with a count of 110 gives 2000 * 110 /
    // 100 = 2200.
    target->multiply(static_cast<float>(currentTemplate_.count))->divide(100.0f);
    slot->setStringValueForKey(target->toString(), "damage");
}

void VyrObjectivesManager::updateIncreaseMaxDamage() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    BigNumber* target = storedNumber(slot, "damage");
    // No baseline is involved: the highest damage itself is compared with the target. From 2000
    // towards 2200, progress therefore begins at about 0.91.
    const double progress = getValueForStat(StatTypeNS::HIGHEST_DAMAGE)->divide(target)->getApproximateValue();
    slot->setStringValueForKey(StringUtil::formatString("Deal %s Max Damage Per Second", target->toPrettyString().c_str()),
                               "name");
    finishUpdate(slot, slot->intValueForKey("state"), progress);
}

void VyrObjectivesManager::startUsePowers() {
    startWithStatBaseline("UsePowers.", "powers", StatTypeNS::POWERS_USED);
}
void VyrObjectivesManager::updateUsePowers() {
    updateWithStatBaseline(StringUtil::formatString("Use Powers %d times", neededForCurrentSlot()), "powers", StatTypeNS::POWERS_USED);
}

// Type 10: uses of one power whose hero is unlocked.
void VyrObjectivesManager::startUsePowerByName() {
    // Stays empty when the template names a power, as startEntityCount then ignores the list.
    // Otherwise abilities of hidden heroes are left out, so the quest does not ask for a power
    // whose hero is still hidden.
    std::vector<int> candidates;
    if (currentTemplate_.param < 1) {
        VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
        VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
        for (int ability : abilities->getUnlockedAbilities(0)) {
            const int hero = abilities->getGladion(ability);
            if (!heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero))) candidates.push_back(ability);
        }
    }
    startEntityCount("UseSpecificPower.", EntityCount{"power", "last_power_used", 100, StatTypeNS::POWER_USED_BY_NAME,
                                                      "power_uses"},
                     candidates);
}

void VyrObjectivesManager::updateUsePowerByName() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    // The id chosen at the start is read back from the slot, so the name and the statistic belong
    // to the same power. The other by-type updates work in the same way.
    const int power = slot->intValueForKey("power");
    const std::string name = VyrAbilityManager::sharedManager()->getName(power, true);
    updateWithStatBaseline(StringUtil::formatString("Use %s Power %d times", name.c_str(), neededForCurrentSlot()),
                           "power_uses", StatTypeNS::member(StatTypeNS::POWER_USED_BY_NAME, power));
}

namespace {

std::vector<int> objectivesCrateTypes() {
    // pickEntity works on plain ints, so the ids are copied out of the enum list.
    std::vector<int> types;
    for (CrateTypeNS::CrateType type : VyrCrateManager::sharedManager()->getObjectivesCrateTypes()) types.push_back(type);
    return types;
}

std::string crateEnglishName(int crate) {
    return VyrCrateManager::sharedManager()->getNameByType(static_cast<CrateTypeNS::CrateType>(crate)).englishDefault;
}

}  // namespace

// Types 11, 13 and 15: a count of one crate type or enemy kind, the entity picked when the
// template leaves it open.
void VyrObjectivesManager::startCollectCrateByType() {
    // The crate list is handed over even when the template fixes the type; startEntityCount then
    // leaves it unused.
    startEntityCount("CollectSpecificCrate.",
                     EntityCount{"crate", "last_crate_collected", 1, StatTypeNS::CRATE_COLLECTED_BY_TYPE, "crate_collected"},
                     objectivesCrateTypes());
}

void VyrObjectivesManager::updateCollectCrateByType() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int crate = slot->intValueForKey("crate");
    updateWithStatBaseline(
        StringUtil::formatString("Collect %d %s", neededForCurrentSlot(), crateEnglishName(crate).c_str()),
        "crate_collected", StatTypeNS::member(StatTypeNS::CRATE_COLLECTED_BY_TYPE, crate));
}

void VyrObjectivesManager::startUnlockQuizCrate() {
    // Here "crate" holds the baseline, while types 11 and 15 keep a crate id under the same key.
    // The two cannot mix, because createNewObjective removes the old slot object before a new
    // quest starts.
    startWithStatBaseline("UnlockQuizCrate.", "crate", StatTypeNS::QUIZ_CRATE_OPENED);
}
void VyrObjectivesManager::updateUnlockQuizCrate() {
    updateWithStatBaseline(StringUtil::formatString("Unlock %d Quiz Crates", neededForCurrentSlot()), "crate", StatTypeNS::QUIZ_CRATE_OPENED);
}

void VyrObjectivesManager::startDefeatEnemyByType() {
    std::vector<int> kinds;
    // As for powers, the list is built only when the template leaves the enemy kind open.
    if (currentTemplate_.param < 1) {
        for (EnemyNS::Enemy kind : VyrEnemyManager::sharedManager()->getObjectivesEnemyTypes()) kinds.push_back(kind);
    }
    startEntityCount("DefeatSpecificEnemy.",
                     EntityCount{"enemy", "last_enemy_defeated", 101, StatTypeNS::ENEMY_DEFEATED_BY_TYPE, "enemy_defeated"},
                     kinds);
}

void VyrObjectivesManager::updateDefeatEnemyByType() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int enemy = slot->intValueForKey("enemy");
    const std::string name = VyrEnemyManager::sharedManager()->getNameForEnemy(enemy).englishDefault;
    updateWithStatBaseline(StringUtil::formatString("Defeat %d %s Enemies", neededForCurrentSlot(), name.c_str()),
                           "enemy_defeated", StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, enemy));
}

void VyrObjectivesManager::startClearAreas() {
    startWithStatBaseline("ClearAreas.", "areas", StatTypeNS::AREAS_COMPLETED);
}
void VyrObjectivesManager::updateClearAreas() {
    updateWithStatBaseline(StringUtil::formatString("Clear %d Areas", neededForCurrentSlot()), "areas", StatTypeNS::AREAS_COMPLETED);
}

void VyrObjectivesManager::startUnlockCrateByType() {
    // The last crate is remembered under a key separate from that of type 11, so a collect quest
    // does not limit which crate the next unlock quest picks.
    startEntityCount("UnlockSpecificCrate.",
                     EntityCount{"crate", "last_crate_unlocked", 1, StatTypeNS::CRATE_OPENED_BY_TYPE, "crate_unlocked"},
                     objectivesCrateTypes());
}

void VyrObjectivesManager::updateUnlockCrateByType() {
    JSONObject* slot = currentSlotObject();
    if (!slot) return;
    const int crate = slot->intValueForKey("crate");
    updateWithStatBaseline(
        StringUtil::formatString("Unlock %d %s", neededForCurrentSlot(), crateEnglishName(crate).c_str()),
        "crate_unlocked", StatTypeNS::member(StatTypeNS::CRATE_OPENED_BY_TYPE, crate));
}

// ---- Quest slots and their life cycle ----

namespace {

const char* const kObjectivesKey = "objectives";
// A new player's first quest when the quest number cannot index the sequence.
const ObjectiveInfo kFallbackTemplate = {ObjectiveTypeNS::DEFEAT_ENEMIES, 0, 50, 1500, 0};
// Bounds the refill loop in update, so that quests which close during their own start cannot keep
// it running forever.
constexpr int kRefillsPerSlot = 16;
// Six hours: 6 * 3600 seconds.
constexpr std::int64_t kWaitSeconds = 21600;

bool isValidSlot(int slot) { return slot >= 1 && slot <= VyrObjectivesManager::SLOTS; }

std::string slotKey(int slot) { return StringUtil::formatString("objective_%d", slot); }

}  // namespace

// Creates the saved object on first use. It is fetched again after being stored, so the pointer
// returned is the store's own object and changes made through it are kept.
JSONObject* VyrObjectivesManager::getJSON() {
    KUserManager* store = KUserManager::sharedManager();
    JSONObject* objectives = store->getObjectValueForKey(kObjectivesKey);
    if (!objectives) {
        store->setObjectValueForKey(kObjectivesKey, JSONObject());
        objectives = store->getObjectValueForKey(kObjectivesKey);
    }
    return objectives;
}

// The way to reach a slot's saved object: it creates a missing object and fills in missing
// standard keys. The first call after init also refreshes all slots, so even a plain getter may
// start quests and send events.
JSONObject* VyrObjectivesManager::getObjectiveById(int slot) {
    if (!DebugManager::check(isValidSlot(slot), "quest slot outside 1 to 3")) return nullptr;
    if (updateNeeded_) {
        // Must be cleared before update, which calls this method for each slot and would otherwise
        // recurse without end.
        updateNeeded_ = false;
        update();
    }
    JSONObject* objectives = getJSON();
    if (!objectives) return nullptr;
    const std::string key = slotKey(slot);
    JSONObject* object = objectives->objectValueForKey(key);
    if (!object) {
        // Stores an empty object and fetches it again, since callers need the stored one and not
        // the temporary.
        JSONUtil::setObjectValueForKey(JSONObject(), key, objectives);
        object = objectives->objectValueForKey(key);
        if (!object) return nullptr;
    }
    for (const char* standard : {"type", "name", "slotId", "state", "reward", "xp", "progress"}) {
        // Writes the text "NULL" only where a key is absent, so values that are already saved stay
        // as they are.
        if (!object->contains(standard)) object->setStringValueForKey("NULL", standard);
    }
    object->setIntValueForKey(slot, "slotId");
    return object;
}

// Goes through the slots in order, first refilling a slot if needed and then refreshing it. The
// object is fetched again on each attempt because createNewObjective replaces it. If the last
// attempt still ends closed, the slot stays closed until a later update.
void VyrObjectivesManager::update() {
    for (int slot = 1; slot <= SLOTS; ++slot) {
        for (int attempt = 0; attempt < kRefillsPerSlot; ++attempt) {
            JSONObject* object = getObjectiveById(slot);
            if (!object) break;
            const int type = object->intValueForKey("type");
            // A waiting slot keeps its type and is not closed, so it passes this test and is not
            // refilled before its time is up.
            if (type > 0 && type < 100 && object->intValueForKey("state") != STATE_CLOSED) break;
            createNewObjective(slot);
        }
        // A wait that ends in this call closes the slot after the refill loop, so the new quest
        // arrives with the next update.
        updateObjective(slot);
    }
}

// Refreshes whether or not an update is pending. Clearing the flag first keeps getObjectiveById
// from starting a second, nested update.
void VyrObjectivesManager::updateImmediately() {
    updateNeeded_ = false;
    update();
}

// Does nothing once the slots have been refreshed, so repeated calls cost little.
void VyrObjectivesManager::updateIfNecessary() {
    if (!updateNeeded_) return;
    updateNeeded_ = false;
    update();
}

// Brings one slot up to date: a waiting slot counts down, any other runs the update handler of its
// type.
void VyrObjectivesManager::updateObjective(int slot) {
    JSONObject* object = getObjectiveById(slot);
    if (!object) return;
    // Set after the slot is fetched, because that fetch can run a pending update, which leaves
    // currentSlot_ at -1.
    currentSlot_ = slot;
    if (object->intValueForKey("state") == STATE_WAITING) {
        // The stored time is the moment the wait ends, so the countdown also goes on while the
        // game is not running.
        const std::int64_t remaining = object->longValueForKey("time") - NumberUtil::getCurrentTime();
        object->setStringValueForKey(
            NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(std::max<std::int64_t>(remaining, 0))), "name");
        if (remaining < 1) {
            // Closed and without a type, the slot meets both conditions for a refill in update.
            object->setIntValueForKey(STATE_CLOSED, "state");
            object->setIntValueForKey(ObjectiveTypeNS::UNKNOWN, "type");
        }
    } else {
        // Completed and closed quests come through here too; finishUpdate rewrites their progress
        // but keeps their state.
        runHandler(updateHandlers_, object->intValueForKey("type"));
    }
    currentSlot_ = -1;
}

// Replaces the slot's quest with the next template: choose it, drop the old object, run the start
// handler, then run one update so that the name and progress are real at once. The quest number is
// drawn last, and it is what moves the sequence on.
void VyrObjectivesManager::createNewObjective(int slot) {
    if (!isValidSlot(slot)) return;
    const ObjectiveInfo info = getChoreographyObjectiveType();
    JSONObject* objectives = getJSON();
    if (!objectives) return;
    // Removes all keys of the previous quest, including its uid, so that no old baseline or entity
    // id is read by a quest of another type.
    objectives->removeValueForKey(slotKey(slot));
    JSONObject* object = getObjectiveById(slot);
    if (!object) return;
    // Must be stored before startObjective, which finds the handler by the type in the slot, not
    // by the template.
    object->setIntValueForKey(info.type, "type");
    object->setStringValueForKey("MISSING", "name");
    startObjective(slot, info);
    object = getObjectiveById(slot);
    // Sent after the start handler, so the event can carry the experience and diamonds that the
    // handler wrote.
    trackObjectiveEvent("quest_start", object);
    updateObjective(slot);
    object = getObjectiveById(slot);
    if (!object || object->intValueForKey("uid") > 0 || object->intValueForKey("state") == STATE_CLOSED) return;
    // The slot keeps the number just drawn. With the counter at 0 the quest came from template 0
    // and gets uid 1, and the next new quest uses template 1. A quest closed during its start
    // draws no number, so the counter stays where it was.
    object->setIntValueForKey(getNextUID(), "uid");
}

// Puts the slot and template where the start handler reads them, and clears both afterwards. Start
// handlers write a state only to close the slot; the state of a normal quest is first written as a
// number by the update that follows.
void VyrObjectivesManager::startObjective(int slot, ObjectiveInfo info) {
    JSONObject* object = getObjectiveById(slot);
    if (!object) return;
    // Set after the fetch above for the same reason as in updateObjective: a pending update would
    // reset these fields.
    currentSlot_ = slot;
    currentTemplate_ = info;
    runHandler(startHandlers_, object->intValueForKey("type"));
    currentSlot_ = -1;
    currentTemplate_ = ObjectiveInfo();
}

// The saved counter indexes the tutorial list first and then runs through the loop list again and
// again. Both variants of the tutorial have 16 entries and the loop has 25, so number 15 is the
// last tutorial quest, 16 is loop entry 0, and 45 gives (45 - 16) % 25 = 4, the quest for 200
// enemies.
ObjectiveInfo VyrObjectivesManager::getChoreographyObjectiveType() {
    JSONObject* objectives = getJSON();
    const int number = objectives ? objectives->intValueForKey("uid") : 0;
    if (number < 0) return kFallbackTemplate;
    const std::vector<ObjectiveInfo> tutorial = getTutorialChoreography();
    if (number < static_cast<int>(tutorial.size())) return tutorial[static_cast<std::size_t>(number)];
    const std::vector<ObjectiveInfo> loop = getLoopChoreography();
    if (loop.empty()) return kFallbackTemplate;
    return loop[static_cast<std::size_t>((number - static_cast<int>(tutorial.size())) % static_cast<int>(loop.size()))];
}

// Built once and cached, so the prestige count is read only at that moment; invalidate must be
// called for a changed count to have an effect.
std::vector<ObjectiveInfo> VyrObjectivesManager::getTutorialChoreography() {
    if (tutorialChoreography_.empty()) {
        using namespace ObjectiveTypeNS;
        const std::int64_t prestiges = getLongValueForStat(StatTypeNS::PRESTIGE_COUNT);
        std::vector<ObjectiveInfo>& list = tutorialChoreography_;
        // In a run without a prestige the first quest is to unlock this hero. Later runs have
        // their unlock quest further down instead, so the list is equally long in both cases and
        // the quest numbers keep their meaning.
        if (prestiges == 0) list.push_back({UNLOCK_GLADION_BY_NAME, GladionNS::BRANT, 0, 1000, 0});
        // The second value is the entity and the third the count. An entity of 0 in a by-name or
        // by-type quest means that the start handler picks one.
        list.push_back({DEFEAT_ENEMIES, 0, 100, 1500, 0});
        list.push_back({REACH_GLADION_LEVEL_BY_NAME, GladionNS::TAVO, 10, 975, 10});
        list.push_back({USE_POWERS, 0, 5, 600, 0});
        list.push_back({DEFEAT_BOSSES, 0, 3, 750, 0});
        list.push_back({UNLOCK_CRATES, 0, 1, 700, 0});
        if (prestiges >= 1) {
            const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
            // Asks for the hero that is unlocked last. An empty order gives hero 0.
            list.push_back({UNLOCK_GLADION_BY_NAME, order.empty() ? 0 : order.back(), 0, 2000, 0});
        }
        list.push_back({USE_POWER_BY_NAME, 0, 3, 500, 0});
        list.push_back({INCREASE_MAX_DAMAGE, 0, 110, 1250, 5});
        list.push_back({DEFEAT_ENEMY_BY_TYPE, 0, 20, 500, 0});
        list.push_back({UNLOCK_QUIZ_CRATE, 0, 1, 500, 0});
        list.push_back({CLEAR_AREAS, 0, 3, 300, 0});
        list.push_back({UPGRADE_GLADIONS, 0, 30, 450, 0});
        list.push_back({COLLECT_CRATE_BY_TYPE, CrateTypeNS::WOODEN, 3, 450, 0});
        list.push_back({USE_POWER_BY_NAME, 0, 5, 500, 0});
        list.push_back({DEFEAT_ENEMIES, 0, 300, 825, 20});
        list.push_back({UNLOCK_CRATES, 0, 2, 725, 0});
    }
    return tutorialChoreography_;
}

std::vector<ObjectiveInfo> VyrObjectivesManager::getLoopChoreography() {
    if (loopChoreography_.empty()) {
        using namespace ObjectiveTypeNS;
        // Reordering, adding or removing entries changes which quest a saved counter points to,
        // also for players who are already in the loop.
        loopChoreography_ = {
            {USE_POWERS, 0, 25, 950, 0},          {UNLOCK_CRATE_BY_TYPE, 1, 1, 400, 0},
            {DEFEAT_BOSSES, 0, 5, 500, 0},        {INCREASE_MAX_DAMAGE, 0, 150, 1500, 25},
            {DEFEAT_ENEMIES, 0, 200, 1400, 0},    {CLEAR_AREAS, 0, 10, 500, 0},
            {UNLOCK_QUIZ_CRATE, 0, 1, 250, 0},    {REACH_GLADION_LEVEL_BY_NAME, 0, 15, 825, 5},
            {USE_POWER_BY_NAME, 0, 10, 925, 0},   {DEFEAT_ENEMY_BY_TYPE, 0, 30, 1250, 0},
            {UNLOCK_CRATE_BY_TYPE, 2, 1, 725, 15}, {UPGRADE_GLADIONS, 0, 30, 750, 0},
            {COLLECT_CRATES, 0, 4, 1500, 0},      {UNLOCK_CRATE_BY_TYPE, 3, 1, 900, 5},
            {DEFEAT_ENEMIES, 0, 100, 900, 0},     {USE_POWERS, 0, 50, 1750, 0},
            {UPGRADE_GLADIONS, 0, 100, 2500, 0},  {DEFEAT_BOSSES, 0, 10, 1250, 0},
            {CLEAR_AREAS, 0, 20, 800, 0},         {INCREASE_MAX_DAMAGE, 0, 200, 3250, 100},
            {UNLOCK_CRATE_BY_TYPE, 2, 1, 725, 0}, {USE_POWER_BY_NAME, 0, 5, 950, 0},
            {DEFEAT_ENEMY_BY_TYPE, 0, 20, 1050, 0}, {REACH_GLADION_LEVEL_BY_NAME, 0, 25, 825, 25},
            {UNLOCK_CRATES, 0, 4, 1500, 0},
        };
    }
    return loopChoreography_;
}

// Drops the cached template lists only. Running quests and the saved counter are not affected, and
// the lists are rebuilt when the next quest is chosen.
void VyrObjectivesManager::invalidate() {
    tutorialChoreography_.clear();
    loopChoreography_.clear();
}

// Advances the saved counter that getChoreographyObjectiveType reads, so each call moves the quest
// sequence on by one. The result is at least 1, even from a negative stored value.
int VyrObjectivesManager::getNextUID() {
    JSONObject* objectives = getJSON();
    if (!objectives) return 1;
    const int next = std::max(objectives->intValueForKey("uid") + 1, 1);
    objectives->setIntValueForKey(next, "uid");
    return next;
}

// Builds the localised title from current values, independently of the English "name" that the
// update handlers store. For example "Defeat [x] Bosses" with a count of 3 and one boss defeated
// becomes "Defeat 3 Bosses (1/3)". A missing slot or unknown type gives a single space.
std::string VyrObjectivesManager::getObjectiveName(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    if (!object) return " ";
    const int type = object->intValueForKey("type");
    const int state = object->intValueForKey("state");
    // The stored name is the countdown text, which moves on only when updateObjective runs.
    if (state == STATE_WAITING) return object->stringValueForKey("name");
    if (type < 1 || type > 15) return " ";
    std::string title = getQuestNameInfo(static_cast<ObjectiveTypeNS::ObjectiveType>(type)).getText();
    const int count = object->intValueForKey("count");
    std::string x = StringUtil::formatString("%d", count);
    std::string y;
    std::int64_t done = 0;
    std::int64_t needed = count;
    bool suffix = true;
    // The growth since the quest started, as in updateWithStatBaseline; the key and statistic must
    // match those used by the type's start handler.
    auto grown = [&](StatTypeNS::StatType stat, const char* baseline) {
        return getValueForStat(stat)->subtract(BigNumber::create(object->stringValueForKey(baseline)))->getValueAsLongLong();
    };
    switch (type) {
        case ObjectiveTypeNS::UNLOCK_GLADION_BY_NAME:
            x = VyrCharacterManager::sharedManager()
                    ->getName(static_cast<GladionNS::Gladion>(object->intValueForKey("gladion")))
                    .getText();
            suffix = false;
            break;
        case ObjectiveTypeNS::UNLOCK_CRATES: done = grown(StatTypeNS::CRATES_OPENED, "crates"); break;
        case ObjectiveTypeNS::DEFEAT_ENEMIES: done = grown(StatTypeNS::ENEMIES_DEFEATED, "enemies"); break;
        case ObjectiveTypeNS::DEFEAT_BOSSES: done = grown(StatTypeNS::BOSSES_DEFEATED, "bosses"); break;
        case ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME: {
            const GladionNS::Gladion hero = static_cast<GladionNS::Gladion>(object->intValueForKey("gladion"));
            x = VyrCharacterManager::sharedManager()->getName(hero).getText();
            // Here the pair shown is the hero's level against the target level, not against the
            // count.
            needed = object->longValueForKey("level");
            y = StringUtil::formatString("%ld", static_cast<long>(needed));
            done = VyrCharacterManager::sharedManager()->getLevelForGladion(hero);
            break;
        }
        case ObjectiveTypeNS::UPGRADE_GLADIONS:
            done = VyrCharacterManager::sharedManager()->getGladionsTotalLevel(true) - object->longValueForKey("level");
            break;
        case ObjectiveTypeNS::COLLECT_CRATES: done = grown(StatTypeNS::CRATES_COLLECTED, "crates"); break;
        case ObjectiveTypeNS::INCREASE_MAX_DAMAGE:
            x = BigNumber::create(object->stringValueForKey("damage"))->toPrettyString();
            // The title already shows the damage to reach, so no counter is added.
            suffix = false;
            break;
        case ObjectiveTypeNS::USE_POWERS: done = grown(StatTypeNS::POWERS_USED, "powers"); break;
        case ObjectiveTypeNS::USE_POWER_BY_NAME: {
            const int power = object->intValueForKey("power");
            // In this title [x] is the power and [y] the count; the crate and enemy titles have
            // them the other way round.
            x = VyrAbilityManager::sharedManager()->getName(power, true);
            y = StringUtil::formatString("%d", count);
            done = grown(StatTypeNS::member(StatTypeNS::POWER_USED_BY_NAME, power), "power_uses");
            break;
        }
        case ObjectiveTypeNS::COLLECT_CRATE_BY_TYPE:
        case ObjectiveTypeNS::UNLOCK_CRATE_BY_TYPE: {
            const int crate = object->intValueForKey("crate");
            // Raised to at least 1 in the same way as neededCount does for the stored name.
            needed = std::max(count, 1);
            x = StringUtil::formatString("%d", static_cast<int>(needed));
            y = VyrCrateManager::sharedManager()->getNameByType(crate).getText();
            done = type == ObjectiveTypeNS::COLLECT_CRATE_BY_TYPE
                       ? grown(StatTypeNS::member(StatTypeNS::CRATE_COLLECTED_BY_TYPE, crate), "crate_collected")
                       : grown(StatTypeNS::member(StatTypeNS::CRATE_OPENED_BY_TYPE, crate), "crate_unlocked");
            break;
        }
        case ObjectiveTypeNS::UNLOCK_QUIZ_CRATE: done = grown(StatTypeNS::QUIZ_CRATE_OPENED, "crate"); break;
        case ObjectiveTypeNS::DEFEAT_ENEMY_BY_TYPE: {
            const int enemy = object->intValueForKey("enemy");
            y = VyrEnemyManager::sharedManager()->getNameForEnemy(enemy).getText();
            done = grown(StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, enemy), "enemy_defeated");
            break;
        }
        case ObjectiveTypeNS::CLEAR_AREAS: done = grown(StatTypeNS::AREAS_COMPLETED, "areas"); break;
        default: break;
    }
    // A title without [y] is left alone by the second replacement, so y may stay empty.
    title = StringUtil::replace(StringUtil::replace(title, "[x]", x), "[y]", y);
    if (state == STATE_OPEN && suffix) {
        title += StringUtil::formatString(" (%lld/%lld)", static_cast<long long>(done), static_cast<long long>(needed));
    }
    return title;
}

// Returns what the last update stored, without refreshing the slot. As in the getters below, the
// slot is tested first, so a wrong number gives a default value and does not reach the check in
// getObjectiveById.
float VyrObjectivesManager::getProgress(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    return object ? object->floatValueForKey("progress") : 0.0f;
}

// Returned as text, just as it is stored; doCollect and getSkipCost parse it as a BigNumber.
std::string VyrObjectivesManager::getXP(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    return object ? object->stringValueForKey("xp") : std::string();
}

int VyrObjectivesManager::getReward(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    return object ? object->intValueForKey("reward") : 0;
}

// Gives -1 for a wrong slot number, and otherwise the state as of the last update.
int VyrObjectivesManager::getState(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    return object ? object->intValueForKey("state") : -1;
}

int VyrObjectivesManager::getUID(int slot) {
    JSONObject* object = isValidSlot(slot) ? getObjectiveById(slot) : nullptr;
    return object ? object->intValueForKey("uid") : -1;
}

bool VyrObjectivesManager::getCanCollectReward(int slot) {
    if (!isValidSlot(slot)) return false;
    // Refreshes first, so a quest whose target has just been reached counts as completed right
    // away.
    updateObjective(slot);
    return getState(slot) == STATE_COMPLETED;
}

// Not a plain read: each slot is updated on the way, which can complete quests and send their
// events.
int VyrObjectivesManager::getRewardsAvailableCount() {
    int count = 0;
    for (int slot = 1; slot <= SLOTS; ++slot) {
        if (getCanCollectReward(slot)) ++count;
    }
    return count;
}

// Pays out a completed quest and sends the slot into its wait. Since the slot then no longer
// counts as completed, a second call pays nothing.
void VyrObjectivesManager::doCollect(int slot) {
    if (!getCanCollectReward(slot)) return;
    const int reward = getReward(slot);
    const std::int64_t xp = BigNumber::create(getXP(slot))->getValueAsLongLong();
    VyrUserManager* user = VyrUserManager::sharedManager();
    // A quest without diamonds books no payment of 0; the experience is added in either case.
    if (reward > 0) user->addToTotalDiamonds(reward, "quest_reward");
    user->addXP(xp);
    JSONObject* object = getObjectiveById(slot);
    trackObjectiveEvent("quest_collected", object);
    setupObjectiveWaitingState(object);
    KUserManager::sharedManager()->setNeedsFlush();
}

// The type is left in place, which keeps update from refilling the slot during the wait.
void VyrObjectivesManager::setupObjectiveWaitingState(JSONObject* slotObject) {
    if (!slotObject) return;
    slotObject->setIntValueForKey(STATE_WAITING, "state");
    slotObject->setFloatValueForKey(0.0f, "progress");
    const std::int64_t wait = DebugManager::DEBUG_ENABLED ? 5 : kWaitSeconds;
    // Stores the end of the wait and not its length, so updateObjective only needs the current
    // time.
    slotObject->setLongValueForKey(static_cast<long>(NumberUtil::getCurrentTime() + wait), "time");
}

// One diamond per 250 experience plus one per 5 reward diamonds, rounded up, and at least the
// reward. For 825 experience and 20 diamonds: 3.3 + 4 = 7.3, rounded up to 8, then raised to 20.
int VyrObjectivesManager::getSkipCost(int slot) {
    const float xp = static_cast<float>(BigNumber::create(getXP(slot))->getApproximateValue());
    const int reward = getReward(slot);
    const float x = xp / 250.0f + static_cast<float>(reward) / 5.0f;
    int price = static_cast<int>(x);
    // The cast cuts the fraction off, so 7.3 became 7 and is raised to 8; an exact 6.0 stays 6.
    if (x > static_cast<float>(price)) ++price;
    // Without this lower bound a player could pay 8 diamonds to skip a quest that returns 20.
    return std::max(price, reward);
}

// Skips an open quest for diamonds, or for nothing when free is set. If the player cannot afford
// it, nothing changes. The reward is not paid here: the quest becomes completed and still has to
// be collected.
void VyrObjectivesManager::doBuy(int slot, bool free) {
    if (!DebugManager::check(getState(slot) == STATE_OPEN, "skip of a quest that is not open")) return;
    if (!free) {
        const int price = getSkipCost(slot);
        VyrUserManager* user = VyrUserManager::sharedManager();
        if (!user->getCanAffordDiamonds(price)) return;
        user->removeFromTotalDiamonds(price, "quest_skip");
    }
    JSONObject* object = getObjectiveById(slot);
    // Set directly and not through finishUpdate, so a skip sends quest_skip and no quest_complete.
    // Later updates keep this state even though the progress is below 1.
    object->setIntValueForKey(STATE_COMPLETED, "state");
    KUserManager::sharedManager()->setNeedsFlush();
    trackObjectiveEvent("quest_skip", object);
}

// Takes the fixed table name, not the localised title, so events read the same in every language:
// "DefeatBosses" becomes "defeatBosses". Type 0 and unknown types give an empty string.
std::string VyrObjectivesManager::getTrackingNameForType(int type) const {
    auto it = typeNames_.find(type);
    if (type < 1 || it == typeNames_.end() || it->second.empty()) return std::string();
    std::string name = it->second;
    // The cast to unsigned char is required, as tolower is undefined for negative values other
    // than EOF.
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

// Sends one quest event with values read from the slot as it is stored now, so callers must have
// written the experience and reward before. A null slot sends nothing.
void VyrObjectivesManager::trackObjectiveEvent(const std::string& eventName, JSONObject* slotObject) {
    if (!slotObject) return;
    const int type = slotObject->intValueForKey("type");
    VyrEventTrackingManager::Parameters parameters;
    parameters["quest_id"] = StringUtil::formatString("%d", type);
    parameters["quest_name"] = getTrackingNameForType(type);
    parameters["reward_xp"] = slotObject->stringValueForKey("xp");
    const int reward = slotObject->intValueForKey("reward");
    // Left out altogether for a quest without diamonds, not sent as 0.
    if (reward > 0) parameters["reward_diamonds"] = StringUtil::formatString("%d", reward);
    parameters["player_level"] =
        StringUtil::formatString("%ld", static_cast<long>(VyrUserManager::sharedManager()->getRank()));
    if (eventName.find("quest_skip") != std::string::npos) {
        // Whole percent of the last stored progress: 0.6 is sent as 60. A quest whose progress
        // rounds to 0 percent is reported as not started.
        const int progress = static_cast<int>(MathUtil::round(slotObject->floatValueForKey("progress") * 100.0f));
        parameters["started"] = progress > 0 ? "yes" : "no";
        parameters["progress"] = StringUtil::formatString("%d", progress);
    }
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(eventName, parameters);
}
