/*
 * Checks the gamepad records that KGamepad keeps per player number. The records are shared between
 * tests, so the fixture brings them back to a start state before each one. The tests then drive a
 * record directly, or through a KeyDispatcher that forwards pad events to it.
 */
#include <gtest/gtest.h>

#include "engine/input/KeyDispatcher.h"
#include "scenes/kit/KGamepad.h"

namespace {

class KGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // reset() alone leaves axes 0 and 1 as they were, so init() follows it.
        for (int player = 0; player < KGamepad::PLAYERS; ++player) {
            KGamepad::get(player)->reset();
            KGamepad::get(player)->init();
        }
    }
};

TEST_F(KGamepadTest, OnlyPlayersZeroToThreeHaveRecords) {
    EXPECT_EQ(KGamepad::get(4), nullptr);
    EXPECT_EQ(KGamepad::get(-1), nullptr);
    EXPECT_NE(KGamepad::get(0), nullptr);
    EXPECT_EQ(KGamepad::get(0), KGamepad::get(0));
    EXPECT_NE(KGamepad::get(0), KGamepad::get(3));
}

TEST_F(KGamepadTest, ANewRecordIsUnknownWithAllAxesAtZero) {
    KGamepad* pad = KGamepad::get(2);
    EXPECT_EQ(pad->getName(), "unknown");
    for (int axis = 0; axis < KGamepad::AXES; ++axis) EXPECT_EQ(pad->getAxis(axis), 0.0f) << axis;
    EXPECT_FALSE(pad->isDown(6));
    EXPECT_FALSE(pad->wasDown(6));
}

TEST_F(KGamepadTest, AReleasedButtonStaysPressedUntilTheNextUpdate) {
    KGamepad* pad = KGamepad::get(0);
    pad->setIsDown(6, true);
    pad->setIsDown(6, false);
    EXPECT_FALSE(pad->isDown(6));
    // A press and release between two updates still shows in wasDown(), so a short tap is not
    // lost; update() then takes over the released state.
    EXPECT_TRUE(pad->wasDown(6));
    pad->update();
    EXPECT_FALSE(pad->wasDown(6));
}

TEST_F(KGamepadTest, QueriesOfUnknownButtonsCreateNotPressedEntries) {
    KGamepad* pad = KGamepad::get(1);
    EXPECT_TRUE(pad->getAllWasDowns().empty());
    // Asking about button 9 stores it as not pressed, so the set below lists known buttons, not
    // pressed ones.
    EXPECT_FALSE(pad->wasDown(9));
    pad->setIsDown(3, true);
    EXPECT_EQ(pad->getAllWasDowns(), (std::set<int>{3, 9}));
}

TEST_F(KGamepadTest, ResetKeepsTheFirstTwoAxes) {
    KGamepad* pad = KGamepad::get(0);
    for (int axis = 0; axis < KGamepad::AXES; ++axis) pad->setAxis(axis, 0.5f);
    pad->setIsDown(1, true);
    pad->reset();
    EXPECT_EQ(pad->getAxis(0), 0.5f);
    EXPECT_EQ(pad->getAxis(1), 0.5f);
    for (int axis = 2; axis < KGamepad::AXES; ++axis) EXPECT_EQ(pad->getAxis(axis), 0.0f) << axis;
    EXPECT_FALSE(pad->isDown(1));
    EXPECT_TRUE(pad->getAllWasDowns().empty());
}

TEST_F(KGamepadTest, AnAttachedDispatcherFeedsTheRecords) {
    engine::KeyDispatcher dispatcher;
    KGamepad::attachTo(dispatcher);
    // After this second attach, one detachFrom() must still be enough to stop the events.
    KGamepad::attachTo(dispatcher);
    dispatcher.dispatchPadButton(3, 2, true);
    dispatcher.dispatchPadAxis(0, 5, -0.75f);
    // Player 7 has no record, so this event must be dropped without harm.
    dispatcher.dispatchPadButton(7, 2, true);
    EXPECT_TRUE(KGamepad::get(3)->isDown(2));
    EXPECT_TRUE(KGamepad::get(3)->wasDown(2));
    EXPECT_EQ(KGamepad::get(0)->getAxis(5), -0.75f);
    KGamepad::detachFrom(dispatcher);
    dispatcher.dispatchPadButton(3, 4, true);
    EXPECT_FALSE(KGamepad::get(3)->isDown(4));
}

}  // namespace
