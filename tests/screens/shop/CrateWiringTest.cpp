// The start-up wiring of the crate screens: their page ids build the real screens, and the battle
// finds the popups it opens when a crate lands or a prize is won.
#include <gtest/gtest.h>

#include <string>

#include "battle/PlanetEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrAddCratePopup.h"
#include "screens/shop/VyrCrateQuizPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrCratesPage.h"
#include "screens/shop/VyrDroneCratePopup.h"
#include "screens/shop/VyrGachaDropRatePopup.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "screens/shop/VyrUnlockCratePopup.h"
#include "shell/LibraryStartup.h"

namespace {

// Checks the direct children of the scene that the factory hands back, as that is where the screen
// is added. The dynamic_cast makes a wrong class count as not built, and an id that gives no scene
// answers false instead of being dereferenced.
template <class T>
bool buildsScreen(const std::string& id) {
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(id);
    if (!scene) return false;
    for (const auto& child : scene->children()) {
        if (dynamic_cast<T*>(child.get())) return true;
    }
    return false;
}

TEST(CrateWiring, ThePageIdsBuildTheCrateScreens) {
    // Both tests wire the layers themselves, so either one can run alone under a test filter.
    LibraryStartup::wireLayers();
    EXPECT_TRUE(buildsScreen<VyrCratesPage>("crates"));
    EXPECT_TRUE(buildsScreen<VyrCrateRewardPopup>("crateRewardPopup"));
    EXPECT_TRUE(buildsScreen<VyrGachaRevealPage>("gachaReveal"));
    EXPECT_TRUE(buildsScreen<VyrAddCratePopup>("addCratePopup"));
    EXPECT_TRUE(buildsScreen<VyrUnlockCratePopup>("unlockCratePopup"));
    EXPECT_TRUE(buildsScreen<VyrDroneCratePopup>("droneCratePopup"));
    EXPECT_TRUE(buildsScreen<VyrCrateQuizPopup>("crateQuizPopup"));
    EXPECT_TRUE(buildsScreen<VyrGachaDropRatePopup>("gachaDropRatePopup"));
    // This popup has no page id, so the lookup gives null; the next test reaches it through the
    // battle's peers instead.
    EXPECT_EQ(AbstractScene::createAbstractSceneByName("addCrateFullPopup"), nullptr) << "opened only by the battle";
    engine::AutoreleasePool::shared().drain();
}

TEST(CrateWiring, TheBattleOpensTheCratePopups) {
    LibraryStartup::wireLayers();
    const PlanetEngine::Peers& peers = PlanetEngine::peers();
    // An assert rather than an expect: the calls below go straight through these hooks, so an
    // unset one has to end the test here.
    ASSERT_TRUE(peers.createAddCratePopup && peers.createAddCrateFullPopup && peers.createDroneCratePopup &&
                peers.createCrateQuizPopup && peers.createBattlePrizePopup);
    engine::Node* added = peers.createAddCratePopup(CrateTypeNS::STEEL, true);
    EXPECT_NE(dynamic_cast<VyrAddCratePopup*>(added), nullptr);
    EXPECT_NE(dynamic_cast<VyrAddCrateFullPopup*>(peers.createAddCrateFullPopup(CrateTypeNS::WOODEN)), nullptr);
    // The hook's argument ends up in this static, which still holds it after the popup is built.
    EXPECT_EQ(VyrAddCrateFullPopup::CRATE_TYPE, CrateTypeNS::WOODEN);
    EXPECT_NE(dynamic_cast<VyrDroneCratePopup*>(peers.createDroneCratePopup()), nullptr);
    EXPECT_NE(dynamic_cast<VyrCrateQuizPopup*>(peers.createCrateQuizPopup()), nullptr);
    CrateReward prize;
    prize.diamonds = 3;
    auto* reward = dynamic_cast<VyrCrateRewardPopup*>(peers.createBattlePrizePopup(prize));
    ASSERT_NE(reward, nullptr);
    // With no crate behind the prize the type reads -1, not 0, which is the value put back below.
    EXPECT_EQ(reward->getCrateType(), -1);
    EXPECT_EQ(reward->getPrizeStep(), 0) << "a battle prize shows at once";
    EXPECT_TRUE(VyrCrateRewardPopup::HAS_BACKGROUND);
    // These statics outlive the test, so they are put back to keep the 3 diamonds out of a later
    // one.
    VyrCrateRewardPopup::CRATE_TYPE = 0;
    VyrCrateRewardPopup::REWARD = CrateReward();
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
