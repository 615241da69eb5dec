// Pictures of the crate screens, drawn headless and checked by pixel probes. With
// SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include "tests/screens/shop/CrateScreensTestSupport.h"

namespace {

class CrateScreenshotsGl : public CrateScreensFixture {
protected:
    gltest::Rgba underPosition(engine::Node* node, const engine::Point& offset = engine::Point()) const {
        if (!node || !node->parent()) return {-1, -1, -1, -1};
        const engine::Point p = node->parent()->nodeToWorld(node->position()) + offset;
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(CrateScreenshotsGl, TheCratesPageShowsEachSlotsState) {
    holdCrates({CrateTypeNS::STEEL, CrateTypeNS::WOODEN}, {kNow - 600, -1});
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
    steps(60);
    savePicture("crates_page");
    auto* page = dynamic_cast<VyrCratesPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The unlocking slot is gold, the empty one dark.
    const gltest::Rgba active = underPosition(page->getChildByName("bg_active_1"), engine::Point(70, 0));
    const gltest::Rgba empty = underPosition(page->getChildByName("bg_inactive_3"), engine::Point(70, 0));
    EXPECT_GT(active.r, active.b + 60) << active;
    EXPECT_GT(brightness(active), brightness(empty) + 150) << active << " vs " << empty;
}

TEST_F(CrateScreenshotsGl, TheRewardPopupRevealsItsDiamonds) {
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    VyrCrateRewardPopup::REWARD.diamonds = 12;
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
    steps(20);
    savePicture("crate_reward_closed");
    auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
    ASSERT_NE(popup, nullptr);
    press(popup, "crates_popup_clickblock");
    steps(100);
    savePicture("crate_reward_diamonds");
    EXPECT_EQ(popup->getPrizeStep(), 0);
    const gltest::Rgba icon = underPosition(popup->getChildByName("diamonds_icon"));
    EXPECT_GT(icon.b, 150) << "the diamond shows: " << icon;
}

TEST_F(CrateScreenshotsGl, ACardPrizeShowsItsRevealInsideThePopup) {
    VyrCrateRewardPopup::CRATE_TYPE = -1;
    VyrCrateRewardPopup::REWARD.abilities = {{201, 8}};
    KUserManager::sharedManager()->setIntValueForKey(8, "ability_count_201");
    VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
    steps(90);
    savePicture("crate_reward_card");
    auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getRevealPage(), nullptr);
    EXPECT_TRUE(popup->getRevealPage()->isVisible());
    EXPECT_FALSE(popup->getChildByName("crates_popup_clickblock")->isVisible()) << "the reveal takes the taps";
    const gltest::Rgba next = underPosition(popup->getRevealPage()->getChildByName("next_btn"), engine::Point(80, 0));
    EXPECT_GT(next.r, next.b + 60) << "the reveal's next button shows: " << next;
}

TEST_F(CrateScreenshotsGl, TheRevealPageShowsTheTurnedCard) {
    // 40 fragments held, 12 of them new: 28 tiles show at the turn and 12 fly in.
    KUserManager::sharedManager()->setIntValueForKey(40, "ability_count_101");
    VyrGachaRevealPage::REWARD = {101, 12};
    VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = true;
    engine::RefPtr<VyrGachaRevealPage> page(VyrGachaRevealPage::create());
    ASSERT_NE(page.get(), nullptr);
    runWith(page.get());
    steps(120);
    savePicture("gacha_reveal");
    EXPECT_EQ(page->currentFrameLabel(), "next_stop");
    EXPECT_TRUE(page->getTilesToReveal().empty()) << "every new tile has flown in";
    const gltest::Rgba next = underPosition(page->getChildByName("next_btn"), engine::Point(80, 0));
    EXPECT_GT(next.r, next.b + 60) << "the gold next button shows: " << next;
}

TEST_F(CrateScreenshotsGl, TheAddCratePopup) {
    VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::BOSS;
    engine::RefPtr<VyrAddCratePopup> popup(VyrAddCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_crate_popup");
    const gltest::Rgba button = underPosition(popup->getChildByName("start_unlock_btn"));
    EXPECT_GT(button.g, button.b + 40) << "the green start button shows: " << button;
}

TEST_F(CrateScreenshotsGl, TheAddCrateFullPopup) {
    holdCrates({1, 2, 3}, {-1, -1, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(50);
    savePicture("add_crate_full_popup");
    const gltest::Rgba button = underPosition(popup->getChildByName("unlock_now_btn"));
    EXPECT_GT(button.r, button.b + 60) << "the gold open button shows: " << button;
}

TEST_F(CrateScreenshotsGl, TheDroneAndQuizPopups) {
    engine::RefPtr<VyrDroneCratePopup> drone(VyrDroneCratePopup::create());
    ASSERT_NE(drone.get(), nullptr);
    engine::Scene* scene = runWith(drone.get());
    steps(40);
    savePicture("drone_popup");
    const gltest::Rgba decode = underPosition(drone->getChildByName("decode_btn"), engine::Point(100, 0));
    EXPECT_GT(decode.g, decode.b + 40) << "the green decode button shows: " << decode;
    drone->removeFromParentAndCleanup(true);
    engine::RefPtr<VyrCrateQuizPopup> quiz(VyrCrateQuizPopup::create());
    ASSERT_NE(quiz.get(), nullptr);
    scene->addChild(quiz.get());
    steps(40);
    savePicture("quiz_popup");
    EXPECT_FALSE(quiz->getQuestionId().empty());
    EXPECT_GT(brightness(underPosition(quiz->getChildByName("bubble_mc"), engine::Point(220, 0))), 600) << "the question bubble shows";
}

TEST_F(CrateScreenshotsGl, TheDropRateTables) {
    engine::RefPtr<VyrGachaDropRatePopup> popup(VyrGachaDropRatePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    steps(40);
    savePicture("drop_rates");
    EXPECT_EQ(popup->getCurrentState(), VyrGachaDropRatePopup::STATE_SHOWN);
    EXPECT_NE(popup->getStringForText("sc_wooden_2_1_txt"), "!0");
}

}  // namespace
