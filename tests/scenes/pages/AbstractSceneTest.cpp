/*
 * Checks how AbstractScene moves between pages, polls the pad, blocks in-app messages after a
 * touch, builds translation ids and keeps its sound state. Pages are opened by id: the id leads to
 * a class name, and the factories bound in SetUp build a small named page for it. Director runs on
 * a headless view with a fixed step of a sixtieth of a second, so a test can count frames to place
 * itself before or after a fade. Much of the state under test is static, as are the peers, the
 * page bindings and the debug switch, so the fixtures reset it on both sides of a test. The sound
 * and translation tests at the end need neither view nor pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "foundation/DebugManager.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/KGamepad.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/ItemInfo.h"
#include "tests/scenes/pages/NamedPage.h"

namespace {

using BattlePage = NamedPage<1>;
using SettingsPage = NamedPage<2>;
using ReloadPage = NamedPage<3>;
using ShopPage = NamedPage<4>;
using CratesPage = NamedPage<5>;

// Base fixture of the navigation and pad tests. It holds what the peers answer and what they were
// told, so a test steers the page by setting a member and then reads the effect from another.
class AbstractSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each number makes NamedPage a separate type, so the five names do not overwrite one
        // another.
        BattlePage::pageName() = "engine";
        SettingsPage::pageName() = "settings";
        ReloadPage::pageName() = "reloadScene";
        ShopPage::pageName() = "shop";
        CratesPage::pageName() = "crates";
        // A page can be built when its class name is bound here. An id whose class is left out,
        // such as gachaReveal, is known but yields no page.
        PageRegistry::bindClass("PlanetEngine", &createAbstractScene<BattlePage>);
        PageRegistry::bindClass("VyrSettingsPage", &createAbstractScene<SettingsPage>);
        PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<ReloadPage>);
        PageRegistry::bindClass("VyrShopPage", &createAbstractScene<ShopPage>);
        PageRegistry::bindClass("VyrCratesPage", &createAbstractScene<CratesPage>);
        AbstractScene::resetClassStateForTesting();
        AbstractScene::Peers peers;
        // These lambdas capture this, so the peers must be replaced in TearDown before the fixture
        // object is destroyed.
        peers.setLastKnownLocation = [this](const PageId& id) { lastKnown_ = id; };
        peers.hudCurrentPage = [this] { return hudPage_; };
        peers.iamRemainingOnStack = [this] { return remaining_; };
        peers.iamCanShowCurrentPage = [] { return true; };
        peers.iamShowNext = [this] { ++shown_; };
        AbstractScene::setPeers(peers);
        // The switch decides what an unknown id does. It is turned off so that tests start with
        // release behaviour, and TearDown puts the old value back even if a test has changed it.
        debugWas_ = DebugManager::DEBUG_ENABLED;
        DebugManager::DEBUG_ENABLED = false;
        auto& director = engine::Director::shared();
        director.reset();
        director.setGLView(engine::HeadlessView::create(960, 640));
        // With this step 60 frames make one second, whatever the speed of the machine.
        director.setFixedDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        auto& director = engine::Director::shared();
        // The scenes go first, while the peers and the bound classes their pages may use are still
        // there.
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        DebugManager::DEBUG_ENABLED = debugWas_;
        AbstractScene::setPeers(AbstractScene::Peers());
        AbstractScene::resetClassStateForTesting();
        PageRegistry::unbindAll();
        // No further frame will run for this test, so objects still waiting in the pool are
        // released here.
        engine::AutoreleasePool::shared().drain();
    }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::shared().stepFrame();
    }
    // The page of the running scene (its first page child).
    static AbstractScene* runningPage() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* page = dynamic_cast<AbstractScene*>(child.get())) return page;
        }
        return nullptr;
    }
    // Gives the text none when no page is running, so that a failed expectation prints a name
    // instead of reading through a null pointer.
    static std::string runningPageName() {
        AbstractScene* page = runningPage();
        return page ? page->getCurrentPageName() : std::string("none");
    }
    // Runs the id's page and lets its entrance finish.
    AbstractScene* startOn(const PageId& id) {
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName(id));
        steps(2);
        // The pointer is borrowed from the running scene; it is no longer usable once that scene
        // has been replaced and released.
        return runningPage();
    }

    std::string lastKnown_;
    PageId hudPage_;
    // What the peer reports as messages still waiting; the polling test uses -1 for a failed
    // bridge.
    int remaining_ = 0;
    // Counts the requests to show the next message. Frames run by startOn may already raise it, so
    // tests set it to 0 before they measure.
    int shown_ = 0;
    bool debugWas_ = false;
};

TEST_F(AbstractSceneTest, InitialisedPageIsUnknownAndWaitsForItsEntrance) {
    engine::RefPtr<AbstractScene> page(AbstractScene::create());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getCurrentPageName(), "unknown");
    // Creating a page does not start it; that happens when its scene is entered.
    EXPECT_FALSE(page->isStarted());
    EXPECT_FALSE(page->isReplacementPending());
    EXPECT_EQ(page->getWindowSize(), engine::Director::shared().winSize());
}

TEST_F(AbstractSceneTest, EntranceStartsThePage) {
    AbstractScene* page = startOn("shop");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isStarted());
    EXPECT_EQ(page->getCurrentPageName(), "shop");
}

TEST_F(AbstractSceneTest, RegisteredIdOpensBehindAFadeToBlack) {
    AbstractScene* page = startOn("shop");
    page->gotoSceneByName("crates");
    // The target is reported as soon as the page is asked, not when the scene changes.
    EXPECT_EQ(lastKnown_, "crates");
    EXPECT_TRUE(page->isReplacementPending());
    // The fade lasts 0.3 seconds, which is 18 frames. After 15 the old page is still running, and
    // after 25 the new one has taken over.
    steps(15);
    EXPECT_EQ(runningPageName(), "shop");
    steps(10);
    EXPECT_EQ(runningPageName(), "crates");
}

TEST_F(AbstractSceneTest, EmptyIdFromTheBattleRestartsTheBattleWithoutFade) {
    AbstractScene* page = startOn("engine");
    page->gotoSceneByName("");
    // Three frames are far too few for a fade, so arriving by then shows that the scene was
    // swapped directly.
    steps(3);
    AbstractScene* now = runningPage();
    ASSERT_NE(now, nullptr);
    // The name alone would not tell a restart from doing nothing, so the page object has to differ
    // too.
    EXPECT_NE(now, page);
    EXPECT_EQ(now->getCurrentPageName(), "engine");
}

TEST_F(AbstractSceneTest, EmptyIdFromAPushedPageOpensTheSettings) {
    startOn("engine");
    // Pushing keeps the battle on the stack under the shop, unlike a replacement.
    engine::Director::shared().pushScene(AbstractScene::createAbstractSceneByName("shop"));
    steps(2);
    AbstractScene* shop = runningPage();
    ASSERT_EQ(shop->getCurrentPageName(), "shop");
    shop->gotoSceneByName("");
    steps(3);
    EXPECT_EQ(runningPageName(), "settings");
}

TEST_F(AbstractSceneTest, WrongCaseIdOpensTheReloadPageInARelease) {
    AbstractScene* page = startOn("shop");
    // Ids are matched by case, so Shop does not find shop. With the debug switch off the player is
    // sent to the reload page and no alert is recorded.
    page->gotoSceneByName("Shop");
    steps(3);
    EXPECT_EQ(runningPageName(), "reloadScene");
    EXPECT_EQ(AbstractScene::getLastDevAlert(), "");
}

TEST_F(AbstractSceneTest, UnknownIdAlertsAndStaysInADevelopmentBuild) {
    DebugManager::DEBUG_ENABLED = true;
    AbstractScene* page = startOn("shop");
    page->gotoSceneByName("Shop");
    // Thirty frames outlast the 18 of a fade, so a replacement started by mistake would have shown
    // itself by now.
    steps(30);
    EXPECT_EQ(runningPage(), page);
    EXPECT_FALSE(page->isReplacementPending());
    EXPECT_EQ(AbstractScene::getLastDevAlert(), "Cant find 'Shop'.\nPlease tell someone!");
}

TEST_F(AbstractSceneTest, RegisteredIdWhoseClassBuildsNothingGoesOnAsUnregistered) {
    AbstractScene* page = startOn("shop");
    // This id is registered, but SetUp binds no class for it, so building the page fails and the
    // release path for unknown ids takes over.
    page->gotoSceneByName("gachaReveal");
    steps(3);
    EXPECT_EQ(runningPageName(), "reloadScene");
}

TEST_F(AbstractSceneTest, FirstReplacementOfAFrameWins) {
    AbstractScene* page = startOn("shop");
    // The references keep both scenes alive whichever one is chosen, so the pointers compared
    // below stay valid.
    engine::RefPtr<engine::Scene> first(AbstractScene::createAbstractSceneByName("crates"));
    engine::RefPtr<engine::Scene> second(AbstractScene::createAbstractSceneByName("settings"));
    page->replaceScene(first.get());
    page->replaceScene(second.get());
    // An immediate replacement is settled by the first call in a frame; the second request is
    // dropped. Faded replacements follow the opposite rule.
    EXPECT_EQ(page->getPendingScene(), first.get());
    steps(3);
    EXPECT_EQ(engine::Director::shared().runningScene(), first.get());
}

TEST_F(AbstractSceneTest, LatestFadedReplacementWins) {
    AbstractScene* page = startOn("shop");
    engine::RefPtr<engine::Scene> a(AbstractScene::createAbstractSceneByName("crates"));
    engine::RefPtr<engine::Scene> b(AbstractScene::createAbstractSceneByName("settings"));
    page->replaceSceneWithFadeOut(a.get());
    // Five of the fade's 18 frames have passed when the second request arrives, so it replaces the
    // target of a fade that is still running.
    steps(5);
    page->replaceSceneWithFadeOut(b.get());
    steps(30);
    EXPECT_EQ(engine::Director::shared().runningScene(), b.get());
}

TEST_F(AbstractSceneTest, NullReplacementIsRefused) {
    AbstractScene* page = startOn("shop");
    page->replaceScene(nullptr);
    page->replaceSceneWithFadeOut(nullptr);
    // A null scene must not leave the page marked as pending, because a pending page ignores menu
    // presses.
    EXPECT_FALSE(page->isReplacementPending());
    steps(30);
    EXPECT_EQ(runningPage(), page);
}

TEST_F(AbstractSceneTest, PoppedPageOpensThePendingIdAtItsEntrance) {
    startOn("engine");
    engine::Director::shared().pushScene(AbstractScene::createAbstractSceneByName("shop"));
    steps(2);
    // The id is kept in a static, so it outlives the popped shop. The battle page uncovered
    // beneath reads it at its entrance, clears it and opens crates.
    runningPage()->popAndGoToSceneByName("crates");
    EXPECT_EQ(AbstractScene::getPendingGoToId(), "crates");
    steps(30);
    EXPECT_EQ(AbstractScene::getPendingGoToId(), "");
    EXPECT_EQ(runningPageName(), "crates");
}

TEST_F(AbstractSceneTest, SingleCharacterPendingIdIsIgnored) {
    startOn("engine");
    engine::Director::shared().pushScene(AbstractScene::createAbstractSceneByName("shop"));
    steps(2);
    // One character is too short to count as a page id, so the battle page simply comes back.
    runningPage()->popAndGoToSceneByName("x");
    steps(30);
    EXPECT_EQ(runningPageName(), "engine");
    // Running is not enough: a page that hands over to no other must also be visible.
    EXPECT_TRUE(runningPage()->isVisible());
}

TEST_F(AbstractSceneTest, TouchBlocksInAppMessagesForOneHundredTwentyFrames) {
    AbstractScene* page = startOn("shop");
    // The counter is set by hand to give round numbers: a touch at frame 100 blocks messages until
    // 100 + 120 = 220.
    page->pageFrameCounter = 100;
    page->onTouchesBegan(nullptr);
    EXPECT_TRUE(AbstractScene::IAM_TAP_BLOCKED);
    EXPECT_EQ(AbstractScene::TAP_BLOCK_CHECK_FRAME, 220);
    EXPECT_EQ(page->lastUserInputFrame, 100);
    // A message is waiting the whole time, so when none is shown the block is the reason.
    remaining_ = 1;
    shown_ = 0;
    // These 120 updates bring the counter from 100 to 220 and the block still holds; it takes the
    // next update to lift it and show a message.
    for (int frame = 100; frame < 220; ++frame) page->update(1.0f / 60.0f);
    EXPECT_TRUE(AbstractScene::IAM_TAP_BLOCKED);
    EXPECT_EQ(shown_, 0);
    page->update(1.0f / 60.0f);
    EXPECT_FALSE(AbstractScene::IAM_TAP_BLOCKED);
    EXPECT_GE(shown_, 1);
}

TEST_F(AbstractSceneTest, CrateRewardKeepsTheTapBlockPastItsFrame) {
    AbstractScene* page = startOn("shop");
    hudPage_ = "crateRewardPopup";
    page->pageFrameCounter = 100;
    page->onTouchesBegan(nullptr);
    // Two hundred updates run well past frame 220, where the block would end on another page; the
    // reward popup on the HUD keeps it in place.
    for (int i = 0; i < 200; ++i) page->update(1.0f / 60.0f);
    EXPECT_TRUE(AbstractScene::IAM_TAP_BLOCKED);
}

TEST_F(AbstractSceneTest, BattleDoesNotCountFramesHere) {
    AbstractScene* page = startOn("shop");
    // It is the page reported by the HUD that matters here, not the name of the page being
    // updated, which is still shop.
    hudPage_ = "engine";
    const int before = page->pageFrameCounter;
    page->update(1.0f / 60.0f);
    EXPECT_EQ(page->pageFrameCounter, before);
}

TEST_F(AbstractSceneTest, PollingBacksOffWhenTheBridgeFails) {
    AbstractScene* page = startOn("shop");
    remaining_ = -1;
    shown_ = 0;
    // Zero makes a poll due at once, whatever the page's counter says.
    AbstractScene::BRAZE_IAM_POLLING_FRAME = 0;
    page->pageFrameCounter = 10;
    page->update(1.0f / 60.0f);
    // Starting from frame 10, the failed poll moves the next one to 611, so about six hundred
    // frames pass before the bridge is asked again.
    EXPECT_EQ(AbstractScene::BRAZE_IAM_POLLING_FRAME, 611);
    EXPECT_EQ(shown_, 0);
}

TEST_F(AbstractSceneTest, OverlaysAreFoundAmongTheScenesPages) {
    AbstractScene* page = startOn("shop");
    EXPECT_EQ(page->getOverlay("hud"), nullptr);
    EXPECT_FALSE(page->triggerHudBack());
    AbstractScene* hud = AbstractScene::create();
    hud->setCurrentPageName("hud");
    // An overlay is a sibling page in the same scene, not a child of the page that looks for it.
    page->parent()->addChild(hud);
    EXPECT_EQ(page->getOverlay("hud"), hud);
    EXPECT_EQ(page->getSceneCount(), 2);
    // A plain page under the name hud is found as an overlay, but the back request still answers
    // false.
    EXPECT_FALSE(page->triggerHudBack());
    EXPECT_EQ(page->getTutorial(), nullptr);
    // A page outside any scene has no parent to search, and must answer with zero and null.
    engine::RefPtr<AbstractScene> loose(AbstractScene::create());
    EXPECT_EQ(loose->getSceneCount(), 0);
    EXPECT_EQ(loose->getOverlay("hud"), nullptr);
}

TEST_F(AbstractSceneTest, FadeInFromBlackCanBeSkippedOnce) {
    AbstractScene* page = startOn("shop");
    const auto children = page->children().size();
    AbstractScene::TEMP_DISABLE_FADE_FROM_BLACK = true;
    // The flag is used up by the call it suppresses, so the next call adds its fade as one extra
    // child, which removes itself within a second.
    page->addFadeInFromBlack();
    EXPECT_EQ(page->children().size(), children);
    EXPECT_FALSE(AbstractScene::TEMP_DISABLE_FADE_FROM_BLACK);
    page->addFadeInFromBlack();
    EXPECT_EQ(page->children().size(), children + 1);
    steps(60);
    EXPECT_EQ(page->children().size(), children);
}

TEST_F(AbstractSceneTest, RenderLossReloadsTheLastKnownPage) {
    // Starts from a copy of the current peers, so the fixture's own lambdas stay in place beside
    // the added one.
    AbstractScene::Peers peers = AbstractScene::peers();
    peers.lastKnownPage = [] { return PageId("crates"); };
    AbstractScene::setPeers(peers);
    AbstractScene* page = startOn("shop");
    // Without the flag the call has no effect, and the same page is still running a frame later.
    page->updateRenderFlag();
    steps(1);
    EXPECT_EQ(runningPage(), page);
    AbstractScene::RENDER_ISSUE_FLAG = true;
    page->updateRenderFlag();
    // The old page takes on the last known name at once, while the scene that replaces it a frame
    // later is the reload page.
    EXPECT_EQ(page->getCurrentPageName(), "crates");
    steps(1);
    EXPECT_EQ(runningPageName(), "reloadScene");
}

TEST_F(AbstractSceneTest, BlackBarsFrameTheDesignStage) {
    engine::RefPtr<AbstractScene> page(AbstractScene::create());
    AbstractScene::addBlackBars(nullptr);
    AbstractScene::addBlackBars(page.get());
    ASSERT_EQ(page->children().size(), 2u);
    const engine::Node* above = page->children()[0].get();
    const engine::Node* below = page->children()[1].get();
    // The first bar starts at the top edge of the design stage and the second at 500 below its
    // bottom. Both checks on x and y hold in stage units, not window pixels.
    EXPECT_FLOAT_EQ(above->position().y, static_cast<float>(page->getTargetHeight()));
    EXPECT_FLOAT_EQ(below->position().y, -500.0f);
    // The bar begins 1000 to the left of the stage's middle, so it reaches beyond the stage on
    // that side whenever the stage is less than 2000 wide.
    EXPECT_FLOAT_EQ(above->position().x + 1000.0f, page->getTargetWidth() / 2.0f);
    EXPECT_EQ(page->addBackgroundByName("no_such_image.png", 135), nullptr);
}

TEST_F(AbstractSceneTest, UtilitiesAnswerNeutralValuesForMissingInput) {
    EXPECT_EQ(AbstractScene::fs("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(AbstractScene::convertTouchToPoint(nullptr, nullptr), engine::Point(0.0f, 0.0f));
    engine::RefPtr<engine::Node> root(engine::Node::create());
    engine::Node* first = engine::Node::create();
    engine::Node* deep = engine::Node::create();
    engine::Node* last = engine::Node::create();
    first->setUserObject(engine::String::create("btn"));
    deep->setUserObject(engine::String::create("btn"));
    root->addChild(first);
    root->addChild(last);
    last->addChild(deep);
    // Both first and deep are named btn. The match below the last child is preferred to the
    // earlier direct child, so the result depends on the order of the children.
    EXPECT_EQ(AbstractScene::findChildByName("btn", root.get()), deep);
    EXPECT_EQ(AbstractScene::findChildByName("none", root.get()), nullptr);
    EXPECT_EQ(AbstractScene::findChildByName("btn", nullptr), nullptr);
    AbstractScene::purchaseComplete("starter_pack");
    EXPECT_EQ(AbstractScene::PURCHASE_COMPLETE, "starter_pack");
    // The value is static and would otherwise be seen by later tests.
    AbstractScene::PURCHASE_COMPLETE.clear();
}

TEST_F(AbstractSceneTest, TranslationIdOverlayAppearsOnceThePageHasSettled) {
    const bool was = DebugManager::DEBUG_LANGUAGE_IDS;
    DebugManager::DEBUG_LANGUAGE_IDS = true;
    AbstractScene* page = startOn("shop");
    AbstractScene::PAGE_TRANS_ID = "shop";
    // No overlay yet after 80 updates, but there is one after 90, so the page settles somewhere
    // between. Creating the overlay also empties PAGE_TRANS_ID.
    for (int i = 0; i < 80; ++i) page->update(1.0f / 60.0f);
    EXPECT_EQ(page->getTranslationIdOverlay(), nullptr);
    for (int i = 0; i < 10; ++i) page->update(1.0f / 60.0f);
    ASSERT_NE(page->getTranslationIdOverlay(), nullptr);
    EXPECT_EQ(AbstractScene::PAGE_TRANS_ID, "");
    DebugManager::DEBUG_LANGUAGE_IDS = was;
}

// A release build has the switch off: no page ever shows the translation id, however long it runs.
TEST_F(AbstractSceneTest, TranslationIdOverlayStaysAwayWithTheReleaseSwitch) {
    const bool was = DebugManager::DEBUG_LANGUAGE_IDS;
    DebugManager::DEBUG_LANGUAGE_IDS = false;
    AbstractScene* page = startOn("shop");
    AbstractScene::PAGE_TRANS_ID = "shop";
    // Six hundred updates go far beyond the 80 to 90 after which the overlay appears with the
    // switch on.
    for (int i = 0; i < 600; ++i) page->update(1.0f / 60.0f);
    EXPECT_EQ(page->getTranslationIdOverlay(), nullptr);
    EXPECT_EQ(AbstractScene::PAGE_TRANS_ID, "shop") << "nothing consumed it";
    // Nothing has used the id up, so the test has to clear it itself.
    AbstractScene::PAGE_TRANS_ID.clear();
    DebugManager::DEBUG_LANGUAGE_IDS = was;
}

TEST_F(AbstractSceneTest, FadeOutToBlackCompletesAfterThreeTenthsOfASecond) {
    AbstractScene* page = startOn("shop");
    page->addFadeOutToBlack();
    EXPECT_FALSE(AbstractScene::FADE_TO_BLACK_COMPLETE);
    // The fade enters the scene as a second page beside the shop, which is why the count goes up.
    EXPECT_EQ(page->getSceneCount(), 2);
    // 0.3 seconds are 18 frames, so 25 leave a margin.
    steps(25);
    EXPECT_TRUE(AbstractScene::FADE_TO_BLACK_COMPLETE);
}

// Counts the key calls of the pad polling.
class KeyPage : public AbstractScene {
public:
    // The page comes back autoreleased, so a caller that wants to keep it must hold a reference,
    // as the key fixture does.
    static KeyPage* create() {
        auto* page = new KeyPage;
        page->init();
        page->autorelease();
        return page;
    }
    // The key handlers append a letter, so the string shows both which keys fired and in what
    // order.
    void keyForwardClicked() override { keys += "F"; }
    void keyLeftClicked() override { keys += "L"; }
    void keyRightClicked() override { keys += "R"; }
    void keyUpClicked() override { keys += "U"; }
    void keyDownClicked() override { keys += "D"; }
    void onMenuItemPressed(engine::Node* sender) override {
        AbstractScene::onMenuItemPressed(sender);
        // Counts the presses that _onMenuItemPressed lets through to the handler; those it drops
        // never arrive here.
        ++presses;
    }
    std::string keys;
    int presses = 0;
};

// Adds a key-recording page and clean pads to the base fixture. The page is not put into a scene,
// so a test that needs an entrance has to run one itself.
class AbstractSceneKeys : public AbstractSceneTest {
protected:
    void SetUp() override {
        AbstractSceneTest::SetUp();
        // Key states are static, so a stick held in one test could delay the first key of the
        // next.
        AbstractScene::resetKeyStatesForTesting();
        for (int player = 0; player < KGamepad::PLAYERS; ++player) {
            KGamepad::get(player)->reset();
            KGamepad::get(player)->setAxis(0, 0.0f);
            KGamepad::get(player)->setAxis(1, 0.0f);
        }
        page_ = KeyPage::create();
    }
    void TearDown() override {
        for (int player = 0; player < KGamepad::PLAYERS; ++player) KGamepad::get(player)->reset();
        AbstractScene::resetKeyStatesForTesting();
        // The page is let go before the base class takes down the director and the pool.
        page_.reset();
        AbstractSceneTest::TearDown();
    }
    // Presses and releases before any poll. The pad remembers the press, which wasDown reports
    // until updateKeys uses it up.
    void press(int button) {
        KGamepad::get(0)->setIsDown(button, true);
        KGamepad::get(0)->setIsDown(button, false);
    }
    engine::RefPtr<KeyPage> page_;
};

TEST_F(AbstractSceneKeys, HeldStickFiresAtOnceAndEverySevenPolls) {
    // Pushing axis 2 to 0.8 reads as right, and it is never released during the test.
    KGamepad::get(0)->setAxis(2, 0.8f);
    std::string fired;
    for (int poll = 0; poll < 15; ++poll) {
        page_->keys.clear();
        page_->updateKeys(1.0f / 30.0f);
        // A dot marks a silent poll, so the string is a timeline: keys at polls 0, 7 and 14, with
        // six silent polls between two of them.
        fired += page_->keys.empty() ? "." : page_->keys;
    }
    EXPECT_EQ(fired, "R......R......R");
}

TEST_F(AbstractSceneKeys, PressedButtonFiresOnceAndIsConsumed) {
    press(3);
    page_->updateKeys(1.0f / 30.0f);
    page_->updateKeys(1.0f / 30.0f);
    // Two polls but a single R: the first one consumes the press, so the second finds nothing.
    EXPECT_EQ(page_->keys, "R");
    EXPECT_FALSE(KGamepad::get(0)->wasDown(3));
}

// A pad button and the letters KeyPage should have recorded after one press of it.
struct ButtonCase {
    int button;
    const char* keys;
};

class AbstractSceneButtons : public AbstractSceneKeys, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AbstractSceneButtons, MapToKeys) {
    press(GetParam().button);
    page_->updateKeys(1.0f / 30.0f);
    EXPECT_EQ(page_->keys, GetParam().keys);
}

// Several buttons share a key, for example 10, 6 and 12 all go forward. An empty string means that
// the button must fire no key, as with 7 and 9.
INSTANTIATE_TEST_SUITE_P(Pad, AbstractSceneButtons,
                         ::testing::Values(ButtonCase{10, "F"}, ButtonCase{6, "F"}, ButtonCase{12, "F"},
                                           ButtonCase{7, ""}, ButtonCase{2, "L"}, ButtonCase{4, "L"},
                                           ButtonCase{5, "R"}, ButtonCase{0, "U"}, ButtonCase{1, "D"},
                                           ButtonCase{9, ""}));

TEST_F(AbstractSceneKeys, PageWithAnOverlayDoesNotPoll) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    scene->addChild(page_.get());
    // A second page in the scene counts as an overlay, so the page underneath leaves the pad
    // alone.
    scene->addChild(AbstractScene::create());
    press(0);
    page_->updateKeys(1.0f / 30.0f);
    EXPECT_EQ(page_->keys, "");
    // The press is still there, since a page that does not poll must not use it up either.
    EXPECT_TRUE(KGamepad::get(0)->wasDown(0));
}

TEST_F(AbstractSceneKeys, PressesWaitForTheEntranceAndStopAtAReplacement) {
    engine::RefPtr<engine::Node> button(engine::Node::create());
    button->setName("btn_play");
    // The page has not been entered yet, so the press is dropped, not kept for later.
    page_->_onMenuItemPressed(button.get());
    EXPECT_EQ(page_->presses, 0);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page_.get());
    engine::Director::shared().runScene(scene);
    steps(2);
    page_->_onMenuItemPressed(button.get());
    EXPECT_EQ(page_->presses, 1);
    // From this call on a replacement is pending, so the press in the same frame is dropped and
    // the count stays at 1.
    page_->replaceScene(AbstractScene::createAbstractSceneByName("shop"));
    page_->_onMenuItemPressed(button.get());
    EXPECT_EQ(page_->presses, 1);
}

TEST_F(AbstractSceneKeys, TranslationIdsUseThePageNameUntilOneIsSet) {
    page_->setCurrentPageName("shop");
    EXPECT_EQ(page_->getTranslationIdForText("title_txt"), "menus.shop.title_txt");
    // The name unknown counts as no name, so the id still uses the page name; a real one such as
    // crates takes precedence.
    page_->setTranslationName("unknown");
    EXPECT_EQ(page_->getTranslationIdForText("title_txt"), "menus.shop.title_txt");
    page_->setTranslationName("crates");
    EXPECT_EQ(page_->getTranslationIdForText("title_txt"), "menus.crates.title_txt");
}

}  // namespace

namespace {

// Works on static sound state alone. Its one need from the director is the frame count that steps
// forward between sounds.
class AbstractSceneSounds : public ::testing::Test {
protected:
    void SetUp() override {
        AbstractScene::resetSoundStateForTesting();
        engine::Director::shared().setFixedDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        AbstractScene::resetSoundStateForTesting();
        engine::Director::shared().setFixedDelta(0.0f);
        VyrAudioManager::destroyForTesting();
    }
};

TEST_F(AbstractSceneSounds, MusicRestartsOnlyAfterAStop) {
    EXPECT_TRUE(AbstractScene::playMusic(3, true));
    // The same track is already playing, so the call answers false and does not start it again.
    EXPECT_FALSE(AbstractScene::playMusic(3, true));
    EXPECT_EQ(AbstractScene::getLastMusic(), 3);
    AbstractScene::stopMusic();
    // Zero means that no music is remembered, which is what lets track 3 start again below.
    EXPECT_EQ(AbstractScene::getLastMusic(), 0);
    EXPECT_TRUE(AbstractScene::playMusic(3, true));
}

TEST_F(AbstractSceneSounds, ASoundWithinItsMinimumFramesIsNotPlayedAgain) {
    AbstractScene::playSound(14, false, 1.0f, 30);
    // 29 frames are one short of the minimum of 30, so the repeat is refused with 0.
    for (int i = 0; i < 29; ++i) engine::Director::shared().stepFrame();
    EXPECT_EQ(AbstractScene::playSound(14, false, 1.0f, 30), 0);
    // A minimum of 0 sets no waiting time, so two calls in the same frame must give the same
    // answer.
    EXPECT_EQ(AbstractScene::playSound(14, false, 1.0f, 0), AbstractScene::playSound(14, false, 1.0f, 0));
}

TEST(AbstractSceneTranslation, BangDefaultsAreKeptAsABang) {
    engine::RefPtr<ItemInfo> item(ItemInfo::create());
    item->textsByFrame[1] = "!debug";
    // A default that begins with a bang is cut down to the bang itself: !debug becomes !, and the
    // word after it is lost.
    AbstractScene::applyTranslation(item.get(), "menus.shop.debug_txt");
    EXPECT_EQ(item->textsByFrame[1], "!");
}

TEST(AbstractSceneTranslation, EmptyFirstKeyframeTakesTheFirstLongerText) {
    engine::RefPtr<ItemInfo> item(ItemInfo::create());
    item->textsByFrame[1] = "";
    item->textsByFrame[4] = "x";
    item->textsByFrame[9] = "!later";
    // The text at frame 1 is empty and the one at frame 4 has a single character, so the first
    // longer text, at frame 9, is the one that counts. It starts with a bang and becomes !, while
    // the two shorter texts stay as they were.
    AbstractScene::applyTranslation(item.get(), "menus.shop.title_txt");
    EXPECT_EQ(item->textsByFrame[1], "");
    EXPECT_EQ(item->textsByFrame[4], "x");
    EXPECT_EQ(item->textsByFrame[9], "!");
}

TEST(AbstractSceneTranslation, TheLayoutTestPageKeepsItsTexts) {
    engine::RefPtr<ItemInfo> item(ItemInfo::create());
    item->textsByFrame[1] = "!keep";
    // Ids of the maxTest page are exempt, so even a text with a bang keeps its words.
    AbstractScene::applyTranslation(item.get(), "menus.maxTest.title_txt");
    EXPECT_EQ(item->textsByFrame[1], "!keep");
}

}  // namespace
