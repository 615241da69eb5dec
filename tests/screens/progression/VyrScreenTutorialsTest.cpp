/*
 * Plays a table of tutorials, each over a fake screen, and compares the texts, presses, events,
 * calls and closing reports with the row's expectations; the same rows then run without the screen
 * or without its buttons. A row passes through screenFor(), openOver() and tapThrough(), while the
 * fake screen, the HUD and the fixture's lists collect the results. Modes that tutorials set as
 * static flags are turned into entries of the call list by noteModes(). The single tests at the
 * end look at the hole's shape and aim, the overlay's removal and the diamonds paid.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/render/Sprite.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/progression/VyrTutorialDelegate.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/VyrCratesPage.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "state/VyrUserManager.h"
#include "tests/screens/progression/TutorialTestSupport.h"

namespace {

using namespace layouttest;
using namespace tutorialtest;

// A screen that opens a tutorial over itself: its named buttons, what was pressed, and what the
// steps asked of it beyond its buttons.
class FakeScreen : public QuillanMenuScene, public VyrTutorialDelegate {
public:
    // The result is autoreleased, so whoever asks for it must hold it or give it a parent;
    // openOver() does both.
    static FakeScreen* create() {
        auto* screen = new FakeScreen;
        screen->init();
        screen->autorelease();
        return screen;
    }
    void onMenuItemPressed(engine::Node* sender) override {
        if (sender) presses.push_back(sender->name());
    }
    bool isTutorialIsland() const override { return island; }
    void moveCameraToFocusPoint(bool) override { calls.push_back("camera"); }
    void moveCameraBetweenFocusPoints(bool) override { calls.push_back("cameraBetween"); }
    // The front node is the current focus and the back one the next. Once advanceFocusNode() has
    // popped the back of two nodes, both getters return the one that is left; with no nodes both
    // return null.
    engine::Node* getTutorialFocusNode() override { return focusNodes.empty() ? nullptr : focusNodes.front().get(); }
    engine::Node* getNextTutorialFocusNode() override { return focusNodes.empty() ? nullptr : focusNodes.back().get(); }
    void advanceFocusNode() override {
        if (!focusNodes.empty()) focusNodes.pop_back();
    }
    // A null node leaves no entry, so "selectHut" in the list proves that a real node was passed.
    void selectHutNode(engine::Node* node) override {
        if (node) calls.push_back("selectHut");
    }
    QuillanMenuScene* getInfoBubble() override { return bubble.get(); }
    void continueTutorial() override { calls.push_back("continue"); }
    bool isCratesPage() const override { return cratesPage; }
    void startTutorialCrate() override { calls.push_back("startCrate"); }
    void unlockTutorialCrate() override { calls.push_back("unlockCrate"); }

    bool island = false;
    bool cratesPage = false;
    std::vector<engine::RefPtr<engine::Node>> focusNodes;
    engine::RefPtr<FakeScreen> bubble;
    std::vector<std::string> presses;
    std::vector<std::string> calls;
};

// type, screenButtons and taps drive the run, and the other fields say what it must leave behind.
// Rows are filled by position, so a field added in the middle shifts the values of every row.
struct Case {
    int type;
    std::vector<std::string> screenButtons;  // the delegate's; none: no delegate
    int taps;                                // taps that end it
    std::string firstMessage;
    int messages;  // distinct texts shown, the closing "..." left out
    std::vector<std::string> screenPresses;
    std::vector<std::string> hudPresses;
    std::vector<std::string> events;
    std::vector<std::string> calls;  // the delegate's and the battle's, in order
    // Compared one frame after the last tap, before the frames in which the overlay is taken away.
    int closedReports;
};

class VyrScreenTutorialsGl : public VyrTutorialGl {
protected:
    void SetUp() override {
        VyrTutorialGl::SetUp();
        // The HUD's tab and back buttons beside its portraits.
        std::vector<std::string> buttons;
        int x = 60;
        // x grows before it is used, so the seven buttons stand at 140, 220 and so on up to 620.
        for (const char* name : {"gladion1_btn", "newFight_btn", "back_btn", "island_btn", "powers_btn", "crates_btn",
                                 "recycle_btn"}) {
            buttons.push_back(object("button", name, std::to_string(x += 80) + ",120,1,1,0,255",
                                     "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\""));
        }
        // The base fixture has already loaded a menu into this HUD, so that one is closed before
        // the next is read.
        hud_->closeMenu();
        hud_->useZippedMenu(folder_.write("hud_tabs.zip", {{"layout.json", layout(buttons)}}));
        // Starts from the hooks the base fixture set; a fresh Hooks would lose the HUD, the popup
        // reports and the touch counter.
        ScreenBattleLink::Hooks hooks = ScreenBattleLink::hooks();
        // Each recorded hook looks at the modes first, so a flag raised just before the call is
        // listed ahead of it: type 711 gives "setCratesPageTutorial", then "hudCratesAction". The
        // name is kept as a bare pointer, which holds because the arguments are string literals.
        auto record = [this](const char* call) {
            return [this, call] {
                noteModes();
                calls_.push_back(call);
            };
        };
        hooks.showIdleEarnings = record("showIdleEarnings");
        hooks.cleanupEnemy = record("cleanupEnemy");
        hooks.resetDidLoseFocus = record("resetDidLoseFocus");
        hooks.hudCratesAction = record("hudCratesAction");
        hooks.hudRecycleAction = record("hudRecycleAction");
        ScreenBattleLink::setHooks(hooks);
        clearModes();
    }
    void TearDown() override {
        screen_.reset();
        clearModes();
        // clearModes() leaves this flag true, because its listed change is to false, so it has to
        // be lowered separately for the tests that follow.
        IslandEngine::IS_HUT_TUTORIAL = false;
        VyrTutorialGl::TearDown();
    }

    // The modes a tutorial sets on the screens it leads into, and the battle's flag; the hut
    // tutorial runs until a tutorial ends it.
    struct Mode {
        const char* call;
        bool* flag;
        // The value that counts as the event: true for the four modes that are entered, false for
        // the hut tutorial, whose event is its end.
        bool set;
    };
    // When several flags changed between two looks, they are listed in this order, not in the
    // order they were set.
    std::vector<Mode> modes() const {
        return {{"setCratesPageTutorial", &VyrCratesPage::IS_TUTORIAL, true},
                {"setRecyclingTutorial", &TapPalletEngine::IS_TUTORIAL, true},
                {"setIdleEarningsTutorial", &VyrIdleEarningsPopup::TUTORIAL, true},
                {"setDidBackground", &PlanetEngine::DID_BACKGROUND, true},
                {"endHutTutorial", &IslandEngine::IS_HUT_TUTORIAL, false}};
    }
    void clearModes() {
        // Puts each flag at the opposite of its event value, so a later change can be noticed.
        // IS_HUT_TUTORIAL therefore becomes true, as if the hut tutorial were running.
        for (const Mode& mode : modes()) *mode.flag = !mode.set;
    }
    // Lists each mode set since the last look, once, so it stands before the call that follows it.
    void noteModes() {
        // Putting the flag back is what keeps a mode from being listed twice. It also means that
        // code running after a look finds the mode unset.
        for (const Mode& mode : modes()) {
            if (*mode.flag != mode.set) continue;
            calls_.push_back(mode.call);
            *mode.flag = !mode.set;
        }
    }

    FakeScreen* makeScreen(const std::vector<std::string>& buttons) {
        std::vector<std::string> objects;
        int y = 200;
        for (const std::string& name : buttons) {
            // y grows before use, so the buttons stand at 290, 380, 470 and so on down the list.
            objects.push_back(object("button", name, "360," + std::to_string(y += 90) + ",1,1,0,255",
                                     "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\""));
        }
        FakeScreen* screen = FakeScreen::create();
        // Each screen gets an archive of its own, since one test may build several, such as an
        // island and its bubble. An empty list gives a screen without buttons.
        screen->useZippedMenu(folder_.write("screen" + std::to_string(++screens_) + ".zip", {{"layout.json", layout(objects)}}));
        return screen;
    }
    // A screen built for the case: "island" and "crates" mark the screen's kind, "gallery" a screen
    // with no buttons of its own; the island has two focus nodes and a bubble holding "buy_btn".
    FakeScreen* screenFor(const Case& c) {
        // A row without names gets no screen, and openOver() then sets no delegate.
        if (c.screenButtons.empty()) return nullptr;
        std::vector<std::string> buttons;
        for (const std::string& name : c.screenButtons) {
            // The kind markers are not buttons and must not reach the layout: {"island",
            // "earth_btn"} gives a screen with the single button "earth_btn".
            if (name != "island" && name != "crates" && name != "gallery") buttons.push_back(name);
        }
        FakeScreen* screen = makeScreen(buttons);
        // Only the first name is looked at, so a marker has to open the row's list.
        screen->island = c.screenButtons.front() == "island";
        screen->cratesPage = c.screenButtons.front() == "crates";
        if (screen->island) {
            // The nodes stand at x 200 and x 400, far enough apart for the current and the next
            // focus to differ.
            for (int i = 0; i < 2; ++i) {
                engine::Node* node = engine::Node::create();
                node->setPosition(engine::Point(200.0f + 200.0f * i, 600.0f));
                screen->addChild(node);
                screen->focusNodes.push_back(node);
            }
            // The bubble is a FakeScreen too, and keeps its own presses, apart from those of the
            // screen it belongs to.
            screen->bubble = makeScreen({"buy_btn"});
            screen->addChild(screen->bubble.get());
        }
        return screen;
    }
    // Opens the tutorial as a screen opens it over itself: made, the screen as its delegate, then
    // added beside the screen.
    VyrTutorial* openOver(int type, FakeScreen* screen, bool asDelegate = true) {
        // Held before anything else, so the screen stays available to the checks even when
        // create() gives nothing.
        screen_ = screen;
        if (screen && !screen->parent()) scene_->addChild(screen);
        VyrTutorial::TYPE = type;
        tutorial_ = VyrTutorial::create();
        if (!tutorial_) return nullptr;
        if (screen && asDelegate) tutorial_->setDelegate(screen);
        scene_->addChild(tutorial_.get());
        // Noted at once, so messages_ holds the opening text before a single frame has run.
        noteMessage();
        return tutorial_.get();
    }
    void noteMessage() {
        const std::string& shown = tutorial_->getShownMessage();
        // Only a change from the last noted text counts: A, A, "...", B gives two entries, while
        // A, B, A would give three.
        if (!shown.empty() && shown != "..." && (messages_.empty() || messages_.back() != shown)) messages_.push_back(shown);
    }
    // Taps once every step has been shown long enough, then lets the last one act.
    void tapThrough(int taps) {
        // Every tap waits 46 frames, and one more frame follows the last, so three taps take 139
        // frames in all. The tap item is activated directly, so where the hole stands plays no
        // part. Texts are noted on every frame, which catches those that show only briefly.
        for (int i = 0; i < taps; ++i) {
            for (int f = 0; f < 46; ++f) {
                frame();
                noteMessage();
            }
            tutorial_->getTapItem()->activate();
        }
        frame();
        noteMessage();
    }
    // The screen's calls and the battle's in one list, in the order they happened for each.
    std::vector<std::string> allCalls() {
        noteModes();
        // The look at the modes just above catches flags that no recorded hook followed, such as
        // the end of the hut tutorial in type 701. The screen's calls are put before the battle's,
        // so the order between the two groups is not checked.
        std::vector<std::string> calls = screen_ ? screen_->calls : std::vector<std::string>();
        calls.insert(calls.end(), calls_.begin(), calls_.end());
        return calls;
    }
    // Lets one test run several types in turn. The player is left as he is: diamonds, crates and
    // seen tutorials carry over, so a test must read its starting balance anew in each round.
    void reset() {
        events_.clear();
        calls_.clear();
        clearModes();
        messages_.clear();
        hud_->presses.clear();
        closedReports_ = 0;
        tutorial_.reset();
        // The scene would otherwise keep the old screen beside the next one.
        if (screen_) screen_->removeFromParentAndCleanup(true);
        screen_.reset();
    }

    engine::RefPtr<FakeScreen> screen_;
    std::vector<std::string> calls_;
    std::vector<std::string> messages_;
    int screens_ = 0;
};

const std::vector<Case>& cases() {
    // Built on the first call, so the table is ready whenever the suites below ask for its size,
    // however early that is. In row 601 four taps lead through four texts but press only two
    // buttons, since "skillDescription_bg" is pointed at and never pressed; "continue" is then
    // asked of the screen.
    static const std::vector<Case> table = {
        {502, {"healSunmere_btn"}, 3, "YOU'VE JUST RECEIVED SOME FOLIUM!", 3, {"healSunmere_btn"}, {}, {"Tutorial_Step_18"}, {}, 1},
        {1001, {"upgradeSkills_btn"}, 3, "YOU'VE JUST RECEIVED SOME FOLIUM!", 3, {"upgradeSkills_btn"}, {}, {"Tutorial_Step_28"}, {}, 1},
        {503, {"island"}, 3, "POLLUTION HAS BEEN DESTROYING THE ISLAND ...", 3, {}, {}, {"Tutorial_Step_19_heal_mighty_oak"},
         {"camera", "bubble:buy_btn"}, 1},
        {504, {"island", "earth_btn"}, 3, "YOU\u2019VE JUST HEALED A MIGHTY OAK AND IN RETURN IT HAS MADE TAVO MORE POWERFUL.", 3, {},
         {"newFight_btn"}, {"Tutorial_Step_20"}, {}, 1},
        {701, {"island"}, 2, "HEALED ITEMS WILL PRODUCE PLANETOIDS OVER TIME. COME BACK REGULARLY TO COLLECT THEM.", 2, {}, {},
         {"non_essential_tutorial_1"}, {"camera", "cameraBetween", "selectHut", "endHutTutorial"}, 1},
        {1002, {"upgrade_103"}, 1, "LETS UPGRADE TAVO!", 1, {"upgrade_103"}, {}, {"Tutorial_Step_29"}, {}, 1},
        {1004, {"gallery"}, 2, "TAVO\u2019S POWER NOW BOOSTS HIS DAMAGE EVEN MORE! OUTSTANDING!", 2, {}, {"back_btn"}, {"Tutorial_Step_30"},
         {}, 1},
        {1005, {}, 2, "WHENEVER YOU OBTAIN MORE FOLIUM, YOU CAN CHOOSE TO HEAL SUNMERE...", 2, {}, {}, {"Tutorial_Step_33"}, {}, 1},
        {601, {"ability_2", "skillDescription_bg", "skillDescription_assign_btn"}, 4,
         "THIS IS WHERE YOU CAN EQUIP GLADIONS WITH POWERS. LETS EQUIP TAVO\u2019S NEW POWER.", 4,
         {"ability_2", "skillDescription_assign_btn"}, {}, {"Tutorial_Step_21"}, {"continue"}, 1},
        {602, {"back_btn"}, 2, "YOU CAN SWAP POWERS AGAIN AFTER DEFEATING MURKHUL.", 2, {"back_btn"}, {}, {"Tutorial_Step_22"}, {}, 1},
        {603, {"ability_5", "skillDescription_assign_btn", "back_btn"}, 3,
         "YOU SHOULD EQUIP IRU\u2019S NEW POWER. THIS WILL ALLOW YOU TO TEMPORARILY GAIN A BIG BOOST TO YOUR TAP DAMAGE!", 3,
         {"ability_5", "skillDescription_assign_btn", "back_btn"}, {}, {"Tutorial_Step_31"},
         {"setIdleEarningsTutorial", "showIdleEarnings"}, 1},
        {605, {"ability_6", "skillDescription_assign_btn"}, 2,
         "YOU SHOULD EQUIP BRANT\u2019S NEW POWER. THIS WILL GIVE A BOOST TO YOUR ENTIRE TEAM\u2019S DAMAGE.", 2,
         {"ability_6", "skillDescription_assign_btn"}, {}, {"Tutorial_Step_35"}, {"continue"}, 1},
        {604, {"island", "refund_btn"}, 1,
         "IF YOU WANT TO, YOU CAN REFUND ALL OF THE FOLIUM YOU SPENT ON SUNMERE OR UPGRADING POWERS.", 1, {"refund_btn"}, {},
         {"tutorial_PreRun4_step_01"}, {}, 1},
        {711, {}, 1, "YOU CAN VISIT THE CRATES MENU TO SEE YOUR CRATE INVENTORY.", 1, {}, {}, {"Tutorial_Step_24_a"},
         {"setCratesPageTutorial", "hudCratesAction"}, 1},
        {713, {"crates", "open1_btn"}, 2, "YOUR CRATES UNLOCK OVER TIME, EVEN WHILE YOU'RE AWAY!", 2, {}, {}, {"Tutorial_Step_24_b"},
         {"startCrate"}, 0},
        {750, {"activate_btn"}, 1, "ACTIVATE YOUR NEW POWER BY TAPPING BELOW.", 1, {"activate_btn"}, {}, {}, {}, 0},
        {751, {"activate_btn"}, 1, "ACTIVATE BY TAPPING BELOW.", 1, {"activate_btn"}, {}, {}, {}, 0},
        {752, {"activate_btn"}, 1, "ACTIVATE BY TAPPING BELOW.", 1, {"activate_btn"}, {}, {}, {}, 0},
        {753, {"upgrade_btn"}, 1, "TAP HERE TO UPGRADE.", 1, {"upgrade_btn"}, {}, {}, {}, 0},
        {801, {}, 1, "SOLVANE IS WAITING FOR YOU IN THE RECYCLING PLANT. LET'S GO THERE NOW...", 1, {}, {}, {"Tutorial_Step_25"},
         {"setRecyclingTutorial", "hudRecycleAction"}, 1},
        {50, {}, 1, "TAP HERE TO CONTINUE.", 1, {}, {"back_btn"}, {"tutorial_Generic_ReturnToFight_HUD"}, {}, 1},
        {51, {"buyMoreIdle_btn"}, 3, "WHEN YOU RUN OUT OF THINGS TO DO ITS A GOOD IDEA TO TAKE A BREAK...", 3, {"buyMoreIdle_btn"}, {},
         {"non_essential_tutorial_5"}, {"cleanupEnemy", "resetDidLoseFocus"}, 0},
    };
    return table;
}

// The parameter is a row's index, not its type.
class VyrScreenTutorialStepsGl : public VyrScreenTutorialsGl, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(VyrScreenTutorialStepsGl, ShowsItsStepsPressesItsScreensButtonsAndEnds) {
    const Case& c = cases()[GetParam()];
    {
        FakeScreen* screen = screenFor(c);
        // Type 713 is opened without a delegate, yet its row expects "startCrate" on the screen,
        // so the overlay has to reach the crates page by another way.
        ASSERT_NE(openOver(c.type, screen, c.type != 713), nullptr);
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.front(), c.firstMessage);
        tapThrough(c.taps);
        EXPECT_TRUE(tutorial_->getHasEnded());
        EXPECT_TRUE(seen(c.type));
        EXPECT_EQ(messages_.size(), static_cast<std::size_t>(c.messages));
        std::vector<std::string> screenPresses = screen_ ? screen_->presses : std::vector<std::string>();
        std::vector<std::string> calls = allCalls();
        // The bubble's presses are added after all other calls, so their place among them is not
        // checked. Type 503 reads "camera", then "bubble:buy_btn".
        if (screen_ && screen_->bubble) {
            for (const std::string& press : screen_->bubble->presses) calls.push_back("bubble:" + press);
        }
        EXPECT_EQ(screenPresses, c.screenPresses);
        EXPECT_EQ(hud_->presses, c.hudPresses);
        EXPECT_EQ(eventNames(), c.events);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(closedReports_, c.closedReports);
        // Removal may take several frames. tutorial_ keeps the overlay alive meanwhile, so its
        // parent can still be asked for.
        frame(30);
        EXPECT_EQ(tutorial_->parent(), nullptr) << "removed";
    }
}

INSTANTIATE_TEST_SUITE_P(Types, VyrScreenTutorialStepsGl, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             // Gives names such as "Type502". Names within a suite must be unique,
                             // so a type can stand in the table only once.
                             return "Type" + std::to_string(cases()[param.param].type);
                         });

// Without the screen that should have opened it, or with a screen lacking the controls, every
// tutorial still shows its messages without focus, presses nothing and ends after the same taps.
class VyrScreenTutorialsMissingGl : public VyrScreenTutorialsGl,
                                    public ::testing::WithParamInterface<std::tuple<bool, std::size_t>> {};

TEST_P(VyrScreenTutorialsMissingGl, WithoutItsScreenOrItsButtonsATutorialShowsItsMessagesAndStillEnds) {
    const bool bareScreen = std::get<0>(GetParam());
    const Case& c = cases()[std::get<1>(GetParam())];
    // The bare screen is still set as delegate, but it has no buttons, focus nodes or bubble, and
    // it is neither an island nor a crates page.
    FakeScreen* screen = bareScreen ? makeScreen({}) : nullptr;
    ASSERT_NE(openOver(c.type, screen), nullptr);
    EXPECT_EQ(messages_.front(), c.firstMessage);
    tapThrough(c.taps);
    EXPECT_TRUE(tutorial_->getHasEnded());
    if (screen_) {
        EXPECT_TRUE(screen_->presses.empty());
    }
    // The HUD is there in these runs too, so tutorials that end on one of its tabs may still press
    // it. The events must match the full run; calls and closing reports are not compared here.
    for (const std::string& press : hud_->presses) EXPECT_TRUE(press == "newFight_btn" || press == "back_btn") << press;
    EXPECT_EQ(eventNames(), c.events);
    frame(30);
    EXPECT_EQ(tutorial_->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, VyrScreenTutorialsMissingGl,
                         ::testing::Combine(::testing::Bool(), ::testing::Range<std::size_t>(0, cases().size())),
                         [](const ::testing::TestParamInfo<std::tuple<bool, std::size_t>>& param) {
                             // Both halves of the pair go into the name, as in "NoScreenType502";
                             // the type alone would appear twice.
                             return std::string(std::get<0>(param.param) ? "ScreenWithoutItsButtons" : "NoScreen") +
                                    "Type" + std::to_string(cases()[std::get<1>(param.param)].type);
                         });

TEST_F(VyrScreenTutorialsGl, StepZeroPointsAtTheOpenersControlOnceTheOpenerIsItsDelegate) {
    FakeScreen* screen = makeScreen({"upgrade_btn"});
    ASSERT_NE(openOver(753, screen), nullptr);
    frame();
    EXPECT_TRUE(tutorial_->getHoleSprite()->isVisible());
    // The overlay's own button lookup gives the target, so the check is that the focus was moved
    // there, within half a unit.
    const engine::Point expected = tutorial_->getButtonCenter("upgrade_btn", screen);
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().x, expected.x, 0.5f);
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().y, expected.y, 0.5f);
}

TEST_F(VyrScreenTutorialsGl, PreRun1RaisesTheHoleAndStretchesItAcrossThePanel) {
    FakeScreen* screen = makeScreen({"ability_2", "skillDescription_bg", "skillDescription_assign_btn"});
    ASSERT_NE(openOver(601, screen), nullptr);
    frame();
    EXPECT_EQ(tutorial_->getDimSprite()->opacity(), 0) << "the popup stays undimmed";
    tapThrough(1);
    EXPECT_EQ(tutorial_->getHoleSprite()->opacity(), 153);
    // Measured on the step after the first tap, where the hole has its usual width. The second tap
    // leads to the panel, which doubles the width and shrinks the finger to nothing, and the third
    // to the button, which restores both.
    const float normalWidth = tutorial_->getHoleSprite()->scaleX();
    tapThrough(1);
    EXPECT_FLOAT_EQ(tutorial_->getHoleSprite()->scaleX(), 2.0f * normalWidth);
    EXPECT_EQ(tutorial_->getFingerClip()->scale(), 0.0f);
    tapThrough(1);
    EXPECT_FLOAT_EQ(tutorial_->getHoleSprite()->scaleX(), normalWidth);
    EXPECT_GT(tutorial_->getFingerClip()->scale(), 0.0f);
    EXPECT_EQ(tutorial_->getHoleSprite()->opacity(), 153) << "and stays raised";
}

TEST_F(VyrScreenTutorialsGl, Prestige2Run2FollowsTheGlidingCardOnceASecond) {
    FakeScreen* screen = makeScreen({"upgrade_103"});
    ASSERT_NE(openOver(1002, screen), nullptr);
    frame(4);
    engine::Node* card = screen->getChildByName("upgrade_103");
    ASSERT_NE(card, nullptr);
    // The card moves after the hole was aimed at it. Frames 5 to 54 must leave the hole exactly
    // where it was; ten more reach frame 64, past the re-aim at 63, and the hole has followed by
    // 150.
    card->setPosition(card->position() + engine::Point(150.0f, 0.0f));
    const engine::Point before = tutorial_->getFocusRoot()->position();
    frame(50);
    EXPECT_EQ(tutorial_->getFocusRoot()->position().x, before.x) << "not re-aimed before frame 63";
    frame(10);
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().x, before.x + 150.0f, 0.5f);
}

TEST_F(VyrScreenTutorialsGl, PreRun2AndTheClosingTutorialsLeaveOnTheNextFrame) {
    for (int type : {602, 711, 801, 51}) {
        SCOPED_TRACE(type);
        reset();
        // The row supplies the screen and the number of taps. Types 711 and 801 name no buttons,
        // so they run without a screen.
        const Case* found = nullptr;
        for (const Case& c : cases()) {
            if (c.type == type) found = &c;
        }
        ASSERT_NE(found, nullptr);
        ASSERT_NE(openOver(type, screenFor(*found)), nullptr);
        tapThrough(found->taps);
        ASSERT_TRUE(tutorial_->getHasEnded());
        // tapThrough() has already run one frame after the last tap, in which the tutorial ended;
        // this second frame must be enough to remove it.
        frame();
        EXPECT_EQ(tutorial_->parent(), nullptr);
    }
}

TEST_F(VyrScreenTutorialsGl, CrateCollection3PaysTheUnlockOnlyForAHeldCrate) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // The round without a crate has to come first, because reset() does not take the crate away
    // again.
    for (bool holdsCrate : {false, true}) {
        SCOPED_TRACE(holdsCrate);
        reset();
        if (holdsCrate) player->addCrate(1);
        // Read after addCrate(), so only what the tutorial itself pays counts as a gain.
        const std::int64_t before = player->getTotalDiamonds();
        FakeScreen* crates = makeScreen({"open1_btn"});
        crates->cratesPage = true;
        ASSERT_NE(openOver(713, crates, false), nullptr);
        frame();
        // One frame is enough for the start, before any tap and whether or not a crate is held.
        EXPECT_EQ(screen_->calls, std::vector<std::string>{"startCrate"});
        tapThrough(2);
        ASSERT_TRUE(tutorial_->getHasEnded());
        if (holdsCrate) {
            EXPECT_GT(player->getTotalDiamonds(), before);
            EXPECT_EQ(screen_->calls, (std::vector<std::string>{"startCrate", "unlockCrate"}));
        } else {
            EXPECT_EQ(player->getTotalDiamonds(), before);
            EXPECT_EQ(screen_->calls, std::vector<std::string>{"startCrate"});
        }
    }
}

TEST_F(VyrScreenTutorialsGl, RevealedPowersAndIdleEarningsGiveFiveDiamondsBeforeTheirPress) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    for (int type : {750, 751, 752, 51}) {
        SCOPED_TRACE(type);
        reset();
        const std::string button = type == 51 ? "buyMoreIdle_btn" : "activate_btn";
        FakeScreen* screen = makeScreen({button});
        // Stays at -1 if the button is never pressed, which fails the comparison below.
        std::int64_t atPress = -1;
        screen->getButtonByName(button)->setCallback([&atPress, player](engine::MenuItem*) { atPress = player->getTotalDiamonds(); });
        const std::int64_t before = player->getTotalDiamonds();
        ASSERT_NE(openOver(type, screen), nullptr);
        tapThrough(type == 51 ? 3 : 1);
        // The balance at the press shows that the five came before it, and the balance at the end
        // that nothing was paid on top: from 10, both must read 15.
        EXPECT_EQ(atPress, before + 5);
        EXPECT_EQ(player->getTotalDiamonds(), before + 5);
    }
}

}  // namespace
