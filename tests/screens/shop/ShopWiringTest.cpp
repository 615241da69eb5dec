// The start-up wiring of the shop and reward screens: their page ids build the real screens,
// and the battle's and HUD's hooks reach them.
#include <gtest/gtest.h>

#include <string>

#include "battle/PlanetEngine.h"
#include "battle/VyrPopupManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "screens/shop/VyrInternetNoticePopup.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "screens/shop/VyrStarterPackPopup.h"
#include "screens/shop/VyrTimeSkipEarningsPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "shell/LibraryStartup.h"
#include "state/VyrUserManager.h"

namespace {

// Builds the scene registered under the id and looks for a T among that scene's direct children
// only, so a T nested deeper would not count. An id that yields no scene answers false, and so
// does one whose page is of another class.
template <class T>
bool registryBuilds(const std::string& id) {
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(id);
    if (!scene) return false;
    for (const auto& child : scene->children()) {
        if (dynamic_cast<T*>(child.get())) return true;
    }
    return false;
}

TEST(ShopWiring, ThePageIdsAndHooksReachTheShopScreens) {
    // Wiring comes first, since every check below reads the registry or the hooks that start-up is
    // expected to fill.
    LibraryStartup::wireLayers();
    EXPECT_TRUE(PageRegistry::has("shop"));
    EXPECT_EQ(PageRegistry::classNameFor("shop"), "VyrShopPage");
    EXPECT_EQ(PageRegistry::classNameFor("watchVideo"), "VyrWatchVideoPage");
    EXPECT_EQ(PageRegistry::classNameFor("InternetNoticePopup"), "VyrInternetNoticePopup");
    // Without the packaged layouts the screens still build (and show nothing).
    EXPECT_TRUE(registryBuilds<VyrStarterPackPopup>("starterPackPopup"));
    EXPECT_TRUE(registryBuilds<VyrCarbonBankPopup>("carbonBankPopup"));
    EXPECT_TRUE(registryBuilds<VyrIdleEarningsPopup>("idleEarningsPopup"));
    EXPECT_TRUE(registryBuilds<VyrTimeSkipEarningsPopup>("timeSkipEarningsPopup"));
    EXPECT_TRUE(registryBuilds<VyrSkipQuestPopup>("skipQuestPopup"));
    EXPECT_TRUE(registryBuilds<VyrInternetNoticePopup>("InternetNoticePopup"));

    // These hooks are only tested for being set; none of them is called here.
    const PlanetEngine::Peers& battle = PlanetEngine::peers();
    EXPECT_TRUE(battle.createIdleEarningsPopup && battle.createInternetNoticePopup && battle.createStarterPackPopup);

    // The assertion stops the test before the call below, because calling an empty hook would end
    // in an exception or a crash.
    ASSERT_TRUE(VyrUserManager::getLinks().shopPurchaseComplete);
    // Cleared first, so that a true afterwards can only come from the hook. The flag is static and
    // outlives the test, hence the second reset further down.
    VyrShopPage::SHOP_PURCHASE_COMPLETE = false;
    VyrUserManager::getLinks().shopPurchaseComplete();
    EXPECT_TRUE(VyrShopPage::SHOP_PURCHASE_COMPLETE);
    VyrShopPage::SHOP_PURCHASE_COMPLETE = false;
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
