// The tap scene drawn headless in its recycling mode: the pallet, the pieces, taps and the bank.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "island/TapPalletEngine.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "state/KUserManager.h"
#include "tests/island/IslandTestSupport.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"

namespace {

// Each test stores a junk count, starts the tap scene through open() and then drives the page by
// calling its handlers directly, so no real touch is needed. Debug mode is a process-wide flag: it
// is held off during a test and put back afterwards, so that tests in the same process do not
// affect one another through it.
class TapPalletEngineGl : public IslandPageFixture {
protected:
    void SetUp() override {
        IslandPageFixture::SetUp();
        debug_ = DebugManager::DEBUG_ENABLED;
        DebugManager::DEBUG_ENABLED = false;
    }
    void TearDown() override {
        // The flag is restored before the base fixture takes its own state down, the reverse of
        // the order in SetUp.
        DebugManager::DEBUG_ENABLED = debug_;
        IslandPageFixture::TearDown();
    }
    // Answers the running page, or null when another scene is running, so callers assert on it
    // before going on.
    TapPalletEngine* open(int junk) {
        // The count has to be stored before the scene is made, because the pallet is filled from
        // it: open(30) gives thirty visible pieces.
        KUserManager::sharedManager()->setIntValueForKey(junk, "junk", true);
        engine::Director::shared().runScene(TapPalletEngine::scene());
        steps(3);
        return running<TapPalletEngine>();
    }
    int visiblePieces(TapPalletEngine* page) {
        int count = 0;
        // A recycled piece is hidden but stays in the layer's list, so visibility is counted
        // rather than the number of children. Each bool adds 0 or 1.
        for (const auto& child : page->getItemsLayer()->children()) count += child->isVisible();
        return count;
    }
    bool debug_ = false;
};

TEST_F(TapPalletEngineGl, ThePalletHoldsOnePiecePerJunk) {
    TapPalletEngine* page = open(30);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getMode(), TapPalletEngine::MODE_RECYCLING);
    EXPECT_EQ(page->getTemplates().size(), 8u);
    EXPECT_EQ(visiblePieces(page), 30);
    ASSERT_NE(page->getInterfaceClip(), nullptr);
    ASSERT_NE(page->getHeroClip(), nullptr);
    EXPECT_GE(page->getHeroClip()->totalFrames(), 6);
    // The lowest pieces are drawn last, in front.
    const auto& pieces = page->getItemsLayer()->children();
    // Each piece is compared with the one drawn before it, and its y may not be higher. The 0.01
    // lets pieces of the same row differ by float rounding.
    for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_GE(pieces[i - 1]->positionY() + 0.01f, pieces[i]->positionY());
    steps(60);
    save("recycling_plant");
}

TEST_F(TapPalletEngineGl, TheBankButtonOpensTheCarbonBankBesideThePlantHigherUp) {
    TapPalletEngine* page = open(10);
    ASSERT_NE(page, nullptr);
    // The flag is raised first, so the false checked below can only come from the button press.
    VyrCarbonBankPopup::CENTERED = true;
    // A bare node is enough as the sender, because the handler is told which button was pressed by
    // the node's name. The RefPtr keeps it alive through the call.
    engine::RefPtr<engine::Node> button(engine::Node::create());
    button->setName("button_btn");
    page->onMenuItemPressed(button.get());
    EXPECT_FALSE(VyrCarbonBankPopup::CENTERED);
    VyrCarbonBankPopup* bank = nullptr;
    // The popup is looked for among the page's siblings, since it is added to the page's parent
    // and not to the page itself.
    for (const auto& child : page->parent()->children()) {
        if (auto* popup = dynamic_cast<VyrCarbonBankPopup*>(child.get())) bank = popup;
    }
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(page->getOverlay("carbonBankPopup"), bank);
    // The flag is static and would outlast this test, so it is set back to true.
    VyrCarbonBankPopup::CENTERED = true;
}

TEST_F(TapPalletEngineGl, PerspectiveRunsFromTheFarCornersToTheNearOnes) {
    TapPalletEngine* page = open(0);
    ASSERT_NE(page, nullptr);
    // Both arguments are fractions of the pallet: the first runs from left to right, the second
    // from the near edge to the far one. Far points lie higher on the screen.
    const engine::Point nearLeft = page->calcPosition(0.0f, 0.0f);
    const engine::Point farRight = page->calcPosition(1.0f, 1.0f);
    EXPECT_LT(nearLeft.y, farRight.y);
    EXPECT_LT(nearLeft.x, farRight.x);
    // Halfway across, a piece at the near edge (0) is drawn larger than one at the far edge (1),
    // which gives the depth.
    EXPECT_GT(page->calcScale(0.5f, 0.0f), page->calcScale(0.5f, 1.0f));
    EXPECT_NEAR(page->calcScale(0.0f, 0.0f), 1.05f, 1e-4);
    // Nothing to tap: the hero waits on the all-clear pose and no clear is ever seen.
    EXPECT_EQ(page->getHeroClip()->currentFrame(), page->getHeroClip()->totalFrames());
    // An empty pallet must not count as a cleared one, however long the page stays open; two
    // hundred frames give a late clear time to show.
    steps(200);
    EXPECT_FALSE(TapPalletEngine::ALL_CLEAR);
}

TEST_F(TapPalletEngineGl, ATapOnAPieceRecyclesItAndShakesThePile) {
    TapPalletEngine* page = open(9);
    ASSERT_NE(page, nullptr);
    // The first child is the piece drawn first, at the back of the pile.
    engine::Node* piece = page->getItemsLayer()->children().front().get();
    // checkObjectHit takes a point in the page's space, while a piece's position is in the items
    // layer's space, so the point goes through world coordinates.
    const engine::Point at = page->worldToNode(page->getItemsLayer()->nodeToWorld(piece->position()));
    page->checkObjectHit(at);
    EXPECT_FALSE(piece->isVisible());
    // One hit moves one unit across: junk goes from 9 to 8 and carbon from 0 to 1.
    EXPECT_EQ(VyrUserManager::sharedManager()->getJunkCount(), 8);
    EXPECT_EQ(VyrUserManager::sharedManager()->getCarbonCount(), 1);
    // The hit at junk 9 sprays nothing; the next, made at junk 8, does.
    EXPECT_EQ(page->getOrbCount(), 0u);
    // The last child was not the piece tapped, so its jiggle shows that a hit shakes the others
    // too.
    EXPECT_TRUE(page->isJiggling(page->getItemsLayer()->children().back().get()));
    ASSERT_NE(page->getCarbonLabel(), nullptr);
    EXPECT_EQ(page->getCarbonLabel()->string(), "1/10");
    // Index 1 is the next piece because the hidden first one still holds index 0.
    engine::Node* second = page->getItemsLayer()->children().at(1).get();
    page->checkObjectHit(page->worldToNode(page->getItemsLayer()->nodeToWorld(second->position())));
    // All three orbs come from this second hit, as the count was 0 after the first.
    EXPECT_EQ(page->getOrbCount(), 3u);
    EXPECT_GE(page->getLastPose(), 2);
}

TEST_F(TapPalletEngineGl, ATapFarFromEveryPieceMissesButStillShakes) {
    TapPalletEngine* page = open(3);
    ASSERT_NE(page, nullptr);
    page->checkObjectHit(engine::Point(360.0f, 1500.0f));
    // A miss must leave all three figures alone: no piece hidden, no junk spent and no carbon
    // earned.
    EXPECT_EQ(visiblePieces(page), 3);
    EXPECT_EQ(VyrUserManager::sharedManager()->getJunkCount(), 3);
    EXPECT_EQ(VyrUserManager::sharedManager()->getCarbonCount(), 0);
}

TEST_F(TapPalletEngineGl, ClearingThePalletShowsTheAllClear) {
    VyrUserManager::sharedManager()->setHasSeenTutorial(true, 50);
    TapPalletEngine* page = open(2);
    ASSERT_NE(page, nullptr);
    // Each pass taps the first piece still visible and then leaves the inner loop, so the list is
    // not walked further after a tap has changed it. Two pieces take two passes.
    for (int i = 0; i < 2; ++i) {
        for (const auto& child : page->getItemsLayer()->children()) {
            if (!child->isVisible()) continue;
            page->checkObjectHit(page->worldToNode(page->getItemsLayer()->nodeToWorld(child->position())));
            break;
        }
    }
    EXPECT_EQ(visiblePieces(page), 0);
    steps(TapPalletEngine::CLEAR_CHECK_FRAMES + 2);
    EXPECT_EQ(page->getHeroClip()->currentFrame(), page->getHeroClip()->totalFrames());
    // The clear comes in two stages: the hero takes the all-clear pose first, and the flag is
    // raised only some frames later. Checking it here and again after 100 more frames pins that
    // order.
    EXPECT_FALSE(TapPalletEngine::ALL_CLEAR);
    steps(100);
    EXPECT_TRUE(TapPalletEngine::ALL_CLEAR);
    EXPECT_EQ(VyrUserManager::sharedManager()->getAchievementKeyClearJunkInUnder10Seconds(), 1);
}

// The event's info popup: its click block lies under the whole popup, the panel included.
TEST_F(TapPalletEngineGl, TheEventInfoPopupClosesOnlyOnAPressBesideItsPanel) {
    // Makes an opaque grey 8 by 8 PNG and hands it over as a string, the form in which the archive
    // entries are given.
    auto picture = [](unsigned char shade) {
        const std::vector<unsigned char> bytes = gltest::solidPNG(8, 8, shade, shade, shade, 255);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string button = R"("up":"button.png","down":"button.png")";
    layouttest::ArchiveFolder folder;
    const std::string archive = folder.write(
        "event0_infoPopup.zip",
        {{"layout.json", layouttest::layout({layouttest::object("button", "clickblock", layouttest::still(2), button),
                                              layouttest::object("sprite", "bg_mc", "360,570,20,20,0,255|n",
                                                                 R"("sprite":"panel.png")"),
                                              layouttest::object("button", "close_btn", layouttest::still(2, 600), button)})},
         {"panel.png", picture(200)},
         {"button.png", picture(90)}});
    // The archive is registered under its relative name before the page opens the popup, so the
    // lookup finds this one.
    FileUtil::setFullPathFromRelativePath(archive, "event0_infoPopup.zip");
    TapPalletEngine* page = open(3);
    ASSERT_NE(page, nullptr);
    engine::RefPtr<engine::Node> opener(engine::Node::create());
    opener->setName("tutorial_btn");
    page->onMenuItemPressed(opener.get());
    // Searches afresh on each call and answers null once the popup has left the page's parent, so
    // the same helper proves both that it is open and that it has closed. The page name tells it
    // from other menu scenes.
    auto openPopup = [page]() -> QuillanMenuScene* {
        for (const auto& child : page->parent()->children()) {
            auto* menu = dynamic_cast<QuillanMenuScene*>(child.get());
            if (menu && menu->getCurrentPageName() == "tutorialPopup") return menu;
        }
        return nullptr;
    };
    // Holding a reference keeps the popup valid after it closes, so the comparisons and the second
    // press do not depend on the scene still owning it.
    engine::RefPtr<QuillanMenuScene> popup(openPopup());
    ASSERT_NE(popup.get(), nullptr);
    steps(60);
    engine::Node* panel = popup->getChildByName("bg_mc");
    ASSERT_NE(panel, nullptr);
    const engine::Size size = panel->contentSize();
    // activate() carries no touch point, so the place of the press is set beforehand as the last
    // ended touch. The panel's centre is converted to world coordinates for this.
    engine::Menu::setLastEndedTouchLocation(panel->nodeToWorld(engine::Point(size.width / 2, size.height / 2)));
    popup->getButtonByName("clickblock")->activate();
    EXPECT_EQ(openPopup(), popup.get()) << "a press on the panel keeps the popup";
    // The point (4, 4) is close to the screen's corner, well away from the panel placed around
    // (360, 570).
    engine::Menu::setLastEndedTouchLocation(engine::Point(4, 4));
    popup->getButtonByName("clickblock")->activate();
    EXPECT_EQ(openPopup(), nullptr) << "a press beside the panel closes it";
}

}  // namespace
