// Taps on the shop as the game shows it, under the HUD's tab bar and under a popup, and the
// all-screens walk's tap check on it and on a made-up page: a control on top whose tap reaches a
// control of another page beneath is a fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "foundation/NumberUtil.h"
#include "scenes/pages/AbstractScrollableScene.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "shell/LibraryStartup.h"
#include "state/VyrUserManager.h"
#include "tests/devtools/AllScreensTapChecks.h"
#include "tests/devtools/WiredGameFixture.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class AllScreensTapsGl : public WiredGameFixture {
protected:
    void SetUp() override {
        setUpWiredGame();
        NumberUtil::setFixedTime(86400 * 3 + 100);
    }
    void TearDown() override {
        NumberUtil::useRealTime();
        tearDownWiredGame();
    }
    // The faults the check finds on the running scene.
    static std::vector<std::string> tapThroughs() {
        std::vector<std::string> found;
        engine::Node* scene = engine::Director::shared().runningScene();
        AllScreensTapChecks::tapEveryControl(scene, scene, [&found](const std::string& check, const std::string& object) {
            found.push_back(check + " " + object);
        });
        return found;
    }
    // A control that does nothing, centred at a point of the menu.
    static engine::MenuItem* control(engine::Menu* menu, const std::string& name, const engine::Size& size,
                                     const engine::Point& at) {
        engine::MenuItem* made = engine::MenuItem::create([](engine::MenuItem*) {});
        made->setContentSize(size);
        made->setPosition(at);
        made->setName(name);
        menu->addChild(made);
        return made;
    }
    static void expectNoTapThrough() {
        std::string list;
        for (const std::string& fault : tapThroughs()) list += "\n  " + fault;
        EXPECT_TRUE(list.empty()) << "tapped control>control beneath that takes the touch:" << list;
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
TEST_F(AllScreensTapsGl, ATapOnALockedTabOfTheShopBuysNothingBeneathIt) {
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

// The shop's packs scroll on under the tab bar: its locked tabs lie over a pack's buy button.
TEST_F(AllScreensTapsGl, TheShopsTabBarKeepsItsTapsFromThePacksBeneath) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(90);
    ASSERT_NE(running<VyrShopPage>(), nullptr);
    expectNoTapThrough();
}

// A popup over the shop scrolled to its crates: the popup's controls keep their taps, and a tap
// anywhere over the shop while it shows presses nothing of the shop (the popup's click block
// takes it).
TEST_F(AllScreensTapsGl, APopupOverTheScrolledShopTakesEveryTapOverIt) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(60);
    auto* shop = running<VyrShopPage>();
    ASSERT_NE(shop, nullptr);
    shop->scrollTarget = shop->scrollMax;
    steps(60);
    VyrBuyWithIAPPopup* popup = VyrBuyWithIAPPopup::open(engine::Director::shared().runningScene(), IAPPopupSourceTypeNS::CRATE, "", 50);
    ASSERT_NE(popup, nullptr);
    steps(60);
    expectNoTapThrough();
    const engine::Size window = engine::Director::shared().winSize();
    int shown = 0;
    for (const auto& button : shop->getButtons()) {
        const engine::Rect box = worldBox(button.get());
        const engine::Point middle(box.midX(), box.midY());
        if (middle.x < 0 || middle.y < 0 || middle.x > window.width || middle.y > window.height) continue;
        ++shown;
        engine::MenuItem* taker = AllScreensTapChecks::takerAt(middle, engine::Director::shared().runningScene());
        EXPECT_TRUE(taker != button.get()) << button->name() << " is pressed through the popup";
    }
    EXPECT_GT(shown, 0) << "some of the shop's buttons lie in the window";
}

// A made-up page: a list's button, half under a bar of another page holding a disabled tab. The
// tab's tap reaches the button only if the bar lets it through; the button's own visible half is
// tapped and takes its tap.
TEST_F(AllScreensTapsGl, ALockedTabOverAListsButtonIsCheckedAndPassesWhenTheBarTakesTheTap) {
    engine::Scene* scene = engine::Scene::create();
    AbstractScrollableScene* list = AbstractScrollableScene::create();
    ASSERT_NE(list, nullptr);
    scene->addChild(list);
    engine::Menu* listMenu = engine::Menu::create();
    list->addChild(listMenu);
    engine::MenuItem* buy = control(listMenu, "buy_btn", engine::Size(300, 200), engine::Point(360, 150));
    list->addAsAButton(buy, listMenu, engine::Point(), "buy_btn");

    engine::Node* bar = engine::Node::create();
    bar->setTouchLayer(true);
    scene->addChild(bar, 1);
    bar->addChild(engine::ColorLayer::create(engine::Color4B(20, 20, 20, 255), 720, 120));
    engine::Menu* tabs = engine::Menu::create();
    bar->addChild(tabs);
    control(tabs, "crates_btn", engine::Size(100, 100), engine::Point(360, 60))->setEnabled(false);
    engine::Director::shared().runScene(scene);
    steps(3);
    const engine::Rect box = worldBox(buy);
    ASSERT_LT(box.minY(), 100.0f);
    ASSERT_GT(box.maxY(), 140.0f);
    EXPECT_EQ(list->buttonAt(engine::Point(box.midX(), box.minY() + 5.0f)), nullptr) << "under the bar the button takes nothing";
    EXPECT_EQ(list->buttonAt(engine::Point(box.midX(), box.maxY() - 5.0f)), buy) << "above it, it does";
    expectNoTapThrough();
}

// A made-up island corner: a help button of the HUD's layer over a marker of the page, faded out
// and disabled as the island leaves it while a marker passes under it. The player sees the
// marker there and a tap reaches it: no fault.
TEST_F(AllScreensTapsGl, AControlFadedOutLeavesItsPlaceToWhatIsDrawnBeneath) {
    engine::Scene* scene = engine::Scene::create();
    engine::Menu* page = engine::Menu::create();
    scene->addChild(page);
    engine::MenuItem* marker = control(page, "blob_1_btn", engine::Size(120, 120), engine::Point(660, 1140));
    engine::Node* hud = engine::Node::create();
    hud->setTouchLayer(true);
    scene->addChild(hud, 1);
    engine::Menu* hudMenu = engine::Menu::create();
    hud->addChild(hudMenu);
    engine::ImageButton* help = engine::ImageButton::create(engine::ColorLayer::create(engine::Color4B(40, 90, 200, 255), 80, 80),
                                                            nullptr, nullptr);
    ASSERT_NE(help, nullptr);
    help->setName("tutorial_btn");
    help->setPosition(engine::Point(660, 1140));
    hudMenu->addChild(help);
    help->setOpacity(0);
    help->setEnabled(false);
    engine::Director::shared().runScene(scene);
    steps(2);
    EXPECT_EQ(AllScreensTapChecks::takerAt(engine::Point(660, 1140), scene), marker) << "the marker drawn there takes the tap";
    expectNoTapThrough();
}

}  // namespace
