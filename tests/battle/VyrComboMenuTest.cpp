/*
 * The combo menu is put through its counting, its idle decay and its two bars, with the rules
 * fixture supplying the player's stats. Adding a combo changes the count and, past the starting
 * maximum, writes the record to the stats; updates at 60 frames a second wear down both the count
 * and the damage level. The stats a test relies on are set before its menu is created.
 */
#include <gtest/gtest.h>

#include "battle/VyrComboMenu.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/state/RulesTestSupport.h"

namespace {

class VyrComboMenuTest : public RulesFixture {
protected:
    // The pool is drained first, so menus it still holds are released while the fixture's state
    // stands.
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        RulesFixture::TearDown();
    }
    // Read from the stats and not from the menu, so the tests see what was really recorded.
    double highestCombo() { return stats()->getValueForStat(StatTypeNS::HIGHEST_COMBO)->getApproximateValue(); }
    static void frames(VyrComboMenu* menu, int n) {
        for (int i = 0; i < n; ++i) menu->update(1.0f / 60.0f);
    }
};

// The menu's maximum begins at START_COMBO_MAX, and the stat is untouched until the count goes
// beyond it: 22 combos leave it at 0, the 23rd writes 23 and the 24th writes 24.
TEST_F(VyrComboMenuTest, TheHighestComboIsFirstWrittenWhenTheCountPassesTwentyTwo) {
    engine::RefPtr<VyrComboMenu> menu(VyrComboMenu::create());
    for (int i = 0; i < 22; ++i) menu->addCombo();
    EXPECT_EQ(menu->getComboCount(), 22);
    EXPECT_EQ(menu->getComboMax(), VyrComboMenu::START_COMBO_MAX);
    EXPECT_EQ(highestCombo(), 0.0);
    menu->addCombo();
    EXPECT_EQ(menu->getComboMax(), 23);
    EXPECT_EQ(highestCombo(), 23.0);
    menu->addCombo();
    EXPECT_EQ(highestCombo(), 24.0);
}

// Zero is tried both on a fresh menu and after counting up to one and back, where the second
// subtraction has nothing left to take.
TEST_F(VyrComboMenuTest, SubtractingAtZeroKeepsZero) {
    engine::RefPtr<VyrComboMenu> menu(VyrComboMenu::create());
    menu->subtractCombo();
    EXPECT_EQ(menu->getComboCount(), 0);
    menu->addCombo();
    menu->subtractCombo();
    menu->subtractCombo();
    EXPECT_EQ(menu->getComboCount(), 0);
}

TEST_F(VyrComboMenuTest, AnIdleCountLosesOneEvery481FramesAndAComboRestartsTheWait) {
    engine::RefPtr<VyrComboMenu> menu(VyrComboMenu::create());
    for (int i = 0; i < 3; ++i) menu->addCombo();
    frames(menu.get(), 480);
    EXPECT_EQ(menu->getComboCount(), 3);
    frames(menu.get(), 1);
    EXPECT_EQ(menu->getComboCount(), 2);
    // 961 frames: the first 481 take the count from 2 to 1, and the other 480 end one frame short
    // of the next loss.
    frames(menu.get(), 481 * 2 - 1);
    EXPECT_EQ(menu->getComboCount(), 1);
    frames(menu.get(), 1);
    EXPECT_EQ(menu->getComboCount(), 0) << "1,443 frames in all";

    menu->addCombo();
    // Without a restart the 400 and 480 frames would add up to 880, past the 481 that cost a
    // combo, and the count would already be 1.
    frames(menu.get(), 400);
    menu->addCombo();
    frames(menu.get(), 480);
    EXPECT_EQ(menu->getComboCount(), 2) << "the second combo restarted the wait";
    frames(menu.get(), 1);
    EXPECT_EQ(menu->getComboCount(), 1);
}

// The bands are five counts wide and are tried at both ends: 0 to 4, 5 to 9, 10 to 14, 15 to 19.
// From 20 on the colour stays the same, as 60 shows.
TEST_F(VyrComboMenuTest, TheColourFollowsTheCount) {
    const struct {
        int count;
        engine::Color3B colour;
    } cases[] = {{0, {213, 254, 255}},  {4, {213, 254, 255}},  {5, {153, 249, 58}}, {9, {153, 249, 58}},
                 {10, {147, 203, 255}}, {14, {147, 203, 255}}, {15, {211, 75, 243}}, {19, {211, 75, 243}},
                 {20, {255, 199, 59}},  {60, {255, 199, 59}}};
    for (const auto& c : cases) {
        const engine::Color3B colour = VyrComboMenu::colorForCount(c.count);
        EXPECT_EQ(colour.r, c.colour.r) << c.count;
        EXPECT_EQ(colour.g, c.colour.g) << c.count;
        EXPECT_EQ(colour.b, c.colour.b) << c.count;
    }
}

TEST_F(VyrComboMenuTest, TheDamageLevelFollowsTheCurrentDamageAgainstTheBestAndDecays) {
    setStat(StatTypeNS::COMBO_BAR_HIGHEST_DAMAGE, 1000.0);
    setStat(StatTypeNS::CURRENT_DAMAGE, 250.0);
    engine::RefPtr<VyrComboMenu> menu(VyrComboMenu::create());
    // The level is current damage over best damage, here 250 / 1000. Below, 5000 against 1000
    // would give 5 and is held at 1.
    menu->addDPS(1.0f);
    EXPECT_FLOAT_EQ(menu->getDpsLevel(), 0.25f);
    setStat(StatTypeNS::CURRENT_DAMAGE, 5000.0);
    menu->addDPS(0.5f);
    EXPECT_FLOAT_EQ(menu->getDpsLevel(), 1.0f) << "capped at a full bar";
    // One second of frames takes a tenth off the level. The shown level is a value of its own and
    // is only checked to be no lower than about the same.
    frames(menu.get(), 60);
    EXPECT_NEAR(menu->getDpsLevel(), 0.9f, 1e-4f);
    EXPECT_GT(menu->getShownDpsLevel(), 0.89f);
}

TEST_F(VyrComboMenuTest, TheBarsNeverShowLessThanOnePercent) {
    EXPECT_NEAR(VyrComboMenu::comboBarFraction(0.0f, 0), 0.01f, 1e-6f);
    EXPECT_NEAR(VyrComboMenu::comboBarFraction(1.0f, 0), 1.0f, 1e-6f);
    // The second argument lowers a full bar: at 0 it shows the whole fraction, at 20 a little
    // less.
    EXPECT_LT(VyrComboMenu::comboBarFraction(1.0f, 20), 1.0f) << "a bar left alone dips slightly";
    EXPECT_NEAR(VyrComboMenu::damageBarFraction(0.0f), 0.01f, 1e-6f);
}

}  // namespace
