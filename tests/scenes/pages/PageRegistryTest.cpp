/*
 * Checks the fixed table that ties page ids to page classes, and the factories bound to those
 * classes at run time. Lookups of ids and class names need the table alone, while building a page
 * also needs a factory bound under its class name. Bindings are static and shared between tests,
 * so the fixture clears them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageId.h"
#include "scenes/pages/PageRegistry.h"

namespace {

// Declared ids that the table leaves out: 67 declared less these 15 gives the 52 names expected
// below.
const std::set<std::string> kUnregistered = {
    "start",          "shop_btn",    "addCrateFullPopup", "questsPopup", "pleaseWaitPopup",
    "buyWithIAPPopup", "codeRedemption", "addGladionPopup", "recycle_btn", "powers_btn",
    "settings_btn",   "island_btn",  "crates_btn",        "shield_btn",  "languageChecker"};

class PageRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { PageRegistry::unbindAll(); }
    void TearDown() override {
        // A bound lambda may hold a reference to a local of the finished test, as the counting
        // factory below does, so no binding may outlive it.
        PageRegistry::unbindAll();
        engine::AutoreleasePool::shared().drain();
    }
};

TEST_F(PageRegistryTest, DeclaresSixtySevenDistinctIds) {
    const auto& ids = PageIdNS::all();
    EXPECT_EQ(ids.size(), 67u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 67u);
    EXPECT_EQ(ids.front(), "unknown");
    EXPECT_EQ(ids.back(), "rawUserInfoPage");
}

TEST_F(PageRegistryTest, RegistersEveryIdButTheFifteenOpenedDirectly) {
    for (const auto& id : PageIdNS::all()) {
        // Nothing is bound at this point, so a true answer means the id is in the table, not that
        // its page can be built.
        EXPECT_EQ(AbstractScene::getHasAbstractSceneByName(id), kUnregistered.count(id) == 0) << id;
    }
}

TEST_F(PageRegistryTest, NamesAreFiftyTwoIdsInByteOrder) {
    const auto names = AbstractScene::getAbstractSceneNames();
    ASSERT_EQ(names.size(), 52u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Byte order puts capitals before lower case, so "PrivacyPopup" precedes "abilityUpgradePage".
    EXPECT_EQ(names[0], "CloudSavePopup");
    EXPECT_EQ(names[1], "InternetNoticePopup");
    EXPECT_EQ(names[2], "PrivacyPopup");
    EXPECT_EQ(names[3], "abilityUpgradePage");
}

TEST_F(PageRegistryTest, FortyNineClassesServeTheFiftyTwoIds) {
    // Three ids share VyrInfoPopup and two share another class, so 52 - 2 - 1 = 49.
    EXPECT_EQ(PageRegistry::classNames().size(), 49u);
    EXPECT_EQ(PageRegistry::classNameFor("unknown"), PageRegistry::classNameFor("reloadScene"));
    EXPECT_EQ(PageRegistry::classNameFor("sunmereInfoPopup"), "VyrInfoPopup");
    EXPECT_EQ(PageRegistry::classNameFor("recyclingInfoPopup"), "VyrInfoPopup");
    EXPECT_EQ(PageRegistry::classNameFor("prestigeFightInfoPopup"), "VyrInfoPopup");
    EXPECT_EQ(PageRegistry::classNameFor("start"), "");
}

class PageIdsThatBuildNothing : public PageRegistryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PageIdsThatBuildNothing, AnswerNull) {
    // A bound class rules out an empty registry as the reason for null.
    PageRegistry::bindClass("VyrShopPage", [] { return engine::Scene::create(); });
    EXPECT_EQ(AbstractScene::createAbstractSceneByName(GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ids, PageIdsThatBuildNothing,
                         ::testing::Values("start", "shield_btn", "Shop", "", "shop ", "engine"));

TEST_F(PageRegistryTest, IdsOfOneClassShareItsFactory) {
    int built = 0;
    // The factory runs once per build; the three ids do not reuse a scene.
    ASSERT_TRUE(PageRegistry::bindClass("VyrInfoPopup", [&built] {
        ++built;
        return engine::Scene::create();
    }));
    EXPECT_NE(AbstractScene::createAbstractSceneByName("sunmereInfoPopup"), nullptr);
    EXPECT_NE(AbstractScene::createAbstractSceneByName("recyclingInfoPopup"), nullptr);
    EXPECT_NE(AbstractScene::createAbstractSceneByName("prestigeFightInfoPopup"), nullptr);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(AbstractScene::createAbstractSceneByName("shop"), nullptr);
}

TEST_F(PageRegistryTest, RefusesClassesOutsideTheTableAndEmptyFactories) {
    EXPECT_FALSE(PageRegistry::bindClass("VyrQuestsPopup", [] { return engine::Scene::create(); }));
    EXPECT_FALSE(PageRegistry::bindClass("VyrShopPage", PageRegistry::Factory()));
    // A refused empty factory leaves no binding behind.
    EXPECT_EQ(AbstractScene::createAbstractSceneByName("shop"), nullptr);
    EXPECT_FALSE(AbstractScene::getHasAbstractSceneByName("questsPopup"));
}

}  // namespace
