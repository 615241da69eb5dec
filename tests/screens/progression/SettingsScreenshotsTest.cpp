// Pictures of the settings page and the system popups, drawn headless and checked by pixel
// probes. With SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/text/TTFLabel.h"
#include "foundation/DebugManager.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrLowStorageSpacePopup.h"
#include "screens/progression/VyrPermissionsPopup.h"
#include "screens/progression/VyrPrivacyPopup.h"
#include "screens/progression/VyrRatePopup.h"
#include "screens/progression/VyrSettingsPage.h"
#include "state/KUserManager.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Fixture for the picture tests: it joins the saved player state with the screen harness, and adds
// fixed service answers and a hidden developer flag so that each picture is drawn under the same
// conditions.
class SettingsScreenshotsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        // Three of the hooks get fixed answers: the player counts as inside the GDPR region, a
        // cloud save is possible, and the cloud id is a constant.
        SystemScreenServices::Hooks quiet;
        quiet.isGDPRRegion = [] { return true; };
        quiet.cloudCanSave = [] { return true; };
        quiet.cloudId = [] { return std::string("c0ffee00-0000-4000-8000-000000000001"); };
        SystemScreenServices::setHooks(quiet);
        // The flag is a static that outlives the test, so its old value is kept here and put back
        // in TearDown.
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
    }
    void TearDown() override {
        ApplicationUtil::resetForTesting();
        GameConfig::resetFontOverrideForTesting();
        LanguageManager::destroyForTesting();
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        SystemScreenServices::setHooks(SystemScreenServices::defaults());
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // Reads the pixel at a node's middle, moved by an offset. The bounding box is in the parent's
    // space, so its centre goes through the parent's nodeToWorld first. The offset is added
    // afterwards and so counts in world units, whatever the parent's scale: a box at (100, 200)
    // sized 80 by 40 under an unmoved parent, with offset (120, 0), is probed at (260, 220). A
    // null node gives -1 in every channel, which fails the greater-than checks instead of
    // crashing.
    gltest::Rgba underCentre(engine::Node* node, const engine::Point& offset = engine::Point()) const {
        if (!node) return {-1, -1, -1, -1};
        const engine::Rect box = node->boundingBox();
        engine::Point centre(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f);
        if (node->parent()) centre = node->parent()->nodeToWorld(centre);
        centre = centre + offset;
        return pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }

    bool devTools_ = false;
};

TEST_F(SettingsScreenshotsGl, TheSettingsColumn) {
    engine::Director::shared().runScene(VyrSettingsPage::scene());
    steps(60);
    savePicture("settings");
    AbstractScene* page = runningPage();
    ASSERT_NE(page, nullptr);
    // The two probes are compared with each other and not with fixed colours, so the artwork may
    // change shade as long as the row still stands out from the panel. The offsets move the probes
    // sideways from each node's centre.
    const gltest::Rgba row = underCentre(page->getChildByName("support_btn"), engine::Point(120, 0));
    const gltest::Rgba panel = underCentre(page->getChildByName("instance1"), engine::Point(250, 0));
    EXPECT_NE(brightness(row), brightness(panel)) << "the support row is drawn on the panel: " << row << " on " << panel;
    EXPECT_GT(underCentre(page->getChildByName("moreGames_btn"), engine::Point(0, 20)).g, 120) << "the more-games button shows";
}

// The game-pad button in the panel's corner says what it opens, beside it, in every language.
TEST_F(SettingsScreenshotsGl, TheMoreGamesButtonIsLabelledBesideIt) {
    for (const char* language : {"en", "fr", "ja"}) {
        SCOPED_TRACE(language);
        // The language is switched before the page is created, so that the page is built in it.
        speakAsDevice(language);
        engine::Director::shared().runScene(VyrSettingsPage::scene());
        steps(60);
        AbstractScene* page = runningPage();
        ASSERT_NE(page, nullptr);
        engine::Node* button = page->getChildByName("moreGames_btn");
        auto* label = dynamic_cast<engine::TTFLabel*>(page->getChildByName("moreGames_txt"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(label, nullptr) << "the button has no label";
        EXPECT_TRUE(label->isVisible());
        // find_first_not_of gives npos for an empty string as well as for one made only of spaces
        // and line breaks, so both count as blank.
        EXPECT_NE(label->string().find_first_not_of(" \n"), std::string::npos) << "the label is blank";
        // Two yes-or-no answers must agree: English must contain GAMES, and French and Japanese
        // must not. An English text left in place for "fr" gives true against false and fails.
        EXPECT_EQ(label->string().find("GAMES") != std::string::npos, std::string(language) == "en") << label->string();
        const engine::Rect pad = worldBox(button), words = worldBox(label);
        // Together with the next check this brackets the gap. For a button 80 wide that ends at x
        // 600, the label has to start at 599 or later and before 640.
        EXPECT_GE(words.minX(), pad.maxX() - 1.0f) << "the label runs onto the button";
        EXPECT_LT(words.minX(), pad.maxX() + pad.size.width * 0.5f) << "the label stands apart from the button";
        EXPECT_TRUE(words.midY() > pad.minY() && words.midY() < pad.maxY()) << "the label is beside the button";
    }
}

TEST_F(SettingsScreenshotsGl, TheCloudSaveStepThatShowsWhatWasSaved) {
    // The account id is set before the popup is created; the spinner test below sets none.
    KUserManager::sharedManager()->setGoogleUUID(std::string(40, 'g'));
    engine::RefPtr<VyrCloudSavePopup> popup(VyrCloudSavePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(80);
    savePicture("cloud_save_saving");
    // An assertion, because the button probe that follows means nothing on another step of the
    // popup.
    ASSERT_EQ(popup->currentFrame(), VyrCloudSavePopup::SAVING);
    const gltest::Rgba button = underCentre(popup->getChildByName("awesome2_btn"));
    EXPECT_GT(button.g, button.r) << "the green button shows: " << button;
}

TEST_F(SettingsScreenshotsGl, TheCloudSaveSpinner) {
    engine::RefPtr<VyrCloudSavePopup> popup(VyrCloudSavePopup::create());
    runWith(popup.get());
    // Far fewer updates than the 80 of the saving test, so the popup is still looking at its
    // CHECKING step.
    steps(30);
    savePicture("cloud_save_checking");
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    EXPECT_NE(popup->getSpinnerAngle(), 0.0f);
}

TEST_F(SettingsScreenshotsGl, ThePrivacySettingsWithTheirTicks) {
    // START_FRAME is a static, so it has to be set before create() for the popup to open on the
    // settings step.
    VyrPrivacyPopup::START_FRAME = 3;
    // Just the performance setting is switched on here, which gives one ticked box to hold against
    // the advertisement box.
    VyrUserManager::sharedManager()->setPrivacySettingPerformance(true);
    engine::RefPtr<VyrPrivacyPopup> popup(VyrPrivacyPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("privacy_settings");
    const gltest::Rgba tick = underCentre(popup->getChildByName("performance_agreed"));
    const gltest::Rgba empty = underCentre(popup->getChildByName("advertisement_btn"));
    EXPECT_NE(brightness(tick), brightness(empty)) << "one box ticked, one empty: " << tick << " / " << empty;
}

TEST_F(SettingsScreenshotsGl, ThePrivacyNotice) {
    engine::RefPtr<VyrPrivacyPopup> popup(VyrPrivacyPopup::create());
    runWith(popup.get());
    steps(50);
    savePicture("privacy_notice");
    EXPECT_GT(underCentre(popup->getChildByName("accept_btn")).g, 100);
}

// A phone taller than the 9:16 stage (9:19.5 at the offscreen window's full height): the notice's
// dim reaches every edge of the window, the tab bar's strip at the bottom included.
TEST_F(SettingsScreenshotsGl, ThePrivacyDimCoversATallWindowToItsEdges) {
    // 1280 * 9 / 19.5 is about 590.8, cut down to 590.
    const int width = 590, height = 1280;
    gltest::view()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The director is started again after the frame size changes, so that it runs with the tall
    // window. The same two steps, in the same order, bring back 720 by 1280 below.
    engine::Director& director = gltest::startDirector(gltest::view());
    std::vector<unsigned char> frame;
    // Each finished frame overwrites the buffer, so after the 50 steps it holds the last one
    // drawn.
    gltest::view()->setFrameEndHandler([&frame, width, height] { frame = gltest::view()->readPixels(0, 0, width, height); });
    engine::RefPtr<VyrPrivacyPopup> popup(VyrPrivacyPopup::create());
    engine::Scene* scene = engine::Scene::create();
    // A white sheet lies under the popup, so any spot the dim misses reads 255 + 255 + 255 = 765,
    // well over the limit of 600 used below.
    scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), width, height));
    scene->addChild(popup.get());
    director.runScene(scene);
    steps(50);
    // The handler writes into the local buffer by reference, so it must be gone before the buffer
    // is. Handler and window size are also put back ahead of the first assertion, since a failed
    // ASSERT returns at once and would leave the tall window to later tests.
    gltest::view()->setFrameEndHandler(nullptr);
    gltest::view()->setFrameSize(720.0f, 1280.0f);
    gltest::startDirector(gltest::view());
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(width * height * 4));
    // Rows from the top edge of the window; the corners and the middle of each edge row.
    for (int row : {0, 40, height - 90, height - 1}) {
        for (int x : {2, width / 2, width - 3}) {
            // Four bytes to a pixel, row after row: row 40, x 2 starts at byte (40 * 590 + 2) * 4
            // = 94408.
            const unsigned char* p = &frame[static_cast<std::size_t>((row * width + x) * 4)];
            EXPECT_LT(p[0] + p[1] + p[2], 600) << "white shows undimmed at (" << x << ", " << row << ") from the top";
        }
    }
}

// The notice's two link buttons keep their words on the flat middle of their pills, clear of the
// round ends, in every language the package ships.
TEST_F(SettingsScreenshotsGl, ThePrivacyNoticesLinksHoldTheirWordsWithRoomToSpareInEveryLanguage) {
    for (const char* language : {"en", "fr", "ja"}) {
        speakAsDevice(language);
        engine::RefPtr<VyrPrivacyPopup> popup(VyrPrivacyPopup::create());
        runWith(popup.get());
        steps(50);
        for (const char* link : {"terms", "privacy"}) {
            const std::string name = link;
            engine::Node* button = popup->getChildByName(name + "_btn");
            engine::Node* words = popup->getChildByName(name + "_txt");
            ASSERT_NE(button, nullptr);
            ASSERT_NE(words, nullptr);
            // The words' white ink, in the pill's lower part (its shine streak crosses the upper third).
            const engine::Rect pill = worldBox(button);
            // Both start beyond the far side, so the first white pixel replaces them. If no white
            // is found, right stays at -1 and the assertion below reports missing words.
            int left = 720, right = -1;
            for (int y = static_cast<int>(pill.minY()); y < static_cast<int>(pill.minY() + pill.size.height * 0.6f); ++y) {
                for (int x = static_cast<int>(pill.minX()); x < static_cast<int>(pill.maxX()); ++x) {
                    const gltest::Rgba c = pixel(x, y);
                    if (c.r > 200 && c.g > 200 && c.b > 200) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            // The clear space asked for at each end grows with the pill's height. A pill 50 high
            // from x 100 to 400 needs 20 at each end, so the ink must lie between 120 and 380.
            const float room = pill.size.height * 0.4f;
            ASSERT_GE(right, 0) << language << " " << name << ": the words show";
            EXPECT_GE(left, pill.minX() + room) << language << " " << name << ": the words reach the pill's left end";
            EXPECT_LE(right, pill.maxX() - room) << language << " " << name << ": the words reach the pill's right end";
            // HasFailure stays true for the rest of the test, so after one failed link the
            // pictures of the later languages are written too.
            if (HasFailure()) savePicture(std::string("privacy_links_") + language);
        }
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(SettingsScreenshotsGl, TheRateQuestion) {
    engine::RefPtr<VyrRatePopup> popup(VyrRatePopup::create());
    runWith(popup.get());
    steps(50);
    savePicture("rate");
    const gltest::Rgba stars = underCentre(popup->getChildByName("stars"));
    // Gold has much more red than blue; white or grey stars would have about as much of both and
    // fail.
    EXPECT_GT(stars.r, stars.b + 60) << "gold stars: " << stars;
}

TEST_F(SettingsScreenshotsGl, TheLowStorageWarning) {
    engine::Director::shared().runScene(VyrLowStorageSpacePopup::scene());
    steps(40);
    savePicture("low_storage");
    AbstractScene* page = runningPage();
    ASSERT_NE(page, nullptr);
    // World y grows upwards, so this probes to the right of the sign's centre and below it.
    const gltest::Rgba sign = underCentre(page->getChildByName("warning_icon"), engine::Point(28, -30));
    EXPECT_GT(sign.r, 150) << "the yellow sign: " << sign;
}

TEST_F(SettingsScreenshotsGl, ThePermissionsRequest) {
    engine::RefPtr<VyrPermissionsPopup> popup(VyrPermissionsPopup::create());
    runWith(popup.get());
    // The timeline is halted and pinned to frame 15, so the picture does not depend on how far an
    // entrance has played. The two steps after it are there to draw that frame.
    popup->stop();
    popup->gotoAndStop(15);
    steps(2);
    savePicture("permissions");
    EXPECT_GT(underCentre(popup->getChildByName("confirm_permissions_btn")).g, 100);
}

}  // namespace
