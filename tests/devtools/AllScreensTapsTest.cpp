// The all-screens walk's tap check on the shop as the game shows it and on a made-up page: a
// control on top whose tap reaches a control of another page beneath is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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
#include "tests/devtools/AllScreensTapChecks.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class AllScreensTapsGl : public PlayerStateFixture, public ScreenFixture {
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
    // The faults the check finds on the running scene.
    static std::vector<std::string> tapThroughs() {
        std::vector<std::string> found;
        engine::Node* scene = engine::Director::shared().runningScene();
        AllScreensTapChecks::tapEveryControl(scene, scene, [&found](const std::string& check, const std::string& object) {
            found.push_back(check + " " + object);
        });
        return found;
    }
};

// The shop's packs scroll on under the tab bar: its locked tabs lie over a pack's buy button.
TEST_F(AllScreensTapsGl, TheShopsTabBarKeepsItsTapsFromThePacksBeneath) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(90);
    ASSERT_NE(running<VyrShopPage>(), nullptr);
    const std::vector<std::string> found = tapThroughs();
    std::string list;
    for (const std::string& fault : found) list += "\n  " + fault;
    EXPECT_TRUE(found.empty()) << list;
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
    const std::vector<std::string> found = tapThroughs();
    std::string list;
    for (const std::string& fault : found) list += "\n  " + fault;
    EXPECT_TRUE(found.empty()) << list;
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
    engine::MenuItem* buy = engine::MenuItem::create([](engine::MenuItem*) {});
    buy->setContentSize(engine::Size(300, 200));
    buy->setPosition(360, 150);
    buy->setName("buy_btn");
    listMenu->addChild(buy);
    list->addAsAButton(buy, listMenu, engine::Point(), "buy_btn");

    engine::Node* bar = engine::Node::create();
    bar->setTouchLayer(true);
    scene->addChild(bar, 1);
    bar->addChild(engine::ColorLayer::create(engine::Color4B(20, 20, 20, 255), 720, 120));
    engine::Menu* tabs = engine::Menu::create();
    bar->addChild(tabs);
    engine::MenuItem* tab = engine::MenuItem::create([](engine::MenuItem*) {});
    tab->setContentSize(engine::Size(100, 100));
    tab->setPosition(360, 60);
    tab->setName("crates_btn");
    tab->setEnabled(false);
    tabs->addChild(tab);
    engine::Director::shared().runScene(scene);
    steps(3);
    const engine::Rect box = worldBox(buy);
    ASSERT_LT(box.minY(), 100.0f);
    ASSERT_GT(box.maxY(), 140.0f);
    EXPECT_EQ(list->buttonAt(engine::Point(box.midX(), box.minY() + 5.0f)), nullptr) << "under the bar the button takes nothing";
    EXPECT_EQ(list->buttonAt(engine::Point(box.midX(), box.maxY() - 5.0f)), buy) << "above it, it does";
    EXPECT_TRUE(tapThroughs().empty());
}

}  // namespace
