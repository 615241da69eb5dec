// The start-up wiring of the progression screens: the registry builds the real pages for their
// ids, and the HUD reaches them through the peers the wiring fills.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "battle/VyrHud.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrAbilityUpgradePage.h"
#include "screens/progression/VyrEventEndPopup.h"
#include "screens/progression/VyrEventStartPopup.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrPowerGalleryInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"
#include "screens/progression/VyrPrestigeInfoPopup.h"
#include "screens/progression/VyrPrestigeInfoPopup2.h"
#include "screens/progression/VyrPrestigePage.h"
#include "screens/progression/VyrShieldPage.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "shell/LibraryStartup.h"

namespace {

// Checks that the start-up wiring leads to the real progression classes, both by page id through
// the registry and through the HUD's peers. Each test calls wireLayers, sets the static fields
// some pages read, builds the objects and checks their type with dynamic_cast. Nothing is run or
// drawn, and the autorelease pool is drained at the end.
template <class T>
bool buildsPage(const std::string& id) {
    // An id that yields no scene counts as a plain failure, so the caller's EXPECT names the page
    // and the remaining ids are still tried.
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(id);
    if (!scene) return false;
    for (const auto& child : scene->children()) {
        // The page may stand at any place among the scene's direct children, and a class derived
        // from T passes too.
        if (dynamic_cast<T*>(child.get())) return true;
    }
    return false;
}

TEST(ProgressionWiring, TheRegistryOpensTheProgressionScreensByTheirIds) {
    LibraryStartup::wireLayers();
    EXPECT_TRUE(buildsPage<VyrPowerGalleryPage>("powerGallery"));
    EXPECT_TRUE(buildsPage<VyrPowerGalleryUpgradePopup>("powerGalleryUpgradePopup"));
    EXPECT_TRUE(buildsPage<VyrPowerGalleryInfoPopup>("powerGalleryInfoPopup"));
    EXPECT_TRUE(buildsPage<VyrPrestigeInfoPopup>("prestigeInfoPopup"));
    EXPECT_TRUE(buildsPage<VyrPrestigeInfoPopup2>("prestigeInfoPopup2"));
    EXPECT_TRUE(buildsPage<VyrShieldPage>("shield"));
    EXPECT_TRUE(buildsPage<VyrEventStartPopup>("eventStartPopup"));
    EXPECT_TRUE(buildsPage<VyrEventEndPopup>("eventEndPopup"));
    // The popup's kind comes from PAGE as well as from the id, so both name the same one.
    VyrInfoPopup::PAGE = "recyclingInfoPopup";
    EXPECT_TRUE(buildsPage<VyrInfoPopup>("recyclingInfoPopup"));
    VyrAbilityUpgradePage::NEXT_PAGE = "powerGallery";
    // The upgrade page needs an ability and a page to go on to before it is built.
    VyrAbilityUpgradePage::ABILITY = 101;
    EXPECT_TRUE(buildsPage<VyrAbilityUpgradePage>("abilityUpgradePage"));
    // The scenes are never handed to the Director, so draining releases what was autoreleased here
    // before the next test.
    engine::AutoreleasePool::shared().drain();
}

TEST(ProgressionWiring, TheHudOpensTheInformationPreRunAndEventPopupsItIsGiven) {
    // Starts from empty peers, so whatever is found below was filled by this wireLayers call and
    // not left by an earlier test.
    VyrHud::setPeers(VyrHud::Peers());
    LibraryStartup::wireLayers();
    const VyrHud::Peers& peers = VyrHud::peers();
    // Fatal, because the peers are called right after and an empty one must not be.
    ASSERT_TRUE(peers.createInfoPopup && peers.createPreRunPopup && peers.createEventStartPopup &&
                peers.createEventEndPopup);
    VyrInfoPopup::PAGE = "sunmereInfoPopup";
    // The cast fails for a null result and for a popup of another class alike.
    EXPECT_NE(dynamic_cast<VyrInfoPopup*>(peers.createInfoPopup()), nullptr);
    EXPECT_NE(dynamic_cast<VyrPreRunPopup*>(peers.createPreRunPopup()), nullptr);
    EXPECT_NE(dynamic_cast<VyrEventStartPopup*>(peers.createEventStartPopup()), nullptr);
    EXPECT_NE(dynamic_cast<VyrEventEndPopup*>(peers.createEventEndPopup()), nullptr);
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
