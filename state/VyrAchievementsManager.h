#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/VyrAchievementInfo.h"

/// The one-time badges: the list from "achievements.json", one built-in check per achievement run
/// about once a second during the battle, the record of the earned ones in the saved state and the
/// report to the game service. An earned achievement is never checked again.
///
/// A process-wide singleton created on first use and never freed; main thread only. The table is
/// loaded on the first pass that checks (or the first id lookup) and retried while it fails.
class VyrAchievementsManager {
public:
    using Check = VyrAchievementInfo::Check;
    static constexpr int CALLS_TO_SKIP = 5;

    /// The island's holdings and the game service, which live in other parts of the game. Unset
    /// links answer no items and report nothing.
    struct Links {
        std::function<std::vector<int>()> islandItemIds;
        std::function<int(int id)> islandOwnedById;
        std::function<std::vector<float>(int id)> islandElementValuesById;
        std::function<void(const std::string& googlePlayId, bool showNotification)> reportAchievement;
    };
    static void setLinks(Links links);
    static const Links& getLinks();

    static VyrAchievementsManager* sharedManager();
    static void destroyForTesting();

    /// One pass of checks; the first five calls after start check nothing. `dt` is not used.
    void update(float dt);
    void addAchievement(const std::string& localId);
    void initAchievementInfos();
    /// The 25 local ids with their checks.
    std::map<std::string, Check> getAchievementCommandMap() const;
    const std::map<std::string, VyrAchievementInfo>& getAchievementInfos() const { return infos_; }
    std::string getAchievementLocalIDFromServerIDAndroid(const std::string& googlePlayId);
    std::string getAchievementServerIDFromLocalIDAndroid(const std::string& localId);
    std::string getAchievementLocalIDFromServerIDIOS(const std::string& otherId);
    std::string getAchievementServerIDFromLocalIDIOS(const std::string& localId);

    void checkRecyclingChamp();
    void checkDefeaterOfPollution();
    void checkDrovasz();
    void checkLevelUpBronze();
    void checkVantrel();
    void checkSupercharged();
    void checkGladionsAssemble();
    void checkLootBoss();
    void checkKelmiraun();
    void checkMillionaire();
    void checkQuestingChampion();
    void checkOstrevan();
    void checkMasterRecycler();
    void checkRebuilderOfHope();
    void checkYelkori();
    void checkLevelUpSilver();
    void checkBillionaire();
    void checkQuestingRoyalty();
    void checkUltracharged();
    void checkOrvenasHelper();
    void checkEnlightened();
    void checkKnowledgable();
    void checkHacker();
    void checkLevelUpGold();
    void checkTrillionaire();

private:
    VyrAchievementsManager() = default;
    void pass(bool condition) { passed_ = passed_ || condition; }
    void checkHeroLevel(long level);
    void checkHighestCredits(const char* amount);
    int heroesWithUnlockedPower() const;
    void loadIfEmpty();

    std::map<std::string, VyrAchievementInfo> infos_;
    bool passed_ = false;
    int callsToSkip_ = CALLS_TO_SKIP;
    int callsCounted_ = 0;
};
