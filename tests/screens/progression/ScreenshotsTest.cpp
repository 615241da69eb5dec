// Pictures of the first screens a new player meets, drawn headless and checked by pixel probes.
// With SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/ImageButton.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/kit/KGraphicsKit.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/progression/VyrTutorial.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Plays the opening, announcement, tutorial, new hero and loading screens headless and judges them
// by the brightness of chosen pixels. The fixture binds the page classes by name, so tests can
// open them through the registry by id, while the tutorial and the hero popup are created
// directly. Static fields choose a page's content and must be set before it is built. The probes
// mostly compare a drawn part with a spot beside it, so they depend on the step counts that let
// each animation reach its place.
class ScreenshotsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        // The registry finds a page's factory by class name, so these bindings must stand before a
        // test asks for a scene by id.
        PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<VyrDialoguePage>);
        PageRegistry::bindClass("VyrIntroductionPage", &createAbstractScene<VyrIntroductionPage>);
        PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        // Runs after each test although only the silhouette test installs the kit, so a failed
        // assertion there cannot leave it in place.
        KGraphicsKit::uninstall();
        VyrDialoguePage::DIALOGUE.clear();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // The villain fight's announcement, played for that many frames.
    static VyrDialoguePage* playVillainAnnouncement(int frames) {
        // The scene is built from these fields, so they are set first. The result is null if
        // another kind of page is running, which callers check before using it.
        VyrDialoguePage::DIALOGUE = "VyrMurkhulAnnouncement";
        VyrDialoguePage::NEXT_PAGE = "pop";
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("dialogue"));
        steps(frames);
        return dynamic_cast<VyrDialoguePage*>(runningPage());
    }
};

TEST_F(ScreenshotsGl, TheIntroductionsFirstPanel) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("introductionPage"));
    steps(70);
    savePicture("introduction_panel1");
    AbstractScene* page = runningPage();
    ASSERT_NE(page, nullptr);
    const gltest::Rgba panel = under(page->getChildByName("panel1"));
    const gltest::Rgba backdrop = pixel(20, 640);
    // The panel must differ from the backdrop and also pass a fixed floor, so a dark panel on a
    // bright backdrop does not count as drawn.
    EXPECT_NE(brightness(panel), brightness(backdrop)) << panel << " on " << backdrop;
    EXPECT_GT(brightness(panel), 60) << "the first panel is drawn";
}

TEST_F(ScreenshotsGl, ATutorialHoleOverTheBattle) {
    // A bright stand-in for the battle under the overlay.
    engine::Scene* scene = runWith(engine::ColorLayer::create(engine::Color4B(240, 240, 240, 255), 720, 1280));
    // TYPE picks the tutorial and is read from the class, so it is set before create().
    VyrTutorial::TYPE = 102;
    engine::RefPtr<VyrTutorial> tutorial(VyrTutorial::create());
    ASSERT_NE(tutorial.get(), nullptr);
    // Added after the bright layer, so the overlay is drawn on top of it.
    scene->addChild(tutorial.get());
    steps(20);
    savePicture("tutorial_hole");
    const gltest::Rgba inHole = under(tutorial->getFocusRoot());
    const engine::Point focus = tutorial->getFocusRoot()->nodeToWorld(engine::Point());
    // The dimmed probe lies 300 left of and 300 below the focus. If that would leave the window on
    // the left, x becomes 700: a focus at x 200 gives -100 and so 700, while one at 360 gives 60.
    const gltest::Rgba dimmed = pixel(static_cast<int>(focus.x) - 300 < 0 ? 700 : static_cast<int>(focus.x) - 300,
                                      static_cast<int>(focus.y) - 300);
    EXPECT_GT(brightness(inHole), 600) << "the hole is clear: " << inHole;
    // The hole is compared with its surroundings, so an overlay that dims nothing fails even
    // though the hole itself is bright.
    EXPECT_LT(brightness(dimmed), brightness(inHole) - 60) << "the field around it is dimmed: " << dimmed;
}

TEST_F(ScreenshotsGl, TheAnnouncementWithItsSkipButton) {
    VyrDialoguePage* page = playVillainAnnouncement(60);
    savePicture("announcement");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSkipButton(), nullptr);
    EXPECT_EQ(page->getSkipEnabled(), 1);
    const gltest::Rgba skip = under(page->getSkipButton());
    // A point 120 to the left of the button, to show what the button is drawn against.
    const gltest::Rgba beside = under(page->getSkipButton(), engine::Point(-120, 0));
    EXPECT_NE(brightness(skip), brightness(beside)) << "the skip button is drawn: " << skip << " beside " << beside;
}

TEST_F(ScreenshotsGl, TheSummonedVillainIsASilhouetteInTheGate) {
    // The game's layout wrappers, which hand their timeline opacity on to the picture.
    KGraphicsKit::install();
    VyrDialoguePage* page = playVillainAnnouncement(130);
    savePicture("villain_silhouette");
    ASSERT_NE(page, nullptr);
    // The probes below are tied to this one held frame; at another label they would measure a
    // different picture.
    ASSERT_EQ(page->currentFrameLabel(), "stop_panel1") << "held at the first panel";
    ASSERT_NE(page->getVillainPicture(), nullptr);
    ASSERT_FALSE(page->getVillainPicture()->children().empty());
    engine::Node* picture = page->getVillainPicture()->children().front().get();
    const engine::Size size = picture->contentSize();
    // Takes fractions of the picture's size from its lower left corner, so (0.5, 0.5) is its
    // centre at whatever scale the page gives it.
    auto at = [&](float fx, float fy) {
        const engine::Point p = picture->nodeToWorld(engine::Point(fx * size.width, fy * size.height));
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The black picture's square never shows as one: just inside its edges lies the gate.
    for (float f : {0.04f, 0.25f, 0.5f, 0.75f, 0.96f}) {
        // Each fraction is tried on all four sides, 4% in from the edge, which makes 20 probes.
        // For 0.25 they are (0.25, 0.04), (0.25, 0.96), (0.04, 0.25) and (0.96, 0.25).
        for (const auto& edge : {std::make_pair(f, 0.04f), std::make_pair(f, 0.96f), std::make_pair(0.04f, f),
                                 std::make_pair(0.96f, f)}) {
            const gltest::Rgba c = at(edge.first, edge.second);
            EXPECT_GT(brightness(c), 60) << "the square's edge is covered at " << edge.first << "," << edge.second << ": " << c;
        }
    }
    // The figure is dark, the portal beside it bright.
    const gltest::Rgba body = at(0.5f, 0.5f);
    const gltest::Rgba portal = at(0.2f, 0.5f);
    EXPECT_LT(brightness(body), 40) << body;
    // A body reading 30 needs a portal above 280, so a merely grey surround fails.
    EXPECT_GT(brightness(portal), brightness(body) + 250) << portal << " beside " << body;
    // The dark figure is the villain's picture seen through the gate: without it, light shows there.
    picture->setVisible(false);
    // Hiding the node changes nothing on screen until a frame is drawn, so one step comes before
    // the pixel is read again.
    steps(1);
    const gltest::Rgba behind = at(0.5f, 0.5f);
    EXPECT_GT(brightness(behind), brightness(body) + 150) << behind;
}

TEST_F(ScreenshotsGl, TheNewHeroPopup) {
    engine::RefPtr<VyrAddGladionPopup> popup(VyrAddGladionPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_gladion_popup");
    // Probes 200 below the panel's usual point and compares it with the window's corner, outside
    // the popup.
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
    // The page picks one splash and keeps its index in a static getter, so the test asks which one
    // to probe.
    const int shown = VyrReloadScenePage::getLastSplat();
    ASSERT_GE(shown, 0);
    // The index counts from 0 but the nodes from 1, so index 0 is "splat1". A negative index would
    // name no splash, hence the check before.
    engine::Node* splat = page->getLoadingClip()->getChildByName("splat" + std::to_string(shown + 1));
    const gltest::Rgba centre = under(splat, engine::Point(0, 120));
    EXPECT_GT(brightness(centre), 120) << "a splash shows: " << centre;
    // The connection message shares the clip with the splashes and must stay hidden while loading
    // is normal.
    EXPECT_FALSE(page->getLoadingClip()->getChildByName("unableToConnect")->isVisible());
}

}  // namespace
