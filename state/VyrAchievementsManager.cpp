/*
 * Decides which achievements the player has earned, then saves and reports them. A pass walks the
 * table loaded from "achievements.json", runs the check bound to an entry the player still lacks,
 * and reads the answer from the shared `passed_` flag, which checks can only raise through `pass`.
 * A raised flag leads to `addAchievement`, which writes the saved state before calling the report
 * link. The checks keep no progress of their own: they read current figures from the user,
 * objectives, ability and character managers and the island links.
 */
#include "state/VyrAchievementsManager.h"

#include <memory>
#include <utility>

#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "state/GameTypes.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

// Never destroyed at exit: what the manager holds may reach tables that static destruction has
// already taken down; tests replace the instance through the slot.
std::unique_ptr<VyrAchievementsManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<VyrAchievementsManager>();
    return *slot;
}

// Lives apart from the manager instance, so dropping the instance with `destroyForTesting` keeps
// the links that were set.
VyrAchievementsManager::Links& links() {
    static VyrAchievementsManager::Links instance;
    return instance;
}

VyrUserManager* player() { return VyrUserManager::sharedManager(); }

std::int64_t statistic(StatTypeNS::StatType stat) { return VyrObjectivesManager::sharedManager()->getLongValueForStat(stat); }

}  // namespace

void VyrAchievementsManager::setLinks(Links newLinks) { links() = std::move(newLinks); }

const VyrAchievementsManager::Links& VyrAchievementsManager::getLinks() { return links(); }

VyrAchievementsManager* VyrAchievementsManager::sharedManager() {
    std::unique_ptr<VyrAchievementsManager>& slot = instanceSlot();
    if (!slot) slot.reset(new VyrAchievementsManager());
    return slot.get();
}

// Also drops the loaded table and the count of skipped calls, so the next instance reads the file
// and waits again. Pointers taken from `sharedManager` before this dangle afterwards.
void VyrAchievementsManager::destroyForTesting() { instanceSlot().reset(); }

// ----- Passes and awards -----

void VyrAchievementsManager::update(float /*dt*/) {
    // The count stops at the limit, so the sixth call and those after it fall through to the
    // checks.
    if (callsCounted_ < callsToSkip_) {
        ++callsCounted_;
        return;
    }
    loadIfEmpty();
    // A copy: an award may be reported while the walk goes on.
    const std::map<std::string, VyrAchievementInfo> infos = infos_;
    for (const auto& entry : infos) {
        if (player()->hasAchievement(entry.first)) continue;
        // `pass` never lowers the flag, so without this reset one earned achievement would also
        // award the ones after it in the walk.
        passed_ = false;
        if (entry.second.check) (this->*entry.second.check)();
        if (passed_) addAchievement(entry.first);
    }
}

// Saves first and reports second. An id missing from the table, as in a call made before the table
// is loaded, is still saved but not reported, because its service id comes from the table.
void VyrAchievementsManager::addAchievement(const std::string& localId) {
    player()->addAchievement(localId);
    const auto found = infos_.find(localId);
    if (found != infos_.end() && links().reportAchievement) {
        links().reportAchievement(found->second.androidId, found->second.showNotification);
    }
}

// The keys have to match the member names under "achievements" in the file, for that is how
// `initAchievementInfos` joins them. A key without a member there is never run by `update`.
std::map<std::string, VyrAchievementsManager::Check> VyrAchievementsManager::getAchievementCommandMap() const {
    using M = VyrAchievementsManager;
    return {{"recycling_champ", &M::checkRecyclingChamp},
            {"defeater_of_pollution", &M::checkDefeaterOfPollution},
            {"drovasz", &M::checkDrovasz},
            {"level_up_bronze", &M::checkLevelUpBronze},
            {"vantrel", &M::checkVantrel},
            {"supercharged", &M::checkSupercharged},
            {"gladions_assemble", &M::checkGladionsAssemble},
            {"loot_boss", &M::checkLootBoss},
            {"kelmiraun", &M::checkKelmiraun},
            {"millionaire", &M::checkMillionaire},
            {"questing_champion", &M::checkQuestingChampion},
            {"ostrevan", &M::checkOstrevan},
            {"master_recycler", &M::checkMasterRecycler},
            {"rebuilder_of_hope", &M::checkRebuilderOfHope},
            {"yelkori", &M::checkYelkori},
            {"level_up_silver", &M::checkLevelUpSilver},
            {"billionaire", &M::checkBillionaire},
            {"questing_royalty", &M::checkQuestingRoyalty},
            {"ultracharged", &M::checkUltracharged},
            {"orvenas_helper", &M::checkOrvenasHelper},
            {"enlightened", &M::checkEnlightened},
            {"knowledgable", &M::checkKnowledgable},
            {"hacker", &M::checkHacker},
            {"level_up_gold", &M::checkLevelUpGold},
            {"trillionaire", &M::checkTrillionaire}};
}

void VyrAchievementsManager::initAchievementInfos() {
    const std::map<std::string, Check> checks = getAchievementCommandMap();
    const std::string path = FileUtil::fullPathFromRelativePath("achievements.json");
    // The tree is owned here and freed on return; the entries survive it because they hold their
    // own strings.
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk(path));
    // Leaving early keeps the table empty, which makes `loadIfEmpty` try again on its next call.
    if (!root || !root->IsObject()) return;
    JSONObject* achievements = root->AsObject().objectValueForKey("achievements");
    if (!achievements) return;
    for (const auto& member : *achievements) {
        if (!member.second || !member.second->IsObject()) continue;
        const JSONObject& fields = member.second->AsObject();
        VyrAchievementInfo info;
        info.title = fields.stringValueForKey("title");
        info.description = fields.stringValueForKey("desc");
        info.localId = member.first;
        info.androidId = fields.stringValueForKey("android_id");
        info.iosId = fields.stringValueForKey("ios_id");
        info.showNotification = fields.boolValueForKey("show_notification");
        const auto check = checks.find(member.first);
        info.check = check == checks.end() ? nullptr : check->second;
        infos_[member.first] = info;
    }
}

void VyrAchievementsManager::loadIfEmpty() {
    if (infos_.empty()) initAchievementInfos();
}

std::string VyrAchievementsManager::getAchievementLocalIDFromServerIDAndroid(const std::string& googlePlayId) {
    loadIfEmpty();
    // Walks in the order of the local ids, so if two entries share a service id the first local id
    // wins. The reverse lookup needs no walk, since the table is keyed by local id.
    for (const auto& entry : infos_) {
        if (entry.second.androidId == googlePlayId) return entry.first;
    }
    return "";
}

std::string VyrAchievementsManager::getAchievementServerIDFromLocalIDAndroid(const std::string& localId) {
    loadIfEmpty();
    const auto found = infos_.find(localId);
    return found == infos_.end() ? "" : found->second.androidId;
}

std::string VyrAchievementsManager::getAchievementLocalIDFromServerIDIOS(const std::string& otherId) {
    loadIfEmpty();
    for (const auto& entry : infos_) {
        if (entry.second.iosId == otherId) return entry.first;
    }
    return "";
}

std::string VyrAchievementsManager::getAchievementServerIDFromLocalIDIOS(const std::string& localId) {
    loadIfEmpty();
    const auto found = infos_.find(localId);
    return found == infos_.end() ? "" : found->second.iosId;
}

// ----- Checks -----

void VyrAchievementsManager::checkHeroLevel(long level) {
    // Calls to `pass` combine as a logical OR, so one hero at the level is enough: levels 3, 12,
    // 1, 1 and 1 against 10 pass on the second hero.
    for (int hero = 1; hero <= 5; ++hero) pass(player()->getLevelForGladion(hero) >= level);
}

// The threshold comes as decimal text and is compared as a big number, so an amount like a
// trillion need not fit a 32-bit integer or a float. Reaching the amount exactly counts.
void VyrAchievementsManager::checkHighestCredits(const char* amount) {
    BigNumber* highest = VyrObjectivesManager::sharedManager()->getValueForStat(StatTypeNS::HIGHEST_CREDITS);
    pass(highest->isGreaterThanOrEqualTo(BigNumber::createWithString(amount)));
}

// Counts heroes, not powers: three unlocked powers of one hero add 1. The result runs from 0 to 5,
// and the two callers ask for 1 and for 5.
int VyrAchievementsManager::heroesWithUnlockedPower() const {
    int heroes = 0;
    for (int hero = 1; hero <= 5; ++hero) {
        if (!VyrAbilityManager::sharedManager()->getUnlockedAbilities(hero).empty()) ++heroes;
    }
    return heroes;
}

void VyrAchievementsManager::checkRecyclingChamp() { pass(player()->getAchievementKeyThingsRecycled() >= 100); }

void VyrAchievementsManager::checkDefeaterOfPollution() { pass(statistic(StatTypeNS::PRESTIGE_COUNT) >= 1); }

void VyrAchievementsManager::checkDrovasz() { pass(player()->getAchievementKeyBossesBeaten() >= 1); }

void VyrAchievementsManager::checkLevelUpBronze() { checkHeroLevel(10); }

void VyrAchievementsManager::checkVantrel() { pass(heroesWithUnlockedPower() >= 1); }

void VyrAchievementsManager::checkSupercharged() {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    // One power above level 1 suffices, whichever hero it belongs to; `checkUltracharged` asks for
    // one from each of the five heroes.
    for (int power : powers->getAllAbilities()) pass(powers->getLevel(power) > 1);
}

void VyrAchievementsManager::checkGladionsAssemble() {
    pass(VyrCharacterManager::sharedManager()->getGladionCount() >= 5);
}

void VyrAchievementsManager::checkLootBoss() { pass(statistic(StatTypeNS::CRATES_OPENED) >= 1); }

// Asks about each hero once, so two powers running for the same hero count as one; two different
// heroes need a running power at the moment of the pass.
void VyrAchievementsManager::checkKelmiraun() {
    int running = 0;
    for (int hero = 1; hero <= 5; ++hero) {
        if (VyrAbilityManager::sharedManager()->getAbilityActiveForGladion(hero)) ++running;
    }
    pass(running >= 2);
}

void VyrAchievementsManager::checkMillionaire() { checkHighestCredits("1000000"); }

void VyrAchievementsManager::checkQuestingChampion() { pass(player()->getRank() >= 5); }

void VyrAchievementsManager::checkOstrevan() { pass(heroesWithUnlockedPower() >= 5); }

void VyrAchievementsManager::checkMasterRecycler() {
    pass(player()->getAchievementKeyClearJunkInUnder10Seconds() >= 1);
}

void VyrAchievementsManager::checkRebuilderOfHope() {
    // All three links are needed to judge an item. Calling an empty `std::function` would throw,
    // so a missing one ends the check with the flag untouched.
    if (!links().islandItemIds || !links().islandOwnedById || !links().islandElementValuesById) return;
    for (int id : links().islandItemIds()) {
        if (links().islandOwnedById(id) <= 0) continue;
        // Starts anew for each owned item, so the five values above 0.0001 must belong to one
        // item: four on one and three on another do not pass.
        int strong = 0;
        for (float value : links().islandElementValuesById(id)) {
            if (value > 0.0001f) ++strong;
        }
        pass(strong >= 5);
    }
}

void VyrAchievementsManager::checkYelkori() { pass(player()->getAchievementKeyDefeatBossInUnder5Seconds() >= 1); }

void VyrAchievementsManager::checkLevelUpSilver() { checkHeroLevel(20); }

void VyrAchievementsManager::checkBillionaire() { checkHighestCredits("1000000000"); }

void VyrAchievementsManager::checkQuestingRoyalty() { pass(player()->getRank() >= 10); }

void VyrAchievementsManager::checkUltracharged() {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    int heroes = 0;
    for (int hero = 1; hero <= 5; ++hero) {
        for (int power : powers->getAbilitiesByGladion(hero)) {
            if (powers->getLevel(power) > 1) {
                ++heroes;
                // One raised power settles this hero; without the break a hero with five such
                // powers could satisfy the count alone.
                break;
            }
        }
    }
    pass(heroes >= 5);
}

void VyrAchievementsManager::checkOrvenasHelper() { pass(statistic(StatTypeNS::LIFETIME_PRESTIGE_POINTS) >= 100); }

void VyrAchievementsManager::checkEnlightened() { pass(player()->getAchievementKeyPSACount() >= 1); }

void VyrAchievementsManager::checkKnowledgable() { pass(player()->getAchievementKeyQuizesAnsweredCorrect() >= 1); }

void VyrAchievementsManager::checkHacker() { pass(statistic(StatTypeNS::DRONES_DECODED_WITH_SUCCESS) >= 1); }

void VyrAchievementsManager::checkLevelUpGold() { checkHeroLevel(50); }

void VyrAchievementsManager::checkTrillionaire() { checkHighestCredits("1000000000000"); }
