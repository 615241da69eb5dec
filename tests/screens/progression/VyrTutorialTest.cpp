/*
 * Drives a tutorial overlay the way a player would: a test opens a tutorial by number, runs
 * frames, then taps the overlay or presses its buttons, and reads back the step, the shown
 * message, the focus position and the pressed HUD buttons. The overlay advances by steps, and its
 * last step ends it, reports the battle popup closed and starts a short closing phase before it
 * leaves its parent. Taps come too early until a step has been shown for enough frames, so most
 * tests run about 46 to 50 frames before tapping. Counters, events and static inputs are shared
 * within a test, so loops over several tutorials reset what they compare.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/LocationKinds.h"
#include "engine/base/Object.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"
#include "tests/screens/progression/TutorialTestSupport.h"

namespace {

using namespace layouttest;
using namespace tutorialtest;


// The whole list is compared as one vector, so a missing, extra or misplaced type fails. The ids
// have gaps, for example 104 is followed by 107, so the position in the list says nothing about
// the id.
TEST_F(VyrTutorialGl, TheRegistryHoldsTheThirtySixTypesInIdOrder) {
    ASSERT_NE(open(101), nullptr);
    const std::vector<std::pair<int, std::string>> expected = {
        {50, "GoBackToTheFightRecycling"}, {51, "IdleEarnings"}, {101, "GladionIntro"}, {102, "JunkMonster"},
        {103, "GladionLevelUp"}, {104, "GladionLevelUpReminder"}, {107, "TheFight7"}, {150, "DoubleDamage"},
        {151, "Tapping"}, {201, "Bosses1"}, {202, "Solvane2"}, {301, "MegaBoss1"}, {302, "MegaBoss2"},
        {307, "MegaBoss7"}, {502, "PrestigeFlow2"}, {503, "PrestigeFlow3"}, {504, "PrestigeFlow4"},
        {601, "PreRun1"}, {602, "PreRun2"}, {603, "PreRun3"}, {604, "PreRun4"}, {605, "PreRun5"},
        {701, "Sunmere"}, {711, "CrateCollection2"}, {713, "CrateCollection3"}, {750, "ChestBoss1"},
        {751, "ChestBoss2"}, {752, "ChestBoss3"}, {753, "UpgradeAbility"}, {801, "Recycling1"},
        {903, "MegaBoss3Run2"}, {1000, "BrantPassiveSkill"}, {1001, "Prestige1Run2"}, {1002, "Prestige2Run2"},
        {1004, "Prestige4Run2"}, {1005, "Prestige5Run2"}};
    EXPECT_EQ(tutorial_->getTutorialIdList(), expected);
    // The tutorial was opened with 101, yet the static reads 0 afterwards, so a later overlay
    // cannot pick up an old number by accident.
    EXPECT_EQ(VyrTutorial::TYPE, 0) << "init resets the input";
    // The key is built from the name of the open tutorial and the message number: 101 is
    // GladionIntro, so message 2 gives this key.
    EXPECT_EQ(tutorial_->getTranslationId(2), "tutorial.GladionIntro.messageTxt_2");
    // This one takes the type as an argument, so it answers for 103 although 101 is the tutorial
    // on screen.
    EXPECT_EQ(tutorial_->getIdTextForCustomTutorial(103, "zip"), "VyrTutorialGladionLevelUp.zip");
}

// Both numbers must end without any tap, on the first frame after opening. The battle still has to
// hear about it, since otherwise it would go on waiting for an overlay that shows nothing.
TEST_F(VyrTutorialGl, AZeroOrUnregisteredTypeEndsAtOnceUnseenAndReleasesTheBattle) {
    for (int type : {0, 999}) {
        SCOPED_TRACE(type);
        // The counter adds up over the loop, so it goes back to zero before each type to make the
        // check for exactly one report meaningful.
        closedReports_ = 0;
        ASSERT_NE(open(type), nullptr);
        frame();
        EXPECT_TRUE(tutorial_->getHasEnded());
        EXPECT_GT(tutorial_->getCloseFrames(), 0);
        EXPECT_EQ(closedReports_, 1) << "the battle leaves its waiting state";
        // Thirty frames cover the closing phase, which takes 29 frames after the end for the
        // template overlay.
        frame(30);
        EXPECT_EQ(tutorial_->parent(), nullptr) << "removed";
        if (type != 0) {
            EXPECT_FALSE(seen(type));
        }
    }
}

// One tap at a chosen moment and whether it should move the tutorial from step 0 to step 1.
struct TimingCase {
    int type;
    int frameOfTap;  // frames the step has been shown when the tap comes
    bool advances;
};

class VyrTutorialTimingGl : public VyrTutorialGl, public ::testing::WithParamInterface<TimingCase> {};

// The tap is sent to the tap item directly, so the position of the hole plays no part and the
// result depends on the frame count alone.
TEST_P(VyrTutorialTimingGl, ATapAdvancesOnlyOnceTheStepHasBeenShownLongEnough) {
    const TimingCase& c = GetParam();
    ASSERT_NE(open(c.type), nullptr);
    // Step 0 was shown on the creation frame; run it up to the tapped frame.
    while (tutorial_->getStepFrames() < c.frameOfTap) frame();
    // The loop cannot go back, so this catches an overlay that had already passed the wanted frame
    // when the loop began, which would make the case test another moment than it names.
    ASSERT_EQ(tutorial_->getStepFrames(), c.frameOfTap);
    tutorial_->getTapItem()->activate();
    EXPECT_EQ(tutorial_->getStep(), c.advances ? 1 : 0);
}

// Each type is tapped one frame before its limit and exactly on it. Type 102 stays on step 0 at 44
// frames and moves on at 45; types 103 and 1000 use 120 instead, so 119 is still too early.
INSTANTIATE_TEST_SUITE_P(Frames, VyrTutorialTimingGl,
                         ::testing::Values(TimingCase{102, 44, false}, TimingCase{102, 45, true},
                                           TimingCase{103, 119, false}, TimingCase{103, 120, true},
                                           TimingCase{1000, 119, false}, TimingCase{1000, 120, true}));

// Types 103 and 1000 make a tap wait for 120 frames, but their own button works after a single
// frame. The wait belongs to the tap item and not to the step as a whole.
TEST_F(VyrTutorialGl, TheCustomLayoutButtonsAdvanceAtOnce) {
    for (int type : {103, 1000}) {
        SCOPED_TRACE(type);
        ASSERT_NE(open(type), nullptr);
        frame();
        engine::ImageButton* button = tutorial_->getButtonByName(type == 103 ? "gotit_btn" : "ok_btn");
        ASSERT_NE(button, nullptr) << "the packaged layout has its button";
        button->activate();
        frame();
        EXPECT_TRUE(tutorial_->getHasEnded());
        EXPECT_TRUE(seen(type));
    }
    // Two tutorials have run by now, but the list holds a single name, so an extra event from
    // either of them would fail here.
    EXPECT_EQ(eventNames(), std::vector<std::string>{"Tutorial_Step_36"});
}

// Fifty frames are past the 45 that type 102 needs, so from here a refused tap is due to its
// position and not to its timing.
TEST_F(VyrTutorialGl, OnlyATapInsideTheHoleOrBeyondTheBlocksAdvances) {
    ASSERT_NE(open(102), nullptr);
    frame(50);
    const engine::Point focus = tutorial_->getFocusRoot()->position();
    EXPECT_EQ(itemAt(focus), "tap");
    // The hole reaches 100 points from its centre on each side, so an offset of 90 in both
    // directions is still inside, while the 150 used below lands on a block.
    EXPECT_EQ(itemAt(focus + engine::Point(90, 90)), "tap") << "inside the 200 x 200 hole";
    EXPECT_EQ(itemAt(focus + engine::Point(150, 0)), "block");
    EXPECT_EQ(itemAt(focus + engine::Point(0, -150)), "block");
    EXPECT_EQ(itemAt(focus + engine::Point(-150, 20)), "block");
    // The same offsets are now tapped for real: the block swallows the first tap and the step
    // stays at 0, and the second one falls in the hole and advances.
    tapAt(focus + engine::Point(150, 0));
    EXPECT_EQ(tutorial_->getStep(), 0);
    tapAt(focus + engine::Point(50, -50));
    EXPECT_EQ(tutorial_->getStep(), 1);
}

// Puts a real battle location behind the overlay, so the focus must be computed from the enemy's
// place in that scene and not from a fixed point.
TEST_F(VyrTutorialGl, TheJunkMonsterSpotlightLightsTheEnemyAndTheBubbleLeavesItClear) {
    LocationKinds::registerAll();
    engine::RefPtr<engine::Node> made(VyrLocationManager::sharedManager()->createByType(LocationNS::HORIZONTAL_GRASS));
    auto* location = dynamic_cast<AbstractAnimatedScene*>(made.get());
    ASSERT_NE(location, nullptr);
    scene_->addChild(location, -1);
    // The current hooks are read, one entry is changed and the set is written back, so the other
    // hooks of the fixture stay in force.
    ScreenBattleLink::Hooks hooks = ScreenBattleLink::hooks();
    // The lambda holds a plain pointer, so the location has to stay alive through its reference in
    // made for as long as this hook may be called.
    hooks.backgroundLayer = [location]() -> QuillanMenuScene* { return location; };
    ScreenBattleLink::setHooks(hooks);
    // The hook and the location must be in place before this call, because step 0 and its focus
    // are already set up on the creation frame.
    ASSERT_NE(open(102), nullptr);
    frame(50);
    engine::Node* hit = location->getFrontAbilityContainer();
    ASSERT_NE(hit, nullptr);
    // The enemy and the focus have different parents, so both positions are converted to world
    // coordinates before they are compared.
    const engine::Point enemy = hit->parent()->nodeToWorld(hit->position());
    const engine::Point focus = tutorial_->getFocusRoot()->parent()->nodeToWorld(tutorial_->getFocusRoot()->position());
    EXPECT_NEAR(focus.x, enemy.x, 2.0f);
    EXPECT_NEAR(focus.y, enemy.y, 2.0f);
    const engine::Rect bubble = worldBox(tutorial_->getChildByName("bubble_mc"));
    // An empty rectangle would contain no point and let the next check pass without proving
    // anything.
    ASSERT_GT(bubble.size.width, 0.0f);
    EXPECT_FALSE(bubble.containsPoint(enemy)) << "the speech bubble covers the enemy";
}

// The second argument of setFocus makes the whole screen accept the tap. The tapped point lies 400
// and 700 points away from the focus, far outside the hole, and still reaches the tap item.
TEST_F(VyrTutorialGl, WithTapAnywhereEveryTapAdvancesAndTheFingerHides) {
    ASSERT_NE(open(102), nullptr);
    frame(50);
    tutorial_->setFocus(engine::Point(200, 300), true);
    EXPECT_EQ(itemAt(engine::Point(600, 1000)), "tap");
    // In this mode the focus is still highlighted by the hole picture, but the dimming and the
    // pointing finger go away since no exact place has to be hit.
    EXPECT_TRUE(tutorial_->getHoleSprite()->isVisible());
    EXPECT_FALSE(tutorial_->getDimSprite()->isVisible());
    engine::Node* finger = tutorial_->getFingerClip()->getChildByName("mc_finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_FALSE(finger->isVisible());
    tapAt(engine::Point(600, 1000));
    EXPECT_EQ(tutorial_->getStep(), 1);
}

// The first press comes after 50 frames, past the tap limit of type 102, and takes the same path
// as a tap: step 0 becomes step 1.
TEST_F(VyrTutorialGl, TheBackKeyAdvancesLikeATapWhileTapShows) {
    ASSERT_NE(open(102), nullptr);
    frame(50);
    tutorial_->keyBackClicked();
    EXPECT_EQ(tutorial_->getStep(), 1);
    frame(50);
    tutorial_->getTapItem()->setVisible(false);
    tutorial_->keyBackClicked();
    EXPECT_EQ(tutorial_->getStep(), 1);
}

// The frame that ends the tutorial already counts as closing frame 1. After 28 more frames the
// overlay is still attached, and the next one removes it.
TEST_F(VyrTutorialGl, TheTemplateOverlayLeavesOnTheTwentyNinthFrameAfterItsEndIgnoringPresses) {
    ASSERT_NE(open(102), nullptr);
    frame(50);
    tutorial_->getTapItem()->activate();
    frame();  // step 1 ends the tutorial
    ASSERT_TRUE(tutorial_->getHasEnded());
    EXPECT_EQ(tutorial_->getCloseFrames(), 1);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"Tutorial_Step_3"});
    EXPECT_TRUE(seen(102));
    // The battle is told at the end of the tutorial, while the overlay is still on screen, and not
    // when it is finally removed.
    EXPECT_EQ(closedReports_, 1);
    frame(28);
    EXPECT_NE(tutorial_->parent(), nullptr);
    tutorial_->getTapItem()->activate();
    EXPECT_EQ(tutorial_->getStep(), 1) << "presses while closing are ignored";
    frame();
    EXPECT_EQ(tutorial_->parent(), nullptr);
}

// Opacity starts at 0 on the first frame after a touch and is 252 after 36 more, which averages 7
// a frame. It then holds at 252, as the ten extra frames show, and does not go on to 255.
TEST_F(VyrTutorialGl, TheFingerFadesInAfterEachTouch) {
    ASSERT_NE(open(102), nullptr);
    engine::Node* node = tutorial_->getFingerClip()->getChildByName("mc_finger");
    auto* finger = dynamic_cast<engine::RGBA*>(node);
    ASSERT_NE(finger, nullptr);
    framesSinceTouch_ = -1;  // the touch lands now; the next frame counts it as 0
    frame();
    EXPECT_EQ(finger->opacity(), 0);
    frame(36);
    EXPECT_EQ(finger->opacity(), 252);
    frame(10);
    EXPECT_EQ(finger->opacity(), 252);
}

// The previous step is passed between tutorials through a static name. It is planted here after
// opening, so the event sent by the coming step must report it and then replace it with its own
// name.
TEST_F(VyrTutorialGl, StepEventsCarryTimeAndThePreviousStep) {
    ASSERT_NE(open(101), nullptr);
    VyrTutorial::NAME_LAST_TUTORIAL_STEP = "Tutorial_Step_1";
    frame(50);
    tutorial_->getTapItem()->activate();
    frame();
    // The count is asserted first because the lines below index the list.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].name, "Tutorial_Step_2");
    EXPECT_EQ(events_[0].parameters.at("description"), "Gladion DPS part 1");
    EXPECT_EQ(events_[0].parameters.at("previous_step"), "Tutorial_Step_1");
    EXPECT_EQ(events_[0].parameters.at("time"), "0");
    // The static now names the step just sent, which the next event will report as its previous
    // one.
    EXPECT_EQ(VyrTutorial::NAME_LAST_TUTORIAL_STEP, "Tutorial_Step_2");
}

// All five heroes are set to level 0, which makes this the very first step of a new game: the
// focus goes to the first portrait and the user can afford 2000 credits afterwards.
TEST_F(VyrTutorialGl, GladionIntroWithoutAHeroPointsAtTheFirstPortraitAndGivesCredits) {
    for (int hero = 1; hero <= 5; ++hero) setLevel(hero, 0);
    ASSERT_NE(open(101), nullptr);
    const engine::Point portrait = tutorial_->getButtonCenter("gladion1_btn", hud_.get());
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().x, portrait.x, 0.5f);
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().y, portrait.y, 0.5f);
    EXPECT_EQ(tutorial_->getShownMessage(), "WELCOME TO QUORVALE, THIS IS TAVO, THE LEADER OF THE GLADIONS.");
    EXPECT_TRUE(VyrUserManager::sharedManager()->getCanAffordCredits(number(2000)));
}

// A starting level for the first hero, with the number of portrait presses and the event names, in
// order, that the tutorial should produce from there.
struct DoubleDamageCase {
    int level;
    int portraitPresses;
    std::vector<std::string> events;
};

class VyrTutorialDoubleDamageGl : public VyrTutorialGl, public ::testing::WithParamInterface<DoubleDamageCase> {};

// Each advance presses the portrait until the hero has level 5, so the number of steps depends on
// the starting level and the test taps until the tutorial reports its end.
TEST_P(VyrTutorialDoubleDamageGl, TheHeroReachesLevelFiveWithinTheTutorial) {
    const DoubleDamageCase& c = GetParam();
    setLevel(1, c.level);
    ASSERT_NE(open(150), nullptr);
    // The limit of ten taps turns a tutorial that never ends into a failed check instead of an
    // endless loop.
    for (int taps = 0; taps < 10 && !tutorial_->getHasEnded(); ++taps) {
        frame(46);
        tutorial_->getTapItem()->activate();
    }
    frame(2);
    EXPECT_TRUE(tutorial_->getHasEnded());
    EXPECT_EQ(static_cast<int>(hud_->presses.size()), c.portraitPresses);
    EXPECT_EQ(VyrCharacterManager::sharedManager()->getLevelForGladion(GladionNS::TAVO), std::max(5, c.level));
    EXPECT_EQ(eventNames(), c.events);
}

// From level 1 it takes four presses and sends an event for each level from 1 to 5; from level 3
// it takes two presses and three events. At level 5 nothing is pressed, but two steps still send
// their event, so the same name comes twice.
INSTANTIATE_TEST_SUITE_P(
    Levels, VyrTutorialDoubleDamageGl,
    ::testing::Values(DoubleDamageCase{1, 4,
                                       {"Tutorial_Step_4_Level_1", "Tutorial_Step_4_Level_2", "Tutorial_Step_4_Level_3",
                                        "Tutorial_Step_4_Level_4", "Tutorial_Step_4_Level_5"}},
                      DoubleDamageCase{3, 2, {"Tutorial_Step_4_Level_3", "Tutorial_Step_4_Level_4", "Tutorial_Step_4_Level_5"}},
                      DoubleDamageCase{5, 0, {"Tutorial_Step_4_Level_5", "Tutorial_Step_4_Level_5"}}));

// The heroes at level 1, the others being at 0, and the hero whose portrait the tutorial should
// point at and press.
struct TheFightCase {
    std::vector<int> unlocked;
    int pointedHero;
};

class VyrTutorialTheFightGl : public VyrTutorialGl, public ::testing::WithParamInterface<TheFightCase> {};

TEST_P(VyrTutorialTheFightGl, ThePortraitPointedAtFollowsTheUnlockedHeroes) {
    const TheFightCase& c = GetParam();
    for (int hero = 1; hero <= 5; ++hero) setLevel(hero, 0);
    for (int hero : c.unlocked) setLevel(hero, 1);
    ASSERT_NE(open(107), nullptr);
    // Two taps pass the steps that come before the one pointing at a portrait.
    for (int i = 0; i < 2; ++i) {
        frame(46);
        tutorial_->getTapItem()->activate();
    }
    frame();
    EXPECT_EQ(tutorial_->getHeroSlot(), c.pointedHero);
    const engine::Point portrait =
        tutorial_->getFocusNodeCenter(hud_->getChildByName("gladion" + std::to_string(c.pointedHero) + "_btn"));
    EXPECT_NEAR(tutorial_->getFocusRoot()->position().x, portrait.x, 0.5f);
    frame(46);
    tutorial_->getTapItem()->activate();
    frame();
    EXPECT_TRUE(tutorial_->getHasEnded());
    EXPECT_EQ(hud_->presses, std::vector<std::string>{"gladion" + std::to_string(c.pointedHero) + "_btn"});
}

// With heroes 1 and 2 unlocked the second is chosen, and a single unlocked hero is chosen whoever
// it is. With nobody unlocked the choice falls back to hero 2.
INSTANTIATE_TEST_SUITE_P(Unlocks, VyrTutorialTheFightGl,
                         ::testing::Values(TheFightCase{{1, 2}, 2}, TheFightCase{{3}, 3}, TheFightCase{{1}, 1},
                                           TheFightCase{{}, 2}));

// Type 302 only supplies a bubble and a label here; the test then pushes every tutorial message of
// the language file through them and measures the result.
TEST_F(VyrTutorialGl, EveryEnglishMessageFitsTheBubblesBody) {
    ASSERT_NE(open(302), nullptr);
    frame(30);
    engine::Node* bubble = tutorial_->getChildByName("bubble_mc");
    ASSERT_NE(bubble, nullptr);
    const engine::Rect box = worldBox(bubble);
    // The picture's body: from 10 to 190 of its 220 points, the top band down to 44 (the rest is tail).
    const float top = box.maxY() - box.size.height * 44.0f / 220.0f;
    // World y grows upwards, so both limits are taken down from the top edge. On a bubble 220
    // points high the body runs from 44 to 190 below the top and leaves 146 points for the text.
    const float bottom = box.maxY() - box.size.height * 190.0f / 220.0f;
    // Whatever the font, a text shrinks to its box: the box must fit the body.
    auto* label = dynamic_cast<TextLabel*>(tutorial_->getChildByName("info_txt"));
    ASSERT_NE(label, nullptr);
    // The difference of two converted points gives the height in world units: the label's scale is
    // included and its position cancels out.
    const float boxHeight = label->nodeToWorld(engine::Point(0.0f, label->shrinkHeight)).y - label->nodeToWorld(engine::Point()).y;
    EXPECT_LE(boxHeight, top - bottom + 1.0f);
    std::ifstream pack(std::string(SOLVANE_SOURCE_DIR) + "/assets/lang/en.txt");
    ASSERT_TRUE(pack.good());
    int messages = 0;
    for (std::string line; std::getline(pack, line);) {
        // Searching backwards from position 0 is a test for the prefix, so only lines whose key
        // begins with it and holds a message number go on.
        if (line.rfind("tutorial.", 0) != 0 || line.find(".messageTxt_") == std::string::npos) continue;
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        // The separator is three characters long, so the text starts at equals + 3. The file
        // writes line breaks as a mark that must become real ones, or the text would be measured
        // on too few lines.
        tutorial_->showMessage(StringUtil::replaceAll(line.substr(equals + 3), "[nl]", "\n"), "", false);
        frame(20);
        const engine::Rect text = worldBox(tutorial_->getChildByName("info_txt"));
        EXPECT_LE(text.maxY(), top + 1.0f) << line.substr(0, equals);
        EXPECT_GE(text.minY(), bottom - 1.0f) << line.substr(0, equals);
        ++messages;
    }
    // Without this a renamed key or another separator would skip all lines and the test would pass
    // having measured nothing.
    EXPECT_GT(messages, 50);
}

// The stored reply is used up by the first opening: it is shown in capitals and cleared, so the
// second opening of the same tutorial finds nothing and falls back to its standard line.
TEST_F(VyrTutorialGl, MegaBoss2ShowsTheReplyToTheTauntOnceThenTheDefaultLine) {
    solvaneReply_ = "You will not pass, villain!";
    ASSERT_NE(open(302), nullptr);
    EXPECT_EQ(tutorial_->getShownMessage(), "YOU WILL NOT PASS, VILLAIN!");
    EXPECT_TRUE(solvaneReply_.empty());
    EXPECT_EQ(tutorial_->getDimSprite()->opacity(), 0);
    // The first overlay is let go before the same type opens again.
    tutorial_.reset();
    ASSERT_NE(open(302), nullptr);
    EXPECT_EQ(tutorial_->getShownMessage(), "NOT IF I HAVE ANYTHING TO SAY ABOUT IT.");
}

// Two things vary independently: the boss decides between HIM and HER, and the prestige count
// decides about the rings, which show at 0 and 1 prestiges and no longer at 3.
TEST_F(VyrTutorialGl, Solvane2NamesTheVillainAndShowsTheRingsOnlyInTheFirstThreeRuns) {
    struct Case {
        bool her;  // the boss belongs to villain 301
        int prestiges;
        const char* message;
        int rings;
    };
    // The prestige count only grows, so the cases go up it.
    int herCases = 0;
    for (const Case& c : {Case{false, 0, "IT'S UP TO YOU NOW. \n FINISH HIM!", 1},
                          Case{true, 0, "IT'S UP TO YOU NOW. \n FINISH HER!", 1},
                          Case{true, 1, "IT'S UP TO YOU NOW. \n FINISH HER!", 1},
                          Case{false, 3, "IT'S UP TO YOU NOW. \n FINISH HIM!", 0}}) {
        SCOPED_TRACE(c.message);
        VyrObjectivesManager::sharedManager()->setCurrentValueForStat(c.prestiges, StatTypeNS::PRESTIGE_COUNT);
        // Confirms that the statistic really feeds the count the game reads, and that the case
        // sits on the intended side of the limit of 3.
        ASSERT_EQ(VyrBalancingManager::getPrestigeCount() >= 3, c.prestiges >= 3);
        // A stage whose boss's villain is (or is not) 301 in this run.
        int stage = 0;
        // The boss depends on the stage and on the run, so the stage is searched for and not
        // fixed. The loop stops at the first match, and 0 means that none was found in 400 stages.
        for (int s = 1; s <= 400 && !stage; ++s) {
            setStage(s);
            const bool isHer = VyrEnemyManager::getParent(VyrEnemyManager::sharedManager()->getBoss()) == 301;
            if (isHer == c.her) stage = s;
        }
        // A case without a matching stage is left out, which is why the cases with villain 301 are
        // counted and checked at the end.
        if (!stage) continue;
        herCases += c.her ? 1 : 0;
        solvaneEnds_ = 0;
        ASSERT_NE(open(202), nullptr);
        EXPECT_EQ(tutorial_->getShownMessage(), c.message);
        frame(46);
        tutorial_->getTapItem()->activate();
        frame();
        EXPECT_TRUE(tutorial_->getHasEnded());
        EXPECT_EQ(solvaneEnds_, c.rings);
    }
    EXPECT_GT(herCases, 0) << "some run's boss belongs to villain 301";
}

// The number of taps differs, three for 307 and one for the others, but each tutorial ends with a
// single event and a single press of the boss button.
TEST_F(VyrTutorialGl, BossTutorialsPressTheBossButtonAfterTheirEnd) {
    struct Case {
        int type;
        int taps;
        const char* event;
    };
    for (const Case& c : {Case{201, 1, "Tutorial_Step_6"}, Case{301, 1, "Tutorial_Step_8"}, Case{307, 3, "Tutorial_Step_14"}}) {
        SCOPED_TRACE(c.type);
        // Presses and events pile up over the loop and are compared as whole lists, so both are
        // emptied for each type.
        hud_->presses.clear();
        events_.clear();
        ASSERT_NE(open(c.type), nullptr);
        for (int i = 0; i < c.taps; ++i) {
            frame(46);
            tutorial_->getTapItem()->activate();
        }
        frame();
        EXPECT_TRUE(tutorial_->getHasEnded());
        EXPECT_EQ(hud_->presses, std::vector<std::string>{"boss_btn"});
        EXPECT_EQ(eventNames(), std::vector<std::string>{c.event});
    }
}

// The step wants to point at a portrait that the closed HUD no longer has. It must carry on
// without a target, so a tap still ends it and no press is recorded.
TEST_F(VyrTutorialGl, AStepWhoseButtonIsMissingStillShowsItsMessageAndEnds) {
    hud_->closeMenu();  // a HUD without the portrait buttons
    ASSERT_NE(open(104), nullptr);
    EXPECT_EQ(tutorial_->getShownMessage(), "HEY DON\u2019T FORGET TO\nKEEP LEVELLING UP\nYOUR GLADIONS.");
    frame(46);
    tutorial_->getTapItem()->activate();
    frame();
    EXPECT_TRUE(tutorial_->getHasEnded());
    EXPECT_TRUE(hud_->presses.empty());
}

// Step 0 has two messages; the level-up instruction's key must not stand for the other one.
TEST_F(VyrTutorialGl, WithTavoPastLevelFourTheDoubleDamageStepSaysHisPortraitShowsHisLevel) {
    setLevel(1, 6);
    ASSERT_NE(open(150), nullptr);
    EXPECT_EQ(tutorial_->getShownMessage(), "TAVO\u2019S PORTRAIT SHOWS HIS LEVEL.");
    EXPECT_TRUE(tutorial_->getHoleSprite()->isVisible()) << "the portrait is highlighted, tap anywhere";
}

// Elsewhere the end of a tutorial gives one closed report. With no battle there is nobody to tell,
// yet the tutorial itself has to finish in the same way.
TEST_F(VyrTutorialGl, WithoutABattleNothingIsReportedClosed) {
    battle_ = false;
    ASSERT_NE(open(151), nullptr);
    frame(46);
    tutorial_->getTapItem()->activate();
    frame();
    EXPECT_TRUE(tutorial_->getHasEnded());
    EXPECT_EQ(closedReports_, 0);
}

}  // namespace
