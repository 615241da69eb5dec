// The start-up wiring of the screens: the registry builds the real story, announcement and
// reload pages, and every page the game goes to is recorded with the reload page.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/shop/ScreenBattleLink.h"
#include "shell/LibraryStartup.h"

namespace {

template <class T>
bool buildsPage(const std::string& id) {
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(id);
    if (!scene || scene->children().empty()) return false;
    return dynamic_cast<T*>(scene->children()[0].get()) != nullptr;
}

TEST(ScreenWiring, TheRegistryOpensTheRealStoryAnnouncementAndReloadPages) {
    LibraryStartup::wireLayers();
    EXPECT_TRUE(buildsPage<VyrDialoguePage>("dialogue"));
    EXPECT_TRUE(buildsPage<VyrIntroductionPage>("introductionPage"));
    EXPECT_TRUE(buildsPage<VyrReloadScenePage>("reloadScene"));
    EXPECT_TRUE(buildsPage<VyrReloadScenePage>("unknown"));
    // The page base records through the reload page, which keeps only pages it can reopen.
    VyrReloadScenePage::resetForTesting();
    ASSERT_TRUE(AbstractScene::peers().setLastKnownLocation);
    AbstractScene::peers().setLastKnownLocation("dialogue");
    EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, "dialogue");
    AbstractScene::peers().setLastKnownLocation("reloadScene");
    EXPECT_EQ(AbstractScene::peers().lastKnownPage(), "dialogue");
    EXPECT_FALSE(ScreenBattleLink::battleExists()) << "no battle yet";
    // The screens' tutorials hand over to the battle; without one, each of these does nothing.
    const ScreenBattleLink::Hooks& hooks = ScreenBattleLink::hooks();
    for (const auto* hook : {&hooks.showIdleEarnings, &hooks.cleanupEnemy, &hooks.resetDidLoseFocus,
                             &hooks.hudCratesAction, &hooks.hudRecycleAction}) {
        ASSERT_TRUE(*hook);
        (*hook)();
    }
    // Every way the tutorials reach into the battle is wired, the boss buttons they press included.
    EXPECT_TRUE(hooks.hud && hooks.backgroundLayer && hooks.bossButtonClip && hooks.prestigeButtonClip);
    EXPECT_TRUE(hooks.updateButtons && hooks.updateStateWaiting && hooks.onSolvaneEnd && hooks.keepBattleSharp);
    EXPECT_TRUE(hooks.onPopupClosed && hooks.displayPopup && hooks.fakeTouch && hooks.takeSolvaneReply);
    EXPECT_EQ(ScreenBattleLink::bossButtonClip(), nullptr) << "no battle yet";
    VyrReloadScenePage::resetForTesting();
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
