#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrUserManager.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// A popup as the screens build them: a plain menu that closes itself through the battle.
QuillanMenuScene* makePopup() { return QuillanMenuScene::create(); }

// A page pushed by a battle button, counted.
int pushedPages = 0;
// Bound to the prestige popup's class name in SetUp, so a press that pushes that page lands here.
// It returns an empty scene, which gives the push a real scene while the counter tells how often
// it happened.
engine::Scene* countedPage() {
    ++pushedPages;
    return engine::Scene::create();
}

// The HUD's handler, recorded: a deep link lands as a press of one of its buttons.
class RecordingHud : public VyrHud {
public:
    // The recorder is handed out autoreleased, so a caller that wants it past the next drain has
    // to hold a reference, as the deep-link fixture does with hud_.
    static RecordingHud* make() {
        auto* hud = new RecordingHud();
        hud->autorelease();
        return hud;
    }
    // A sender that is null or carries no engine::String is recorded as an empty string, so the
    // size of the list still counts each press.
    void onMenuItemPressed(engine::Node* sender) override {
        auto* text = dynamic_cast<engine::String*>(sender ? sender->userObject() : nullptr);
        pressed.push_back(text ? text->str() : std::string());
    }
    std::vector<std::string> pressed;
};

// Keeps everything a test needs to own: the page, its host scene, its four layers, and the
// counters that the peers write to. Most of the state under test is static, so it is reset before
// a test and again after it.
class PlanetEngineTest : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        PlanetEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        DeepLinkingUtil::resetForTesting();
        VyrCloudSaveManager::MASTER_CLOUD_ID.clear();
        // The three debug flags are process-wide. Their old values are kept here and put back in
        // TearDown, so a test may change them freely in its body.
        debugWas_ = DebugManager::DEBUG_ENABLED;
        DebugManager::DEBUG_ENABLED = false;
        // Tutorials open over the battle at their own moments; these tests look at the battle alone.
        noTutorialWas_ = DebugManager::DEBUG_NO_TUTORIAL;
        DebugManager::DEBUG_NO_TUTORIAL = true;
        // No animated intro and the area announcement counts as shown, so no clip holds a block.
        skipIntroWas_ = DebugManager::DEBUG_SKIP_INTRO;
        DebugManager::DEBUG_SKIP_INTRO = 2;
        auto& director = engine::Director::shared();
        director.reset();
        director.setGLView(engine::HeadlessView::create(720, 1140));
        // The director's fixed step equals the step that frames() passes to the page, so both
        // count time alike and no result depends on how fast the test runs.
        director.setFixedDelta(1.0f / 60.0f);
        pushedPages = 0;
        PageRegistry::bindClass("VyrPrestigeInfoPopup", &countedPage);
        EnemyKinds::registerAll();
        CharacterKinds::registerAll();
        LocationKinds::registerAll();

        // The peers replace the creation of tutorials and of the idle-earnings popup with plain
        // menus that are only counted. Both lambdas capture this fixture, which is why TearDown
        // installs empty peers before the fixture goes away.
        PlanetEngine::Peers peers;
        peers.createTutorial = [this](int id) {
            tutorials_.push_back(id);
            return static_cast<engine::Node*>(makePopup());
        };
        peers.createIdleEarningsPopup = [this](bool) {
            ++idlePopups_;
            return static_cast<engine::Node*>(makePopup());
        };
        PlanetEngine::setPeers(peers);
        VyrIdleEarningsPopup::REWARD = IdleEarningsReward();
    }
    void TearDown() override {
        // The page goes first, while the peers, the page registry and the director are still set
        // up, so its cleanup and destructor run against the same surroundings as the test did.
        dropPage();
        PlanetEngine::setPeers({});
        VyrIdleEarningsPopup::REWARD = IdleEarningsReward();
        PlanetEngine::resetStaticsForTesting();
        PageRegistry::unbindAll();
        auto& director = engine::Director::shared();
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        DebugManager::DEBUG_ENABLED = debugWas_;
        DebugManager::DEBUG_NO_TUTORIAL = noTutorialWas_;
        DebugManager::DEBUG_SKIP_INTRO = skipIntroWas_;
        // Drained before the base fixture tears down, so that nodes and strings still waiting in
        // the pool are let go ahead of the player state.
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }

    // A battle page on its four layers, built as the host scene builds it.
    template <class Page = PlanetEngine>
    Page* makePage() {
        // Fresh layers are made for each page and handed over before init(), which can then rely
        // on all four. The template parameter lets a test build a probe subclass with the same
        // wiring.
        for (auto& layer : layers_) layer = engine::Node::create();
        auto* page = new Page();
        page->setBackgroundNode(layers_[0].get());
        page->setHudNode(layers_[1].get());
        page->setForegroundNode(layers_[2].get());
        page->setOverlayNode(layers_[3].get());
        EXPECT_TRUE(page->init());
        // adopt() takes over the reference that came with new, so no extra release is needed when
        // page_ is reset.
        page_ = engine::RefPtr<PlanetEngine>::adopt(page);
        host_ = engine::Scene::create();
        host_->addChild(layers_[0].get());
        host_->addChild(page);
        // Layer 0 went in ahead of the page and layers 1 to 3 follow it, so the page sits between
        // its background and its HUD, foreground and overlay.
        for (int i = 1; i < 4; ++i) host_->addChild(layers_[i].get());
        return page;
    }
    // May be called twice, as happens when a test drops its page and TearDown does so again: the
    // null check skips the removal the second time. The page leaves its parent before its
    // reference is dropped, and the drain lets go of what the pool still holds. The layers stay
    // until the next makePage or the end of the fixture.
    void dropPage() {
        if (page_) page_->removeFromParentAndCleanup(true);
        page_.reset();
        host_.reset();
        engine::AutoreleasePool::shared().drain();
    }
    // Calls the page's own update rather than stepping the director, so a test that needs the
    // director's frame count to move has to call stepFrame itself.
    void frames(int count) {
        for (int i = 0; i < count; ++i) page_->update(1.0f / 60.0f);
    }
    // Hero 1 at level 1 is the least that makes offline earnings payable; the tests without a hero
    // show that nothing is paid before that.
    void unlockFirstHero() { setHeroLevel(1, 1); }

    engine::RefPtr<PlanetEngine> page_;
    engine::RefPtr<engine::Scene> host_;
    engine::RefPtr<engine::Node> layers_[4];
    std::vector<int> tutorials_;
    int idlePopups_ = 0;
    bool debugWas_ = false;
    bool noTutorialWas_ = false;
    int skipIntroWas_ = 0;
};

// Whether `expected` occurs within `trace` in its own order.
bool inOrder(const std::vector<const char*>& trace, const std::vector<std::string>& expected) {
    // `at` is the index of the next step still to be found. Steps that aren't expected are passed
    // over: for the trace a, x, b and the expected a, b it goes 1, 1, 2 and the result is true.
    // The comparison goes through std::string, so it is by text and not by pointer.
    std::size_t at = 0;
    for (const char* step : trace) {
        if (at < expected.size() && expected[at] == step) ++at;
    }
    return at == expected.size();
}

TEST_F(PlanetEngineTest, OneFrameRunsTheLoopAndTheNormalStateInTheirOrder) {
    PlanetEngine* page = makePage();
    std::vector<const char*> trace;
    page->setFrameTraceForTesting(&trace);
    frames(2);
    // The trace is a local vector and the page lives on until TearDown, so the page must give up
    // the pointer before the test returns.
    page->setFrameTraceForTesting(nullptr);
    const std::vector<std::string> loop = {
        "cloudOverwrite", "restart",    "prestige", "unmute",      "cloudAlert", "iamTapBlock",
        "iamOnScreen",    "counters",   "gamepad",  "touchBlock",  "dispatch",   "loopVolumes",
        "iamSound",       "tapHint",    "upload",   "lastUpdateTime"};
    EXPECT_TRUE(inOrder(trace, loop));
    // This list starts at the loop's "dispatch" and ends at its "loopVolumes", which pins the
    // steps of the normal state between the two loop steps that surround them.
    const std::vector<std::string> normal = {
        "dispatch",       "iamOffer",         "touches",       "firstFrame",       "connectionNotice",
        "gdprRegion",     "privacyOrCloud",   "idleEarnings",  "firstFrameMarks",  "fforward",
        "areaAnnouncementDue", "moveBack",    "crates",        "superAttackCountdown", "requests",
        "popupsAndScenes", "targets",         "superAttackSpecial", "transition",  "restartKill",
        "enemyStep",      "heroes",           "buttons",       "areaAnnouncement", "gameOpen",
        "deepLink",       "postPrestige",     "addGladionPopup", "tutorial",       "questScan",
        "save",           "displaySwitch",    "loopVolumes"};
    EXPECT_TRUE(inOrder(trace, normal));
    // Two frames: every loop step twice, the counters once a frame.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const char* s) { return std::string(s) == "counters"; }), 2);
}

TEST_F(PlanetEngineTest, AFreshPageHoldsOneClickBlockThatItsFirstNormalFrameReleases) {
    PlanetEngine* page = makePage();
    EXPECT_EQ(PlanetEngine::INSTANCE, page);
    EXPECT_EQ(page->getClickblockCount(), 1);
    EXPECT_TRUE(PlanetEngine::POPPED);
    frames(1);
    EXPECT_EQ(page->getClickblockCount(), 0);
    EXPECT_FALSE(PlanetEngine::POPPED);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
    // Dropped here instead of in TearDown, so that the effect of the destructor on INSTANCE can
    // still be checked.
    dropPage();
    EXPECT_EQ(PlanetEngine::INSTANCE, nullptr) << "the destructor forgets the live page";
}

// Neither condition that the idle tests set up for the intro holds here: no hero is unlocked, and
// DEBUG_SKIP_INTRO is 2.
TEST_F(PlanetEngineTest, ANewPlayerHasNoFastForwardAndTheIntroCountsAsFinished) {
    PlanetEngine* page = makePage();
    EXPECT_EQ(page->getFForward(), nullptr);
    EXPECT_TRUE(PlanetEngine::FINISHED_ANIMATED_INTRO);
    EXPECT_FALSE(page->getCanFForward());
}

TEST_F(PlanetEngineTest, ClickBlocksPairAndNeverGoBelowZero) {
    PlanetEngine* page = makePage();
    // The first frame releases the block that a fresh page holds, so the counts below start from
    // 0. Many tests open with this frame for the same reason.
    frames(1);
    page->increaseClickblock();
    page->increaseClickblock();
    EXPECT_EQ(page->getClickblockCount(), 2);
    page->decreaseClickblock();
    EXPECT_TRUE(PlanetEngine::POPPED);
    page->decreaseClickblock();
    // One release more than was taken: the count goes 2, 1, 0 and stays at 0. A negative count
    // would swallow the next block, and POPPED would then be false under an open popup.
    page->decreaseClickblock();
    EXPECT_EQ(page->getClickblockCount(), 0);
    EXPECT_FALSE(PlanetEngine::POPPED);
    EXPECT_EQ(page->getFrameCount() + 97, 98) << "a release sets the message offer 97 frames on";
}

TEST_F(PlanetEngineTest, TimescaleIsHalvedUnderAPopup) {
    PlanetEngine* page = makePage();
    frames(1);
    page->updateTimescale();
    EXPECT_FLOAT_EQ(PlanetEngine::TIMESCALE, 1.0f);
    page->increaseClickblock();
    page->updateTimescale();
    EXPECT_FLOAT_EQ(PlanetEngine::TIMESCALE, 0.5f);
    // Set before the block is released, so the half speed that follows can only come from
    // GAME_IS_DOWN.
    PlanetEngine::GAME_IS_DOWN = true;
    page->decreaseClickblock();
    page->updateTimescale();
    EXPECT_FLOAT_EQ(PlanetEngine::TIMESCALE, 0.5f) << "a game moved down runs at half speed too";
}

TEST_F(PlanetEngineTest, SetStateRestartsTheStateFrameCountOnlyOnAChange) {
    PlanetEngine* page = makePage();
    frames(3);
    const int before = page->getStateFrameCount();
    // Setting the current state again must not restart the count, because the timed states measure
    // their length in state frames and would otherwise be prolonged by each repeated call.
    page->setState(PlanetEngineStateNS::NORMAL);
    EXPECT_EQ(page->getStateFrameCount(), before);
    page->setState(PlanetEngineStateNS::WAITING);
    EXPECT_EQ(page->getStateFrameCount(), 0);
    EXPECT_TRUE(page->isWaiting());
}

TEST_F(PlanetEngineTest, TheWaitingStateEndsOnceNoBlockIsHeld) {
    PlanetEngine* page = makePage();
    frames(1);
    QuillanMenuScene* popup = makePopup();
    page->pleaseDisplayPopup(popup);
    EXPECT_TRUE(page->isWaiting());
    frames(5);
    EXPECT_TRUE(page->isWaiting());
    // Stands in for the popup closing itself: it leaves its parent and then reports to the page,
    // which releases the block. The state doesn't change in that call; the next frame finds no
    // block held and goes back to normal.
    popup->removeFromParentAndCleanup(true);
    page->onPopupClosed(popup);
    frames(1);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
}

TEST_F(PlanetEngineTest, TheRankUpDisplayLasts188FramesOfItsState) {
    PlanetEngine* page = makePage();
    frames(1);
    page->setState(PlanetEngineStateNS::RANK_UP);
    // 187 frames leave the display on and the 188th ends it, so both sides of the limit are
    // checked. The block counted below is the display's own, since the page's first block went in
    // the frame before.
    frames(187);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::RANK_UP);
    EXPECT_EQ(page->getClickblockCount(), 1) << "the display holds one block";
    frames(1);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
    EXPECT_EQ(page->getClickblockCount(), 0);
}

TEST_F(PlanetEngineTest, TheQuestNotificationLasts130FramesAndItsButtonEndsItAtOnce) {
    PlanetEngine* page = makePage();
    frames(1);
    page->setState(PlanetEngineStateNS::QUEST_NOTIFICATION);
    frames(129);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::QUEST_NOTIFICATION);
    frames(1);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);

    page->setState(PlanetEngineStateNS::QUEST_NOTIFICATION);
    frames(3);
    // A press is told apart by the engine::String in the button's user object, not by the button
    // itself. The three nodes are mere faces for the button.
    auto* press = engine::ImageButton::create(engine::Node::create(), engine::Node::create(), engine::Node::create());
    press->setUserObject(engine::String::create("questNotification_btn"));
    // Only 3 of the 130 frames have passed, and no frame runs after the press, so the state and
    // the block must both be given up within the call.
    page->onMenuItemPressed(press);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
    EXPECT_EQ(page->getClickblockCount(), 0);
}

TEST_F(PlanetEngineTest, WithoutAClipTheTransitionEndsOnItsFirstFrameAndSaves) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    frames(1);
    page->doSwap();
    page->setState(PlanetEngineStateNS::TRANSITION);
    // With the file gone and a new marker in the user data, a marker found in savedText() can only
    // come from a write made after this point. The save tests further down use the same pair of
    // steps.
    std::remove(userFile().c_str());
    user()->setStringValueForKey("changed", "test_marker");
    frames(1);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
    EXPECT_NE(savedText().find("test_marker"), std::string::npos) << "the end of an area is a save point";
}

TEST_F(PlanetEngineTest, WithoutAnAnnouncementThePowerStateEndsAtOnce) {
    PlanetEngine* page = makePage();
    frames(1);
    const std::int64_t used = stats()->getLongValueForStat(StatTypeNS::POWERS_USED);
    page->setState(PlanetEngineStateNS::POWER);
    frames(1);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
    // The use is counted even though the state lasted a single frame and showed nothing.
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::POWERS_USED), used + 1);
}

TEST_F(PlanetEngineTest, TheButtonsThatAStateAllows) {
    PlanetEngine* page = makePage();
    struct Case {
        PlanetEngineStateNS::PlanetEngineState state;
        const char* name;
        bool allowed;
    };
    const Case cases[] = {
        {PlanetEngineStateNS::NORMAL, "boss_btn", true},
        {PlanetEngineStateNS::WAITING, "prestige_btn", true},
        {PlanetEngineStateNS::TRANSITION, "clickblock", true},
        {PlanetEngineStateNS::RANK_UP, "questNotification_btn", false},
        {PlanetEngineStateNS::RANK_UP, "boss_btn", false},
        {PlanetEngineStateNS::QUEST_NOTIFICATION, "questNotification_btn", true},
        {PlanetEngineStateNS::QUEST_NOTIFICATION, "boss_btn", false},
    };
    // No frame runs in this loop, so the block that a fresh page starts with is still held
    // throughout. The cases therefore differ only in the state and the button's name.
    for (const Case& c : cases) {
        page->setState(c.state);
        EXPECT_EQ(page->getCanInteract(false, c.name), c.allowed) << c.name << " in state " << c.state;
    }
}

TEST_F(PlanetEngineTest, ThePrestigeButtonPushesItsPopupOnceAndNotDuringATransition) {
    PlanetEngine* page = makePage();
    frames(1);
    auto* press = engine::ImageButton::create(engine::Node::create(), engine::Node::create(), engine::Node::create());
    press->setUserObject(engine::String::create("prestige_btn"));
    page->setState(PlanetEngineStateNS::TRANSITION);
    page->onMenuItemPressed(press);
    EXPECT_EQ(pushedPages, 0);
    page->setState(PlanetEngineStateNS::NORMAL);
    page->onMenuItemPressed(press);
    // No frame runs between the two presses, as with a quick double tap, and the second must not
    // push the page again.
    page->onMenuItemPressed(press);
    EXPECT_EQ(pushedPages, 1);
}

TEST_F(PlanetEngineTest, TheTouchBlockRecordsWhenItWasPressed) {
    PlanetEngine* page = makePage();
    // Lets the director count a frame, so the recorded time is compared with a number other than
    // that of a director that was just reset.
    engine::Director::shared().stepFrame();
    auto* press = engine::ImageButton::create(engine::Node::create(), engine::Node::create(), engine::Node::create());
    press->setUserObject(engine::String::create("clickblock"));
    press->setPosition(40.0f, 60.0f);
    page->onMenuItemPressed(press);
    EXPECT_EQ(PlanetEngine::TOUCH_BLOCK_GLOBAL_POS_TIME, static_cast<int>(engine::Director::shared().totalFrames()));
    EXPECT_FLOAT_EQ(PlanetEngine::TOUCH_BLOCK_GLOBAL_POS.x, 40.0f);
}

TEST_F(PlanetEngineTest, TwoPopupsShowOnlyTheTopOneAndEachCloseReleasesOneBlock) {
    PlanetEngine* page = makePage();
    frames(1);
    QuillanMenuScene* first = makePopup();
    QuillanMenuScene* second = makePopup();
    page->displayPopup(first);
    page->displayPopup(second);
    EXPECT_EQ(page->getClickblockCount(), 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->parent(), page->getOverlayNode());

    // The popup is removed first and reported closed after that. The page then takes it off the
    // stack and shows the one below, which it had hidden when the second popup came up.
    second->removeFromParentAndCleanup(true);
    page->onPopupClosed(second);
    EXPECT_EQ(page->getClickblockCount(), 1);
    EXPECT_TRUE(first->isVisible());

    // Closed again, the same popup releases nothing more.
    page->onPopupClosed(second);
    EXPECT_EQ(page->getClickblockCount(), 1);
    ASSERT_EQ(page->getPopupStack().size(), 1u);
    EXPECT_EQ(page->getPopupStack().front().get(), first);
}

TEST_F(PlanetEngineTest, ACloudRestoreEmptiesThePopupStackOnTheNextClose) {
    PlanetEngine* page = makePage();
    frames(1);
    for (int i = 0; i < 3; ++i) page->displayPopup(makePopup());
    EXPECT_EQ(page->getClickblockCount(), 3);
    // A non-empty id marks a cloud restore as under way. One close then clears the whole stack and
    // takes the count from 3 to 0, instead of from 3 to 2.
    VyrCloudSaveManager::MASTER_CLOUD_ID = "restore";
    page->onPopupClosed(page->getPopupStack().back().get());
    // Cleared straight after the call, so that neither the teardown of this page nor a later test
    // sees a restore under way.
    VyrCloudSaveManager::MASTER_CLOUD_ID.clear();
    EXPECT_TRUE(page->getPopupStack().empty());
    EXPECT_EQ(page->getClickblockCount(), 0);
}

TEST_F(PlanetEngineTest, AnInAppMessageOverAPopupGivesBackNoBlockOfThePopup) {
    PlanetEngine* page = makePage();
    frames(1);
    page->displayPopup(makePopup());
    // The popup already holds a block when the message arrives, so the count stays at 1 while the
    // message shows and after it is dismissed. If the page released a block for a message that had
    // taken none, the popup would be left open without one.
    PlanetEngine::IAM_ON_SCREEN = true;
    PlanetEngine::IAM_DISMISSED = false;
    frames(2);
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(page->getClickblockCount(), 1) << "the message took no block of its own";
    PlanetEngine::IAM_DISMISSED = true;
    frames(1);
    EXPECT_FALSE(PlanetEngine::IAM_ON_SCREEN);
    EXPECT_EQ(page->getClickblockCount(), 1) << "the popup keeps its block";
}

TEST_F(PlanetEngineTest, AnInAppMessageAloneHoldsAndReleasesOneBlock) {
    PlanetEngine* page = makePage();
    frames(1);
    // The counterpart of the test above: with no block held, the message takes one itself, and its
    // dismissal gives that one back, so the count goes 0, 1, 0.
    PlanetEngine::IAM_ON_SCREEN = true;
    PlanetEngine::IAM_DISMISSED = false;
    frames(1);
    EXPECT_EQ(page->getClickblockCount(), 1);
    PlanetEngine::IAM_DISMISSED = true;
    frames(1);
    EXPECT_EQ(page->getClickblockCount(), 0);
}

// The tutorial choice seen from inside the page.
class TutorialProbe : public PlanetEngine {
public:
    using PlanetEngine::chooseTutorial;
    // Sets the pending mark and the count together, which puts the page in the state it has after
    // a lost boss without playing any fight.
    void failBoss(int count) {
        bossFailTutorialPending_ = true;
        bossFailCount_ = count;
    }
};

TEST_F(PlanetEngineTest, TheTutorialChoiceTable) {
    // The fixture turns tutorials off for all tests, so this one has to allow them again; TearDown
    // restores the earlier value.
    DebugManager::DEBUG_NO_TUTORIAL = false;
    struct Case {
        const char* what;
        int prestiges;
        std::vector<int> seen;
        int bossFails;
        int expected;
    };
    // An expected 0 means that no tutorial is due. Tutorial 107 shows how the two inputs combine:
    // already seen, it stays away after 2 failed bosses and returns after 3.
    const Case cases[] = {
        {"nothing due for a new player before any wait", 0, {}, 0, 0},
        {"the first upgrade seen, the next step follows", 0, {103}, 0, 150},
        {"the second run's last step", 2, {1004}, 0, 1005},
        {"a third failed boss shows 107 even when it was seen", 0, {103, 150, 107}, 3, 107},
        {"a second failed boss with 107 seen shows nothing", 0, {103, 150, 107}, 2, 0},
        {"from the fourth run only the boss-fail step remains", 3, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prestige count and the seen marks are set before the page is built, so the page
        // starts out with them. No frame runs before the choice, so nothing that depends on
        // waiting can be due.
        setStat(StatTypeNS::PRESTIGE_COUNT, c.prestiges);
        for (int id : c.seen) user()->setHasSeenTutorial(true, id);
        TutorialProbe* page = makePage<TutorialProbe>();
        if (c.bossFails > 0) page->failBoss(c.bossFails);
        EXPECT_EQ(page->chooseTutorial(), c.expected);
        // The player state outlives the page, so the marks of this case are taken back or they
        // would count for the next one.
        for (int id : c.seen) user()->setHasSeenTutorial(false, id);
        dropPage();
        PlanetEngine::resetStaticsForTesting();
    }
}

// The quest scan seen from inside the page.
class QuestProbe : public PlanetEngine {
public:
    using PlanetEngine::scanQuests;
    // Jumps straight to a state frame, so the scan's timing can be checked without running
    // hundreds of frames.
    void atStateFrame(int frame) { stateFrameCount_ = frame; }
    // Reads the slot and empties it, so each case sees only what the latest scan put there. A
    // result of 0 means that the scan found nothing.
    int takeSlot() {
        const int slot = completedQuestSlot_;
        completedQuestSlot_ = 0;
        return slot;
    }
};

TEST_F(PlanetEngineTest, TheQuestScanTakesEachCompletedQuestOnceAtItsOwnFrames) {
    QuestProbe* page = makePage<QuestProbe>();
    frames(1);
    DebugManager::DEBUG_SKIP_INTRO = 0;  // the scan is a release feature; the page was built without the intro
    JSONObject* quest = stats()->getObjectiveById(2);
    ASSERT_NE(quest, nullptr);
    // State 1 makes the quest count as completed, and its uid tells it from a later quest in the
    // same slot. The scan reports the slot, here 2, and not the uid.
    quest->setIntValueForKey(1, "state");
    quest->setIntValueForKey(77, "uid");
    struct Case {
        int stateFrame;
        int expected;
    };
    // Before frame 181, off the remainder 3, then at 183; the same quest is never taken twice.
    for (const Case c : {Case{123, 0}, Case{184, 0}, Case{183, 2}, Case{243, 0}}) {
        page->atStateFrame(c.stateFrame);
        page->scanQuests();
        EXPECT_EQ(page->takeSlot(), c.expected) << "state frame " << c.stateFrame;
    }
    quest->setIntValueForKey(78, "uid");
    // Frame 303 is otherwise a valid one (5 times 60 plus 3), so the held block alone stops the
    // scan. The quest isn't used up by that, as the scan at 363 still finds it.
    page->increaseClickblock();
    page->atStateFrame(303);
    page->scanQuests();
    EXPECT_EQ(page->takeSlot(), 0) << "nothing while a block is held";
    page->decreaseClickblock();
    page->atStateFrame(363);
    page->scanQuests();
    EXPECT_EQ(page->takeSlot(), 2) << "a new quest in the slot is shown";
}

// --- Offline earnings ---

class PlanetEngineIdleTest : public PlanetEngineTest {
protected:
    void SetUp() override {
        PlanetEngineTest::SetUp();
        // Has to come after the base SetUp, which saves the old value and sets 2. With 0 the page
        // can get its animated intro, and earnings are shown in the popup.
        DebugManager::DEBUG_SKIP_INTRO = 0;
    }
    // A page with one hero whose last save was `away` seconds ago.
    PlanetEngine* pageAwayFor(std::int64_t away) {
        unlockFirstHero();
        PlanetEngine* page = makePage();
        // The first frame runs before the save time is faked, so the page's own first look at idle
        // earnings is over by then and the test decides when the next one happens.
        frames(1);
        // The clock is moved back only to stamp the save and is then restored. For an absence of
        // 3600 the stamp reads kNow - 3600 and the page sees 3600 seconds; a negative value puts
        // the stamp in the future.
        NumberUtil::setFixedTime(kNow - away);
        user()->updateLastSaveTimestamp();
        NumberUtil::setFixedTime(kNow);
        // Drops whatever the first frame counted, so the tests see only popups from their own
        // calls.
        idlePopups_ = 0;
        return page;
    }
    BigNumber* credits() { return user()->getTotalCredits(); }
};

// The catch-up counts a kill as a second at least, however strong the heroes, and without damage.
TEST(PlanetEngineKillTime, AKillTakesTheHealthOverTheDamageAndASecondAtLeast) {
    struct Case { const char* health; const char* dps; double seconds; };
    // 375 over 75 gives 5 seconds and 2T over 1M gives 2e6, while 375 over 1500 would give 0.25
    // and is raised to 1. Zero or negative damage also gives 1 instead of a division, and so does
    // a null on either side. With that floor an hour away can't count more than 3600 kills.
    const Case cases[] = {{"375", "75", 5.0},  {"375", "375", 1.0}, {"375", "1500", 1.0}, {"375", "1M", 1.0},
                          {"3K", "2K", 1.5},   {"1", "0", 1.0},     {"375", "-5", 1.0},   {"2T", "1M", 2e6}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PlanetEngine::calcTimeToKill(BigNumber::create(c.health), BigNumber::create(c.dps)), c.seconds)
            << c.health << " / " << c.dps;
    }
    EXPECT_DOUBLE_EQ(PlanetEngine::calcTimeToKill(nullptr, BigNumber::create("5")), 1.0);
    EXPECT_DOUBLE_EQ(PlanetEngine::calcTimeToKill(BigNumber::create("5"), nullptr), 1.0);
    // This test has no fixture, so it drains the pool itself to let its BigNumbers go.
    engine::AutoreleasePool::shared().drain();
}

TEST_F(PlanetEngineIdleTest, WithoutAHeroNothingIsPaidAndNoPopupShows) {
    PlanetEngine* page = makePage();
    frames(1);
    // Done by hand because pageAwayFor would unlock a hero. An hour is well past the threshold, so
    // only the missing hero can prevent the payment.
    NumberUtil::setFixedTime(kNow - 3600);
    user()->updateLastSaveTimestamp();
    NumberUtil::setFixedTime(kNow);
    const std::string before = credits()->toString();
    EXPECT_FALSE(page->applyIdleEarnings());
    EXPECT_EQ(credits()->toString(), before);
    EXPECT_EQ(idlePopups_, 0);
}

TEST_F(PlanetEngineIdleTest, AwayTimesAgainstTheMinuteThreshold) {
    struct Case {
        std::int64_t away;
        bool popup;
    };
    // The threshold is inclusive: 59 seconds show nothing and 60 already open the popup.
    for (const Case c : {Case{59, false}, Case{60, true}, Case{3600, true}}) {
        SCOPED_TRACE(c.away);
        PlanetEngine* page = pageAwayFor(c.away);
        const bool shown = page->applyIdleEarnings();
        EXPECT_EQ(shown, c.popup);
        EXPECT_EQ(idlePopups_, c.popup ? 1 : 0);
        if (c.popup) {
            EXPECT_FALSE(VyrIdleEarningsPopup::REWARD.credits.empty()) << "the popup is handed the reward to pay";
            // The reward moves from the page to the popup's static. If the page kept it as well, a
            // later applyReward would pay it a second time.
            EXPECT_TRUE(page->getPendingRewardCredits().empty()) << "the page no longer holds it";
        }
        dropPage();
        PlanetEngine::resetStaticsForTesting();
    }
}

TEST_F(PlanetEngineIdleTest, AClockSetBackOrASaveFromTheFuturePaysNothingNegative) {
    // For -3600 the save is stamped an hour ahead of the clock, so the time away comes out
    // negative. It must lead to no kills and no loss of credits, just as the 0 case does.
    for (std::int64_t away : {std::int64_t{-3600}, std::int64_t{-1}, std::int64_t{0}}) {
        SCOPED_TRACE(away);
        PlanetEngine* page = pageAwayFor(away);
        const std::string before = credits()->toString();
        EXPECT_FALSE(page->applyIdleEarnings());
        EXPECT_FALSE(credits()->isLessThan(BigNumber::create(before))) << "credits never shrink";
        EXPECT_EQ(page->getPendingRewardKills(), 0);
        EXPECT_GE(page->getPendingRewardKills(), 0);
        dropPage();
        PlanetEngine::resetStaticsForTesting();
    }
}

TEST_F(PlanetEngineIdleTest, TimeAwayBeyondSeventyTwoHoursCountsAsSeventyTwo) {
    PlanetEngine* page = pageAwayFor(72 * 3600);
    page->applyIdleEarnings();
    // Copied out before the second run, which writes its own reward into the same static.
    const std::string capped = VyrIdleEarningsPopup::REWARD.credits;
    const int cappedKills = VyrIdleEarningsPopup::REWARD.junk;
    const std::int64_t cappedStage = VyrGameManager::sharedManager()->getStage();
    dropPage();
    PlanetEngine::resetStaticsForTesting();
    // The first run has already moved the stage and the credits on. Without a fresh player state
    // the second run would start from there, and the two results couldn't be compared.
    RulesFixture::resetManagers();
    resetPlayerState();
    VyrUserManager::sharedManager();

    // 72 hours are 259200 seconds and 100 hours are 360000, yet both must end with the same kills
    // and the same stage.
    page = pageAwayFor(100 * 3600);
    page->applyIdleEarnings();
    EXPECT_EQ(VyrIdleEarningsPopup::REWARD.junk, cappedKills);
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), cappedStage);
    // Guards against two runs that both paid nothing and would match for that reason alone.
    EXPECT_FALSE(capped.empty());
}

TEST_F(PlanetEngineIdleTest, AnHourAwayCrossesStagesAndCountsItsKills) {
    PlanetEngine* page = pageAwayFor(3600);
    const std::int64_t before = VyrGameManager::sharedManager()->getStage();
    EXPECT_TRUE(page->applyIdleEarnings());
    EXPECT_GT(VyrIdleEarningsPopup::REWARD.junk, 0);
    EXPECT_GT(VyrGameManager::sharedManager()->getStage(), before) << "whole stages were cleared";
    EXPECT_LE(VyrGameManager::sharedManager()->getStage(), before + 16) << "at most sixteen areas";
    EXPECT_TRUE(BigNumber::create(VyrIdleEarningsPopup::REWARD.credits)->isGreaterThanZero());
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL) << "the catch-up leaves the battle normal";
}

// Paid at once after a short absence, the catch-up's own write must hold the area it reached with
// that area's location: a kill before the next save point would otherwise lose the areas won.
TEST_F(PlanetEngineIdleTest, TheCatchUpsSaveHoldsTheAreaItReachedWithItsLocation) {
    // Paid without the popup, as a short absence is.
    DebugManager::DEBUG_SKIP_INTRO = 2;
    PlanetEngine* page = pageAwayFor(3600);
    const std::int64_t before = VyrGameManager::sharedManager()->getStage();
    EXPECT_FALSE(page->applyIdleEarnings()) << "no popup";
    // Read from the running game before the restart, so there is something to hold the saved
    // values against.
    const std::int64_t reached = VyrGameManager::sharedManager()->getStage();
    ASSERT_GT(reached, before);
    const int location = static_cast<int>(VyrLocationManager::sharedManager()->getCurrentLocation());
    dropPage();
    PlanetEngine::resetStaticsForTesting();
    // The test makes no save call of its own, so the stage and the location read back come from
    // what the game wrote by itself. The stage is a BigNumber in the user data and is converted
    // for the comparison.
    VyrUserManager* saved = restart();
    EXPECT_EQ(static_cast<std::int64_t>(saved->getStage()->getApproximateValue()), reached);
    EXPECT_EQ(saved->getCurrentLocation(), location);
}

TEST_F(PlanetEngineIdleTest, TheAnimatedIntroRampsTheTimescaleFromFrame45To55) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    ASSERT_NE(page->getFForward(), nullptr) << "a returning player gets the intro";
    struct Case {
        int frame;
        float scale;
    };
    int at = 0;
    // The scale rises in a straight line by 0.09 a frame, from 0.1 at frame 45 to 1 at frame 55:
    // frame 50 gives 0.1 + 5 * 0.09 = 0.55 and frame 54 gives 0.91. Frame 70 shows that it stays
    // at 1 afterwards.
    for (const Case c : {Case{45, 0.1f}, Case{50, 0.55f}, Case{54, 0.91f}, Case{55, 1.0f}, Case{70, 1.0f}}) {
        // The frame numbers are counted from the start of the page, so only the difference to the
        // previous case is run: 45, 5, 4, 1 and 15 frames.
        frames(c.frame - at);
        at = c.frame;
        ASSERT_EQ(page->getFrameCount(), c.frame);
        page->updateTimescale();
        // The ramp is multiplied with the half speed of a held block or a lowered game. With a
        // block held, frame 50 would give 0.55 * 0.5 = 0.275.
        const float base = (PlanetEngine::POPPED || PlanetEngine::GAME_IS_DOWN) ? 0.5f : 1.0f;
        EXPECT_NEAR(PlanetEngine::TIMESCALE, c.scale * base, 1e-5f) << "frame " << c.frame;
    }
}

TEST_F(PlanetEngineIdleTest, ComingBackFromTheBackgroundShowsTheEarningsAndWaits) {
    PlanetEngine* page = pageAwayFor(3600);
    frames(1);
    NumberUtil::setFixedTime(kNow - 3600);
    user()->updateLastSaveTimestamp();
    NumberUtil::setFixedTime(kNow);
    // This flag is what makes the next onEnter a return from the background; the page clears it,
    // so one return is handled once.
    PlanetEngine::DID_BACKGROUND = true;
    page->onEnter();
    EXPECT_FALSE(PlanetEngine::DID_BACKGROUND);
    EXPECT_EQ(idlePopups_, 1);
    EXPECT_TRUE(page->isWaiting());
    EXPECT_GE(page->getClickblockCount(), 1) << "the popup holds a block";
}

TEST_F(PlanetEngineIdleTest, ReturningFromAPushedPageWithinTheSecondPaysNothing) {
    PlanetEngine* page = pageAwayFor(3600);
    frames(1);
    const std::string before = credits()->toString();
    // DID_BACKGROUND isn't set in this test, so this is the entry that follows a popped page, and
    // it must neither pay nor open the popup.
    page->onEnter();
    EXPECT_EQ(credits()->toString(), before);
    EXPECT_EQ(idlePopups_, 0);
}

TEST_F(PlanetEngineIdleTest, ApplyRewardPaysThePendingRewardOnceAndCapsTheJunk) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    frames(1);
    const std::int64_t defeatedBefore = stats()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED);
    const std::string creditsBefore = credits()->toString();
    // The kills are cut from 5000 to 1024, whereas the credits are paid in full.
    page->setPendingReward("1500", 5000);
    page->applyReward();
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED) - defeatedBefore, 1024)
        << "at most 1024 kills per payment";
    // subtract() changes the number it is called on, so the difference is taken on a copy and the
    // player's credits stay as they are.
    BigNumber* gained = credits()->copy();
    gained->subtract(BigNumber::create(creditsBefore));
    EXPECT_EQ(gained->toString(), BigNumber::create("1500")->toString());
    page->applyReward();
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED) - defeatedBefore, 1024)
        << "the reward is paid once";
}

TEST_F(PlanetEngineIdleTest, WithoutAHeroApplyRewardOnlyClears) {
    PlanetEngine* page = makePage();
    frames(1);
    const std::string before = credits()->toString();
    page->setPendingReward("1500", 3);
    page->applyReward();
    EXPECT_EQ(credits()->toString(), before);
    // The reward is dropped and not kept for later, so unlocking a hero afterwards can't bring it
    // back.
    EXPECT_TRUE(page->getPendingRewardCredits().empty());
}

// --- Save point ---

TEST_F(PlanetEngineTest, TheSavePointWritesTheFileAndRefusesWhileAKillsRewardIsOpen) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    frames(1);
    const std::string path = userFile();
    std::remove(path.c_str());
    page->setRewardGiven(true);
    user()->setStringValueForKey("changed", "test_marker");
    page->doSave();
    EXPECT_TRUE(savedText().empty()) << "a half-finished kill is never saved";
    page->setRewardGiven(false);
    // The refused save lost nothing: the marker is still in the user data and gets written as soon
    // as the kill's reward is closed.
    page->doSave();
    EXPECT_NE(savedText().find("test_marker"), std::string::npos);
}

TEST_F(PlanetEngineTest, AnOrdinaryFrameCopiesTheRunButWritesNothing) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    // These frames get the page's first-frame work done before the file is removed, so only
    // ordinary frames are looked at below.
    frames(2);
    const std::string path = userFile();
    std::remove(path.c_str());
    user()->setStringValueForKey("changed", "test_marker");
    frames(3);
    EXPECT_TRUE(savedText().empty());
    // Copies the run into the user data in memory. Writing the file is left to the save points, so
    // the file must still be absent.
    page->updateUserData();
    EXPECT_TRUE(savedText().empty());
}

TEST_F(PlanetEngineTest, TheBossButtonLeavesNoRewardMarkSoTheNextSaveHappens) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    frames(1);
    // Puts the page in the middle of a kill. If the mark stayed set after the button, doSave would
    // refuse, as the save-point test shows.
    page->setRewardGiven(true);
    page->doBossBtnPressed();
    EXPECT_FALSE(page->getRewardGiven());
    const std::string path = userFile();
    std::remove(path.c_str());
    user()->setStringValueForKey("changed", "test_marker");
    page->doSave();
    EXPECT_NE(savedText().find("test_marker"), std::string::npos);
}

TEST_F(PlanetEngineTest, AFrameWithAHeroUpgradeIsASavePoint) {
    unlockFirstHero();
    PlanetEngine* page = makePage();
    frames(2);
    std::remove(userFile().c_str());
    user()->setStringValueForKey("changed", "test_marker");
    // The upgrade reaches the page as a static request that the next frame picks up. It has to be
    // cleared there, or each later frame would be a save point too.
    PlanetEngine::GLADION_UPGRADED = true;
    frames(1);
    EXPECT_FALSE(PlanetEngine::GLADION_UPGRADED) << "the request is consumed";
    EXPECT_NE(savedText().find("test_marker"), std::string::npos);
    EXPECT_EQ(page->getState(), PlanetEngineStateNS::NORMAL);
}

// --- Deep links ---

class PlanetEngineDeepLinkTest : public PlanetEngineTest {
protected:
    // The recorder is set after init(), so the page is complete before its HUD handler is put in
    // place. hud_ keeps it alive when the pool is drained, and each call starts with an empty
    // record.
    PlanetEngine* pageWithHud() {
        PlanetEngine* page = makePage();
        hud_ = RecordingHud::make();
        page->setHudForTesting(hud_.get());
        return page;
    }
    engine::RefPtr<RecordingHud> hud_;
};

TEST_F(PlanetEngineDeepLinkTest, EachValidLocationPressesTheHudButtonOfItsName) {
    for (const auto& entry : DeepLinkingUtil::getValidLocationMap()) {
        SCOPED_TRACE(entry.first);
        PlanetEngine* page = pageWithHud();
        // A link marked as finished isn't landed again, so the link state has to be fresh for each
        // location.
        DeepLinkingUtil::resetForTesting();
        DeepLinkingUtil::DEEP_LINK_URL_PATH = {entry.first};
        page->onDeepLinkSet();
        // A location without a page of its own presses nothing. "engine" is the exception and is
        // expected as "engine_btn" whether or not it has a page.
        const bool hasPage = !DeepLinkingUtil::pageFromLocationId(entry.first).empty() || entry.first == "engine";
        if (hasPage) {
            // An ASSERT, because front() on an empty list would be undefined behaviour.
            ASSERT_EQ(hud_->pressed.size(), 1u);
            EXPECT_EQ(hud_->pressed.front(), entry.first + "_btn");
        } else {
            EXPECT_TRUE(hud_->pressed.empty());
        }
        EXPECT_TRUE(page->parent()->isVisible());
        dropPage();
        PlanetEngine::resetStaticsForTesting();
    }
}

TEST_F(PlanetEngineDeepLinkTest, AnInvalidLocationLandsOnTheBattleItself) {
    PlanetEngine* page = pageWithHud();
    DeepLinkingUtil::DEEP_LINK_URL_PATH = {"nowhere"};
    // Set to another page first, so the change to "engine" can be seen to come from the call.
    VyrHud::HUD_CURRENT_PAGE = "shop";
    page->onDeepLinkSet();
    EXPECT_TRUE(hud_->pressed.empty());
    EXPECT_EQ(VyrHud::HUD_CURRENT_PAGE, "engine");
    EXPECT_TRUE(page->parent()->isVisible());
}

TEST_F(PlanetEngineDeepLinkTest, AFinishedDeepLinkIsNotLandedAgain) {
    PlanetEngine* page = pageWithHud();
    // The path below names a location, so it is this mark that keeps the link from being landed.
    // STARTED staying false shows that the call didn't even begin with it.
    DeepLinkingUtil::FINISHED = true;
    DeepLinkingUtil::DEEP_LINK_URL_PATH = {"shop"};
    page->onDeepLinkSet();
    EXPECT_TRUE(hud_->pressed.empty());
    EXPECT_FALSE(DeepLinkingUtil::STARTED);
}

}  // namespace
