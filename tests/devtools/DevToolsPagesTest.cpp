// The developer menu, the raw user info page, the all-pages viewer and the layout test page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/MaxTestPage.h"
#include "devtools/VyrAllPages.h"
#include "devtools/VyrDevToolsPage.h"
#include "devtools/VyrRawUserInfoPage.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TextButton.h"
#include "foundation/DebugManager.h"
#include "foundation/GameConfig.h"
#include "foundation/PerformanceConfig.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/TextLabel.h"
#include "screens/progression/SystemScreenServices.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Runs the developer pages against a fresh player state and a drawn screen, with the device's
// answers replaced by fixed ones so that labels and dumps can be compared word for word. Some
// tests create a page and call its handlers directly; those about leaving, rebuilding or drawing
// run a scene through the shared Director and advance it with `steps`. The pages read and change
// static settings, so the fixture saves or resets these round each test. The picture tests at the
// end derive from the same fixture and read back pixels.
class DevToolsPagesGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrDevToolsPage::resetForTesting();
        // Saved before a test can change them, since both are static and would carry over into
        // later tests.
        rating_ = PerformanceConfig::MEMORY_CAPACITY_RATING;
        debugLanguage_ = DebugManager::DEBUG_LANGUAGE;
        SystemScreenServices::Hooks hooks;
        hooks.freeMB = [] { return 1234; };
        // The name holds a three-byte curly apostrophe and a two-byte accented letter, so the raw
        // text's clean-up has both kinds to deal with.
        hooks.deviceName = [] { return std::string("Pixel \xE2\x80\x99Nine\xC3\xA9"); };
        hooks.cloudId = [] { return std::string("cloud-1"); };
        hooks.cloudMasterId = [] { return std::string("master-1"); };
        // Reads `knownIds_` when the page asks, not now, so a test may fill the list after SetUp.
        // The hook holds `this`, so TearDown must put the defaults back before the fixture goes.
        hooks.knownCloudIds = [this] { return knownIds_; };
        SystemScreenServices::setHooks(hooks);
    }
    // Undoes SetUp in reverse: the settings and hooks first, then the screens, and last the player
    // state set up before them.
    void TearDown() override {
        PerformanceConfig::MEMORY_CAPACITY_RATING = rating_;
        DebugManager::DEBUG_LANGUAGE = debugLanguage_;
        GameConfig::resetFontOverrideForTesting();
        VyrDevToolsPage::resetForTesting();
        SystemScreenServices::setHooks(SystemScreenServices::defaults());
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // The added line break closes the last line like the others, so it is counted with them.
    static std::vector<std::string> lines(const std::string& text) { return StringUtil::splitToStrings(text + "\n", "\n"); }

    float rating_ = 1.0f;
    bool debugLanguage_ = false;
    std::vector<std::string> knownIds_;
};

TEST_F(DevToolsPagesGl, ANewMenuListsThreeItemsCentredOnTheStage) {
    engine::RefPtr<VyrDevToolsPage> page(VyrDevToolsPage::create());
    ASSERT_NE(page.get(), nullptr);
    std::vector<std::string> labels;
    // Higher than an item could stand, so the first comparison passes and each later item is held
    // against the one above it.
    float lastY = 1e9f;
    for (const auto& child : page->getMenu()->children()) {
        auto* item = dynamic_cast<engine::TextButton*>(child.get());
        ASSERT_NE(item, nullptr);
        labels.push_back(item->string());
        EXPECT_LT(item->position().y, lastY) << "top to bottom";
        lastY = item->position().y;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Add Planetoids", "Add Diamonds", "Exit"}));
    EXPECT_EQ(page->getMenu()->position(), engine::Point(360, 570));
    EXPECT_NE(page->getChildByName("Add Diamonds"), nullptr);
}

TEST_F(DevToolsPagesGl, AddDiamondsTwiceAddsFiveHundred) {
    engine::RefPtr<VyrDevToolsPage> page(VyrDevToolsPage::create());
    // The check is on the difference, so the balance a new player starts with does not matter.
    const std::int64_t before = VyrUserManager::sharedManager()->getTotalDiamonds();
    for (int i = 0; i < 2; ++i) page->onMenuItemPressed(page->getChildByName("Add Diamonds"));
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalDiamonds(), before + 500);
}

TEST_F(DevToolsPagesGl, TheMemoryRatingStepsRoundAndItsLabelReadsAPercentage) {
    float rating = 1.0f;
    // The ratings are the 40 tenths from 0.1 to 4.0. From 1.0, 30 steps reach 4.0, the next wraps
    // to 0.1 and nine more return to 1.0.
    for (int i = 0; i < 40; ++i) rating = VyrDevToolsPage::nextMemoryRating(rating);
    EXPECT_FLOAT_EQ(rating, 1.0f);
    EXPECT_FLOAT_EQ(VyrDevToolsPage::nextMemoryRating(4.0f), 0.1f);
    // As a float 1.3 is slightly below 1.3, so cutting it down to whole tenths would give 12, and
    // one step more would land on 1.3 again.
    EXPECT_FLOAT_EQ(VyrDevToolsPage::nextMemoryRating(1.3f), 1.4f) << "1.3 does not stick";
    engine::RefPtr<VyrDevToolsPage> page(VyrDevToolsPage::create());
    PerformanceConfig::MEMORY_CAPACITY_RATING = 1.0f;
    engine::TextButton* memory = page->addToMenu(VyrDevToolsPage::MEMORY_CAPACITY, page->getMenu());
    page->onMenuItemPressed(memory);
    EXPECT_EQ(memory->string(), "Memory Capacity: 110%");
    engine::TextButton* space = page->addToMenu(VyrDevToolsPage::FREE_SPACE, page->getMenu());
    EXPECT_EQ(space->string(), "Free Space: 1,234MB");
}

TEST_F(DevToolsPagesGl, DebugLanguageCyclesAndRebuildsWhenTheFontOverrideFlips) {
    const bool devTools = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    DebugManager::DEBUG_SHOW_DEV_TOOLS = true;
    // Starts with the override off, so the first press flips it on and the third flips it off. The
    // second changes only the mode, which is why that page stays.
    GameConfig::setShouldOverrideFont(0);
    engine::Director::shared().runScene(VyrDevToolsPage::scene());
    steps(2);
    std::vector<int> modes;
    std::vector<bool> rebuilt;
    for (int i = 0; i < 3; ++i) {
        // Fetched anew each round, because a press that rebuilds puts another page in place of
        // this one.
        auto* page = dynamic_cast<VyrDevToolsPage*>(runningPage());
        ASSERT_NE(page, nullptr);
        engine::TextButton* item = page->addToMenu(VyrDevToolsPage::DEBUG_LANGUAGE, page->getMenu());
        page->onMenuItemPressed(item);
        modes.push_back(VyrDevToolsPage::getDebugLanguageMode());
        // Read before the frames below run, while the page that was pressed is still the one at
        // hand.
        rebuilt.push_back(page->hasLeft());
        EXPECT_EQ(DebugManager::DEBUG_LANGUAGE, VyrDevToolsPage::getDebugLanguageMode() == 2);
        // Only the second press leaves the page standing, so the label is checked in mode 2 alone.
        if (!page->hasLeft()) {
            EXPECT_EQ(item->string().substr(item->string().size() - 3), ": 2") << "the marked translation, then the mode";
        }
        steps(2);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(rebuilt, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(GameConfig::getShouldOverrideFont());
    DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools;
}

TEST_F(DevToolsPagesGl, TheRawTextHasEightLinesWithoutKnownIds) {
    // The value comes first and the key second.
    KUserManager::sharedManager()->setStringValueForKey("0", "lifetime_diamonds_spent");
    const std::vector<std::string> text = lines(VyrRawUserInfoPage::buildText());
    ASSERT_EQ(text.size(), 8u);
    // The three bytes of the quote become one character, while the accented letter's two bytes
    // give a dot each.
    EXPECT_EQ(text[0], "Pixel 'Nine..") << "a curly quote becomes ', other letters outside the alphabet dots";
    EXPECT_EQ(text[1], "u: " + KUserManager::sharedManager()->getUserFileUUID());
    EXPECT_EQ(text[3], "c: cloud-1");
    EXPECT_EQ(text[4], "m: master-1");
    EXPECT_EQ(text[5].rfind("i: ", 0), 0u);
    EXPECT_EQ(text[6].rfind("t: ", 0), 0u);
    ASSERT_EQ(text[7].rfind("s: ", 0), 0u);
    // Splitting at the comma alone leaves the space after it on the next value, hence the leading
    // spaces expected below.
    const std::vector<std::string> values = StringUtil::splitToStrings(text[7].substr(3) + ",", ",");
    ASSERT_EQ(values.size(), 8u) << text[7];
    EXPECT_EQ(values[3], " 0") << "the stored spend as it is";
    EXPECT_EQ(values[6], " 100%") << "no island bonus";
}

TEST_F(DevToolsPagesGl, AMissingSpendShowsAsAnEmptyValue) {
    const std::vector<std::string> text = lines(VyrRawUserInfoPage::buildText());
    ASSERT_EQ(text.size(), 8u);
    // With nothing stored for the spend, its place in the list stays, so two separators stand side
    // by side and the later values keep their positions.
    EXPECT_NE(text[7].find(", , "), std::string::npos) << text[7];
}

TEST_F(DevToolsPagesGl, KnownIdsFollowSortedByTheirNumber) {
    knownIds_ = {"10:ten", "2:two", "x", "2:second"};
    const std::vector<std::string> text = lines(VyrRawUserInfoPage::buildText());
    // The eight usual lines, the divider, then two lines for each of the four ids.
    ASSERT_EQ(text.size(), 8u + 1u + 8u);
    EXPECT_EQ(text[8], "---");
    // The order is by number, not by text, so 2 comes before 10. An id without a number goes first
    // with a blank second line, and the two ids numbered 2 keep the order they were given in.
    EXPECT_EQ(std::vector<std::string>(text.begin() + 9, text.end()),
              (std::vector<std::string>{"x:", "  ", "2:", "  two", "2:", "  second", "10:", "  ten"}));
}

TEST_F(DevToolsPagesGl, TheRawPageShowsItsTextAndLeavesOnSkip) {
    engine::Director::shared().runScene(VyrAllPages::scene());
    steps(2);
    // Pushed on top of the viewer, so that leaving has a page to come back to.
    engine::Director::shared().pushScene(VyrRawUserInfoPage::scene());
    steps(3);
    auto* page = dynamic_cast<VyrRawUserInfoPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getInfoLabel(), nullptr);
    EXPECT_EQ(page->getInfoLabel()->position(), engine::Point(80, 960));
    EXPECT_EQ(page->getSkipClip()->position(), engine::Point(360, 180));
    page->keyBackClicked();  // no back button of its own: nothing
    steps(2);
    EXPECT_EQ(runningPage(), page);
    engine::ImageButton* skip = page->getSkipClip()->getButtonByName("skip_btn");
    ASSERT_NE(skip, nullptr);
    page->onMenuItemPressed(skip);
    // It must not leave a second time, or the viewer beneath would go too.
    page->onMenuItemPressed(skip);  // the second press finds the page leaving
    steps(3);
    EXPECT_EQ(runningPageName(), "all");
}

TEST_F(DevToolsPagesGl, TheViewerKeepsOnlyPagePopupAndTransitionLayouts) {
    EXPECT_EQ(VyrAllPages::filterLayoutNames({"VyrShopPage.zip", "island.zip", "VyrHud.zip"}),
              (std::vector<std::string>{"VyrShopPage.zip"}));
    // Covers a name without the prefix, a page with the wrong ending, and a name shorter than the
    // ending looked for.
    EXPECT_EQ(VyrAllPages::filterLayoutNames({"Popup.zip", "VyrShopPage.png", "VyrTransition_x.zip", ".zi"}),
              (std::vector<std::string>{"Popup.zip", "VyrTransition_x.zip"}));
    // The ending and the prefix go and the first letter turns small; a name without the prefix
    // loses only its ending.
    EXPECT_EQ(VyrAllPages::translationNameFor("VyrShopPage.zip"), "menus.shopPage");
    EXPECT_EQ(VyrAllPages::translationNameFor("pallet_interface.zip"), "menus.pallet_interface");
}

TEST_F(DevToolsPagesGl, TheViewerStepsThroughThePackagedLayoutsAndStopsPastTheLast) {
    engine::Director::shared().runScene(VyrAllPages::scene());
    steps(3);
    auto* page = dynamic_cast<VyrAllPages*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->getLayoutNames().empty());
    // The caption counts from 1, the layout index from 0.
    EXPECT_EQ(page->getCaption()->string(), "1. " + page->getLayoutNames()[0]);
    engine::ImageButton* next = page->getButtonByName("nextMenu_btn");
    ASSERT_NE(next, nullptr);
    next->activate();
    EXPECT_EQ(page->getLayoutIndex(), 1);
    // Starting at index 1, as many calls as there are layouts is one more than it takes to pass
    // the last, so a call made when already past the end is tried too.
    for (std::size_t i = 0; i < page->getLayoutNames().size(); ++i) page->loadNext();
    EXPECT_EQ(page->getCaption()->string(), "unknown");
    EXPECT_NE(page->getButtonByName("nextMenu_btn"), nullptr);
}

TEST_F(DevToolsPagesGl, TheTestPageStartsAtTheQuizAndStepsWithTheKeys) {
    ASSERT_EQ(MaxTestPage::layoutList().size(), 69u);
    engine::Director::shared().runScene(MaxTestPage::scene());
    steps(2);
    auto* page = dynamic_cast<MaxTestPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The number in the title is the index itself, counted from 0, so the last layout reads 68/69.
    EXPECT_EQ(MaxTestPage::getLastTitle(), "- VyrCrateQuizPopup (14/69) -\n");
    page->keyRightClicked();
    page->keyRightClicked();
    page->keyLeftClicked();
    EXPECT_EQ(page->getLayoutIndex(), 15);
    EXPECT_EQ(MaxTestPage::getLastTitle(), "- VyrCrateRewardPopup (15/69) -\n");
    // From 15, fifteen steps reach 0 and the sixteenth wraps to 68.
    for (int i = 0; i < 16; ++i) page->keyLeftClicked();
    EXPECT_EQ(page->getLayoutIndex(), 68) << "stepping past the start comes round to the end";
    engine::Director::shared().replaceScene(VyrAllPages::scene());
    steps(3);
    // Lets go of what the pool still holds, so that the replaced page is really destroyed before
    // its title is checked.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(MaxTestPage::getLastTitle(), "Solvane") << "the title goes back when the page goes";
}

TEST_F(DevToolsPagesGl, TheTestPagesMosaicSwellsUnderTheFinger) {
    engine::Director::shared().runScene(MaxTestPage::scene());
    steps(2);
    auto* page = dynamic_cast<MaxTestPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    steps(3);
    EXPECT_FLOAT_EQ(page->getMosaicSwell(), 0.0f) << "no mosaic, no finger: nothing swells";
    page->createMosaic();
    ASSERT_NE(page->getMosaic(), nullptr);
    EXPECT_EQ(page->getMosaic()->children().size(), 64u);
    engine::Node* tile = page->getMosaic()->children()[27].get();
    const engine::Point at = tile->nodeToWorld(engine::Point());
    engine::RefPtr<engine::TouchSet> touches(new engine::TouchSet());
    // Drops the reference from `new`, leaving the RefPtr as the set's one owner.
    touches->release();
    engine::Touch* finger = engine::Touch::create(1);
    // World heights count up from the bottom and touch heights down from the top: a tile at 900 is
    // touched at 380.
    finger->moveTo(engine::Point(at.x, 1280.0f - at.y), 1280.0f);
    touches->add(finger);
    page->onTouchesBegan(touches.get());
    // The swell eases in over several frames, so it is given time to settle; the same holds for
    // the way back after the finger lifts.
    steps(30);
    EXPECT_NEAR(page->getMosaicSwell(), 0.7f, 0.01f);
    page->onTouchesEnded(touches.get());
    steps(30);
    EXPECT_NEAR(page->getMosaicSwell(), 0.0f, 0.01f);
}

}  // namespace

namespace {

// Pictures of the developer pages. With SOLVANE_SCREENSHOT_DIR set, each frame is also written
// there as a PPM picture.
class DevToolsScreenshotsGl : public DevToolsPagesGl {
protected:
    // The brightest pixel along a row of the node's box: text is thin.
    int brightestIn(engine::Node* node) const {
        // Below every real brightness, so a missing node fails the caller's comparison instead of
        // crashing.
        if (!node) return -1;
        const engine::Rect box = node->boundingBox();
        // The bounding box is in the parent's coordinates, so the parent, not the node, turns its
        // corner into a world point.
        engine::Point a = node->parent() ? node->parent()->nodeToWorld(box.origin) : box.origin;
        int best = 0;
        for (int dx = 0; dx < static_cast<int>(box.size.width); dx += 2) {
            // Goes down from the top edge of the box through 24 rows, taking every second one,
            // which is enough to meet the first line of a text.
            for (int dy = 0; dy < 24; dy += 2) {
                const gltest::Rgba c = pixel(static_cast<int>(a.x) + dx, static_cast<int>(a.y + box.size.height) - dy);
                best = std::max(best, c.r + c.g + c.b);
            }
        }
        return best;
    }
};

TEST_F(DevToolsScreenshotsGl, TheDeveloperMenu) {
    engine::Director::shared().runScene(VyrDevToolsPage::scene());
    steps(5);
    // Saved ahead of the checks, so the picture is there to look at even when one of them fails.
    savePicture("dev_tools");
    auto* page = dynamic_cast<VyrDevToolsPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // Pure white sums to 765, so 600 asks for an average of 200 a channel, which leaves room for
    // softened letter edges.
    EXPECT_GT(brightestIn(page->getChildByName("Add Diamonds")), 600) << "the white item text is drawn";
}

TEST_F(DevToolsScreenshotsGl, TheRawUserInfo) {
    engine::Director::shared().runScene(VyrRawUserInfoPage::scene());
    steps(5);
    savePicture("raw_user_info");
    auto* page = dynamic_cast<VyrRawUserInfoPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // Only the top of the label's box is scanned, so this vouches for the start of the dump, not
    // for its later lines.
    EXPECT_GT(brightestIn(page->getInfoLabel()), 600) << "the dump is drawn";
}

}  // namespace
