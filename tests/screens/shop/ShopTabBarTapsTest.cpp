// The shop as the game shows it, under the HUD's tab bar, tapped where a player taps.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "foundation/NumberUtil.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrShopPage.h"
#include "shell/LibraryStartup.h"
#include "state/VyrUserManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class ShopTabBarTapsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        LibraryStartup::wireLayers();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        NumberUtil::setFixedTime(86400 * 3 + 100);
    }
    void TearDown() override {
        NumberUtil::useRealTime();
        VyrTutorial::setEventSinkForTesting(nullptr);
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // A tap at window points from the top, released a frame later as a quick finger is; true when
    // the shop asked the store for a pack in the frames after it.
    static bool tapStartsPurchase(VyrShopPage* shop, float x, float y) {
        engine::InputQueue& input = engine::Director::shared().inputQueue();
        input.injectTouch(0, engine::TouchPhase::Began, x, y);
        steps(1);
        input.injectTouch(0, engine::TouchPhase::Ended, x, y);
        bool asked = false;
        for (int frame = 0; frame < 40; ++frame) {
            steps(1);
            asked = asked || shop->getPleaseWait().isShown();
        }
        return asked;
    }
};

// The tab bar lies over the bottom of the list: a tap on a locked tab (recycling, crates, island)
// lands on the bar, not on the pack scrolled beneath it, and buys nothing.
TEST_F(ShopTabBarTapsGl, ATapOnALockedTabBuysNothingBeneathIt) {
    engine::Director& director = engine::Director::shared();
    director.runScene(VyrShopPage::scene());
    steps(90);
    auto* shop = running<VyrShopPage>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(running<VyrHud>(), nullptr) << "the tab bar shows over the shop";
    const std::size_t shown = director.runningScene()->children().size();
    const std::int64_t diamonds = VyrUserManager::sharedManager()->getTotalDiamonds();
    for (const float x : {225.0f, 420.0f, 630.0f}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(tapStartsPurchase(shop, x, 1210.0f));
        EXPECT_EQ(director.runningScene()->children().size(), shown) << "no buying popup opened";
        EXPECT_EQ(running<VyrShopPage>(), shop);
    }
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalDiamonds(), diamonds);
    // The same pack where it shows above the bar still sells.
    EXPECT_TRUE(tapStartsPurchase(shop, 190.0f, 900.0f));
}

}  // namespace
