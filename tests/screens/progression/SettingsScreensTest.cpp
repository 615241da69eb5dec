// The settings page and the system popups, driven frame by frame over the built package with
// the platform services replaced by recorders.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "battle/VyrPopupManager.h"
#include "engine/core/Director.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrLowStorageSpacePopup.h"
#include "screens/progression/VyrPermissionsPopup.h"
#include "screens/progression/VyrPrivacyPopup.h"
#include "screens/progression/VyrRatePopup.h"
#include "screens/progression/VyrSettingsPage.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"
#include "tests/scenes/pages/NamedPage.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

using BelowPage = NamedPage<1>;
using BootPage = NamedPage<2>;
using RawPage = NamedPage<3>;

// What the screens asked of the platform, and the answers they get.
struct FakePlatform {
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, SystemScreenServices::Parameters>> events;
    bool gdpr = false;
    bool canShow = true, canSave = false, canLoad = false, canNew = false, finishNew = false;
    std::string cloudId = "none";
    int alertOnScreen = 0;
    float volume = 0.8f;

    SystemScreenServices::Hooks hooks() {
        SystemScreenServices::Hooks h;
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        h.trackEvent = [this](const std::string& name, const SystemScreenServices::Parameters& p) {
            events.emplace_back(name, p);
        };
        h.launchEmailTo = [this](const std::string& to) { calls.push_back("mail:" + to); };
        h.linkToMoreGames = record("moreGames");
        h.linkToPrivacyPolicy = record("privacyPolicy");
        h.linkToTermsOfUse = record("terms");
        h.linkToRateMyApp = record("store");
        h.showAchievementList = record("achievements");
        h.askToSignIn = record("signIn");
        h.alertNotConnectedToInternet = record("notConnected");
        h.alertOverwriteProgress = [this] {
            calls.push_back("overwrite");
            alertOnScreen = 2;
        };
        h.alertTypeOnScreen = [this] { return alertOnScreen; };
        h.resetAlertTypeOnScreen = [this] { alertOnScreen = 0; };
        h.cloudCanShowPopup = [this] { return canShow; };
        h.cloudCanSave = [this] { return canSave; };
        h.cloudCanLoad = [this] { return canLoad; };
        h.cloudCanNew = [this] { return canNew; };
        h.cloudId = [this] { return cloudId; };
        h.cloudMasterId = [] { return std::string("master"); };
        h.cloudResolveKeyInfo = [this](bool) { calls.push_back("resolve"); };
        h.cloudCheckDeviceIsMaster = record("checkMaster");
        h.cloudPrepareToBecomeMaster = record("becomeMaster");
        h.cloudPrepareToBecomeNew = record("becomeNew");
        h.cloudCheckAndFinishNew = [this] { return finishNew; };
        h.testConnection = record("test");
        h.testConnectionImmediately = record("testNow");
        h.sendConsentReceipt = record("receipt");
        h.withdrawConsent = record("withdraw");
        h.isGDPRRegion = [this] { return gdpr; };
        h.musicVolume = [this] { return volume; };
        h.setMusicVolume = [this](float v) { volume = v; };
        return h;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

class SettingsScreensGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        BelowPage::pageName() = "engine";
        BootPage::pageName() = "intro";
        RawPage::pageName() = "rawUserInfoPage";
        PageRegistry::bindClass("PlanetEngine", &createAbstractScene<BelowPage>);
        PageRegistry::bindClass("KIntroPage", &createAbstractScene<BootPage>);
        PageRegistry::bindClass("VyrRawUserInfoPage", &createAbstractScene<RawPage>);
        PageRegistry::bindClass("VyrSettingsPage", &createAbstractScene<VyrSettingsPage>);
        SystemScreenServices::setHooks(platform_.hooks());
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        VyrCloudSavePopup::WANTS_TO_BE_SHOWN = false;
        VyrPrivacyPopup::START_FRAME = 1;
        VyrCloudSaveManager::PLEASE_UPLOAD_NOW = false;
    }
    void TearDown() override {
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        SystemScreenServices::setHooks(SystemScreenServices::defaults());
        VyrCloudSavePopup::WANTS_TO_BE_SHOWN = false;
        VyrCloudSaveManager::PLEASE_UPLOAD_NOW = false;
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    static VyrUserManager* player() { return VyrUserManager::sharedManager(); }
    static void signIn() { KUserManager::sharedManager()->setGoogleUUID(std::string(40, 'g')); }

    // The settings page pushed over a plain page, its entrance finished.
    VyrSettingsPage* openSettings() {
        engine::Director::shared().runScene(BelowPage::scene());
        steps(2);
        engine::Director::shared().pushScene(VyrSettingsPage::scene());
        steps(3);
        return dynamic_cast<VyrSettingsPage*>(runningPage());
    }
    static void tap(AbstractScene* page, const std::string& name) {
        engine::ImageButton* button = page->getButtonByName(name);
        ASSERT_NE(button, nullptr) << name;
        button->activate();
    }
    template <class T>
    engine::RefPtr<T> openPopup(T* popup) {
        engine::RefPtr<T> kept(popup);
        if (popup) runWith(popup);
        return kept;
    }

    // The privacy popup at its settings step inside the region, with the consents stored.
    engine::RefPtr<VyrPrivacyPopup> openPrivacySettings(bool performance, bool adverts) {
        platform_.gdpr = true;
        SystemScreenServices::setHooks(platform_.hooks());
        player()->setPrivacySettingPerformance(performance);
        player()->setPrivacySettingTargetedAds(adverts);
        VyrPrivacyPopup::START_FRAME = 3;
        return openPopup(VyrPrivacyPopup::create());
    }

    FakePlatform platform_;
    bool devTools_ = false;
};

float y(AbstractScene* page, const char* name) {
    engine::Node* node = page->getChildByName(name);
    return node ? node->position().y : -1.0f;
}

// ---- Settings page

TEST_F(SettingsScreensGl, OutsideTheRegionWithoutThePrivacyMenuTheRowsCloseUp) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> order;
    for (const auto& entry : page->collectColumnEntries()) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"support_", "soundOn_", "cloudSave_", "achievements_"}));
    const float top = y(page, "support_btn");
    EXPECT_FLOAT_EQ(y(page, "cloudSave_btn"), top - 2 * VyrSettingsPage::ROW_STEP);
    EXPECT_FLOAT_EQ(y(page, "achievements_btn"), top - 3 * VyrSettingsPage::ROW_STEP);
    EXPECT_FALSE(page->getChildByName("privacy_btn")->isVisible());
    EXPECT_FALSE(page->getChildByName("connect_btn")->isVisible());
    // The panel ends a margin below the last row's text.
    engine::Node* column = page->getChildByName("instance1");
    const float bottom = column->boundingBox().origin.y;
    const float lastText = page->getChildByName("achievements_txt")->boundingBox().origin.y;
    EXPECT_NEAR(bottom, lastText - VyrSettingsPage::COLUMN_BOTTOM_MARGIN, 0.5f);
}

TEST_F(SettingsScreensGl, InsideTheRegionThePrivacyRowTakesThirdPlace) {
    platform_.gdpr = true;
    SystemScreenServices::setHooks(platform_.hooks());
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getChildByName("privacy_btn")->isVisible());
    const float top = y(page, "support_btn");
    EXPECT_FLOAT_EQ(y(page, "privacy_btn"), top - 2 * VyrSettingsPage::ROW_STEP);
    EXPECT_FLOAT_EQ(y(page, "cloudSave_btn"), top - 3 * VyrSettingsPage::ROW_STEP);
    EXPECT_FLOAT_EQ(y(page, "logo_cloud") - y(page, "cloudSave_btn"), y(page, "privacy_icon") - y(page, "privacy_btn"));
}

TEST_F(SettingsScreensGl, AMutedPlayerSeesTheOffSwitchInTheSoundRowAndCanTurnItOn) {
    player()->setMute(true);
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getChildByName("soundOff_btn")->isVisible());
    EXPECT_FALSE(page->getChildByName("soundOn_btn")->isVisible());
    EXPECT_FLOAT_EQ(y(page, "soundOff_btn"), y(page, "soundOn_btn"));
    EXPECT_FLOAT_EQ(y(page, "soundOff_btn"), y(page, "support_btn") - VyrSettingsPage::ROW_STEP);
    tap(page, "soundOff_btn");
    EXPECT_FALSE(player()->getMute());
    EXPECT_TRUE(page->getChildByName("soundOn_btn")->isVisible());
    // Only the sound switch used: an action, every other answer no.
    const auto p = page->viewEventParameters();
    EXPECT_EQ(p.at("result"), "action");
    for (const char* key : {"more_games", "support", "achievements", "cloud_save", "fb_connect", "privacy_settings"}) {
        EXPECT_EQ(p.at(key), "no") << key;
    }
}

TEST_F(SettingsScreensGl, CloudSaveWithoutASignedInAccountOnlyAsksForSignIn) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"test"})) << "entering re-tests the connection";
    platform_.calls.clear();
    tap(page, "cloudSave_btn");
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"signIn"}));
    EXPECT_FALSE(VyrCloudSavePopup::WANTS_TO_BE_SHOWN);
    EXPECT_FALSE(page->isClosed());
    EXPECT_EQ(DirectorUtil::getSceneStackDepth(), 2u);
}

TEST_F(SettingsScreensGl, CloudSaveSignedInAsksTheBattleForThePopupAndCloses) {
    signIn();
    platform_.canSave = true;
    SystemScreenServices::setHooks(platform_.hooks());
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    tap(page, "cloudSave_btn");
    EXPECT_TRUE(VyrCloudSavePopup::WANTS_TO_BE_SHOWN);
    EXPECT_TRUE(VyrCloudSaveManager::PLEASE_UPLOAD_NOW);
    EXPECT_EQ(platform_.count("checkMaster"), 1);
    EXPECT_EQ(page->viewEventParameters().at("cloud_save"), "yes");
    steps(3);
    EXPECT_EQ(runningPageName(), "engine");
}

TEST_F(SettingsScreensGl, CloudSaveOfflineAlertsAndRetestsWithoutClosing) {
    signIn();
    platform_.canShow = false;
    SystemScreenServices::setHooks(platform_.hooks());
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    tap(page, "cloudSave_btn");
    EXPECT_EQ(platform_.count("notConnected"), 1);
    EXPECT_EQ(platform_.count("testNow"), 1);
    EXPECT_EQ(platform_.count("resolve"), 1);
    EXPECT_FALSE(page->isClosed());
}

TEST_F(SettingsScreensGl, HoldingCloudSaveOpensTheRawInfoOnceAtFrame180) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    engine::ImageButton* cloud = page->getButtonByName("cloudSave_btn");
    cloud->select();
    steps(179);
    EXPECT_EQ(page->getCloudSaveHoldFrames(), 179);
    EXPECT_EQ(runningPageName(), "settings");
    cloud->unselect();
    steps(1);
    EXPECT_EQ(page->getCloudSaveHoldFrames(), 0) << "released: counting starts again";
    cloud->select();
    steps(180);
    EXPECT_EQ(DirectorUtil::getSceneStackDepth(), 3u);
    steps(30);  // held on: no second page
    EXPECT_EQ(DirectorUtil::getSceneStackDepth(), 3u);
    EXPECT_EQ(runningPageName(), "rawUserInfoPage");
}

TEST_F(SettingsScreensGl, TheMusicPlaysQuieterWhileThePageShowsAndTheVisitIsReported) {
    {
        VyrSettingsPage* page = openSettings();
        ASSERT_NE(page, nullptr);
        EXPECT_FLOAT_EQ(platform_.volume, VyrSettingsPage::QUIET_MUSIC_VOLUME);
        tap(page, "moreGames_btn");
        tap(page, "support_btn");
        EXPECT_TRUE(page->getChildByName("overlay_support_mc")->isVisible());
        tap(page, "support_email_btn");
        tap(page, "support_email_btn2");
        EXPECT_FALSE(page->getChildByName("support_email_btn")->isVisible());
        tap(page, "back_btn");
        steps(3);
    }
    engine::AutoreleasePool::shared().drain();
    EXPECT_FLOAT_EQ(platform_.volume, 0.8f);
    EXPECT_EQ(platform_.count("moreGames"), 1);
    EXPECT_EQ(platform_.count("mail:" + PlatformUtils::SUPPORT_EMAIL), 1);
    ASSERT_EQ(platform_.events.size(), 1u);
    EXPECT_EQ(platform_.events[0].first, "settings_view");
    EXPECT_EQ(platform_.events[0].second.at("more_games"), "yes");
    EXPECT_EQ(platform_.events[0].second.at("support"), "yes");
    EXPECT_EQ(platform_.events[0].second.at("result"), "action");
}

// The support overlay's text sits below the page's title, which stays drawn above it.
TEST_F(SettingsScreensGl, TheSupportTextKeepsClearOfTheTitle) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    tap(page, "support_btn");
    engine::Node* text = page->getChildByName("support_overlay_txt");
    engine::Node* title = page->getChildByName("title_txt");
    ASSERT_TRUE(text && title);
    ASSERT_TRUE(text->isVisible() && title->isVisible());
    EXPECT_LE(worldBox(text).maxY(), worldBox(title).minY()) << "the support text stays under the title";
}

TEST_F(SettingsScreensGl, ThePrivacyButtonClosesAndDueTheSettingsStepOfThePrivacyPopup) {
    platform_.gdpr = true;
    SystemScreenServices::setHooks(platform_.hooks());
    player()->setPrivacyPopupTriggered();
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    tap(page, "privacy_btn");
    EXPECT_EQ(VyrPrivacyPopup::START_FRAME, 3);
    EXPECT_FALSE(player()->hasPrivacyPopupTriggered());
}

TEST_F(SettingsScreensGl, ThePageAloneOpensTheBattleOnClose) {
    engine::Director::shared().runScene(VyrSettingsPage::scene());
    steps(3);
    auto* page = dynamic_cast<VyrSettingsPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    page->keyBackClicked();  // no HUD: nothing
    EXPECT_FALSE(page->isClosed());
    tap(page, "back_btn");
    steps(40);
    EXPECT_EQ(runningPageName(), "engine");
}

struct SkipCase {
    bool development;
    std::int64_t moved;
};
class SettingsDevSkipGl : public SettingsScreensGl, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SettingsDevSkipGl, TheDevelopmentTimeSkipMovesTheSavedClocksOnlyInADevelopmentBuild) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    DebugManager::DEBUG_SHOW_DEV_TOOLS = GetParam().development;
    PlanetEngine::DID_BACKGROUND = false;
    KUserManager* store = KUserManager::sharedManager();
    ASSERT_GE(player()->addCrate(1), 0);
    player()->setStartTimeForCrateByIndex(0, 5000);
    tap(page, "dev_btn");
    EXPECT_EQ(PlanetEngine::DID_BACKGROUND, GetParam().development) << "the battle pays the time away";
    PlanetEngine::DID_BACKGROUND = false;
    EXPECT_EQ(player()->getStartTimeForCrateByIndex(0), 5000 - GetParam().moved);
    EXPECT_EQ(store->getLongValueForKey(VyrSettingsPage::DEV_TIME_OFFSET_KEY), GetParam().moved);
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
}

INSTANTIATE_TEST_SUITE_P(Builds, SettingsDevSkipGl, ::testing::Values(SkipCase{true, 60}, SkipCase{false, 0}));

TEST_F(SettingsScreensGl, InADevelopmentBuildHoldingAchievementsSkipsSixHoursAndCloses) {
    VyrSettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    engine::RefPtr<VyrSettingsPage> keep(page);  // popped pages go at the end of the frame
    DebugManager::DEBUG_SHOW_DEV_TOOLS = true;
    page->getButtonByName("achievements_btn")->select();
    int frames = 0;
    while (!page->isClosed() && frames < 200) {
        steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, VyrSettingsPage::DEV_SKIP_HOLD_FRAMES);
    EXPECT_EQ(KUserManager::sharedManager()->getLongValueForKey(VyrSettingsPage::DEV_TIME_OFFSET_KEY), 21600);
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
}

// ---- Cloud-save popup

struct DecisionCase {
    const char* what;
    bool signedIn, canSave, canLoad, canNew;
    std::string cloudId;
    int frameAfterFirstDecision;
};

class CloudDecisionGl : public SettingsScreensGl, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(CloudDecisionGl, TheFirstDecisionFrameChoosesTheStep) {
    const DecisionCase& c = GetParam();
    if (c.signedIn) signIn();
    platform_.canSave = c.canSave;
    platform_.canLoad = c.canLoad;
    platform_.canNew = c.canNew;
    platform_.cloudId = c.cloudId;
    SystemScreenServices::setHooks(platform_.hooks());
    VyrCloudSavePopup::WANTS_TO_BE_SHOWN = true;
    auto popup = openPopup(VyrCloudSavePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_FALSE(VyrCloudSavePopup::WANTS_TO_BE_SHOWN);
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    while (popup->getStateFrames() < 59 && popup->currentFrame() == VyrCloudSavePopup::CHECKING) steps(1);
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING) << "no decision before n = 59";
    steps(1);
    EXPECT_EQ(popup->currentFrame(), c.frameAfterFirstDecision) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CloudDecisionGl,
    ::testing::Values(DecisionCase{"not signed in", false, true, false, false, "x", 1},
                      DecisionCase{"this device saves", true, true, true, true, "x", 4},
                      DecisionCase{"another device saves", true, false, true, true, "x", 2},
                      DecisionCase{"no master yet", true, false, false, true, "x", 1},
                      DecisionCase{"no cloud id", true, false, false, false, "none", 1},
                      DecisionCase{"nothing known", true, false, false, false, "x", 6}));

TEST_F(SettingsScreensGl, CheckingGivesUpAfter600FramesWithTheNotConnectedDialog) {
    signIn();
    platform_.cloudId = "x";
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrCloudSavePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    steps(590);
    EXPECT_FALSE(popup->isClosed());
    steps(20);
    EXPECT_TRUE(popup->isClosed());
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(platform_.count("notConnected"), 1);
}

TEST_F(SettingsScreensGl, WhileTheOverwriteWarningShowsCheckingNeverTimesOutAndOkBecomesMaster) {
    signIn();
    platform_.canLoad = true;
    platform_.cloudId = "x";
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrCloudSavePopup::create());
    steps(70);
    ASSERT_EQ(popup->currentFrame(), VyrCloudSavePopup::OFFER_LOAD);
    tap(popup.get(), "load_btn");
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    steps(900);
    EXPECT_FALSE(popup->isClosed());
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    popup->promptResultContinue();
    EXPECT_EQ(platform_.count("becomeMaster"), 1);
    // The download makes this device master: the next decision shows what it saves.
    platform_.canLoad = false;
    platform_.canSave = true;
    steps(70);
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::SAVING);
    popup->promptResultCancel();  // no dialog on screen: ignored
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::SAVING);
}

TEST_F(SettingsScreensGl, CancellingTheOverwriteDeclines) {
    signIn();
    platform_.canLoad = true;
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrCloudSavePopup::create());
    steps(70);
    tap(popup.get(), "load_btn");
    popup->promptResultCancel();
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::DECLINED);
    EXPECT_EQ(platform_.alertOnScreen, 0);
}

TEST_F(SettingsScreensGl, ADeviceThatLosesItsMasterRoleFallsBackToChecking) {
    signIn();
    platform_.canSave = true;
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrCloudSavePopup::create());
    steps(70);
    ASSERT_EQ(popup->currentFrame(), VyrCloudSavePopup::SAVING);
    platform_.canSave = false;
    int frames = 0;
    while (popup->currentFrame() == VyrCloudSavePopup::SAVING && frames < 200) {
        steps(1);
        ++frames;
    }
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    EXPECT_LE(frames, 60);
}

struct DeclineCase {
    bool master;
    bool enabledAfter;
};
class CloudDeclineGl : public SettingsScreensGl, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(CloudDeclineGl, DecliningSwitchesCloudSaveOffOnlyOnADeviceThatIsNotMaster) {
    signIn();
    platform_.canNew = true;
    SystemScreenServices::setHooks(platform_.hooks());
    player()->setCloudSaveEnabled(true);
    auto popup = openPopup(VyrCloudSavePopup::create());
    steps(70);
    ASSERT_EQ(popup->currentFrame(), VyrCloudSavePopup::OFFER_NEW);
    tap(popup.get(), "close_btn");
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::DECLINED);
    platform_.canSave = GetParam().master;
    tap(popup.get(), "gotIt_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_EQ(player()->getCloudSaveEnabled(), GetParam().enabledAfter);
    EXPECT_TRUE(player()->isCloudSaveAccepted());
}

INSTANTIATE_TEST_SUITE_P(Devices, CloudDeclineGl, ::testing::Values(DeclineCase{false, false}, DeclineCase{true, true}));

TEST_F(SettingsScreensGl, StartingANewCloudSaveWaitsForTheManagerThenShowsItReady) {
    signIn();
    platform_.canNew = true;
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrCloudSavePopup::create());
    steps(70);
    tap(popup.get(), "continue_btn");
    EXPECT_TRUE(popup->isBecomingNew());
    EXPECT_EQ(platform_.count("becomeNew"), 1);
    steps(120);
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::CHECKING);
    platform_.finishNew = true;
    steps(20);
    EXPECT_EQ(popup->currentFrame(), VyrCloudSavePopup::NEW_READY);
    tap(popup.get(), "awesome_btn");
    EXPECT_TRUE(popup->isClosed());
}

// ---- Privacy popup

TEST_F(SettingsScreensGl, OutsideTheRegionAcceptTakesEverythingAndSendsNothing) {
    auto popup = openPopup(VyrPrivacyPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(popup->currentFrame(), VyrPrivacyPopup::NOTICE);
    tap(popup.get(), "accept_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_TRUE(player()->isGDPROptedIn());
    EXPECT_TRUE(player()->acceptedPrivacyPerformance());
    EXPECT_TRUE(player()->acceptedPrivacyTargetedAds());
    EXPECT_TRUE(player()->hasPrivacyPopupTriggered());
    EXPECT_EQ(platform_.count("receipt") + platform_.count("withdraw"), 0);
}

TEST_F(SettingsScreensGl, InsideTheRegionTickedTermsAcceptAndSendTheReceipt) {
    platform_.gdpr = true;
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrPrivacyPopup::create());
    tap(popup.get(), "accept_btn");
    EXPECT_EQ(popup->currentFrame(), VyrPrivacyPopup::TERMS);
    tap(popup.get(), "terms_incomplete_btn");
    tap(popup.get(), "continue_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_TRUE(player()->hasSeenPrivacySettingsMenu());
    EXPECT_TRUE(player()->isGDPROptedIn());
    EXPECT_EQ(platform_.count("receipt"), 1);
}

TEST_F(SettingsScreensGl, UntickedTermsDeclineBothAndOfferTheSettings) {
    platform_.gdpr = true;
    SystemScreenServices::setHooks(platform_.hooks());
    auto popup = openPopup(VyrPrivacyPopup::create());
    tap(popup.get(), "accept_btn");
    tap(popup.get(), "continue_btn");
    EXPECT_FALSE(popup->isClosed());
    EXPECT_EQ(popup->currentFrame(), VyrPrivacyPopup::SETTINGS);
    EXPECT_FALSE(player()->acceptedPrivacyPerformance());
}

TEST_F(SettingsScreensGl, SettingsWithBothConsentsOffContinueWithoutAQuestionAndWithdraw) {
    auto popup = openPrivacySettings(false, false);
    EXPECT_EQ(VyrPrivacyPopup::START_FRAME, 1);
    EXPECT_EQ(popup->currentFrame(), VyrPrivacyPopup::SETTINGS);
    EXPECT_EQ(popup->getStringForText("userUUID_number"), KUserManager::sharedManager()->getUserFileUUID());
    tap(popup.get(), "continue_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_FALSE(player()->isGDPROptedIn());
    EXPECT_EQ(platform_.count("withdraw"), 1);
}

TEST_F(SettingsScreensGl, WithdrawingPerformanceAsksAndKeepingStoresBothAccepted) {
    auto popup = openPrivacySettings(true, true);
    tap(popup.get(), "performance_btn");
    EXPECT_FALSE(popup->getChildByName("performance_agreed")->isVisible());
    tap(popup.get(), "continue_btn");
    ASSERT_FALSE(popup->isClosed());
    EXPECT_EQ(popup->currentFrame(), VyrPrivacyPopup::SURE_PERFORMANCE);
    tap(popup.get(), "keep_enabled_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_TRUE(player()->acceptedPrivacyPerformance());
    EXPECT_TRUE(player()->acceptedPrivacyTargetedAds());
    EXPECT_TRUE(player()->isGDPROptedIn());
}

TEST_F(SettingsScreensGl, TheLastTickPressDecidesWhetherToAsk) {
    auto popup = openPrivacySettings(true, true);
    tap(popup.get(), "performance_btn");
    tap(popup.get(), "advertisement_btn");
    tap(popup.get(), "advertisement_btn");
    EXPECT_TRUE(popup->getSkipAreYouSure());
    tap(popup.get(), "continue_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_FALSE(player()->acceptedPrivacyPerformance());
    EXPECT_TRUE(player()->acceptedPrivacyTargetedAds());
}

TEST_F(SettingsScreensGl, DisablingBothOnTheQuestionStoresTheOptOut) {
    auto popup = openPrivacySettings(true, true);
    VyrHud::HUD_PREV_PAGE = "settings";
    VyrHud::HUD_CURRENT_PAGE = "privacyPopup";
    tap(popup.get(), "performance_btn");
    tap(popup.get(), "advertisement_btn");
    tap(popup.get(), "continue_btn");
    ASSERT_EQ(popup->currentFrame(), VyrPrivacyPopup::SURE_BOTH);
    tap(popup.get(), "disable_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_FALSE(player()->isGDPROptedIn());
    EXPECT_FALSE(player()->acceptedPrivacyTargetedAds());
    EXPECT_EQ(platform_.count("withdraw"), 1);
    EXPECT_EQ(VyrHud::HUD_CURRENT_PAGE, "settings") << "the HUD is back on the page below";
    VyrHud::HUD_PREV_PAGE.clear();
    VyrHud::HUD_CURRENT_PAGE.clear();
}

// ---- Rate popup

TEST_F(SettingsScreensGl, RatingWhenAlreadyRatedWritesNothingButOpensTheStoreOnce) {
    KUserManager::sharedManager()->setIntValueForKey(2, VyrRatePopup::RATE_KEY);
    KUserManager::sharedManager()->flushIfNecessary();
    const std::string before = savedText();
    VyrPopupManager::RATE_COUNT = 3;
    auto popup = openPopup(VyrRatePopup::create());
    ASSERT_EQ(popup->getAskStep(), 1);
    EXPECT_EQ(VyrPopupManager::RATE_COUNT, 0) << "the rating chances count again from this showing";
    tap(popup.get(), "rate_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_EQ(savedText(), before);
    EXPECT_EQ(platform_.count("store"), 1);
    ASSERT_EQ(platform_.events.size(), 1u);
    EXPECT_EQ(platform_.events[0].first, "rate_ask");
    EXPECT_EQ(platform_.events[0].second.at("action"), "yes");
}

struct LaterCase {
    bool secondQuestion;
    std::vector<std::string> events;
};
class RateLaterGl : public SettingsScreensGl, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(RateLaterGl, LaterAsksAgainAndReportsWhichQuestionItAnswered) {
    KUserManager::sharedManager()->setIntValueForKey(1, VyrRatePopup::RATE_KEY);
    auto popup = openPopup(VyrRatePopup::create());
    if (GetParam().secondQuestion) {
        tap(popup.get(), "maybeNever_btn");
        EXPECT_EQ(popup->currentFrame(), 2);
        EXPECT_EQ(popup->getAskStep(), 2);
        EXPECT_FALSE(popup->isClosed());
    }
    tap(popup.get(), "later_btn");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_FALSE(savedHas(VyrRatePopup::RATE_KEY)) << "ask later removes the key";
    std::vector<std::string> sent;
    for (const auto& e : platform_.events) sent.push_back(e.first + ":" + e.second.at("action"));
    EXPECT_EQ(sent, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Questions, RateLaterGl,
                         ::testing::Values(LaterCase{false, {"rate_ask:later"}},
                                           LaterCase{true, {"rate_ask:never", "rate_never:later"}}));

TEST_F(SettingsScreensGl, OneQuestionSendsOneEventAndNeverIsStored) {
    auto popup = openPopup(VyrRatePopup::create());
    popup->trackRatingEvent("rate_ask", "x");
    popup->trackRatingEvent("rate_ask", "y");
    EXPECT_EQ(platform_.events.size(), 1u);
    EXPECT_EQ(popup->getAskTime(), 0);
    tap(popup.get(), "never_btn");
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey(VyrRatePopup::RATE_KEY), 1);
    EXPECT_EQ(platform_.events.size(), 1u) << "no question open: nothing more";
}

// ---- Low-storage popup

TEST_F(SettingsScreensGl, TheLowStoragePageWaitsForOkThenPopsItself) {
    engine::Director::shared().runScene(BelowPage::scene());
    steps(2);
    engine::Director::shared().pushScene(VyrLowStorageSpacePopup::scene());
    steps(40);
    engine::RefPtr<VyrLowStorageSpacePopup> page(dynamic_cast<VyrLowStorageSpacePopup*>(runningPage()));
    ASSERT_NE(page.get(), nullptr);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(page->currentFrameLabel(), "stop_waiting");
    tap(page.get(), "ok_btn");
    steps(40);
    EXPECT_TRUE(page->isClosed());
    EXPECT_EQ(runningPageName(), "engine");
}

TEST_F(SettingsScreensGl, TheLowStorageBackKeyPressesItsBackButton) {
    engine::Director::shared().runScene(BelowPage::scene());
    steps(2);
    engine::Director::shared().pushScene(VyrLowStorageSpacePopup::scene());
    steps(40);
    auto* page = dynamic_cast<VyrLowStorageSpacePopup*>(runningPage());
    ASSERT_NE(page, nullptr);
    page->keyForwardClicked();  // "close_btn": plays the outro
    EXPECT_TRUE(page->isPlaying());
}

// ---- Permissions popup

TEST_F(SettingsScreensGl, PermissionTextsFollowTheLanguageAndFallBackToEnglish) {
    EXPECT_EQ(VyrPermissionsPopup::getTranslationForText("confirm_permissions_txt", "ru"), "OKAY!");
    EXPECT_EQ(VyrPermissionsPopup::getTranslationForText("privacyPolicy_txt", "pt-br"), "Política de Privacidade");
    EXPECT_EQ(VyrPermissionsPopup::getTranslationForText("confirm_permissions_txt", "es"), "¡Vale!");
    EXPECT_EQ(VyrPermissionsPopup::getTranslationForText("nothing_txt", "en"), "");
}

TEST_F(SettingsScreensGl, WithWorkingStorageThePermissionsPopupPlaysThroughToTheBootPage) {
    engine::RefPtr<VyrPermissionsPopup> popup(VyrPermissionsPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(popup->getStringForText("confirm_permissions_txt"), VyrPermissionsPopup::getTranslationForText("confirm_permissions_txt"));
    runWith(popup.get());
    steps(60);
    EXPECT_TRUE(popup->getPermissionsAccepted());
    EXPECT_TRUE(popup->isDone());
    steps(2);
    EXPECT_EQ(runningPageName(), "intro");
}

}  // namespace
