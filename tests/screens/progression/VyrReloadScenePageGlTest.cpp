/*
 * Steps the reload page frame by frame against the built package and sees which scene it ends up
 * opening. Stub builders bound in the page registry count their calls, so shop, battle and boot
 * can be told apart, and the page's pending-replacement flag shows whether a change of scene is
 * under way. The last known page and READY are static, so they are put back both before and after
 * each test, while the registry is emptied afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/render/TextureCache.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/LanguageManager.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "state/KUserManager.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/foundation/FileTestSupport.h"

#ifdef SOLVANE_PACKAGE_DIR

namespace {

int g_shops = 0, g_battles = 0, g_boots = 0;
// The comma operator counts the call first and then yields an empty scene. The registry is given
// plain functions, which capture nothing, so the counts have to be globals.
engine::Scene* shopScene() { return ++g_shops, engine::Scene::create(); }
engine::Scene* battleScene() { return ++g_battles, engine::Scene::create(); }
engine::Scene* bootScene() { return ++g_boots, engine::Scene::create(); }

class VyrReloadScenePageGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameFiles::install();
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        VyrReloadScenePage::resetForTesting();
        KUserManager::READY = false;
        g_shops = g_battles = g_boots = 0;
    }
    void TearDown() override {
        page_.reset();
        PageRegistry::unbindAll();
        VyrReloadScenePage::resetForTesting();
        KUserManager::READY = false;
        LanguageManager::destroyForTesting();
        engine::TextureCache::shared().removeAll();
        engine::Files::setShared(nullptr);
        SceneFixture::TearDown();
    }
    void start() {
        page_ = VyrReloadScenePage::create();
        scene()->addChild(page_.get());
    }
    // Stops at the page's own frame count, not at a number of steps. The guard of 200 ends the
    // loop if that count stalls, so the test fails on its next check instead of hanging.
    void runTo(int frame) {
        for (int guard = 0; guard < 200 && page_->getReloadFrames() < frame; ++guard) frames(1);
    }

    FreshFolders folders_;
    engine::RefPtr<VyrReloadScenePage> page_;
};

TEST_F(VyrReloadScenePageGl, OnlyRegisteredPagesOtherThanItselfAreRecorded) {
    struct Case {
        const char* id;
        const char* after;
    };
    // The order of the cases matters, as each starts from the page the one before it left. "start"
    // survives five refused ids, "Shop" among them because case counts; "shop" then replaces it
    // and itself survives a popup.
    for (Case c : {Case{"ratePopup", "start"}, Case{"reloadScene", "start"}, Case{"unknown", "start"},
                   Case{"Shop", "start"}, Case{"questsPopup", "start"}, Case{"shop", "shop"},
                   Case{"lowStorageSpacePopup", "shop"}, Case{"crates", "crates"}}) {
        VyrReloadScenePage::setLastKnownLocation(c.id);
        EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, c.after) << c.id;
    }
    // With nothing recorded, a refused id does not leave the record empty: it becomes "engine".
    VyrReloadScenePage::LAST_KNOWN_PAGE.clear();
    VyrReloadScenePage::setLastKnownLocation("ratePopup");
    EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, "engine");
}

TEST_F(VyrReloadScenePageGl, AfterOneSecondTheLastKnownPageOpensAgain) {
    // The builder is bound under the class name, while the location is recorded under the page id
    // "shop"; the page has to get from one to the other.
    PageRegistry::bindClass("VyrShopPage", &shopScene);
    VyrReloadScenePage::setLastKnownLocation("shop");
    start();
    runTo(5);
    ASSERT_NE(page_->getLoadingClip(), nullptr);
    EXPECT_FALSE(page_->getLoadingClip()->getChildByName("back_btn")->isVisible());
    EXPECT_EQ(page_->getLoadingClip()->getStringForText("title_txt"), "LOADING...");
    // One splash picture at a time, and it changes while the spinner turns.
    std::set<int> seen;
    // From frame 5 these 53 steps lead to frame 58, just short of the reload at 60, so no shop may
    // have been built yet.
    for (int frame = 6; frame < 59; ++frame) {
        frames(1);
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            if (page_->getLoadingClip()->getChildByName("splat" + std::to_string(i + 1))->isVisible()) {
                seen.insert(i);
                ++count;
            }
        }
        EXPECT_EQ(count, 1);
    }
    EXPECT_GE(seen.size(), 2u);
    EXPECT_NE(page_->getLoadingClip()->getChildByName("spin")->rotation(), 0.0f);
    EXPECT_EQ(g_shops, 0);
    runTo(60);
    EXPECT_EQ(g_shops, 1);
    EXPECT_TRUE(page_->isReplacementPending());
}

TEST_F(VyrReloadScenePageGl, APageThatCannotBeBuiltFallsBackToTheBattleOrTheBootAndNeverToNothing) {
    struct Case {
        bool ready;
        bool battleBound;
        int battles, boots;
        bool replaced;
    };
    // Ready with a battle builder opens the battle; not ready opens the boot even though the
    // battle is bound; ready without a battle builder opens the boot as well.
    for (Case c : {Case{true, true, 1, 0, true}, Case{false, true, 0, 1, true}, Case{true, false, 0, 1, true}}) {
        PageRegistry::unbindAll();
        PageRegistry::bindClass("KIntroPage", &bootScene);
        if (c.battleBound) PageRegistry::bindClass("PlanetEngine", &battleScene);
        KUserManager::READY = c.ready;
        g_battles = g_boots = 0;
        // "start", the value at program start, is no registered page.
        VyrReloadScenePage::resetForTesting();
        // Takes the previous round's page out of the scene, so only the new one is stepped.
        scene()->removeAllChildren();
        start();
        runTo(60);
        EXPECT_EQ(g_battles, c.battles);
        EXPECT_EQ(g_boots, c.boots);
        EXPECT_EQ(page_->isReplacementPending(), c.replaced);
    }
    // With no builder bound at all the page stays where it is: three more frames leave its count
    // at 60 and no replacement pending.
    PageRegistry::unbindAll();
    scene()->removeAllChildren();
    start();
    runTo(60);
    frames(3);
    EXPECT_FALSE(page_->isReplacementPending());
    EXPECT_EQ(page_->getReloadFrames(), 60);
}

}  // namespace

#endif
