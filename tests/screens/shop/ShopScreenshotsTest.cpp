// Pictures of the shop and reward screens, drawn headless and checked by pixel probes.
// With SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "screens/shop/VyrInternetNoticePopup.h"
#include "screens/shop/VyrPleaseWaitPopup.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "screens/shop/VyrStarterPackPopup.h"
#include "screens/shop/VyrTimeSkipEarningsPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "screens/progression/VyrTutorial.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

class ShopScreenshotsGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        VyrBuyWithIAPPopup::resetPurchaseStateForTesting();
        VyrIdleEarningsPopup::resetStaticsForTesting();
    }
    void TearDown() override {
        kept_.clear();
        VyrHud::setPeers(VyrHud::Peers());
        VyrTutorial::setEventSinkForTesting(nullptr);
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    std::vector<engine::RefPtr<engine::Node>> kept_;
    // A popup over a mid-grey stand-in for the screen below, settled.
    template <class T>
    T* showPopup(T* popup, int frames = 60) {
        // Made autoreleased: kept before the frames below drain the pool.
        kept_.emplace_back(popup);
        engine::Scene* scene = runWith(engine::ColorLayer::create(engine::Color4B(120, 160, 120, 255), 720, 1280));
        if (popup) scene->addChild(popup);
        steps(frames);
        return popup;
    }
    // The full HUD over the battle, holding the pre-run popup as in play, settled.
    VyrHud* showPreRunPopupInHud() {
        // As the start-up wiring registers it: the HUD opens the pre-run popup through its peers.
        VyrHud::Peers peers;
        peers.createPreRunPopup = []() -> engine::Node* { return VyrPreRunPopup::create(); };
        VyrHud::setPeers(peers);
        VyrHud::LIGHTWEIGHT = false;
        VyrHud* hud = VyrHud::create();
        kept_.emplace_back(hud);
        runWith(hud);
        hud->showPreRunPopup();
        steps(40);
        return hud;
    }
    // The panel is drawn over the veil: the panel's centre differs from the screen's corner.
    void expectPanel(engine::Node* panel, const std::string& what) {
        const gltest::Rgba centre = under(panel);
        const gltest::Rgba corner = pixel(4, 4);
        EXPECT_NE(brightness(centre), brightness(corner)) << what << ": " << centre << " over " << corner;
    }
};

TEST_F(ShopScreenshotsGl, TheShop) {
    NumberUtil::setFixedTime(86400 * 3 + 100);
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(90);
    savePicture("shop");
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getBanner(), nullptr);
    EXPECT_GT(brightness(under(shop->getBanner(), engine::Point(150, 40))), 60) << "the offer banner is drawn";
    expectPanel(shop->getChildByName("trickle_card"), "the first pack");
    // Scrolled to the end: the crates and the carbon bank come up from below.
    const float before = shop->getChildByName("carbonBank_card")->nodeToWorld(engine::Point()).y;
    shop->scrollTarget = shop->scrollMax;
    steps(90);
    savePicture("shop_end");
    EXPECT_GT(shop->getChildByName("carbonBank_card")->nodeToWorld(engine::Point()).y, before + 300.0f);
    expectPanel(shop->getChildByName("carbonBank_card"), "the carbon bank card");
    NumberUtil::useRealTime();
}

TEST_F(ShopScreenshotsGl, TheDiamondsHeaderLiesBelowTheDailyOfferPicture) {
    NumberUtil::setFixedTime(86400 * 3 + 100);
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(90);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getBanner(), nullptr);
    engine::Sprite* picture = nullptr;
    for (const auto& child : shop->getBanner()->children()) {
        if (!picture) picture = dynamic_cast<engine::Sprite*>(child.get());
    }
    ASSERT_NE(picture, nullptr);
    const engine::Rect offer = worldBox(picture);
    const engine::Rect header = worldBox(shop->getChildByName("diamonds_header_txt"));
    ASSERT_GT(header.size.height, 0.0f);
    EXPECT_LE(header.maxY(), offer.minY()) << "the header's top " << header.maxY() << ", the offer's bottom " << offer.minY();
    for (const char* below : {"trickle_card", "trickle_title_txt", "stream_title_txt"}) {
        EXPECT_GE(header.minY(), worldBox(shop->getChildByName(below)).maxY()) << "the header stays above " << below;
    }
    NumberUtil::useRealTime();
}

// In a translated game the daily offer's name stands on the subtitle plate over its picture: on
// one line, inside the plate's solid middle, whichever offer the day brings (the French names are
// the longest).
TEST_F(ShopScreenshotsGl, TheDailyOffersTranslatedNameKeepsToItsPlate) {
    for (const std::string language : {"fr", "ja"}) {
        static std::string code;
        code = language;
        ApplicationUtil::resetForTesting();
        ApplicationUtil::setQueries([] { return code; }, [] { return std::string("GB"); });
        LanguageManager::destroyForTesting();
        GameConfig::resetFontOverrideForTesting();
        for (int day = 0; day < VyrShopPage::OFFER_COUNT; ++day) {
            SCOPED_TRACE(language + ", day " + std::to_string(day));
            NumberUtil::setFixedTime(86400 * day + 100);
            engine::Director::shared().runScene(VyrShopPage::scene());
            steps(3);
            auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
            ASSERT_NE(shop, nullptr);
            ASSERT_NE(shop->getBanner(), nullptr);
            engine::Sprite* plate = nullptr;
            TextLabel* name = nullptr;
            for (const auto& child : shop->getBanner()->children()) {
                if (child->name() == "dualPower_name_txt") name = dynamic_cast<TextLabel*>(child.get());
                auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                if (sprite && !dynamic_cast<engine::TTFLabel*>(sprite) && sprite->position() == engine::Point(-120.0f, 80.0f)) plate = sprite;
            }
            ASSERT_NE(name, nullptr) << "the name is a named text";
            ASSERT_NE(plate, nullptr);
            name->commitTexture();
            // The letters' own width at the size they rendered, against the plate's solid middle.
            const engine::TTFLabel* letters = engine::TTFLabel::create(name->string(), name->fontName(), name->renderedFontSize());
            ASSERT_NE(letters, nullptr);
            const float drawn = letters->contentSize().width * name->scaleX();
            const float solid = plate->contentSize().width * plate->scaleX() * 0.7f;
            EXPECT_LE(drawn, solid + 1.0f) << name->string();
            EXPECT_NEAR(name->position().x, plate->position().x, 0.5f);
            // One line: no taller than a line of the font at its own size.
            const engine::TTFLabel* line = engine::TTFLabel::create("X", name->fontName(), name->fontSize());
            ASSERT_NE(line, nullptr);
            EXPECT_LE(name->contentSize().height, line->contentSize().height + 1.0f) << name->string();
        }
    }
    ApplicationUtil::resetForTesting();
    LanguageManager::destroyForTesting();
    GameConfig::resetFontOverrideForTesting();
    NumberUtil::useRealTime();
}

TEST_F(ShopScreenshotsGl, TheFirstBuyStrikeCrossesTheOldAmountAndLeavesTheNewOne) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(90);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    const auto strikePink = [](const gltest::Rgba& c) { return c.r > 150 && c.r > 2 * c.g && c.b > 60 && c.b < 150; };
    const struct {
        const char *strike, *oldValue, *newValue, *badge;
    } packs[] = {{"stream_crossOut", "stream_value_old", "stream_value_new", "stream_firstPurchase_bg"},
                 {"eruption_crossOut", "eruption_valueOld_txt", "eruption_valueNew_txt", "eruption_firstPurchase_bg"},
                 {"ocean_crossOut", "ocean_valueOld_txt", "ocean_valueNew_txt", "ocean_firstPurchase_bg"}};
    for (const auto& pack : packs) {
        ASSERT_TRUE(shop->getChildByName(pack.strike)->isVisible()) << pack.strike;
        const engine::Rect oldBox = worldBox(shop->getChildByName(pack.oldValue));
        const engine::Rect newBox = worldBox(shop->getChildByName(pack.newValue));
        // The badge in the strike's colour reaches into the old amount's box from the right.
        const engine::Rect oldLeft(oldBox.minX(), oldBox.minY(),
                                   worldBox(shop->getChildByName(pack.badge)).minX() - oldBox.minX(), oldBox.size.height);
        // The two boxes touch: only the rows that are the new amount's alone count against it.
        const engine::Rect newOnly(newBox.minX(), newBox.minY(), newBox.size.width,
                                   std::min(newBox.maxY(), oldBox.minY()) - newBox.minY());
        EXPECT_GT(countPixels(oldLeft, strikePink), 100) << pack.strike << " crosses " << pack.oldValue;
        EXPECT_EQ(countPixels(newOnly, strikePink), 0) << pack.strike << " stays off " << pack.newValue;
    }
}

TEST_F(ShopScreenshotsGl, ThePurchasePopups) {
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::CRATE;
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = 100000;
    VyrBuyWithIAPPopup* buy = showPopup(VyrBuyWithIAPPopup::create());
    savePicture("buy_with_iap_popup");
    ASSERT_NE(buy, nullptr);
    expectPanel(buy->getChildByName("panel_bg"), "buy popup");

    VyrStarterPackPopup* starter = showPopup(VyrStarterPackPopup::create());
    savePicture("starter_pack_popup");
    ASSERT_NE(starter, nullptr);
    expectPanel(starter->getChildByName("chest"), "starter pack");

    VyrCarbonBankPopup::CENTERED = true;
    VyrCarbonBankPopup* bank = showPopup(VyrCarbonBankPopup::create());
    savePicture("carbon_bank_popup");
    ASSERT_NE(bank, nullptr);
    expectPanel(bank->getChildByName("bank"), "carbon bank");

    VyrPleaseWaitPopup* wait = showPopup(VyrPleaseWaitPopup::create(), 20);
    savePicture("please_wait_popup");
    ASSERT_NE(wait, nullptr);
    expectPanel(wait->getChildByName("panel_bg"), "please wait");
}

TEST_F(ShopScreenshotsGl, TheRewardPopups) {
    VyrIdleEarningsPopup::REWARD = {"125000", 40};
    VyrIdleEarningsPopup* idle = showPopup(VyrIdleEarningsPopup::create());
    savePicture("idle_earnings_popup");
    ASSERT_NE(idle, nullptr);
    expectPanel(idle->getChildByName("earnings_bg"), "idle earnings");

    VyrTimeSkipEarningsPopup::TIME_SKIP_CREDITS_EARNED = "1.5M";
    VyrTimeSkipEarningsPopup* skip = showPopup(VyrTimeSkipEarningsPopup::create());
    savePicture("time_skip_popup");
    ASSERT_NE(skip, nullptr);
    expectPanel(skip->getChildByName("panel_bg"), "time skip");

    VyrSkipQuestPopup::QUEST_SLOT = 1;
    VyrSkipQuestPopup* quest = showPopup(VyrSkipQuestPopup::create());
    savePicture("skip_quest_popup");
    ASSERT_NE(quest, nullptr);
    expectPanel(quest->getChildByName("panel_bg"), "skip quest");

    VyrInternetNoticePopup* notice = showPopup(VyrInternetNoticePopup::create());
    savePicture("internet_notice_popup");
    ASSERT_NE(notice, nullptr);
    expectPanel(notice->getChildByName("signal_icon"), "internet notice");
}

TEST_F(ShopScreenshotsGl, ThePreRunPopup) {
    VyrPreRunPopup* popup = showPopup(VyrPreRunPopup::create(), 40);
    savePicture("pre_run_popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getOpenGladion(), 1) << "ring 1 opens on the first frame";
    expectPanel(popup->getChildByName("ring3_btn"), "a hero ring");
}

// In play the popup is the HUD's child, and the HUD fits the window by its own rule: the popup must
// still fit the window as it does alone, its title inside the top edge.
TEST_F(ShopScreenshotsGl, ThePreRunPopupHeldByTheHudFitsTheWindowAsItDoesAlone) {
    VyrPreRunPopup* alone = showPopup(VyrPreRunPopup::create(), 40);
    ASSERT_NE(alone, nullptr);
    const engine::Rect panelAlone = worldBox(alone->getChildByName("panel_bg"));

    VyrHud* hud = showPreRunPopupInHud();
    savePicture("pre_run_popup_in_hud");
    auto* popup = dynamic_cast<VyrPreRunPopup*>(hud->getPreRunPopup());
    ASSERT_NE(popup, nullptr);
    const engine::Rect panel = worldBox(popup->getChildByName("panel_bg"));
    EXPECT_NEAR(panel.minX(), panelAlone.minX(), 1.0f);
    EXPECT_NEAR(panel.minY(), panelAlone.minY(), 1.0f);
    EXPECT_NEAR(panel.maxX(), panelAlone.maxX(), 1.0f);
    EXPECT_NEAR(panel.maxY(), panelAlone.maxY(), 1.0f);
    const engine::Rect title = worldBox(popup->getChildByName("title_txt"));
    EXPECT_LT(title.maxY(), 1280.0f) << "the title is inside the window";
    EXPECT_GT(title.minY(), 0.0f);
    // The title's yellow letters are drawn in its box.
    const engine::Rect letters(200.0f, title.minY(), 320.0f, title.size.height);
    EXPECT_GT(countPixels(letters, isTitleYellow), 200) << "the title shows";
}

// The panel, the powers' strip and every power of the hero with the most of them stay inside the
// window's sides, held by the HUD as in play.
TEST_F(ShopScreenshotsGl, ThePreRunPopupsPanelAndEveryPowerFitTheWindowsWidth) {
    VyrHud* hud = showPreRunPopupInHud();
    auto* popup = dynamic_cast<VyrPreRunPopup*>(hud->getPreRunPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getOpenGladion(), 1);
    const float window = engine::Director::shared().winSize().width;
    for (const char* name : {"panel_bg", "skillSelect_bg", "skillDescription_bg"}) {
        const engine::Rect box = worldBox(popup->getChildByName(name));
        EXPECT_GE(box.minX(), 0.0f) << name;
        EXPECT_LE(box.maxX(), window) << name;
    }
    const engine::Rect strip = worldBox(popup->getChildByName("skillSelect_bg"));
    int powers = 0;
    for (; engine::Node* power = popup->getChildByName("ability_" + std::to_string(powers)); ++powers) {
        const engine::Rect box = worldBox(power);
        EXPECT_GE(box.minX(), strip.minX()) << power->name();
        EXPECT_LE(box.maxX(), strip.maxX()) << power->name();
    }
    EXPECT_GE(powers, 7) << "the first hero offers a long row of powers";
}

// Held by the HUD as in play, the popup's first tutorial lights the powers' strip with its speech
// moved off it, leaving the shown power's name and description in sight below the strip.
TEST_F(ShopScreenshotsGl, ThePreRunTutorialsSpeechLeavesTheShownPowersNameAndDescriptionInSight) {
    // The speech keeps under the HUD's top bar, as the start-up wiring tells the screens.
    struct MarginsAsInPlay {
        ScreenBattleLink::Hooks saved = ScreenBattleLink::hooks();
        MarginsAsInPlay() {
            ScreenBattleLink::Hooks hooks = saved;
            hooks.hudTopMargin = [] { return VyrHud::TOP_MARGIN; };
            hooks.hudBottomMargin = [] { return VyrHud::BOTTOM_MARGIN; };
            ScreenBattleLink::setHooks(hooks);
        }
        ~MarginsAsInPlay() { ScreenBattleLink::setHooks(saved); }
    } margins;
    VyrHud* hud = showPreRunPopupInHud();
    auto* popup = dynamic_cast<VyrPreRunPopup*>(hud->getPreRunPopup());
    ASSERT_NE(popup, nullptr);
    VyrTutorial* tutorial = nullptr;
    for (const auto& child : hud->parent()->children()) {
        if (auto* found = dynamic_cast<VyrTutorial*>(child.get())) tutorial = found;
    }
    ASSERT_NE(tutorial, nullptr) << "the popup opens its tutorial over the HUD";
    engine::RefPtr<VyrTutorial> keep(tutorial);
    tutorial->gotoNextState();
    steps(40);
    savePicture("pre_run_tutorial_strip");
    ASSERT_EQ(tutorial->getShownMessage(), "TAP THE POWER TO SELECT IT.");
    const engine::Rect speech = tutorial->getSpeechBoxInWorld();
    ASSERT_GT(speech.size.width, 0.0f);
    for (const char* name : {"subtitle_txt", "skillDescription_title_txt", "skillDescription_State_txt", "skillDescription_txt"}) {
        EXPECT_FALSE(speech.intersectsRect(worldBox(popup->getChildByName(name)))) << "the speech over " << name;
    }
    EXPECT_FALSE(speech.intersectsRect(tutorial->getFocusBoxInWorld())) << "the speech over the lit strip";
}

// START RUN takes the popup off the HUD, which holds its last reference; the press must not touch
// the popup after that (the sanitizer build catches a use after free).
TEST_F(ShopScreenshotsGl, StartRunFromThePreRunPopupHeldByTheHudReleasesItCleanly) {
    VyrHud* hud = showPreRunPopupInHud();
    auto* popup = dynamic_cast<VyrPreRunPopup*>(hud->getPreRunPopup());
    ASSERT_NE(popup, nullptr);
    engine::ImageButton* start = popup->getButtonByName("back_btn");
    ASSERT_NE(start, nullptr);
    start->activate();
    EXPECT_EQ(hud->getPreRunPopup(), nullptr) << "the run started and the popup left";
    steps(2);
}

TEST_F(ShopScreenshotsGl, TheVideoPageSpinner) {
    engine::Scene* below = runWith(engine::ColorLayer::create(engine::Color4B(20, 20, 30, 255), 720, 1280));
    ASSERT_NE(below, nullptr);
    engine::Director::shared().pushScene(VyrWatchVideoPage::scene());
    steps(100);
    savePicture("watch_video_spinner");
    auto* page = dynamic_cast<VyrWatchVideoPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getSpinner(), nullptr) << "the spinner shows after a second of waiting";
}

}  // namespace
