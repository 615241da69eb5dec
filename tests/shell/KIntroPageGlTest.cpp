/*
 * Steps the boot page frame by frame over the built package and checks its frame counter, splash
 * opacity, labels and drawn pixels. The fixture turns the intro skip off, starts from a fresh
 * store and later puts the changed process-wide settings back. Tests call start(), then
 * advanceTo() to reach a counted frame, and look at the page or at the screen. A second fixture
 * runs the whole application through a lost GL context. The tests are built only when
 * SOLVANE_PACKAGE_DIR names the package.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/files/Files.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/pages/PageRegistry.h"
#include "foundation/DebugManager.h"
#include "shell/GameApplication.h"
#include "shell/KIntroPage.h"
#include "foundation/PerformanceConfig.h"
#include "shell/Preloader.h"
#include "shell/VyrVersionManager.h"
#include "state/KUserManager.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/foundation/FileTestSupport.h"

#ifdef SOLVANE_PACKAGE_DIR

namespace {

int g_introductionScenes = 0;
// Bound in the registry as the introduction's factory. Each call shows that the boot page asked
// for its next page, and an empty scene is enough to switch to.
engine::Scene* countingIntroduction() {
    ++g_introductionScenes;
    return engine::Scene::create();
}

// The boot page over the built package's pictures, with the splashes on (as a release build runs).
class KIntroPageGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // These switches are static and outlive the test, so their values are kept here for
        // TearDown to put back.
        savedSkip_ = DebugManager::DEBUG_SKIP_INTRO;
        savedTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DebugManager::DEBUG_SKIP_INTRO = 0;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        KUserManager::resetForTesting();
        FileUtil::setAsyncWriter(nullptr);
        GameFiles::install();
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
#ifdef SOLVANE_PACKAGE_ZIP
        // The installer (one pass per process) then copies the real package into this cache folder.
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
#endif
        // Pictures left by an earlier test are dropped, so that the page loads its own from the
        // package.
        engine::TextureCache::shared().removeAll();
        g_introductionScenes = 0;
    }
    void TearDown() override {
        // The test's own reference to the page goes first, before the managers are destroyed.
        page_.reset();
        DebugManager::DEBUG_SKIP_INTRO = savedSkip_;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = savedTools_;
        PerformanceConfig::MEMORY_CAPACITY_RATING = 1.0f;
        PageRegistry::unbindAll();
        Preloader::sharedManager()->reset();
        KUserManager::resetForTesting();
        VyrContentManager::destroyForTesting();
        LanguageManager::destroyForTesting();
        VyrEventTrackingManager::destroyForTesting();
        VyrAudioManager::destroyForTesting();
        // Textures are dropped before the base fixture tears down, because deleting a GL name
        // needs a live context.
        engine::TextureCache::shared().removeAll();
        engine::Files::setShared(nullptr);
        SceneFixture::TearDown();
    }

    // page_ holds the page as well as the scene does, so a test can still question it after the
    // scene has let it go. A second call replaces the page held before.
    KIntroPage* start() {
        page_ = KIntroPage::create();
        scene()->addChild(page_.get());
        return page_.get();
    }
    // Steps frames until the page has counted frame n (the page counts from 0).
    void advanceTo(int n) {
        // The guard ends the loop if the counter stops moving. The check after it also catches a
        // counter that jumps past n: it goes from 4 to 10 in one step, so advanceTo(7) would stop
        // at 10 and fail. Only frame numbers that the page really counts can be asked for.
        for (int guard = 0; guard < 2000 && page_->getFrameCounter() < n; ++guard) frames(1);
        ASSERT_EQ(page_->getFrameCounter(), n);
    }
    // -1 means there is no splash at all, which keeps that case apart from a splash with opacity
    // 0.
    int splashOpacity() const { return page_->getSplash() ? page_->getSplash()->opacity() : -1; }

    FreshFolders folders_;
    engine::RefPtr<KIntroPage> page_;
    int savedSkip_ = 0;
    bool savedTools_ = false;
};

// The studio splash goes up at 70 with opacity 0, is full by 130, holds for 120 frames until 250
// and is gone at 310. The page is done at 371, but the next page opens one frame later.
TEST_F(KIntroPageGl, WithoutTapsTheStudioSplashHoldsFrom130To250AndTheGameOpensAt372) {
    PageRegistry::bindClass("VyrIntroductionPage", &countingIntroduction);
    start();
    advanceTo(2);
    EXPECT_TRUE(KUserManager::READY);
    advanceTo(10);
    EXPECT_EQ(page_->getSplashName(), KIntroPage::PUBLISHER_SPLASH);
    EXPECT_EQ(splashOpacity(), 255);
    EXPECT_TRUE(page_->hasPreloaded());
    advanceTo(69);
    EXPECT_EQ(page_->getSplashName(), KIntroPage::PUBLISHER_SPLASH);
    advanceTo(70);
    EXPECT_EQ(page_->getSplashName(), KIntroPage::STUDIO_SPLASH);
    EXPECT_EQ(splashOpacity(), 0);
    advanceTo(130);
    EXPECT_EQ(splashOpacity(), 255);
    advanceTo(250);
    EXPECT_EQ(splashOpacity(), 255);
    advanceTo(310);
    EXPECT_EQ(splashOpacity(), 0);
    advanceTo(371);
    EXPECT_TRUE(page_->isDone());
    // Being done does not yet open the next page; that takes the one further frame below.
    EXPECT_EQ(g_introductionScenes, 0);
    frames(1);
    // A new player (no hero, no prestige) gets the introduction.
    EXPECT_EQ(g_introductionScenes, 1);
    EXPECT_TRUE(page_->isReplacementPending());
}

TEST_F(KIntroPageGl, ATapSkipsToTheNextSplashPhase) {
    // The frame a tap comes after, and the frame counted at the end of the next update.
    struct Case {
        int tapAfter;
        int counted;
    };
    // A tap moves the counter to just before the next phase, so the following frame starts it.
    // From 10 it goes to 69, and 70 puts up the studio splash. From 100 (fading in) and 200
    // (holding) it goes to 249, and the fade-out starts at 250. From 280 (fading out) it goes to
    // 370. At 320 no splash is left to skip, so the count only goes up by one. After frame 4 the
    // count reaches 10 with or without a tap.
    for (Case c : {Case{4, 10}, Case{10, 69}, Case{100, 249}, Case{200, 249}, Case{280, 370}, Case{320, 321}}) {
        scene()->removeAllChildren();
        start();
        advanceTo(c.tapAfter);
        // The tap is followed by one frame because its effect is read after the page's next
        // update.
        page_->onTouchesBegan(nullptr);
        frames(1);
        EXPECT_EQ(page_->getFrameCounter(), c.counted) << "tap after frame " << c.tapAfter;
    }
}

TEST_F(KIntroPageGl, ATapAtFrameFiveJumpsToTheStudioSplash) {
    start();
    advanceTo(4);
    frames(1);
    // The step after frame 4 counts 10 without any tap, so the tap that matters is the one made
    // here.
    ASSERT_EQ(page_->getFrameCounter(), 10);
    page_->onTouchesBegan(nullptr);
    frames(1);
    EXPECT_EQ(page_->getFrameCounter(), 69);
    frames(1);
    EXPECT_EQ(page_->getSplashName(), KIntroPage::STUDIO_SPLASH);
}

TEST_F(KIntroPageGl, DevelopmentToolsShowTheInstallersProgressWithWideSpaces) {
    DebugManager::DEBUG_SHOW_DEV_TOOLS = true;
    start();
    advanceTo(4);
    engine::BitmapFontLabel* progress = page_->getProgressLabel();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parent(), scene());
    EXPECT_EQ(progress->opacity(), 55);
    // "installed N files", each space widened to four.
    const std::string text = progress->string();
    // The word has 9 letters and the widened space 4 characters, which makes the 13 compared.
    EXPECT_EQ(text.compare(0, 13, "installed    "), 0) << text;
    // With each group of four spaces taken out, a space left over would mean that one was not
    // widened.
    EXPECT_EQ(StringUtil::replaceAll(text, "    ", "").find(' '), std::string::npos) << text;
    advanceTo(70);
    // Once the studio splash is up, the label shows a single space in place of the progress text.
    EXPECT_EQ(progress->string(), " ");
}

TEST_F(KIntroPageGl, ALowMemoryDeviceSkipsThePreloader) {
    PerformanceConfig::MEMORY_CAPACITY_RATING = 0.9f;
    start();
    advanceTo(260);
    // At frame 10 the first test already finds the preloading done; here 260 frames pass without
    // it. TearDown sets the rating back to 1.0.
    EXPECT_FALSE(page_->hasPreloaded());
}

// Colours are checked by ranges and by comparing channels, not by exact values. The second
// argument of at() counts from the top: the sky is read at 200 and the hills at 1200.
TEST_F(KIntroPageGl, TheSplashesAreDrawnOverTheWallpaper) {
    start();
    advanceTo(12);
    frames(1);
    // The publisher's light card in the middle of the window.
    gltest::Rgba card = at(600, 750);
    EXPECT_GT(card.r, 180);
    EXPECT_GT(card.g, 180);
    EXPECT_GT(card.b, 200);
    // Above it the dusk sky of the wallpaper, not a black frame.
    gltest::Rgba sky = at(100, 200);
    EXPECT_GT(sky.b, 35);
    EXPECT_GT(sky.b, sky.r);
    // The green hills at the bottom.
    gltest::Rgba hills = at(360, 1200);
    EXPECT_GT(hills.g, hills.r + 40);

    // Frame 190 lies inside the hold from 130 to 250, so the card is fully opaque and no wallpaper
    // shows through it.
    advanceTo(190);
    frames(1);
    // The studio's dark card with its green rim.
    card = at(600, 750);
    EXPECT_LT(card.r, 60);
    EXPECT_LT(card.g, 60);
    EXPECT_GT(card.b, card.r);
}

TEST_F(KIntroPageGl, WithoutItsNextPageTheBootPageKeepsTheWallpaper) {
    start();
    // No class is bound in the registry here, so the page finds nothing to open at 372 and must go
    // on drawing its wallpaper.
    advanceTo(372);
    frames(2);
    EXPECT_FALSE(page_->isReplacementPending());
    EXPECT_GT(at(360, 300).b, 35);
    EXPECT_GT(at(360, 1200).g, 100);
}

TEST_F(KIntroPageGl, AnOutOfDateBuildStaysOnTheUpdateScreenWithItsStoreButton) {
    PageRegistry::bindClass("VyrIntroductionPage", &countingIntroduction);
    const int version = VyrVersionManager::GAME_VERSION;
    // One below the minimum is the highest version that still counts as out of date.
    VyrVersionManager::GAME_VERSION = VyrVersionManager::sharedManager()->getMinimumVersion() - 1;
    start();
    advanceTo(371);
    frames(3);
    // Put back before the checks, since a failed ASSERT below leaves the test at once and would
    // keep the lowered version for later tests.
    VyrVersionManager::GAME_VERSION = version;
    EXPECT_TRUE(page_->isShowingOutOfDateScreen());
    EXPECT_EQ(page_->getSplashName(), KIntroPage::OLD_VERSION_SPLASH);
    EXPECT_EQ(g_introductionScenes, 0);
    EXPECT_FALSE(page_->isReplacementPending());
    engine::Node* store = AbstractScene::findChildByName(KIntroPage::STORE_BUTTON, scene());
    ASSERT_NE(store, nullptr);
    // The old-version card in the middle, its message below it, the store button lower still.
    gltest::Rgba card = at(360, 760);
    EXPECT_GT(card.b, card.r + 15);
    EXPECT_LT(card.g, 120);
    // The message, light text just below the card.
    int light = 0;
    // Counts the bright pixels along one row, 420 of them. Letters cover only part of a row, so a
    // little over ten is enough to show that text is there.
    for (int x = 150; x < 570; ++x) light += at(x, 898).r > 200 ? 1 : 0;
    EXPECT_GT(light, 10);
}

TEST(KIntroPageText, TheUpdateMessageFollowsThePreferredLanguage) {
    EXPECT_EQ(KIntroPage::outOfDateTextFor("ko"), "앱이 지나치게 이전 버전입니다. 계속 플레이하시려면 앱을 업그레이드 하세요.");
    EXPECT_EQ(KIntroPage::outOfDateTextFor("fr"),
              "Votre application n'est pas à jour. \nVeuillez la mettre à jour pour continuer.");
    // Languages without a text of their own, such as pt and nl, get the English one.
    for (const char* english : {"en", "pt", "nl", ""}) {
        EXPECT_EQ(KIntroPage::outOfDateTextFor(english), "Your app is out of date.\nPlease update to continue playing.");
    }
}

class GameApplicationGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        GameApplication::destroyForTesting();
        KUserManager::resetForTesting();
        engine::Files::setShared(nullptr);
        SceneFixture::TearDown();
    }
    FreshFolders folders_;
};

// Derives from engine::Object because the notification centre calls a member function on such an
// object.
class ForegroundCounter : public engine::Object {
public:
    void onForeground(engine::Object*) { ++count; }
    int count = 0;
};

// A second rendererInit must keep the application and the running scene, announce the return to
// the foreground once and make the textures again.
TEST_F(GameApplicationGl, ASecondRendererInitRebuildsTheGlObjectsWithoutRestarting) {
    GameFiles::install();
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    GameApplication::rendererInit(720, 1280);
    GameApplication* app = GameApplication::sharedApplication();
    ASSERT_NE(app, nullptr);
    engine::Director& director = engine::Director::shared();
    frames(1);
    engine::Scene* running = director.runningScene();
    ASSERT_NE(running, nullptr);
    engine::Texture* wallpaper = engine::TextureCache::shared().load(KIntroPage::WALLPAPER);
    ASSERT_NE(wallpaper, nullptr);

    engine::RefPtr<ForegroundCounter> counter(new ForegroundCounter);
    // The RefPtr has taken its own reference, so the one from new is given up and the RefPtr alone
    // keeps the counter alive.
    counter->release();
    engine::NotificationCenter::shared().addObserver(counter.get(), &ForegroundCounter::onForeground,
                                                     engine::Application::kComeToForeground);
    // The new context knows none of the old GL names, so textures made before this point have to
    // be uploaded again.
    ASSERT_TRUE(gltest::view()->recreateContext());
    GameApplication::rendererInit(720, 1280);
    // The centre is shared and outlives this test, so the observer is taken off before the counter
    // goes away.
    engine::NotificationCenter::shared().removeAllObservers(counter.get());

    EXPECT_EQ(GameApplication::sharedApplication(), app);
    EXPECT_EQ(counter->count, 1);
    frames(1);
    EXPECT_EQ(director.runningScene(), running);
    // The Texture object is the one loaded before the loss. Its name is a texture only if it was
    // made again in the new context.
    EXPECT_EQ(glIsTexture(wallpaper->name()), GL_TRUE);
}

}  // namespace

#endif
