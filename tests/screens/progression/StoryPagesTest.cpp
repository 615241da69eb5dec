/*
 * Plays the dialogue, introduction, reload and new-hero screens by stepping the director, then
 * reads back their frames, labels and running page names. The fixture puts stub pages in place of
 * the battle, boot and shop, so a screen's way out shows as a change of running page. Dialogue
 * clips are written as small archives whose labels say where the timeline loops, stops or allows a
 * skip. Many inputs are statics, such as DIALOGUE, NEXT_PAGE and LAST_KNOWN_PAGE; they have to be
 * set before the screen that uses them is opened, and the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputQueue.h"
#include "foundation/DebugManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageButton.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"
#include "tests/scenes/pages/NamedPage.h"

namespace {

using namespace layouttest;

using BattlePage = NamedPage<1>;
using BootPage = NamedPage<2>;
using ShopPage = NamedPage<3>;

class StoryPagesGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        // The stubs take the names that the tests compare with runningPageName().
        BattlePage::pageName() = "engine";
        BootPage::pageName() = "intro";
        ShopPage::pageName() = "shop";
        PageRegistry::bindClass("PlanetEngine", &createAbstractScene<BattlePage>);
        PageRegistry::bindClass("KIntroPage", &createAbstractScene<BootPage>);
        PageRegistry::bindClass("VyrShopPage", &createAbstractScene<ShopPage>);
        PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<VyrDialoguePage>);
        PageRegistry::bindClass("VyrIntroductionPage", &createAbstractScene<VyrIntroductionPage>);
        PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);
        // Puts the last known page back to "start", the value the recording test begins from.
        VyrReloadScenePage::resetForTesting();
        AbstractScene::Peers peers;
        peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
        // The lambda reads the static at each call, so a page recorded later in a test is seen.
        peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
        AbstractScene::setPeers(peers);
        // Each event is kept as name:description:previous_step, for example "Tutorial_Step_1:Comic
        // book intro:none". std::map::at throws on a missing key, so an event without either field
        // cannot go unnoticed.
        VyrTutorial::setEventSinkForTesting([this](const std::string& name, const std::map<std::string, std::string>& p) {
            events_.push_back(name + ":" + p.at("description") + ":" + p.at("previous_step"));
        });
        VyrWatchVideoPage::DID_FINISH = false;
        VyrWatchVideoPage::HAS_ENDED = false;
        // The default way out. A test that needs another one sets it before opening the page.
        VyrDialoguePage::NEXT_PAGE = "shop";
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before anything else is taken down.
        VyrTutorial::setEventSinkForTesting(nullptr);
        VyrReloadScenePage::resetForTesting();
        VyrDialoguePage::DIALOGUE.clear();
        VyrDialoguePage::NEXT_PAGE.clear();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }

    // A clip of `frames` frames with the labels given ("frame,label,...").
    std::string clip(const std::string& name, int frames, const std::string& labels) {
        // The clip has one sprite and one text, both lasting the full number of frames. The labels
        // alternate frame and name, so "5,skip_show,40,stop_1" marks frames 5 and 40.
        const std::string path =
            folder_.write(name + ".zip", {{"layout.json", layout({object("sprite", "panel_mc", still(frames)),
                                                                   object("text", "line_txt", still(frames),
                                                                          "\"content\":\"Hello\",\"fontSize\":20")},
                                                                  labels)}});
        // Drops the four characters of ".zip", since the page is given its clip by a name without
        // the ending.
        return path.substr(0, path.size() - 4);
    }
    // Opens the dialogue page on a clip and lets its entrance finish.
    VyrDialoguePage* openDialogue(const std::string& name) {
        // The clip's name has to be in place before the scene is created, because the page takes
        // it from this static.
        VyrDialoguePage::DIALOGUE = name;
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("dialogue"));
        steps(2);
        // The cast gives null when some other page is running, which is why callers assert on the
        // result.
        return dynamic_cast<VyrDialoguePage*>(runningPage());
    }
    // Acts out one half of a tap directly on the skip button, without going through the input
    // queue: down selects it, up unselects and then activates it. Keeping the halves apart lets a
    // test step frames while the finger is down. The ASSERT leaves only this helper, not the test
    // that called it.
    static void press(AbstractScene* page, bool down) {
        engine::ImageButton* skip = page->getButtonByName("skip_btn");
        ASSERT_NE(skip, nullptr);
        if (down) {
            skip->select();
        } else {
            skip->unselect();
            skip->activate();
        }
    }

    ArchiveFolder folder_;
    std::vector<std::string> events_;
};

// ---- Dialogue page

struct LabelCase {
    const char* what;
    std::string labels;
    // Compared with getSkipEnabled(), which is 0 while skipping is off and 1 once it is on.
    int skipEnabledAfter;   // after 12 timeline frames
    bool stopped;
};

class DialogueLabelsGl : public StoryPagesGl, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(DialogueLabelsGl, TheClipsLabelsDriveTheSkipAndTheTimeline) {
    const LabelCase& c = GetParam();
    VyrDialoguePage* page = openDialogue(clip("labels", 200, c.labels));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getSkipEnabled(), 0);
    steps(18);  // 12 timeline frames at 40 a second
    EXPECT_EQ(page->getSkipEnabled(), c.skipEnabledAfter) << c.what;
    EXPECT_EQ(page->isPlaying(), !c.stopped) << c.what;
    // Without the loop, 12 frames of play would be past frame 10. With it the timeline goes back
    // from label 8 to label 3 and stays below.
    if (std::string(c.what) == "loop_end") {
        EXPECT_LT(page->currentFrame(), 10) << "looped back";
    }
}

// Reaching a loop end, a skip_show or a stop turns skipping on, but only the stop halts the
// timeline. The clip without labels shows that neither happens by itself.
INSTANTIATE_TEST_SUITE_P(Labels, DialogueLabelsGl,
                         ::testing::Values(LabelCase{"loop_end", "3,loop_start_idle,8,loop_end_idle", 1, false},
                                           LabelCase{"skip_show", "5,skip_show", 1, false},
                                           LabelCase{"stop", "6,stop_here", 1, true},
                                           LabelCase{"none", "", 0, false}));

TEST_F(StoryPagesGl, SixtyUpdatesStepFortyTimelineFrames) {
    VyrDialoguePage* page = openDialogue(clip("long", 200, ""));
    ASSERT_NE(page, nullptr);
    // Counted from here because opening the page has already used some updates.
    const int start = page->currentFrame();
    steps(60);
    // The timeline runs at 40 frames to 60 updates, so it moves on two updates out of three.
    EXPECT_EQ(page->currentFrame() - start, 40);
}

TEST_F(StoryPagesGl, ASkipActsOnTouchDownOncePerPress) {
    VyrDialoguePage* page = openDialogue(clip("panels", 200, "5,skip_show,40,stop_1,90,stop_2"));
    ASSERT_NE(page, nullptr);
    // 12 updates are 8 timeline frames: past the skip_show at 5 and well short of the stop at 40.
    steps(12);
    ASSERT_EQ(page->getSkipEnabled(), 1);
    press(page, true);
    steps(2);
    EXPECT_EQ(page->currentFrame(), 42) << "just past the first stop";
    EXPECT_EQ(page->getSkipEnabled(), 0);
    steps(6);
    press(page, false);  // lifting the finger does not skip again
    steps(2);
    // The eight updates since frame 42 add five or six frames, about 48 at most. A second skip on
    // release would have jumped past the stop at 90.
    EXPECT_LT(page->currentFrame(), 50);
}

TEST_F(StoryPagesGl, TheBackKeySkipsLikeATap) {
    VyrDialoguePage* page = openDialogue(clip("backkey", 200, "40,skip_show,90,stop_1"));
    ASSERT_NE(page, nullptr);
    page->keyBackClicked();  // skipping off: straight to where the clip shows the skip
    EXPECT_EQ(page->currentFrame(), 40);
    EXPECT_EQ(page->getSkipEnabled(), 1);
    page->keyBackClicked();
    // A skip lands one frame past the next stop, so a stop at 90 gives 91. Landing on 90 itself
    // would meet the stop again.
    EXPECT_EQ(page->currentFrame(), 91);
}

TEST_F(StoryPagesGl, AnAnnouncementIgnoresTapsUntilItsClipAllowsThemThenCountsAsAWatchedVideo) {
    // The clip's name is what makes the page treat it as an announcement, so the spelling here has
    // to match the one the page looks for.
    VyrDialoguePage* page = openDialogue(clip("VyrPublicServiceAnnoucement3", 60, "30,skip_show,45,stop_1"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getIsServiceAnnouncement());
    page->keyBackClicked();
    // An ordinary dialogue would have jumped to its skip_show at 30, as in the test above; an
    // announcement stays where it is.
    EXPECT_LT(page->currentFrame(), 5) << "not skippable yet";
    // 50 updates are about 33 timeline frames, enough to pass the label at 30 but not the stop at
    // 45.
    steps(50);
    ASSERT_EQ(page->getSkipEnabled(), 1);
    page->keyBackClicked();
    EXPECT_EQ(page->currentFrame(), 46);
    // About 26 timeline frames, while the clip has only 14 left between 46 and its end at 60.
    steps(40);
    EXPECT_TRUE(VyrWatchVideoPage::DID_FINISH);
    EXPECT_TRUE(VyrWatchVideoPage::HAS_ENDED);
    steps(5);
    EXPECT_EQ(runningPageName(), "shop");
}

TEST_F(StoryPagesGl, PopReturnsToTheSceneBelowAndClearsNextPage) {
    // A scene has to be running first, so that the pushed dialogue has something to return to.
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("engine"));
    steps(2);
    VyrDialoguePage::DIALOGUE = clip("short", 6, "");
    VyrDialoguePage::NEXT_PAGE = "pop";
    engine::Director::shared().pushScene(AbstractScene::createAbstractSceneByName("dialogue"));
    // Six timeline frames take nine updates; the rest leave time for the scene change.
    steps(20);
    EXPECT_EQ(runningPageName(), "engine");
    EXPECT_TRUE(VyrDialoguePage::NEXT_PAGE.empty());
}

TEST_F(StoryPagesGl, ADamagedOrMissingClipStillLeavesForTheNextPage) {
    const std::string damaged = folder_.write("broken.zip", {{"layout.json", "{ not json"}});
    // The first name leads to an archive whose layout is not valid JSON, the second to a file that
    // was never written. Both must still end on the next page, or the player would be stuck.
    for (const std::string& name : {damaged.substr(0, damaged.size() - 4), folder_.path() + "absent"}) {
        SCOPED_TRACE(name);
        VyrDialoguePage* page = openDialogue(name);
        ASSERT_NE(page, nullptr);
        steps(40);
        EXPECT_EQ(runningPageName(), "shop");
    }
}

TEST_F(StoryPagesGl, TheVillainFightAnnouncementShowsTheVillainsSilhouette) {
    VyrDialoguePage* page = openDialogue("VyrMurkhulAnnouncement");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getVillainPicture(), nullptr) << "enemy_placeholder became the picture's wrapper";
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(page->getVillainImage().rfind("VyrMurkhulAnnouncement_", 0), 0u);
    EXPECT_NE(page->getSkipButton(), nullptr);
    ASSERT_NE(page->getButtonByName("skip_btn"), nullptr) << "the full-screen skip";
    // The button takes touches over the whole screen but draws nothing itself.
    EXPECT_FALSE(page->getButtonByName("skip_btn")->isDrawEnabled());
}

TEST_F(StoryPagesGl, AMissingVillainPictureFallsBackToDrVexleysAsASilhouette) {
    // Only the fallback picture exists.
    engine::Texture* picture = engine::TextureCache::shared().load("finger_glow.png");
    ASSERT_NE(picture, nullptr);
    // An existing texture is put in the cache under the fallback's file name, so the page finds
    // that picture without the real file.
    engine::TextureCache::shared().add(picture, "VyrMurkhulAnnouncement_DrVexley.jpg");
    VyrDialoguePage* page = openDialogue("VyrMurkhulAnnouncement");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getVillainImage(), "VyrMurkhulAnnouncement_DrVexley.jpg");
    ASSERT_NE(page->getVillainPicture(), nullptr);
    ASSERT_EQ(page->getVillainPicture()->childCount(), 1u);
    auto* sprite = dynamic_cast<engine::Sprite*>(page->getVillainPicture()->children()[0].get());
    ASSERT_NE(sprite, nullptr);
    // A sum of 0 means that all three channels are 0, so the sprite is tinted black and keeps just
    // its outline.
    EXPECT_EQ(sprite->color().r + sprite->color().g + sprite->color().b, 0) << "tinted into a silhouette";
    // The cache is shared, so the borrowed entry is taken out again before later tests look for
    // villain pictures.
    engine::TextureCache::shared().remove("VyrMurkhulAnnouncement_DrVexley.jpg");
}

// ---- Introduction page

TEST_F(StoryPagesGl, TheIntroductionTurnsSkippingOnThirteenFramesAfterItsLabel) {
    // Development builds let the developer skip at once.
    const bool devTools = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("introductionPage"));
    steps(2);
    auto* page = dynamic_cast<VyrIntroductionPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    const int labelFrame = page->getFrameByLabel("skip_show");
    ASSERT_GT(labelFrame, 0) << "the packaged story shows the skip";
    while (page->currentFrame() < labelFrame) steps(1);
    // Each round makes one full tap and one update. If an early tap did act, the page would jump
    // ahead and the count of 13 below would be wrong. The limit of 200 ends the loop should
    // skipping never come on.
    int taps = 0;
    while (page->getSkipEnabled() != 1 && taps < 200) {
        // A tap before skipping is on does nothing.
        press(page, true);
        steps(1);
        press(page, false);
        ++taps;
    }
    EXPECT_EQ(page->currentFrame() - labelFrame, 13);
    // Skipping must be on no later than the first panel's stop, where the story waits for the
    // player.
    EXPECT_LE(page->currentFrame(), page->getFrameByLabel("stop_panel1"));
    DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools;
}

// A player's tap is down for one frame, or down and up between two frames; the story's timeline
// steps on two updates in three, and the skip must see the tap on any of them.
TEST_F(StoryPagesGl, TheIntroductionsSkipTakesAShortTapOnEveryFrameFromTheFirstLitOne) {
    const bool devTools = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
    // Waits of 0, 1 and 2 updates cover the whole three-update cycle of the timeline, including
    // the update on which it stands still.
    for (int wait = 0; wait < 3; ++wait) {
        for (bool sameFrame : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tap " << wait << " frame(s) after the skip lit"
                                            << (sameFrame ? ", down and up between two frames" : ", down for a frame"));
            engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("introductionPage"));
            steps(2);
            auto* page = dynamic_cast<VyrIntroductionPage*>(runningPage());
            ASSERT_NE(page, nullptr);
            const int stopFrame = page->getFrameByLabel("stop_panel1");
            ASSERT_GT(stopFrame, 0);
            for (int i = 0; i < 400 && page->getSkipEnabled() != 1; ++i) steps(1);
            ASSERT_EQ(page->getSkipEnabled(), 1);
            // The page must still be short of the stop here, otherwise being past it at the end
            // would prove nothing.
            ASSERT_LT(page->currentFrame(), stopFrame);
            steps(wait);
            auto& input = engine::Director::shared().inputQueue();
            // The touch goes through the input queue at the middle of the 720 by 1280 window, so
            // it takes the route of a player's finger, which press() does not.
            input.injectTouch(0, engine::TouchPhase::Began, 360, 640);
            // Without this step, both halves of the tap wait in the queue for the same update.
            if (!sameFrame) steps(1);
            input.injectTouch(0, engine::TouchPhase::Ended, 360, 640);
            steps(2);
            EXPECT_GT(page->currentFrame(), stopFrame) << "the skip played on past the first panel's stop";
        }
    }
    DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools;
}

TEST_F(StoryPagesGl, TheIntroductionSendsItsStepEventAndEndsInTheBattle) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("introductionPage"));
    steps(2);
    ASSERT_EQ(runningPageName(), "introductionPage");
    // The whole list is compared, so a second event or a repeated one fails as well.
    EXPECT_EQ(events_, std::vector<std::string>{"Tutorial_Step_1:Comic book intro:none"});
    auto* page = dynamic_cast<VyrIntroductionPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The running page's name is checked before each use of the pointer, because the page may be
    // gone once the battle has replaced it. The limit of 2000 ends the loop if the story never
    // finishes.
    for (int i = 0; i < 2000 && runningPageName() == "introductionPage"; ++i) {
        if (page->getSkipEnabled() == 1) page->playNextBit();
        steps(1);
    }
    EXPECT_EQ(runningPageName(), "engine");
}

// ---- Reload page

TEST_F(StoryPagesGl, TheReloadPageRecordsOnlyIdsItCanReopen) {
    struct Case {
        const char* id;
        const char* recorded;
    };
    EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, "start");
    // The cases run in order and build on each other, since a refused id leaves the earlier record
    // alone: "ratePopup" leaves "start", "shop" is recorded, the next four ids leave "shop", and
    // "engine" replaces it.
    for (const Case& c : {Case{"ratePopup", "start"}, Case{"shop", "shop"}, Case{"questsPopup", "shop"},
                          Case{"reloadScene", "shop"}, Case{"unknown", "shop"}, Case{"lowStorageSpacePopup", "shop"},
                          Case{"engine", "engine"}}) {
        VyrReloadScenePage::setLastKnownLocation(c.id);
        EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, c.recorded) << c.id;
    }
    // With nothing recorded, a refused id does not leave the record empty but sets it to "engine".
    VyrReloadScenePage::LAST_KNOWN_PAGE.clear();
    VyrReloadScenePage::setLastKnownLocation("ratePopup");
    EXPECT_EQ(VyrReloadScenePage::LAST_KNOWN_PAGE, "engine");
}

TEST_F(StoryPagesGl, TheReloadPageReopensTheLastPageAfterSixtyFrames) {
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("shop"));
    steps(2);
    VyrReloadScenePage::setLastKnownLocation("shop");
    // An id that no page answers to brings up the reload page, as the assertion below confirms.
    engine::Director::shared().replaceScene(AbstractScene::createAbstractSceneByName("unknown"));
    steps(2);
    ASSERT_EQ(runningPageName(), "reloadScene");
    auto* page = dynamic_cast<VyrReloadScenePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    while (page->getReloadFrames() < 59) steps(1);
    ASSERT_NE(page->getLoadingClip(), nullptr);
    EXPECT_EQ(runningPageName(), "reloadScene");
    // Four updates from frame 59 carry the page over its limit of 60 and through the scene change.
    steps(4);
    EXPECT_EQ(runningPageName(), "shop");
}

TEST_F(StoryPagesGl, AReloadOfAnUnbuildablePageOpensTheBattleOrTheBootPage) {
    for (bool ready : {true, false}) {
        VyrUserManager::IS_READY_TO_PLAY = ready;
        VyrReloadScenePage::resetForTesting();  // "start": not in the registry
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("reloadScene"));
        // The 60 frames the page waits, and a few more for the change of scene.
        steps(66);
        EXPECT_EQ(runningPageName(), ready ? "engine" : "intro");
    }
}

TEST_F(StoryPagesGl, TheSplashPictureNeverRepeatsOverAFixedSeed) {
    // A fixed seed gives the same run of random pictures each time.
    srand48(1234);
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("reloadScene"));
    int last = -1, changes = 0;
    // Two updates short of the 60 after which the page leaves, so the splash is still running
    // throughout.
    for (int i = 0; i < 58; ++i) {
        steps(1);
        const int now = VyrReloadScenePage::getLastSplat();
        if (now != last) {
            EXPECT_NE(now, last);
            ++changes;
            last = now;
        }
    }
    // 58 updates at four to a picture make about 14 changes, so 8 leaves a wide margin.
    EXPECT_GE(changes, 8) << "a change about every four frames";
}

// ---- New-hero popup

struct HeadlineCase {
    int prestiges;
    // Numbers of the heroes the player already has, each set to level 1 by the test.
    std::vector<int> unlocked;
    const char* headline;  // empty: the layout's own
};

class AddGladionHeadlineGl : public StoryPagesGl, public ::testing::WithParamInterface<HeadlineCase> {};

TEST_P(AddGladionHeadlineGl, TheHeadlineFollowsTheHeroesAndThePrestiges) {
    const HeadlineCase& c = GetParam();
    // All five heroes go back to level 0 first, so that only those listed in the case count as
    // unlocked.
    for (int hero = 1; hero <= 5; ++hero) VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 0);
    for (int hero : c.unlocked) VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 1);
    VyrObjectivesManager::sharedManager()->setCurrentValueForStat(c.prestiges, StatTypeNS::PRESTIGE_COUNT);
    // Created after levels and prestiges are set, since the popup's headline and hero depend on
    // them.
    engine::RefPtr<VyrAddGladionPopup> popup(VyrAddGladionPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    const std::string expected = *c.headline ? c.headline : "GREAT NEWS! A NEW GLADION IS READY TO FIGHT!";
    EXPECT_EQ(popup->getStringForText("vyr_txt"), expected);
    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    // The next hero follows from how many are unlocked, not from which ones: with {2} it is
    // order[1], with {1, 2} it is order[2]. The list in a case must therefore be shorter than the
    // unlock order.
    const GladionNS::Gladion joining = order[c.unlocked.size()];
    EXPECT_EQ(popup->getJoiningGladion(), joining);
    EXPECT_EQ(popup->currentFrame(), static_cast<int>(joining)) << "frame n shows hero n";
    EXPECT_EQ(popup->getStringForText("character_txt"), VyrAddGladionPopup::biographyDefault(joining));
}

// With no hero yet, the prestige count chooses between "are here" and "are back". With one hero
// the text says another has joined, at 1 prestige as at 4. With two, the layout's own text stays.
INSTANTIATE_TEST_SUITE_P(
    Runs, AddGladionHeadlineGl,
    ::testing::Values(HeadlineCase{0, {}, "GREAT NEWS! THE GLADIONS ARE HERE TO STOP DR. VEXLEY!"},
                      HeadlineCase{1, {}, "GREAT NEWS! THE GLADIONS ARE BACK TO STOP DR. VEXLEY!"},
                      HeadlineCase{1, {1}, "GREAT NEWS! ANOTHER GLADION HAS JOINED THE FIGHT!"},
                      HeadlineCase{0, {1, 2}, ""},
                      HeadlineCase{4, {2}, "GREAT NEWS! ANOTHER GLADION HAS JOINED THE FIGHT!"}));

TEST_F(StoryPagesGl, TheBackKeyUnlocksAndClosesLikeOk) {
    int unlocks = 0, reports = 0;
    ScreenBattleLink::Hooks hooks;
    // The popup is told that a battle exists, so that closing it has one to unlock heroes in and
    // report to.
    hooks.battleExists = [] { return true; };
    hooks.unlockGladionsIfNecessary = [&] { ++unlocks; };
    hooks.onPopupClosed = [&](engine::Node*) { ++reports; };
    ScreenBattleLink::setHooks(hooks);
    engine::RefPtr<VyrAddGladionPopup> popup(VyrAddGladionPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    popup->keyBackClicked();
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(popup->isClosed());
    // Closing takes the popup out of the scene, while the RefPtr keeps it alive for these checks
    // and the second key press.
    EXPECT_EQ(popup->parent(), nullptr);
    // A second back key on the closed popup must do nothing, or the unlock would run twice.
    popup->keyBackClicked();
    EXPECT_EQ(unlocks, 1);
}

}  // namespace
