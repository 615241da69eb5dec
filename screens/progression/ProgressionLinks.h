#pragma once

#include <functional>
#include <string>

#include "state/CrateReward.h"

namespace engine {
class Node;
}

/// What the progression screens ask of the screens and scenes that other owners build beside
/// them: the crate reward, reveal screens, the skip-quest popup, the shop,
/// the island page after a prestige, the HUD and the battle's prestige requests.
///
/// Registered once at start-up. A missing hook answers the neutral value beside it; the island's
/// prestige inputs are also kept here, so the prestige page reads back what the prestige paid
/// even where no island page is wired.
class ProgressionLinks {
public:
    struct Hooks {
        /// `VyrCrateRewardPopup::CRATE_TYPE`, `REWARD`, `NEXT_PAGE`; missing: nothing.
        std::function<void(int crateType, const CrateReward& reward, const std::string& nextPage)> setCrateRewardInputs;
        /// `VyrCrateRewardPopup::HAS_BACKGROUND`; missing: nothing.
        std::function<void(bool)> setCrateRewardHasBackground;
        /// `VyrCrateRewardPopup::create()`; missing: none.
        std::function<engine::Node*()> createCrateRewardPopup;
        /// `VyrGachaRevealPage::REWARD` := (ability, 0 shards), `SHOULD_REVEAL_IMMEDIATELY` := true,
        /// then `create()`; missing: none.
        std::function<engine::Node*(int ability)> createRevealPage;
        /// The reveal page reports that it has finished; missing: false.
        std::function<bool(engine::Node*)> revealPageFinished;
        /// The reveal page's diamond shortfall (above 0 when short), reset to 0 by the read;
        /// missing: 0.
        std::function<int(engine::Node*)> takeRevealShortfall;
        /// `VyrSkipQuestPopup::QUEST_SLOT` := slot, then `create()`; missing: none.
        std::function<engine::Node*(int slot)> createSkipQuestPopup;
        /// `VyrShopPage::IS_PRESTIGE` := value; missing: nothing.
        std::function<void(bool)> setShopPrestige;
        /// `VyrSunmerePage::PP_STAGE`, `PP_BOSS`, `PP_CHESTS`; missing: nothing.
        std::function<void(int stage, int boss, int chests)> setIslandPrestigePoints;
        /// `VyrSunmerePage::PRESTIGE_POINTS`, `PP_BONUS_LEVEL`, and `IS_PRESTIGE` := true; missing: nothing.
        std::function<void(int points, int bonusLevel)> setIslandPrestigeResult;
        /// `VyrIslandManager::getNameById(id)`; missing: empty.
        std::function<std::string(int id)> islandItemName;
        /// `VyrHud::applyNextAdventure()` on that HUD; missing: nothing.
        std::function<void(engine::Node* hud)> applyNextAdventure;
        /// `VyrHud::triggerEvent()` when the node is a HUD; missing: nothing.
        std::function<void(engine::Node* hud)> triggerEvent;
        /// `PlanetEngine::SHOULD_PRESTIGE` := true; missing: nothing.
        std::function<void()> requestPrestige;
        /// `PlanetEngine::DID_PRESTIGE` := true; missing: nothing.
        std::function<void()> setDidPrestige;
        /// `VyrHud::SCENE_TRANSITIONING`; missing: false.
        std::function<bool()> hudSceneTransitioning;
        /// `VyrHud::HUD_POP_PAGE` := id; missing: nothing.
        std::function<void(const std::string&)> setHudPopPage;
        /// `PlanetEngine::pleaseDisplayPopup(popup)`; missing: nothing.
        std::function<void(engine::Node*)> pleaseDisplayPopup;
    };

    static void setHooks(Hooks hooks);
    static const Hooks& hooks();

    static void setCrateRewardInputs(int crateType, const CrateReward& reward, const std::string& nextPage);
    static void setCrateRewardHasBackground(bool on);
    static engine::Node* createCrateRewardPopup();
    static engine::Node* createRevealPage(int ability);
    static bool revealPageFinished(engine::Node* page);
    static int takeRevealShortfall(engine::Node* page);
    static engine::Node* createSkipQuestPopup(int slot);
    static void setShopPrestige(bool on);
    static void setIslandPrestigePoints(int stage, int boss, int chests);
    static void setIslandPrestigeResult(int points, int bonusLevel);
    static std::string islandItemName(int id);
    static void applyNextAdventure(engine::Node* hud);
    static void triggerEvent(engine::Node* hud);
    static void requestPrestige();
    static void setDidPrestige();
    static void pleaseDisplayPopup(engine::Node* popup);
    static void setHudPopPage(const std::string& id);
    static bool hudSceneTransitioning();

    /// The prestige points the last prestige paid for stages (the island page's `PP_STAGE`).
    static int islandStagePoints() { return stagePoints_; }
    static int islandBossPoints() { return bossPoints_; }
    static void resetForTesting();

private:
    static int stagePoints_;
    static int bossPoints_;
};
