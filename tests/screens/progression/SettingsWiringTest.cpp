// The start-up wiring of the settings and system screens and the developer pages: their page
// ids, and the popups the battle asks for.
#include <gtest/gtest.h>

#include <string>

#include "battle/PlanetEngine.h"
#include "devtools/MaxTestPage.h"
#include "devtools/VyrAllPages.h"
#include "devtools/VyrDevToolsPage.h"
#include "devtools/VyrRawUserInfoPage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrLowStorageSpacePopup.h"
#include "screens/progression/VyrPermissionsPopup.h"
#include "screens/progression/VyrPrivacyPopup.h"
#include "screens/progression/VyrRatePopup.h"
#include "screens/progression/VyrSettingsPage.h"
#include "shell/LibraryStartup.h"

namespace {

// Builds the scene for a page id and looks for a T among its direct children; deeper nodes are not
// searched. The cast also accepts classes derived from T. An id that gives no scene returns false,
// so the expectation fails without a crash.
template <class T>
bool holds(const std::string& id) {
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(id);
    if (!scene) return false;
    for (const auto& child : scene->children()) {
        if (dynamic_cast<T*>(child.get())) return true;
    }
    return false;
}

TEST(SettingsWiring, EveryPageIdBuildsItsScreen) {
    // The wiring comes first, because the ids below are looked up in what it registers.
    LibraryStartup::wireLayers();
    EXPECT_TRUE(holds<VyrSettingsPage>("settings"));
    EXPECT_TRUE(holds<VyrCloudSavePopup>("CloudSavePopup"));
    EXPECT_TRUE(holds<VyrPermissionsPopup>("permissionsPopup"));
    EXPECT_TRUE(holds<VyrPrivacyPopup>("PrivacyPopup"));
    EXPECT_TRUE(holds<VyrRatePopup>("ratePopup"));
    EXPECT_TRUE(holds<VyrLowStorageSpacePopup>("lowStorageSpacePopup"));
    EXPECT_TRUE(holds<VyrDevToolsPage>("devTools"));
    EXPECT_TRUE(holds<VyrRawUserInfoPage>("rawUserInfoPage"));
    EXPECT_TRUE(holds<VyrAllPages>("all"));
    EXPECT_TRUE(holds<MaxTestPage>("maxTest"));
    EXPECT_FALSE(AbstractScene::getHasAbstractSceneByName("languageChecker")) << "nothing opens the checker by id";
    // Nothing here keeps the scenes that were built, so the pool is drained to let go of them
    // before the test ends.
    engine::AutoreleasePool::shared().drain();
}

TEST(SettingsWiring, TheBattleGetsItsPrivacyCloudAndRatePopups) {
    LibraryStartup::wireLayers();
    const PlanetEngine::Peers& peers = PlanetEngine::peers();
    // The three factories are checked before they are called, and a missing one ends the test
    // here.
    ASSERT_TRUE(peers.createPrivacyPopup && peers.createCloudSavePopup && peers.createRatePopup);
    // Set to 1 so that it differs from the 3 passed to the factory; reading 1 again afterwards
    // shows that the step was not left behind.
    VyrPrivacyPopup::START_FRAME = 1;
    engine::RefPtr<engine::Node> privacy(peers.createPrivacyPopup(3));
    ASSERT_NE(dynamic_cast<VyrPrivacyPopup*>(privacy.get()), nullptr);
    EXPECT_EQ(VyrPrivacyPopup::START_FRAME, 1) << "the popup took its step and set it back";
    engine::RefPtr<engine::Node> cloud(peers.createCloudSavePopup());
    EXPECT_NE(dynamic_cast<VyrCloudSavePopup*>(cloud.get()), nullptr);
    // The temporary RefPtr lives until the end of the whole statement, so the cast looks at a
    // popup that still exists.
    EXPECT_NE(dynamic_cast<VyrRatePopup*>(engine::RefPtr<engine::Node>(peers.createRatePopup()).get()), nullptr);
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
