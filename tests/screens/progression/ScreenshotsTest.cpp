// Pictures of the first screens a new player meets, drawn headless and checked by pixel probes.
// With SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/ImageButton.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/progression/VyrTutorial.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class ScreenshotsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<VyrDialoguePage>);
        PageRegistry::bindClass("VyrIntroductionPage", &createAbstractScene<VyrIntroductionPage>);
        PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        VyrDialoguePage::DIALOGUE.clear();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // The pixel under a node's centre (its world position for a centred node).
};

TEST_F(ScreenshotsGl, TheIntroductionsFirstPanel) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("introductionPage"));
    steps(70);
    savePicture("introduction_panel1");
    AbstractScene* page = runningPage();
    ASSERT_NE(page, nullptr);
    const gltest::Rgba panel = under(page->getChildByName("panel1"));
    const gltest::Rgba backdrop = pixel(20, 640);
    EXPECT_NE(brightness(panel), brightness(backdrop)) << panel << " on " << backdrop;
    EXPECT_GT(brightness(panel), 60) << "the first panel is drawn";
}

TEST_F(ScreenshotsGl, ATutorialHoleOverTheBattle) {
    // A bright stand-in for the battle under the overlay.
    engine::Scene* scene = runWith(engine::ColorLayer::create(engine::Color4B(240, 240, 240, 255), 720, 1280));
    VyrTutorial::TYPE = 102;
    engine::RefPtr<VyrTutorial> tutorial(VyrTutorial::create());
    ASSERT_NE(tutorial.get(), nullptr);
    scene->addChild(tutorial.get());
    steps(20);
    savePicture("tutorial_hole");
    const gltest::Rgba inHole = under(tutorial->getFocusRoot());
    const engine::Point focus = tutorial->getFocusRoot()->nodeToWorld(engine::Point());
    const gltest::Rgba dimmed = pixel(static_cast<int>(focus.x) - 300 < 0 ? 700 : static_cast<int>(focus.x) - 300,
                                      static_cast<int>(focus.y) - 300);
    EXPECT_GT(brightness(inHole), 600) << "the hole is clear: " << inHole;
    EXPECT_LT(brightness(dimmed), brightness(inHole) - 60) << "the field around it is dimmed: " << dimmed;
}

TEST_F(ScreenshotsGl, TheAnnouncementWithItsSkipButton) {
    VyrDialoguePage::DIALOGUE = "VyrMurkhulAnnouncement";
    VyrDialoguePage::NEXT_PAGE = "pop";
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("dialogue"));
    steps(60);
    savePicture("announcement");
    auto* page = dynamic_cast<VyrDialoguePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSkipButton(), nullptr);
    EXPECT_EQ(page->getSkipEnabled(), 1);
    const gltest::Rgba skip = under(page->getSkipButton());
    const gltest::Rgba beside = under(page->getSkipButton(), engine::Point(-120, 0));
    EXPECT_NE(brightness(skip), brightness(beside)) << "the skip button is drawn: " << skip << " beside " << beside;
}

TEST_F(ScreenshotsGl, TheNewHeroPopup) {
    engine::RefPtr<VyrAddGladionPopup> popup(VyrAddGladionPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_gladion_popup");
    const gltest::Rgba panel = under(popup->getChildByName("panel_bg"), engine::Point(0, -200));
    const gltest::Rgba outside = pixel(5, 5);
    EXPECT_GT(brightness(panel), brightness(outside) + 30) << panel << " over " << outside;
}

TEST_F(ScreenshotsGl, TheLoadingScreen) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("reloadScene"));
    steps(20);
    savePicture("loading");
    auto* page = dynamic_cast<VyrReloadScenePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getLoadingClip(), nullptr);
    const int shown = VyrReloadScenePage::getLastSplat();
    ASSERT_GE(shown, 0);
    engine::Node* splat = page->getLoadingClip()->getChildByName("splat" + std::to_string(shown + 1));
    const gltest::Rgba centre = under(splat, engine::Point(0, 120));
    EXPECT_GT(brightness(centre), 120) << "a splash shows: " << centre;
    EXPECT_FALSE(page->getLoadingClip()->getChildByName("unableToConnect")->isVisible());
}

}  // namespace
