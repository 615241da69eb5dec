/*
 * Pins the values the debug switches start with: some follow the build's flavour, the rest are
 * fixed. The switches are global, so a test that changes one has to restore it before these run in
 * the same process.
 */
#include "foundation/DebugManager.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugManager, TheMasterSwitchIsTheBuildsFlavourAndFourSwitchesFollowIt) {
    EXPECT_EQ(SOLVANE_DEVELOPMENT != 0, DebugManager::DEBUG_ENABLED);
    EXPECT_EQ(DebugManager::DEBUG_ENABLED, DebugManager::DEBUG_SHOW_DEV_TOOLS);
    EXPECT_EQ(DebugManager::DEBUG_ENABLED, DebugManager::DEBUG_LANGUAGE_IDS);
    EXPECT_EQ(DebugManager::DEBUG_ENABLED, DebugManager::DEBUG_MORE_CRATES);
    EXPECT_EQ(DebugManager::DEBUG_ENABLED ? 1 : 0, DebugManager::DEBUG_SKIP_INTRO);
}

TEST(DebugManager, TheOtherSwitchesAreOffInEveryFlavourAndPurchasesAreReal) {
    for (bool off : {DebugManager::DEBUG_ASSERT, DebugManager::DEBUG_CONNECTION_WITH_CHARLES,
                     DebugManager::DEBUG_DEEPLINKS, DebugManager::DEBUG_LANGUAGE_MANAGER, DebugManager::DEBUG_NO_DPS,
                     DebugManager::DEBUG_NO_MOTION, DebugManager::DEBUG_NO_REWARD_LIMITS,
                     DebugManager::DEBUG_NO_TUTORIAL, DebugManager::VERBOSE}) {
        EXPECT_FALSE(off);
    }
    EXPECT_TRUE(DebugManager::REAL_IAP);
}

TEST(DebugManager, AFailedCheckAnswersFalseAndCarriesOnWithoutTheAssertionSwitch) {
    // The failing checks below are meant for the case without assertions, so the test stops here
    // if the switch is on.
    ASSERT_FALSE(DebugManager::DEBUG_ASSERT);
    EXPECT_TRUE(DebugManager::check(true, "holds"));
    EXPECT_FALSE(DebugManager::check(false, "fails"));
    // A failed check must cope with a null message as well.
    EXPECT_FALSE(DebugManager::check(false, nullptr));
}

}  // namespace
