/*
 * Calls the game's platform host and then reads the player's saved state directly, to show that
 * both give the same answers. The fixture makes the player, installs a GamePlatformHost, and lets
 * the tests reach it through PlatformHost::get(), the way platform services do. The last test uses
 * no fixture: it builds a host by hand before any player exists and checks that it neither fails
 * nor replaces the store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/BigNumber.h"
#include "platform/PlatformHost.h"
#include "shell/GamePlatformHost.h"
#include "state/KUserManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The platform services see the player's saved state through the host the start-up installs.
class GamePlatformHostState : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        user();  // the boot page makes the player's state before any platform service asks
        PlatformHost::install(std::make_unique<GamePlatformHost>());
    }
    // Undoes SetUp in reverse: the host is uninstalled while the player state still stands, and
    // the base fixture goes last.
    void TearDown() override {
        PlatformHost::install(nullptr);
        VyrGameManager::destroyForTesting();
        PlayerStateFixture::TearDown();
    }
    PlatformHost& host() { return PlatformHost::get(); }
};

TEST_F(GamePlatformHostState, APurchaseRecordedThroughTheHostIsHandledOnceInThePlayerState) {
    const std::string product = "com.halvard.solvane.tricklediamonds";
    EXPECT_FALSE(host().getHasTransactionAlreadyBeenHandled("GPA.1"));
    host().addIAP(product, "GPA.1", 100);
    EXPECT_TRUE(host().getHasTransactionAlreadyBeenHandled("GPA.1"));
    EXPECT_TRUE(user()->getHasTransactionAlreadyBeenHandled("GPA.1"));
    // The look-up goes by transaction id, not by product: GPA.1 is handled, yet another id is
    // still open.
    EXPECT_FALSE(host().getHasTransactionAlreadyBeenHandled("GPA.2"));
}

TEST_F(GamePlatformHostState, CurrenciesGrantedThroughTheHostReachThePlayer) {
    host().addToTotalDiamonds(25, "IAM.reward");
    host().addToTotalPrestigePoints(7, TrackingSourceNS::Other);
    // Credits cross the host as text, so the BigNumber is written out here and the total is
    // compared as a BigNumber below.
    host().addToTotalCredits(BigNumber::create("1500")->toString(), "IAM.reward");
    EXPECT_EQ(host().getTotalDiamonds(), 25);
    EXPECT_EQ(user()->getTotalDiamonds(), 25);
    EXPECT_EQ(user()->getTotalPrestigePoints(), 7);
    EXPECT_TRUE(user()->getTotalCredits()->isEqualToBigNumber(BigNumber::create("1500")));
    // A credits text that is not a number grants nothing.
    host().addToTotalCredits("", "IAM.reward");
    EXPECT_TRUE(user()->getTotalCredits()->isEqualToBigNumber(BigNumber::create("1500")));
}

TEST_F(GamePlatformHostState, TheProgressAmountCountsRunsStageAndEnemiesDefeated) {
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    stats->updateValueForStat(BigNumber::create("2"), StatTypeNS::PRESTIGE_COUNT);
    stats->updateValueForStat(BigNumber::create("345"), StatTypeNS::ENEMIES_DEFEATED);
    VyrGameManager::sharedManager()->setStage(BigNumber::create("14"));
    // (2 runs + the final villain's stage 5 x 2 + 11) x 100 + stage 14 x 10 + 345 defeated.
    EXPECT_EQ(host().computeProgressAmount(), (2 + 21) * 100 + 140 + 345);
    // The computed figure goes back in through the setter and is read from the player: (2 + 21) x
    // 100 = 2300, plus 140 and 345, makes 2785.
    host().setProgressAmount(host().computeProgressAmount());
    EXPECT_EQ(user()->getProgressAmount(), 2785);
}

TEST_F(GamePlatformHostState, ConsentAndFlushHoldsAreThePlayerStates) {
    host().setPrivacySettingPerformance(true);
    host().setPrivacySettingTargetedAds(false);
    EXPECT_TRUE(user()->acceptedPrivacyPerformance());
    EXPECT_FALSE(host().acceptedPrivacyTargetedAds());
    EXPECT_FALSE(host().hasPrivacyPopupTriggered());
    host().setPrivacyPopupTriggered();
    EXPECT_TRUE(user()->hasPrivacyPopupTriggered());
    host().disableFlush(FlushReasonNS::CloudSync, true);
    // The answer is a number and is compared with 0 alone, so the test does not depend on how a
    // reason is encoded. The hold is lifted by passing the same reason with false.
    EXPECT_NE(host().isFlushDisabled(), 0);
    host().disableFlush(FlushReasonNS::CloudSync, false);
    EXPECT_EQ(host().isFlushDisabled(), 0);
}

TEST_F(GamePlatformHostState, AchievementsRecordedThroughTheHostAreListedByKey) {
    EXPECT_TRUE(host().getAchievementKeys().empty());
    host().addAchievement("Ach_10");
    host().addAchievement("Ach_3");
    EXPECT_TRUE(host().hasAchievement("Ach_10"));
    EXPECT_FALSE(host().hasAchievement("Ach_4"));
    std::vector<std::string> keys = host().getAchievementKeys();
    // No order is promised for the keys, so they are sorted first. As text, Ach_10 comes before
    // Ach_3.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Ach_10", "Ach_3"}));
}

TEST(GamePlatformHostBeforeBoot, AnswersNeutrallyAndLeavesThePlainStoreInPlace) {
    KUserManager::resetForTesting();
    // The store is made first, so that its pointer can be compared after the host has been asked
    // and given diamonds.
    KUserManager* store = KUserManager::sharedManager();
    GamePlatformHost host;
    EXPECT_FALSE(host.getHasTransactionAlreadyBeenHandled("GPA.1"));
    EXPECT_EQ(host.getTotalDiamonds(), 0);
    host.addToTotalDiamonds(10, "IAM.reward");
    EXPECT_TRUE(host.getAchievementKeys().empty());
    // Still the same object: a grant before boot must not put another store in its place.
    EXPECT_EQ(KUserManager::peekInstance(), store);
    KUserManager::resetForTesting();
}

}  // namespace
