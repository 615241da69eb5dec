/*
 * Drives the mega boss's taunt popup without drawing a frame, mostly with a short taunt text of
 * its own in place of the packaged file. The moment is passed through static flags that must be
 * set before create(), which takes and clears them; initCSVFromText() then chooses the lines again
 * for the boss a test names. From there the tests check the chosen line and reply, their
 * translation keys, the parsed sections and the fallback line. The last test steps the popup by
 * hand and checks that a press closes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/MegaBossInfo.h"
#include "battle/VyrMegaBossTaunt.h"
#include "engine/ui/ImageButton.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"
#include "foundation/StringUtil.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Bosses the packaged file leaves out, so the language pack knows none of their keys.
constexpr int kClankrow = 307;
// The number under which parseSections() files the "+EvilOilrig" section; it has to match that
// name for the lookups below to find it.
constexpr int kEvilOilrig = 310;

// Each "+" line opens a boss's section and the lines after it belong to that boss. The text mixes
// in the awkward cases on purpose: a quoted comma, doubled quotes, carriage returns on two lines
// and an unknown Mystery1. The closing checked_by_tech line is what marks the file as reviewed.
const char* kFile =
    ",_version,1\n"
    "+Clankrow\n"
    "Taunt1,First words\n"
    "Taunt2,\"Near, very near\"\n"
    "Taunt3,\"Face the \"\"doctor\"\"!\"\n"
    "Ticker1,A ticker line\n"
    "SolvaneResponse1,Never!\n"
    "+EvilOilrig\r\n"
    "Taunt1,Only one\r\n"
    "Mystery1,ignored\n"
    "checked_by_tech,TRUE\n";

class VyrMegaBossTauntTest : public PlayerStateFixture {
protected:
    void TearDown() override {
        VyrMegaBossTaunt::IS_FIRST = VyrMegaBossTaunt::IS_NEAR_BOSS = VyrMegaBossTaunt::IS_FACING_BOSS = false;
        // Drained before the player state is torn down, so that whatever the pool releases goes
        // while that state still stands.
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }
    // A taunt for the moment, its lines chosen from the test's file for the boss.
    static VyrMegaBossTaunt* tauntFor(bool first, bool nearBoss, bool facing, int boss, const std::string& file = kFile) {
        // All three are written each time, so a flag left from an earlier call cannot decide the
        // moment.
        VyrMegaBossTaunt::IS_FIRST = first;
        VyrMegaBossTaunt::IS_NEAR_BOSS = nearBoss;
        VyrMegaBossTaunt::IS_FACING_BOSS = facing;
        VyrMegaBossTaunt* taunt = VyrMegaBossTaunt::create();
        // Replaces what create() chose from the packaged file; the moment taken by create() still
        // applies.
        if (taunt) taunt->initCSVFromText(file, boss);
        return taunt;
    }
};

TEST_F(VyrMegaBossTauntTest, TheMomentChoosesTheTaunt) {
    // No flag at all counts as the first moment. A boss with a single taunt still shows it when
    // faced, but near him the missing Taunt2 gives the stock line, as does boss 322, who has no
    // section here.
    const struct {
        bool first, nearBoss, facing;
        int boss;
        const char* shown;
    } cases[] = {
        {true, false, false, kClankrow, "FIRST WORDS"},
        {false, true, false, kClankrow, "NEAR, VERY NEAR"},
        {false, false, true, kClankrow, "FACE THE \"DOCTOR\"!"},
        {false, false, false, kClankrow, "FIRST WORDS"},
        {false, false, true, kEvilOilrig, "ONLY ONE"},
        {false, true, false, kEvilOilrig, "YOU MUST BE GETTING CLOSE,\nI CAN SMELL YOUR FEAR!"},
        {true, false, false, 322, "YOU MUST BE GETTING CLOSE,\nI CAN SMELL YOUR FEAR!"},
    };
    for (const auto& c : cases) {
        VyrMegaBossTaunt* taunt = tauntFor(c.first, c.nearBoss, c.facing, c.boss);
        ASSERT_NE(taunt, nullptr);
        EXPECT_FALSE(VyrMegaBossTaunt::IS_FIRST || VyrMegaBossTaunt::IS_NEAR_BOSS || VyrMegaBossTaunt::IS_FACING_BOSS)
            << "the popup takes the moment and clears it";
        // Both sides are compared in capitals, the form in which the popup shows its message.
        EXPECT_EQ(StringUtil::toUpperCase(taunt->chooseOpeningText()), c.shown) << c.boss;
    }
}

TEST_F(VyrMegaBossTauntTest, FacingTheBossChoosesSolvanesReplyAndKeysItForTranslation) {
    VyrMegaBossTaunt* facing = tauntFor(false, false, true, kClankrow);
    ASSERT_NE(facing, nullptr);
    // A key is built from a prefix, the section's name and the line's name. Replies have a prefix
    // of their own, so a taunt and a reply cannot share a key.
    EXPECT_EQ(facing->getChosenTaunt().key, "megaBossTaunt.Clankrow.Taunt3");
    EXPECT_EQ(facing->getChosenResponse().key, "megaBossTauntResponse.Clankrow.SolvaneResponse1");
    EXPECT_EQ(facing->getSolvaneResponseToTaunt(), "Never!");
    EXPECT_TRUE(facing->isFileReviewed());
    VyrMegaBossTaunt* nearBoss = tauntFor(false, true, false, kClankrow);
    EXPECT_EQ(nearBoss->getSolvaneResponseToTaunt(), "") << "only facing the boss picks a reply";
}

TEST_F(VyrMegaBossTauntTest, AnEmptyTauntFileShowsTheFallback) {
    // The packaged file is reviewed, so a false isFileReviewed() here also shows that the empty
    // text replaced its state instead of adding to it.
    VyrMegaBossTaunt* taunt = tauntFor(false, false, true, kClankrow, "");
    ASSERT_NE(taunt, nullptr);
    EXPECT_FALSE(taunt->isFileReviewed());
    EXPECT_EQ(taunt->chooseOpeningText(), VyrMegaBossTaunt::GETTING_CLOSE.englishDefault);
}

TEST_F(VyrMegaBossTauntTest, SectionsKeepTheirLinesInFileOrder) {
    bool reviewed = false;
    // The result is looked up by boss number, not by the name in the text.
    const auto sections = VyrMegaBossTaunt::parseSections(kFile, &reviewed);
    EXPECT_TRUE(reviewed);
    ASSERT_EQ(sections.size(), 2u);
    const MegaBossInfo& clankrow = sections.at(kClankrow);
    EXPECT_EQ(clankrow.internalName, "Clankrow");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(clankrow.taunts.size(), 3u);
    EXPECT_EQ(clankrow.taunts[1].englishDefault, "Near, very near") << "a comma inside a value survives";
    EXPECT_EQ(clankrow.taunts[2].englishDefault, "Face the \"doctor\"!");
    ASSERT_EQ(clankrow.tickers.size(), 1u);
    // Tickers go to a list of their own yet share the taunts' key prefix.
    EXPECT_EQ(clankrow.tickers[0].key, "megaBossTaunt.Clankrow.Ticker1");
    EXPECT_EQ(sections.at(kEvilOilrig).taunts.size(), 1u) << "an unknown line is left out";
    EXPECT_EQ(sections.at(kEvilOilrig).taunts[0].englishDefault, "Only one") << "the carriage return is dropped";
}

TEST_F(VyrMegaBossTauntTest, ThePackagedFileIsReviewedAndTauntsTheFirstMegaBoss) {
    VyrMegaBossTaunt::IS_FACING_BOSS = true;
    VyrMegaBossTaunt* taunt = VyrMegaBossTaunt::create();
    ASSERT_NE(taunt, nullptr);
    EXPECT_TRUE(taunt->isFileReviewed());
    // rfind with position 0 can match only at the start, so this is a prefix test; which of the
    // villain's taunts was chosen stays open.
    EXPECT_EQ(taunt->getChosenTaunt().key.rfind("megaBossTaunt.DrVexley.Taunt", 0), 0u);
    EXPECT_FALSE(taunt->getSolvaneResponseToTaunt().empty());
    EXPECT_EQ(taunt->getShownMessage(), StringUtil::toUpperCase(taunt->chooseOpeningText()));
}

// A press closes the taunt whenever it comes: at once, while the bubble still opens or once it has
// settled; the back key as a tap. The battle is told at once and the popup leaves two frames later.
TEST_F(VyrMegaBossTauntTest, EveryPressClosesItAtAnyTime) {
    struct Case {
        const char* what;
        int framesBefore;
        bool backKey;
    };
    const Case cases[] = {
        {"a tap at once", 0, false},
        {"a tap while the bubble opens", 5, false},
        {"a tap once it has settled", 90, false},
        {"the back key at once", 0, true},
        {"the back key once it has settled", 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the popup a parent to leave. Without one, parent() would be null from the start
        // and the last check would pass whatever the press did.
        engine::RefPtr<engine::Node> holder(engine::Node::create());
        VyrMegaBossTaunt* taunt = tauntFor(false, true, false, kClankrow);
        ASSERT_NE(taunt, nullptr);
        ASSERT_NE(taunt->getTapButton(), nullptr);
        holder->addChild(taunt);
        // Steps the popup directly, without the director: 5 frames are a twelfth of a second, 90
        // are one and a half seconds.
        for (int frame = 0; frame < c.framesBefore; ++frame) taunt->update(1.0f / 60.0f);
        if (c.backKey) {
            taunt->keyBackClicked();
        } else {
            taunt->onMenuItemPressed(taunt->getTapButton());
        }
        EXPECT_GT(taunt->getCloseCountdown(), 0) << "the first press closes it";
        for (int frame = 0; frame < 2; ++frame) taunt->update(1.0f / 60.0f);
        EXPECT_EQ(taunt->parent(), nullptr) << "gone two frames after the press";
    }
}

}  // namespace
