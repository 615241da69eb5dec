// The battle's cut-scenes run from their clips' labels: the boss announcement and the boss-fail
// gloat with their pauses and skip button, the next-location transition with its speaker, lines
// and press guard, the area announcement, and the unloading page between battles.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actors/transitions/PlanetUnloadingScene.h"
#include "actors/transitions/VyrAreaAnnouncement.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrBossFailTransition.h"
#include "actors/transitions/VyrNextLocationTransition.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "foundation/MathUtil.h"
#include "engine/render/TextureCache.h"
#include "foundation/StringUtil.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/VyrDialoguePage.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

// One keyframe followed by an "n" piece for each further frame, joined by "|", so text(name, 100)
// gives 100 pieces. A count of 1 or less still yields the single keyframe.
std::string text(const std::string& name, int frames) {
    std::string keys = "360,570,1,1,0,255";
    for (int i = 1; i < frames; ++i) keys += "|n";
    return layouttest::object("text", name, keys, "\"fontName\":\"Arial\",\"fontSize\":30,\"frame\":\"{{0,0},{400,80}}\"");
}

// The touch flag and the last speaker are statics that outlive a clip and would leak into the next
// test, so the fixture sets both before a test runs. The boss and hero tests step their clips by
// hand, which makes the frame numbers they expect exact.
class TransitionsTest : public actortest::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        view_ = engine::HeadlessView::create(720, 1280);
        engine::Director::shared().setGLView(view_.get());
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
        // 0 lies below the heroes 1 to 5, so at the start no hero counts as the previous speaker.
        VyrNextLocationTransition::LAST_GLADION_SPEAKING = 0;
    }
    void TearDown() override {
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
        // view_ still holds the view here and releases it when the fixture is destroyed, after
        // TearDown. Detaching first keeps the Director from being left with a pointer to a dead
        // view.
        engine::Director::shared().setGLView(nullptr);
        ActorFixture::TearDown();
    }

    /// A boss clip of 100 frames with two pauses; the skip button lights ahead of each.
    void addBossClip(const std::string& name, const std::string& labels =
                                                  "1,clickblock_start,40,skip_show_1,50,stop_boss,75,skip_show_2,"
                                                  "80,stop_gladion,95,clickblock_end") {
        // The label string alternates frame and label. With the default, the clip pauses on 50 and
        // on 80, and counts as finished on 97, two frames past "clickblock_end".
        clips.add(name, Clips::clip(100, {text("speechBubble1_txt", 100), text("speechBubble2_txt", 100),
                                          Clips::sprite("skip_placeholder", 100), Clips::sprite("top_frame", 100),
                                          Clips::sprite("bottom_frame", 100)},
                                    labels));
    }
    void addHeroClips(const std::string& labels = "1,clickblock_start,20,swap_start,45,swap_end,88,clickblock_end") {
        // All five heroes get a clip, so whichever speaker is picked finds one. With the default
        // labels the pause is "swap_end" on 45 and the clip is finished on 90.
        for (const char* hero : {"tavo", "brant", "nessa", "iru", "pemo"}) {
            clips.add(std::string("VyrTransition_Generic_") + hero + ".zip",
                      Clips::clip(100, {text("speechBubble_txt", 100), Clips::sprite("skip_placeholder", 100)}, labels));
        }
    }
    static void run(QuillanMenuScene* clip, int n) {
        // A new clip stands on frame 1, so while it plays, n updates bring it to frame n + 1. On a
        // pause further updates leave it in place.
        for (int i = 0; i < n; ++i) clip->update(1.0f / 60.0f);
    }
    /// One press of the battle's touch block: held for one frame, then let go.
    static void tap(QuillanMenuScene* clip) {
        // The press has to be seen in one update and gone in the next, or two taps in a row would
        // look like one long press. The two updates also move a playing clip: from frame 11 an
        // ignored tap ends on 13.
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = true;
        clip->update(1.0f / 60.0f);
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
        clip->update(1.0f / 60.0f);
    }
    /// Frames until the battle would remove the clip: "clickblock_end" + 2 or the last frame.
    static int framesToEnd(QuillanMenuScene* clip, int limit) {
        const int end = clip->getFrameByLabel("clickblock_end");
        for (int i = 0; i < limit; ++i) {
            // Checked before the update, so a clip that is already finished returns 0. The label
            // test is an equality and needs end >= 1; a clip without the label, or one moved
            // beyond end + 2, counts as finished on its last frame.
            if ((end >= 1 && clip->currentFrame() == end + 2) || clip->currentFrame() >= clip->totalFrames()) return i;
            clip->update(1.0f / 60.0f);
        }
        // The limit ran out first, which is why callers test for >= 0.
        return -1;
    }
    static void unlock(std::initializer_list<int> heroes) {
        // Levels live in a shared manager and survive earlier calls, so all five go back to 0
        // before the listed heroes get level 1. unlock({1}) after unlock({1, 2, 3}) thus leaves
        // hero 1 alone.
        for (int hero = 1; hero <= 5; ++hero) VyrCharacterManager::sharedManager()->setLevelForGladion(
            static_cast<GladionNS::Gladion>(hero), 0);
        for (int hero : heroes) {
            VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 1);
        }
    }

    engine::RefPtr<engine::HeadlessView> view_;
};

TEST_F(TransitionsTest, TheBossAnnouncementHaltsAtEachPauseAndATapPlaysThePartAfterIt) {
    user()->setCurrentLocation(LocationNS::HORIZONTAL_GRASS);
    addBossClip(VyrBossAnnouncementTransition::TEMPLATE_ZIP);
    engine::RefPtr<VyrBossAnnouncementTransition> clip(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->lairMode);
    EXPECT_EQ(clip->getSkipButton(), nullptr) << "no skip button clip here: the toggles only record the state";
    EXPECT_EQ(clip->getSkipState(), 1);

    // The pause is 49 updates away from frame 1; the other 11 show that the clip stays there by
    // itself.
    run(clip.get(), 60);
    EXPECT_EQ(clip->currentFrame(), 50) << "waits on its first pause";
    EXPECT_FALSE(clip->isPlaying());
    tap(clip.get());
    EXPECT_EQ(clip->getSkipState(), 0) << "dimmed after a skip";
    EXPECT_GT(clip->currentFrame(), 50);
    // The second skip point lights the button seven frames ahead of its label.
    while (clip->currentFrame() < 67) clip->update(1.0f / 60.0f);
    EXPECT_EQ(clip->getSkipState(), 0);
    clip->update(1.0f / 60.0f);
    // 75 - 7 = 68: still dimmed on 67, lit one update later.
    EXPECT_EQ(clip->currentFrame(), 68);
    EXPECT_EQ(clip->getSkipState(), 1);
    run(clip.get(), 30);
    EXPECT_EQ(clip->currentFrame(), 80);
    tap(clip.get());
    EXPECT_GE(framesToEnd(clip.get(), 40), 0) << "reaches its end";
}

TEST_F(TransitionsTest, ATapWhileABossPartPlaysJumpsPastTheNextPause) {
    user()->setCurrentLocation(LocationNS::HORIZONTAL_GRASS);
    addBossClip(VyrBossAnnouncementTransition::TEMPLATE_ZIP);
    engine::RefPtr<VyrBossAnnouncementTransition> clip(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(clip);
    // Ten updates put the clip on frame 11, inside the first part, so the tap meets a playing
    // clip. The press moves it to 51, one past "stop_boss".
    run(clip.get(), 10);
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), 52) << "frame 51 after the jump, one more frame after the release";
    EXPECT_TRUE(clip->isPlaying());
    // Skipping through every part ends the clip well before playing it through.
    tap(clip.get());
    // The second tap jumps past "stop_gladion" to 81 and its release makes 82, leaving 15 updates
    // to frame 97. Played through from 52, the clip would halt on 80 and not finish within the 20
    // allowed.
    EXPECT_GE(framesToEnd(clip.get(), 20), 0);
}

TEST_F(TransitionsTest, ABossClipWithoutPausesStillEnds) {
    user()->setCurrentLocation(LocationNS::HORIZONTAL_GRASS);
    // With neither a pause nor "clickblock_end", the last frame is the one way framesToEnd can see
    // the end.
    addBossClip(VyrBossAnnouncementTransition::TEMPLATE_ZIP, "1,clickblock_start");
    engine::RefPtr<VyrBossAnnouncementTransition> clip(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(clip);
    run(clip.get(), 5);
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames()) << "a skip with no pause ahead goes to the end";
    EXPECT_EQ(framesToEnd(clip.get(), 5), 0);
}

TEST_F(TransitionsTest, InALairOnlyATapAtAPauseMovesTheVillainsClipOn) {
    user()->setCurrentLocation(LocationNS::HORIZONTAL_LAIR);
    addBossClip(VyrBossAnnouncementTransition::FALLBACK_VILLAIN_ZIP);
    engine::RefPtr<VyrBossAnnouncementTransition> clip(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->lairMode);
    EXPECT_EQ(clip->getCurrentZippedMenu().find("VyrTransition_BossWins_"), 0u);
    run(clip.get(), 10);
    tap(clip.get());
    // 1 + 10 + 2 = 13: the tap's two updates count as plain playing, with no jump to 51.
    EXPECT_EQ(clip->currentFrame(), 13) << "the tap while playing is ignored";
    run(clip.get(), 50);
    EXPECT_EQ(clip->currentFrame(), 50);
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), 52);
}

TEST_F(TransitionsTest, BossLinesComeFromTheVillainsRowOrTheDefault) {
    EXPECT_EQ(VyrBossAnnouncementTransition::pickSpeech(VyrBossAnnouncementTransition::bossSpeeches(), 303),
              "I'VE GOT A CARBON FOOTPRINT... FOR YOUR FACE!");
    EXPECT_EQ(VyrBossAnnouncementTransition::pickSpeech(VyrBossAnnouncementTransition::gladionSpeeches(), 303),
              "YOU DON'T SCARE US, GORVASH!");
    EXPECT_EQ(VyrBossAnnouncementTransition::pickSpeech(VyrBossAnnouncementTransition::bossSpeeches(), 404),
              "PREPARE TO BE DESTROYED, FOOLS! HAHAHA! HAHAHAHAH!");
    // Every row but the last holds a single letter, so whichever row a villain number leads to,
    // the default must come back. Its upper case shows that pickSpeech converts the text it
    // returns.
    const std::vector<LocalisationInfo> shortLine = {{"test.short", "x"}, {"test.b", "b"}, {"test.c", "c"},
                                                     {"test.d", "d"},     {"test.e", "e"}, {"test.f", "f"},
                                                     {"test.default", "fallback line"}};
    EXPECT_EQ(VyrBossAnnouncementTransition::pickSpeech(shortLine, 301), "FALLBACK LINE");
    EXPECT_EQ(VyrBossAnnouncementTransition::pickSpeech(shortLine, 302), "FALLBACK LINE") << "one letter is too short";
    engine::RefPtr<VyrBossAnnouncementTransition> clip(VyrBossAnnouncementTransition::create());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getBossAnnouncementMessages().size(), 14u);
    EXPECT_EQ(VyrBossAnnouncementTransition::getVillainClipName(404), VyrBossAnnouncementTransition::FALLBACK_VILLAIN_ZIP);
}

TEST_F(TransitionsTest, TheGloatTakesTheFallbackClipsSizeAndLightsOnTheLabelItself) {
    addBossClip(VyrBossAnnouncementTransition::FALLBACK_VILLAIN_ZIP);
    engine::RefPtr<VyrBossFailTransition> clip(VyrBossFailTransition::create());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->clipName, VyrBossAnnouncementTransition::FALLBACK_VILLAIN_ZIP);
    EXPECT_FLOAT_EQ(clip->fontSize, VyrBossFailTransition::FALLBACK_FONT_SIZE);
    engine::TTFLabel* line = clip->getTextByName("speechBubble1_txt");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->string(), "HAHA!  YOU CANNOT STOP ME, MY PLANS ARE PERFECT!\nHAHAHA!");
    run(clip.get(), 60);
    EXPECT_EQ(clip->currentFrame(), 50);
    tap(clip.get());
    EXPECT_EQ(clip->getSkipState(), 0);
    while (clip->currentFrame() < 74) clip->update(1.0f / 60.0f);
    // With the same labels the announcement would have lit the button on 68; the gloat is still
    // dimmed on 74.
    EXPECT_EQ(clip->getSkipState(), 0);
    clip->update(1.0f / 60.0f);
    EXPECT_EQ(clip->getSkipState(), 1) << "lit on frame 75, the label's own frame";
    // Five updates reach the pause on 80 and five pass there, so the next tap starts the last
    // part.
    run(clip.get(), 10);
    tap(clip.get());
    EXPECT_GE(framesToEnd(clip.get(), 40), 0);
}

TEST_F(TransitionsTest, TheSpeakerNeverRepeatsWhileAnotherHeroIsFree) {
    addHeroClips();
    // Drawing once before srand48 gets any seeding on first use out of the way; done later, it
    // would replace the fixed seed and make the picks vary.
    MathUtil::random();
    srand48(2024);  // a fixed draw sequence for the picks below
    unlock({1, 2, 3});
    // Has to match the starting value of previous below, or the first pick would be compared with
    // the wrong speaker.
    VyrNextLocationTransition::LAST_GLADION_SPEAKING = 2;
    std::set<int> spoken;
    int previous = 2;
    for (int i = 0; i < 60; ++i) {
        engine::RefPtr<VyrNextLocationTransition> clip(VyrNextLocationTransition::create());
        ASSERT_TRUE(clip);
        EXPECT_NE(clip->speaker, previous) << "pick " << i;
        EXPECT_GE(clip->speaker, 1);
        EXPECT_LE(clip->speaker, 3);
        // Creating a clip stores its pick in the static, which is how the next create knows whom
        // to avoid.
        EXPECT_EQ(VyrNextLocationTransition::LAST_GLADION_SPEAKING, clip->speaker);
        spoken.insert(clip->speaker);
        previous = clip->speaker;
    }
    // A rule that merely swapped between two heroes would pass the checks in the loop but fail
    // here.
    EXPECT_EQ(spoken, (std::set<int>{1, 2, 3}));

    unlock({1});
    for (int i = 0; i < 5; ++i) {
        engine::RefPtr<VyrNextLocationTransition> clip(VyrNextLocationTransition::create());
        EXPECT_EQ(clip->speaker, 1) << "the only hero speaks even after itself";
        EXPECT_EQ(clip->clipName, "VyrTransition_Generic_tavo.zip");
    }
}

TEST_F(TransitionsTest, EveryPlaceHasALineForEveryHeroAndAStrayPairGetsTheFallback) {
    const VyrNextLocationTransition::SpeechTable& table = VyrNextLocationTransition::getTransitionSpeechInfos();
    std::set<std::string> keys;
    for (int location = 1; location <= 13; ++location) {
        for (int hero = 1; hero <= 5; ++hero) {
            // at() throws for a missing place or hero, so a gap fails the test instead of adding
            // an empty row.
            const LocalisationInfo& line = table.at(location).at(hero);
            keys.insert(line.key);
            EXPECT_FALSE(line.englishDefault.empty());
            EXPECT_EQ(line.englishDefault, StringUtil::toUpperCase(line.englishDefault)) << line.key;
        }
    }
    // 13 places times 5 heroes; a key used twice would shrink the set below 65.
    EXPECT_EQ(keys.size(), 65u);
    EXPECT_EQ(table.at(2).at(1).key, "nextLocationMessage.VerticalDirt.Tavo");
    EXPECT_EQ(table.at(2).at(1).englishDefault, "TIME TO TAKE OUT THE TRASH!");
    EXPECT_EQ(table.at(11).at(4).englishDefault, "IT'S TIME TO HIT THE RUSTLORDS WHERE IT HURTS!");
    EXPECT_EQ(table.at(3).at(1).englishDefault, table.at(8).at(1).englishDefault);
    EXPECT_EQ(table.at(1).at(5).englishDefault, table.at(13).at(2).englishDefault);
    // 99 is no place and 0 is no hero in the table; both calls land on the row of place 2 and hero
    // 1.
    EXPECT_EQ(VyrNextLocationTransition::getSpeechInfo(99, 1).key, "nextLocationMessage.VerticalDirt.Tavo");
    EXPECT_EQ(VyrNextLocationTransition::getSpeechInfo(4, 0).key, "nextLocationMessage.VerticalDirt.Tavo");
}

TEST_F(TransitionsTest, TheBubbleSizeFollowsTheSpeakerThePlaceAndTheLanguage) {
    struct Case {
        const char* hero;
        int location;
        const char* language;
        float size;
    };
    // Pairs of rows vary one input at a time: brant in place 13 drops from 52 to 44 between en and
    // es, nessa in place 8 from 42 to 38 between en and ja, while tavo in place 8 keeps 52 in ja.
    const Case cases[] = {{"brant", 5, "zht", 38}, {"brant", 6, "zht", 46}, {"brant", 13, "en", 52},
                          {"brant", 13, "es", 44}, {"brant", 2, "es", 46},  {"nessa", 8, "ja", 38},
                          {"nessa", 8, "en", 42},  {"pemo", 5, "fr", 44},   {"pemo", 13, "it", 46},
                          {"pemo", 1, "fr", 47},   {"iru", 12, "zhs", 44},  {"iru", 12, "en", 52},
                          {"iru", 10, "it", 52},   {"tavo", 8, "ja", 52}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(VyrNextLocationTransition::getFontSize(std::string("VyrTransition_Generic_") + c.hero + ".zip",
                                                               c.location, c.language),
                        c.size)
            << c.hero << " in " << c.location << " (" << c.language << ")";
    }
}

TEST_F(TransitionsTest, EarlyTapsCannotCutTheNextLocationShortAndALaterOneSkipsToTheSwap) {
    addHeroClips();
    unlock({1});
    engine::RefPtr<VyrNextLocationTransition> clip(VyrNextLocationTransition::create());
    ASSERT_TRUE(clip);
    run(clip.get(), 9);
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), 12) << "a tap on frame 10 is ignored";
    run(clip.get(), 40);
    EXPECT_EQ(clip->currentFrame(), 45) << "halts on the swap";
    EXPECT_EQ(clip->getSkipState(), 1);
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), 47);
    EXPECT_EQ(clip->getSkipState(), 0);
    EXPECT_GE(framesToEnd(clip.get(), 60), 0);

    engine::RefPtr<VyrNextLocationTransition> skipped(VyrNextLocationTransition::create());
    // On frame 32 the press is accepted and jumps to 46, one past "swap_end", and the release
    // makes 47; plain playing would give 34. Where the guard ends between frames 10 and 32 is not
    // pinned here.
    run(skipped.get(), 31);
    tap(skipped.get());
    EXPECT_EQ(skipped->currentFrame(), 47) << "31 frames in, a tap jumps past the swap";
}

TEST_F(TransitionsTest, AHeroClipWithoutItsSwapLabelEndsOnTheFirstTap) {
    addHeroClips("1,clickblock_start,20,swap_start,88,clickblock_end");
    unlock({1});
    engine::RefPtr<VyrNextLocationTransition> clip(VyrNextLocationTransition::create());
    ASSERT_TRUE(clip);
    run(clip.get(), 40);
    EXPECT_TRUE(clip->isPlaying()) << "nothing to halt on";
    // The press comes on frame 41, late enough to be accepted. With no "swap_end" to jump to, it
    // goes to the last frame.
    tap(clip.get());
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
    EXPECT_EQ(framesToEnd(clip.get(), 1), 0);
}

TEST_F(TransitionsTest, TheUnloadingPageFreesStepByStepAndOpensANewBattleEvenWithItsCachesGone) {
    int resets = 0;
    PlanetUnloadingScene::setPreloaderReset([&resets] { ++resets; });
    engine::Scene* battleScene = nullptr;
    // The factory notes the scene it makes, so the loop below can tell when the battle page has
    // been asked for. The pointer is compared but not dereferenced in this test.
    PageRegistry::bindClass("PlanetEngine", [&battleScene] {
        battleScene = engine::Scene::create();
        return battleScene;
    });
    // Given a value beforehand, so that the check for an empty string at the end shows the page
    // cleared it.
    VyrDialoguePage::NEXT_PAGE = "shop";
    engine::Director& director = engine::Director::shared();
    director.setFixedDelta(1.0f / 60.0f);
    director.startAnimation();
    // As after a lost GL context: every cached texture is already gone.
    engine::TextureCache::shared().removeAll();
    director.runScene(PlanetUnloadingScene::scene());
    // The work is spread over frames. The loop stops as soon as the factory has run, and twelve
    // frames bound it if that never happens.
    for (int i = 0; i < 12 && !battleScene; ++i) director.stepFrame();
    ASSERT_NE(battleScene, nullptr) << "the battle page was asked for";
    // The scene made by the factory is expected to be the running one after one more step, not at
    // once.
    director.stepFrame();
    EXPECT_EQ(director.runningScene(), battleScene);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(VyrDialoguePage::NEXT_PAGE.empty());
    director.reset();
    // This hook and the page factory refer to local variables of the test, so both are cleared
    // before those go out of scope.
    PlanetUnloadingScene::setPreloaderReset(nullptr);
    PageRegistry::bindClass("PlanetEngine", nullptr);
}

}  // namespace
