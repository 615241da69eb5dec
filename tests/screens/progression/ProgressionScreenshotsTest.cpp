// Pictures of the power gallery, prestige, quest and information screens, drawn headless and
// checked by pixel probes. With SOLVANE_SCREENSHOT_DIR set, each frame is also written there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/render/ColorLayer.h"
#include "engine/input/TouchSet.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrAbilityUpgradePage.h"
#include "screens/progression/VyrInfoPopup.h"
#include "engine/text/TTFLabel.h"
#include "screens/progression/VyrPowerGalleryInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"
#include "screens/progression/VyrPrestigeInfoPopup.h"
#include "screens/progression/VyrPrestigeInfoPopup2.h"
#include "engine/text/BitmapFontLabel.h"
#include "screens/progression/VyrPrestigePage.h"
#include "screens/progression/VyrShieldPage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrUserManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Drives the gallery, prestige, quest and activation screens through a fixture that joins saved
// player state with a headless screen. Tests first write what a page reads, through the shared
// managers or the page's static fields, and then build it and step frames so that it settles. They
// then probe single pixels for brightness, or compare world boxes where position and size matter.
// World y grows upwards, so "above" means a larger y. Static fields outlive a test, so a test that
// depends on one sets it before building the page.
class ProgressionScreenshotsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    // Player state comes up before the screens, and TearDown undoes the two in reverse. The empty
    // sink swallows tutorial events, so none raised by a page leaves the test.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        // PAGE is static, so the last popup kind would otherwise still be set when the next test
        // starts.
        VyrInfoPopup::PAGE.clear();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // Takes the scene already built, so any state its page reads while being created must be
    // written before the argument is evaluated.
    static void run(engine::Scene* scene, int frames) {
        engine::Director::shared().runScene(scene);
        steps(frames);
    }
    // The panel is drawn: lighter than the dimmed screen beside it.
    void expectPanelOverBackdrop(QuillanMenuScene* screen, const std::string& panel) {
        // A fatal assertion ends only this helper, not the calling test. It lets callers pass
        // runningPage() unchecked, since a null page fails here before it is used.
        ASSERT_NE(screen, nullptr);
        const gltest::Rgba inside = under(screen->getChildByName(panel), engine::Point(0, -60));
        // A point 8 in from the left edge and halfway up the 1280-high window, which the panel
        // must not reach for the comparison to mean anything.
        const gltest::Rgba outside = pixel(8, 640);
        // The margin of 40 keeps a faint difference from passing: with 100 outside, the panel must
        // read 141 or more.
        EXPECT_GT(brightness(inside), brightness(outside) + 40) << inside << " over " << outside;
    }
};

TEST_F(ProgressionScreenshotsGl, ThePowerGalleryWithCardsInEveryState) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    // Indexes 0 to 3 are used below, so the manager must know at least four abilities.
    const std::vector<int> all = powers->getAllAbilities();
    powers->setLevel(all[0], 4);
    powers->setLevel(all[1], VyrAbilityManager::MAX_LEVEL);
    // These two abilities get shards but no level here, in two different amounts, beside one
    // ability at level 4 and one at the maximum.
    powers->addShards(all[2], 20, true);
    powers->addShards(all[3], 64, true);
    run(VyrPowerGalleryPage::scene(), 60);
    savePicture("power_gallery");
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // Cards count from 0, so this is the second one. The probe sits 60 up from the card's usual
    // probe point, to land on the picture.
    const gltest::Rgba card = under(page->getCard(1), engine::Point(0, 60));
    EXPECT_GT(brightness(card), 120) << "the centred card's picture: " << card;
}

// An unlocked card's level reads inside its gold frame, clear of the frame's stroke.
TEST_F(ProgressionScreenshotsGl, APowerCardsLevelSitsInsideItsFrame) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const std::vector<int> all = powers->getAllAbilities();
    powers->setLevel(all[0], 4);
    // Levels 4 and 10 give a one-digit and a two-digit number, so the wider text is measured as
    // well.
    powers->setLevel(all[1], 10);
    run(VyrPowerGalleryPage::scene(), 60);
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // Counts the cards really measured. Without it, a gallery whose children were renamed would
    // skip each card and still pass.
    int levels = 0;
    for (int index = 0; index < page->getCardCount(); ++index) {
        engine::Node* card = page->getCard(index);
        if (!card) continue;
        engine::Node* frame = nullptr;
        engine::TTFLabel* level = nullptr;
        // Looks at direct children only. A level child that is not a TTFLabel leaves the pointer
        // null, and the card is then skipped like one that has no level.
        for (const auto& child : card->children()) {
            if (child->name() == "cardBorder_mc") frame = child.get();
            if (child->name() == "cardLevel_txt") level = dynamic_cast<engine::TTFLabel*>(child.get());
        }
        if (!frame || !level) continue;
        ++levels;
        // Names the level in any failure below, since the same checks run for several cards.
        SCOPED_TRACE("level " + level->string());
        // The frame's stroke runs 10 of its 200 points in from its edge.
        const float stroke = frame->contentSize().width * 0.05f;
        // The corners are moved inwards by the stroke before conversion, so the card's scale
        // shrinks the stroke too. A frame 200 wide gives a stroke of 10 and a usable span from 10
        // to 190 in its own points.
        const engine::Point low = frame->nodeToWorld(engine::Point(stroke, stroke));
        const engine::Point high =
            frame->nodeToWorld(engine::Point(frame->contentSize().width - stroke, frame->contentSize().height - stroke));
        // A fresh label made from the text, font and size alone gives the size of the text itself,
        // while the card's own label supplies only the centre and the scale.
        engine::RefPtr<engine::TTFLabel> ink(engine::TTFLabel::create(level->string(), level->fontName(), level->fontSize()));
        ASSERT_NE(ink.get(), nullptr);
        const engine::Point middle = level->nodeToWorld(engine::Point(level->contentSize().width * 0.5f, level->contentSize().height * 0.5f));
        // The world length of one local unit along x, which gathers the scale of the label and its
        // parents. It holds as long as none of them is rotated.
        const float scale = level->nodeToWorld(engine::Point(1.0f, 0.0f)).x - level->nodeToWorld(engine::Point()).x;
        // Half the width, but only 0.35 of the height on each side, because a line's box is taller
        // than its digits. Text measuring 40 by 60 at scale 1 reaches 20 sideways and 21 up and
        // down.
        const float halfWide = ink->contentSize().width * 0.5f * scale, halfHigh = ink->contentSize().height * 0.35f * scale;
        EXPECT_TRUE(middle.x - halfWide >= low.x && middle.x + halfWide <= high.x && middle.y - halfHigh >= low.y &&
                    middle.y + halfHigh <= high.y)
            << "the number at " << middle.x << "," << middle.y << " meets the frame " << low.x << "," << low.y << ".." << high.x
            << "," << high.y;
    }
    // Two abilities were given levels, so at least two cards must have been measured.
    EXPECT_GE(levels, 2);
}

TEST_F(ProgressionScreenshotsGl, ThePowerGalleryShowsTheLocationBehindItsPageNotBlack) {
    // Held by value, so it still has the original peers after setPeers replaces them.
    const AbstractScene::Peers saved = AbstractScene::peers();
    AbstractScene::Peers peers = saved;
    // A plain green field stands for the location whatever number is asked for, so a strong green
    // in the picture can only come from behind the page.
    peers.createLocationBackground = [](int) -> engine::Node* {
        return engine::ColorLayer::create(engine::Color4B(40, 200, 60, 255), 720, 1280);
    };
    AbstractScene::setPeers(peers);
    run(VyrPowerGalleryPage::scene(), 30);
    savePicture("power_gallery_empty");
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    // Restored before the first fatal assertion, since an early return would leave the green field
    // in place for later tests.
    AbstractScene::setPeers(saved);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getLocationBackground(), nullptr);
    // Below the empty strip, where the page draws only its light dimming.
    const gltest::Rgba below = pixel(360, 300);
    // The field's green is 200, so a black dimming of just under 40% still passes, while a black
    // backdrop would read near 0.
    EXPECT_GT(below.g, 120) << "the field shows through the page: " << below;
}

TEST_F(ProgressionScreenshotsGl, TheUpgradeAndInfoPopupsOfACard) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const int ability = powers->getAllAbilities()[0];
    powers->setLevel(ability, 3);
    // create() takes no arguments, so the ability has to be in the static field beforehand.
    VyrPowerGalleryUpgradePopup::ABILITY = ability;
    // The RefPtr keeps the popup alive for the probes, whatever becomes of the scene that shows
    // it.
    engine::RefPtr<VyrPowerGalleryUpgradePopup> upgrade(VyrPowerGalleryUpgradePopup::create());
    runWith(upgrade.get());
    steps(20);
    savePicture("power_gallery_upgrade_popup");
    expectPanelOverBackdrop(upgrade.get(), "bg_mc");

    // Each popup class has its own ABILITY field, so setting the upgrade popup's does not serve
    // this one.
    VyrPowerGalleryInfoPopup::ABILITY = ability;
    engine::RefPtr<VyrPowerGalleryInfoPopup> info(VyrPowerGalleryInfoPopup::create());
    runWith(info.get());
    steps(20);
    savePicture("power_gallery_info_popup");
    expectPanelOverBackdrop(info.get(), "bg_mc");
}

TEST_F(ProgressionScreenshotsGl, TheThreeInformationPopups) {
    for (const char* kind : {"sunmereInfoPopup", "recyclingInfoPopup", "prestigeFightInfoPopup"}) {
        // One string picks the popup's content and names its picture, so it must be set before
        // create() on each round.
        VyrInfoPopup::PAGE = kind;
        engine::RefPtr<VyrInfoPopup> popup(VyrInfoPopup::create());
        runWith(popup.get());
        steps(40);
        savePicture(kind);
        expectPanelOverBackdrop(popup.get(), "bg_mc");
    }
}

TEST_F(ProgressionScreenshotsGl, ThePrestigeSteps) {
    run(VyrPrestigeInfoPopup::scene(), 60);
    savePicture("prestige_info_popup");
    expectPanelOverBackdrop(runningPage(), "bg_mc");

    VyrUserManager* player = VyrUserManager::sharedManager();
    // The crates are added after the first popup is pictured and before the second is built. The
    // one at index 0 gets a start time 1000000 before the fixture's clock, while the other keeps
    // what addCrate gave it.
    player->addCrate(1);
    player->addCrate(2);
    player->setStartTimeForCrateByIndex(0, kNow - 1000000);
    run(VyrPrestigeInfoPopup2::scene(), 60);
    savePicture("prestige_info_popup2");
    expectPanelOverBackdrop(runningPage(), "bg_mc");
}

TEST_F(ProgressionScreenshotsGl, TheVillainBattleWhileTapping) {
    run(VyrPrestigePage::scene(), 3);
    auto* page = dynamic_cast<VyrPrestigePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The information popup must already be up after three frames; it is pictured first and then
    // closed so that the fight can go on.
    ASSERT_NE(page->getInfoPopup(), nullptr);
    steps(30);
    savePicture("prestige_fight_info");
    page->getInfoPopup()->doClose();
    // Waits for state 3, the tapping window, but for 400 steps at most, so a page that never gets
    // there fails at the state check below and does not hang.
    for (int i = 0; i < 400 && page->getState() < 3; ++i) steps(1);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(1));
    engine::RefPtr<engine::TouchSet> set(engine::TouchSet::create());
    set->add(touch.get());
    // Sixty taps go straight to the page's handler, reusing one touch, with two steps after each.
    // The 120 steps must fit inside the window, because the state is still expected to be 3
    // afterwards.
    for (int i = 0; i < 60; ++i) {
        page->onTouchesBegan(set.get());
        steps(2);
    }
    savePicture("prestige_battle");
    EXPECT_EQ(page->getState(), 3);
    // The taps have to have counted: the reward must have climbed to tier 1 or higher.
    EXPECT_GE(page->getRewardTier(), 1);
    const gltest::Rgba villain = under(page->getChildByName("murkhul"));
    EXPECT_GT(brightness(villain), 60) << "the villain is drawn: " << villain;
}

// The tapping window's countdown is the fight's clock: read at a glance, as large as the
// battle's own texts, above the timer bar and inside the window.
TEST_F(ProgressionScreenshotsGl, TheVillainBattlesCountdownIsLargeAndClearOfItsBar) {
    run(VyrPrestigePage::scene(), 3);
    auto* page = dynamic_cast<VyrPrestigePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTimerLabel(), nullptr);
    // Boxes are taken in world coordinates, so the page's scale counts and the limits below are
    // real window sizes.
    const engine::Rect timer = worldBox(page->getTimerLabel());
    const engine::Rect bar = worldBox(page->getChildByName("boss_timer_bg"));
    EXPECT_GE(timer.size.height, 30.0f) << "the countdown's height in window pixels";
    // Equality passes, so the countdown may touch the bar but not overlap it. Standing above the
    // bar also covers the window's lower edge, which is why only the sides and the top are checked
    // next.
    EXPECT_GE(timer.minY(), bar.maxY()) << "the countdown stays above its bar";
    EXPECT_GE(timer.minX(), 0.0f);
    EXPECT_LE(timer.maxX(), 720.0f);
    EXPECT_LE(timer.maxY(), 1280.0f);
}

TEST_F(ProgressionScreenshotsGl, TheQuestPage) {
    run(VyrShieldPage::scene(), 60);
    savePicture("quest_page");
    auto* page = dynamic_cast<VyrShieldPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    const gltest::Rgba slot1 = under(page->getChildByName("quest1_unit_background"));
    const gltest::Rgba slot3 = under(page->getChildByName("quest3_unit_background"));
    // Any difference in brightness from the screen's edge is enough here, while the first slot has
    // to pass a fixed floor.
    EXPECT_NE(brightness(slot3), brightness(pixel(8, 640))) << "the copied third slot is drawn: " << slot3;
    EXPECT_GT(brightness(slot1), 30) << slot1;
}

TEST_F(ProgressionScreenshotsGl, TheActivationStage) {
    // Both static fields are set before scene() builds the page, which takes no arguments.
    VyrAbilityUpgradePage::NEXT_PAGE = "powerGallery";
    VyrAbilityUpgradePage::ABILITY = VyrAbilityManager::sharedManager()->getAllAbilities()[0];
    run(VyrAbilityUpgradePage::scene(), 40);
    savePicture("ability_upgrade_page");
    ASSERT_NE(runningPage(), nullptr);
    EXPECT_EQ(runningPageName(), "abilityUpgradePage");
}

// The page already fits the window; the reveal it holds takes the page's scale, not the fit again,
// and sits 40 below the page's stage, its stars under the page's "NEW POWER!" title.
TEST_F(ProgressionScreenshotsGl, TheActivationStageHoldsTheRevealAtThePageScale) {
    VyrAbilityUpgradePage::NEXT_PAGE = "powerGallery";
    VyrAbilityUpgradePage::ABILITY = VyrAbilityManager::sharedManager()->getAllAbilities()[0];
    run(VyrAbilityUpgradePage::scene(), 60);
    savePicture("ability_upgrade_page_reveal");
    auto* page = dynamic_cast<VyrAbilityUpgradePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    VyrGachaRevealPage* reveal = page->getRevealPage();
    ASSERT_NE(reveal, nullptr);
    // Where a point of the reveal's stage lands when the page places it.
    const auto placed = [page](float x, float y) { return page->nodeToWorld(engine::Point(x, y - 40.0f)); };

    engine::Node* frame = reveal->getChildByName("card_frame");
    ASSERT_NE(frame, nullptr);
    const engine::Rect frameBox = worldBox(frame);
    const engine::Size frameSize = frame->contentSize();
    // Treats the position as the frame's centre. A 400 by 600 frame at (360, 700) spans 400 to
    // 1000 in height, so 360 to 960 once lowered by 40.
    const engine::Point frameLow = placed(frame->position().x - frameSize.width / 2.0f, frame->position().y - frameSize.height / 2.0f);
    const engine::Point frameHigh = placed(frame->position().x + frameSize.width / 2.0f, frame->position().y + frameSize.height / 2.0f);
    // One pixel of slack absorbs rounding. A scale applied twice would miss by far more: 0.5 would
    // become 0.25 and halve the box.
    EXPECT_NEAR(frameBox.minX(), frameLow.x, 1.0f);
    EXPECT_NEAR(frameBox.minY(), frameLow.y, 1.0f);
    EXPECT_NEAR(frameBox.maxX(), frameHigh.x, 1.0f);
    EXPECT_NEAR(frameBox.maxY(), frameHigh.y, 1.0f);

    // The star row is named by its count, so three stars look up "stars_3".
    engine::Node* stars = reveal->getChildByName("stars_" + std::to_string(reveal->getStars()));
    engine::Node* title = page->getChildByName("title_txt");
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(stars->isVisible());
    const engine::Rect starsBox = worldBox(stars);
    const engine::Rect titleBox = worldBox(title);
    // More than 20 window pixels must lie between the top of the stars and the bottom of the
    // title.
    EXPECT_LT(starsBox.maxY() + 20.0f, titleBox.minY()) << "the stars keep clear of the title";
    // The title's yellow letters are drawn in its box.
    EXPECT_GT(countPixels(titleBox, isTitleYellow), 200) << "the title shows";
}

}  // namespace
