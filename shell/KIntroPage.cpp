/*
 * Runs the boot as a frame counter: after the entering transition, each update adds one to frame_,
 * and certain numbers trigger steps. Managers come up on frame 2, frame 3 repeats until AppLoader
 * is ready, frame 4 prompts the sign-in, and frame 5 jumps to the timeline on which the publisher
 * and studio pictures fade. A touch moves frame_ along that timeline. Once done_ is set, updating
 * stops and the page opens the next scene or shows the out-of-date screen. The blocks of update
 * share frame_, splash_ and done_, so their order matters.
 */
#include "shell/KIntroPage.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/BigNumber.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "foundation/DebugManager.h"
#include "foundation/PerformanceConfig.h"
#include "platform/CloudSaveManager.h"
#include "platform/GameCenterManager.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrAdvertisementManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "platform/VyrNotificationsManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "shell/AppLoader.h"
#include "shell/Preloader.h"
#include "shell/VyrVersionManager.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrInventoryManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

// A one-shot request: onEnterTransitionDidFinish clears it when it starts the fade, so the next
// boot page does not fade in unless asked again.
bool KIntroPage::FADE_IN = false;

namespace {

// These numbers count update calls. init sets frame_ to -1, so the first call is frame 0 and the
// managers are made on the third.
constexpr int kManagersFrame = 2;
constexpr int kInstallFrame = 3;
constexpr int kSignInFrame = 4;
constexpr int kJumpFrame = 5;
constexpr int kFadeFrames = 60;
// The studio picture stands still from frame 130 to 250, then fades until 310. The end must stay
// kFadeFrames after the start, 250 + 60, or the fade is cut short or the picture lingers at zero.
constexpr int kStudioHoldStart = 130;
constexpr int kStudioFadeOutStart = 250;
constexpr int kStudioFadeOutEnd = 310;
constexpr int kPreloadFrame2 = 131;
constexpr int kSkipToStudioFrame = 69;
// One less than kStudioFadeOutStart, because update increments before it tests: the call after a
// skip lands on 250 and begins the fade-out from its first step.
constexpr int kSkipToFadeOutFrame = 249;
const char* const kProgressFont = "exo2_fnt.fnt";
const char* const kStoreButtonUp = "finger_glow.png";
const char* const kStoreButtonDown = "finger_glow_down.png";

const char* const kOutOfDateEnglish = "Your app is out of date.\nPlease update to continue playing.";

struct OutOfDateText {
    const char* language;
    const char* text;
};

// Looked up by exact code in outOfDateTextFor; English is not in the table because it is the
// fallback.
const OutOfDateText kOutOfDateTexts[] = {
    {"fr", "Votre application n'est pas à jour. \nVeuillez la mettre à jour pour continuer."},
    {"it", "La tua app non è aggiornata. \nAggiorna la app per continuare a giocare."},
    {"de", "Deine App ist veraltet. \nBitte aktualisiere sie, um fortzufahren."},
    {"es", "Tu app está desactualizada. \nActualízala para seguir jugando."},
    {"zhs", "你的应用程序已过期。请更新应用程序，继续游戏。"},
    {"zht", "你的行動應用已經過期。請升級你的應用以便繼續遊戲。"},
    {"ko", "앱이 지나치게 이전 버전입니다. 계속 플레이하시려면 앱을 업그레이드 하세요."},
    {"ja", "以前のバージョンです。ゲームを続行するには、アプリをアップデートしてください。"},
    {"pt-br", "O aplicativo está desatualizado.\nAtualize-o para continuar jogando."},
};

// The textures of the boot's pictures, dropped once the game has moved on.
const char* const kBootTextures[] = {KIntroPage::WALLPAPER, "lumora_splash.png", KIntroPage::STUDIO_SPLASH,
                                     "solvane_splash.png", KIntroPage::PUBLISHER_SPLASH};

// Keeps fade shares within 0 to 1, so that the cast to an 8-bit opacity cannot go out of range.
float clamp01(float value) { return std::max(0.0f, std::min(1.0f, value)); }

// A picture centred on the window, scaled uniformly so its width is the window's.
engine::Sprite* createSplashSprite(const char* name) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    // A missing picture becomes an empty sprite, so the callers can use the result without a null
    // check and the boot goes on without the picture.
    if (!sprite) {
        engine::log(engine::LogPriority::Warn, "KIntroPage: no picture %s", name);
        sprite = engine::Sprite::create();
    }
    const engine::Size window = engine::Director::shared().winSize();
    sprite->setPosition(window.width / 2, window.height / 2);
    const float width = sprite->contentSize().width;
    // An empty sprite has width 0; the test avoids dividing by it. A picture 1440 wide on a window
    // 720 wide gets scale 0.5.
    if (width > 0) sprite->setScale(window.width / width);
    return sprite;
}

}  // namespace

engine::Scene* KIntroPage::scene() { return sceneWithPage<KIntroPage>(); }

KIntroPage* KIntroPage::create() { return createInitialisedPage<KIntroPage>(); }

// Builds the pictures but does not show them: they belong under the scene, and the page has its
// parent only by onEnter.
bool KIntroPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::INTRO);
    frame_ = -1;
    done_ = false;
    skipRequested_ = false;
    preloaded_ = false;
    outOfDate_ = false;

    engine::ColorLayer* black = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255),
                                                           static_cast<float>(getTargetWidth()),
                                                           static_cast<float>(getTargetHeight()));
    if (black) {
        black->setAnchorPoint(engine::Point(0, 0));
        black->setPosition(0, 0);
        addChild(black);
    }

    const engine::Size window = engine::Director::shared().winSize();
    wallpaper_ = engine::Sprite::create(WALLPAPER);
    if (!wallpaper_) {
        engine::log(engine::LogPriority::Warn, "KIntroPage: no picture %s", WALLPAPER);
        wallpaper_ = engine::Sprite::create();
    }
    wallpaper_->setPosition(window.width / 2, window.height / 2);
    // The wallpaper is fitted to the window's height, unlike the splashes, which are fitted to its
    // width. A picture 2560 high in a window 1280 high gets scale 0.5; its sides may overhang or
    // fall short.
    if (wallpaper_->contentSize().height > 0) wallpaper_->setScale(window.height / wallpaper_->contentSize().height);
    splash_ = createSplashSprite(PUBLISHER_SPLASH);
    splashName_ = PUBLISHER_SPLASH;
    setTouchEnabled(true);
    return true;
}

void KIntroPage::onEnter() {
    AbstractScene::onEnter();
    engine::Node* scene = parent();
    if (!scene) return;
    if (DebugManager::DEBUG_SKIP_INTRO >= 1) {
        // A development build that skips the intro shows nothing but black while it boots.
        for (const auto& child : scene->children()) child->setVisible(false);
        for (const auto& child : children()) child->setVisible(false);
        // The loop over the scene's children has hidden this page too, so it is shown again; its
        // own children stay hidden.
        setVisible(true);
        if (engine::ColorLayer* black = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255))) scene->addChild(black);
        return;
    }
    // The parent check keeps a second onEnter from adding a picture that is already in the scene.
    if (wallpaper_ && !wallpaper_->parent()) scene->addChild(wallpaper_.get());
    if (splash_ && !splash_->parent()) scene->addChild(splash_.get());
}

void KIntroPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    if (FADE_IN) {
        FADE_IN = false;
        addFadeInFromBlack();
    }
    VyrJniHelper::doFreeSpaceCheckJNI();
    // Only development builds with asserts make this check; a missing version record fails it just
    // as missing IPv6 support does.
    if (DebugManager::DEBUG_ENABLED && DebugManager::DEBUG_ASSERT) {
        const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
        DebugManager::check(curl && (curl->features & CURL_VERSION_IPV6) != 0, "KIntroPage: the HTTP library has no IPv6");
    }
    // Unscheduling first keeps a repeated entry from registering the update twice, which would
    // make the frame counter run at double speed.
    unscheduleUpdate();
    scheduleUpdate();
}

// Brings up the managers in one blocking call, in dependency order. The player's state comes near
// the start, since the mute setting and the Google identifier are read from it further down, and
// since GamePlatformHost gives neutral answers until it exists.
void KIntroPage::createManagers() {
    LanguageManager::sharedManager();
    VyrUserManager* player = VyrUserManager::sharedManager();
    player->firstRun();
    // Raised only after firstRun, because GamePlatformHost::isStoreReady passes this flag on to
    // the platform services.
    KUserManager::READY = true;
    player->setNeedsFlush();
    player->flushIfNecessary();
    player->onEnterForeground();
    GameConfig::restore();
    IAPManagerWrapper::sharedManager();
    GameCenterManager::getInstance();
    VyrObjectivesManager::sharedManager();
    VyrBalancingManager::sharedManager();
    VyrInventoryManager::sharedManager();
    BigNumber::runTests();
    VyrAdvertisementManager::sharedManager()->initializeSDK();
    VyrContentManager::sharedManager();
    // Without the permission the flag is left as it is, not set to false.
    if (PlatformUtils::sharedUtils()->hasPermissionForLocalNotifications()) VyrNotificationsManager::READY = true;
    const bool mute = player->getMute();
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) {
        audio->setBackgroundMusicMute(mute);
        audio->setEffectsMute(mute);
    }
    if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) tracking->firstRun();
    // Set before onReady, so anything that call triggers at once already sees the game as ready to
    // play.
    VyrUserManager::IS_READY_TO_PLAY = true;
    VyrJniHelper::onReady();
    CloudSaveManager::sharedManager()->isUsingCloudSave();
    VyrCloudSaveManager::sharedManager()->attemptToResolveKeyInfo(false);
    const std::string google = player->getGoogleUUID();
    // Only an identifier of 32 characters or more is taken as the cloud ID; a shorter or empty one
    // leaves it alone.
    if (google.size() >= 32) VyrCloudSaveManager::sharedManager()->setCloudID(google);
}

// Each call works on the local n, a copy of the new frame_. Both must be changed together when a
// step jumps, or the blocks below would act on a different frame than the next call continues
// from.
void KIntroPage::update(float) {
    int n = ++frame_;
    if (n == kManagersFrame) createManagers();
    if (n == kInstallFrame) {
        if (!progressLabel_ && DebugManager::DEBUG_SHOW_DEV_TOOLS) createProgressLabel();
        AppLoader* loader = AppLoader::sharedManager();
        if (!loader->isReady()) {
            // Frame 3 comes again until the installer is done.
            --frame_;
            loader->update();
            updateProgressLabel();
            return;
        }
        updateProgressLabel();
        // Reached once, on the pass of frame 3 that finds the installer ready.
        engine::TextureCache::shared().removeUnused();
    }
    if (n == kSignInFrame) {
        GameCenterManager& games = GameCenterManager::getInstance();
        if (!games.isAuthenticated()) games.triggerGoodTimeToAuthenticate();
    }
    // Changes n as well as frame_, so the fade block right below already runs for the first splash
    // frame in this same call.
    if (n == kJumpFrame) n = frame_ = FIRST_SPLASH_FRAME;

    if (n >= FIRST_SPLASH_FRAME && n <= STUDIO_SPLASH_FRAME) {
        // The publisher picture fades from 1 to 0. Thirty frames in, the share is 0.5: the
        // picture's opacity is 127 and the progress label's, held at 21 percent of it, is 26.
        const float share = clamp01(1.0f - static_cast<float>(n - FIRST_SPLASH_FRAME) / kFadeFrames);
        setSplashOpacity(share);
        if (progressLabel_) progressLabel_->setOpacity(static_cast<std::uint8_t>(255.0f * share * 0.21f));
    }
    // Must stay between the two fades: the block above still addresses the old picture, and the
    // one below gives the new picture opacity 0 in the same call, so it never flashes at full
    // strength.
    if (n == STUDIO_SPLASH_FRAME) {
        showSplash(STUDIO_SPLASH);
        if (progressLabel_) progressLabel_->setString(" ");
    }
    if (n >= STUDIO_SPLASH_FRAME && n <= kStudioHoldStart) {
        setSplashOpacity(clamp01(static_cast<float>(n - STUDIO_SPLASH_FRAME) / kFadeFrames));
    }
    if (n >= kStudioFadeOutStart && n <= kStudioFadeOutEnd) {
        // At frame 280 the share is 1 - 30 / 60 = 0.5; at 310 it is 0.
        setSplashOpacity(clamp01(1.0f - static_cast<float>(n - kStudioFadeOutStart) / kFadeFrames));
    }
    // A value of 1 leaves on frame 4, after the sign-in step; a larger value leaves on frame 3 and
    // never reaches it. As done_ is set before it is tested below, the page leaves in this same
    // call.
    if (DebugManager::DEBUG_SKIP_INTRO >= 1 && n >= (DebugManager::DEBUG_SKIP_INTRO == 1 ? kSignInFrame : kInstallFrame)) {
        done_ = true;
    }
    // Several frames qualify, but preloaded_ lets only the first that passes do the work. The
    // later ones count when the memory rating reaches 1 only after frame 3.
    if (!preloaded_ && PerformanceConfig::MEMORY_CAPACITY_RATING >= 1.0f && DebugManager::DEBUG_SKIP_INTRO <= 0 &&
        (n == kInstallFrame || n == kPreloadFrame2 || n == kStudioFadeOutStart || done_)) {
        runPreloader();
    }
    if (done_) {
        // Stopped before leaving, so doPlay or the out-of-date screen runs once, even when the
        // next scene cannot be built.
        unscheduleUpdate();
        if (VyrVersionManager::sharedManager()->isUpdateRequired()) {
            showOutOfDateScreen();
        } else {
            doPlay();
        }
    } else if (n > LAST_FRAME) {
        // Set after the test above, so the page leaves on the next call, not on this one.
        done_ = true;
    }
    // Touches only raise a flag, and the jump is made here at the end, so that all the blocks
    // above see one frame number per call.
    if (skipRequested_) {
        if (n >= kJumpFrame) applySkip(n);
        skipRequested_ = false;
    }
}

// Moves to the end of the current phase, not out of the intro, so several touches may be needed. A
// touch at frame 100, in the studio picture's fade-in, goes to 249 at full opacity; the next call
// starts the fade-out. A touch at 270 goes to LAST_FRAME with the picture hidden.
void KIntroPage::applySkip(int& n) {
    if (n <= STUDIO_SPLASH_FRAME) {
        n = kSkipToStudioFrame;
    } else if (n <= kStudioHoldStart) {
        n = kSkipToFadeOutFrame;
        setSplashOpacity(1.0f);
    } else if (n <= kStudioFadeOutStart) {
        n = kSkipToFadeOutFrame;
    } else if (n <= kStudioFadeOutEnd) {
        n = LAST_FRAME;
        setSplashOpacity(0.0f);
    }
    frame_ = n;
}

void KIntroPage::setSplashOpacity(float share) {
    if (splash_) splash_->setOpacity(static_cast<std::uint8_t>(255.0f * share));
}

void KIntroPage::showSplash(const char* name) {
    engine::Node* scene = parent();
    if (splash_) splash_->removeFromParent();
    splash_ = createSplashSprite(name);
    splashName_ = name;
    // While the intro is skipped the new picture stays without a parent; showOutOfDateScreen
    // therefore checks for one and adds it itself.
    if (scene && DebugManager::DEBUG_SKIP_INTRO < 1) scene->addChild(splash_.get());
}

// Loads everything within one update call. The step limit ends the loop even if the preloader
// never reports that it is finished, and end() follows begin() in either case.
void KIntroPage::runPreloader() {
    preloaded_ = true;
    Preloader* preloader = Preloader::sharedManager();
    preloader->begin();
    for (int step = 0; step < MAX_PRELOAD_STEPS && !preloader->isFinished(); ++step) preloader->loadNext();
    preloader->end();
}

void KIntroPage::createProgressLabel() {
    engine::Node* scene = parent();
    const float w = engine::Director::shared().winSize().width;
    engine::BitmapFontLabel* label =
        engine::BitmapFontLabel::create("-", kProgressFont, 1000, engine::BitmapFontLabel::Align::Center);
    if (!label) return;
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // Sizes follow the window's width in thousandths: at 720 wide the label sits 21.6 above the
    // bottom and is scaled by 0.72 times the content scale.
    label->setPosition(w / 2, w * 0.001f * 30);
    label->setScale(w * 0.001f * DirectorUtil::contentScale());
    label->setOpacity(55);
    label->setName(DebugManager::LABEL_NAME);
    if (scene) scene->addChild(label);
    progressLabel_ = label;
}

void KIntroPage::updateProgressLabel() {
    if (!progressLabel_) return;
    std::string text = VyrContentManager::stringToSafeString(AppLoader::sharedManager()->getCurrentFileName(), false, "");
    // Both spaces and existing # signs end up as four spaces: "a b" becomes "a#b" and then "a
    // b".
    text = StringUtil::replaceAll(StringUtil::replaceAll(text, " ", "#"), "#", "    ");
    progressLabel_->setString(text);
}

void KIntroPage::doPlay() {
    // One gladion or one prestige marks a player who has played before and goes straight to the
    // ENGINE page; others get the introduction. A skip value above 1 forces the first case, while
    // 1 leaves the choice to the saved state.
    const bool returning = VyrCharacterManager::sharedManager()->getGladionCount() > 0 ||
                           VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT) > 0 ||
                           DebugManager::DEBUG_SKIP_INTRO > 1;
    const PageId& next = returning ? PageIdNS::ENGINE : PageIdNS::INTRODUCTION_PAGE;
    engine::Scene* scene = createAbstractSceneByName(next);
    if (scene) {
        replaceScene(scene);
    } else {
        engine::log(engine::LogPriority::Warn, "KIntroPage: the page \"%s\" cannot be built yet; the boot page stays",
                    next.c_str());
    }
    for (const char* name : kBootTextures) engine::TextureCache::shared().remove(std::string(name));
}

// The code must match exactly: "pt-br" gives the Portuguese text, but "pt" gives the English one.
std::string KIntroPage::outOfDateTextFor(const std::string& languageCode) {
    for (const OutOfDateText& entry : kOutOfDateTexts) {
        if (languageCode == entry.language) return entry.text;
    }
    return kOutOfDateEnglish;
}

// The label wraps at 480 units and is first added to the page; showOutOfDateScreen then moves it
// into its holder. Null means the label could not be made.
engine::TTFLabel* KIntroPage::addOutOfDateText() {
    std::string text = kOutOfDateEnglish;
    if (LanguageManager::ENABLED && !LanguageManager::FORCE_BUNDLE_ONLY) {
        if (LanguageManager* languages = LanguageManager::sharedManager()) {
            text = outOfDateTextFor(languages->getPreferredLanguage());
        }
    }
    engine::TTFLabel* label = engine::TTFLabel::create(text, GameConfig::getOverrideFontName(), 20,
                                                       engine::Size(480, 0), engine::TextAlignH::Center);
    if (label) addChild(label);
    return label;
}

void KIntroPage::showOutOfDateScreen() {
    outOfDate_ = true;
    engine::Node* scene = parent();
    if (!scene) return;
    const float scaleFactor = DirectorUtil::contentScale();
    const engine::Size window = engine::Director::shared().winSize();
    showSplash(OLD_VERSION_SPLASH);
    if (!splash_->parent()) scene->addChild(splash_.get());

    engine::Node* holder = engine::Node::create();
    holder->setPosition(splash_->position());
    // The holder's factor and the picture's own, set below, multiply back to the old scale. With a
    // picture scale of 0.5 and a content scale of 1, the holder gets 1.0 and the picture 0.5.
    holder->setScale(splash_->scale() * 2 / scaleFactor);
    scene->addChild(holder);
    KDisplayObjectUtil::moveNode(splash_.get(), holder);
    splash_->setPosition(0, 0);
    splash_->setScale(scaleFactor * 0.5f);
    splash_->setOpacity(255);

    if (engine::TTFLabel* message = addOutOfDateText()) {
        float messageScale = 1.5f / scaleFactor;
        // The layout assumes a high-resolution screen; at a content scale of 1 the message would
        // run off the sides, so it is narrowed to the window.
        const float netWidth = message->contentSize().width * messageScale * holder->scale();
        // For a message 480 wide, a holder scale of 1 and a content scale of 1, the net width is
        // 720. In a window 720 wide the limit is 648, so the scale drops from 1.5 to 1.35.
        if (netWidth > 0.9f * window.width) messageScale *= 0.9f * window.width / netWidth;
        message->setScale(messageScale);
        message->setAnchorPoint(engine::Point(0.5f, 1.0f));
        message->setPosition(0, -105);
        KDisplayObjectUtil::moveNode(message, holder);
    }

    scene->setVisible(true);
    engine::Menu* menu = engine::Menu::create();
    // Menus place their items about the window's centre.
    if (menu) menu->setPosition(window.width / 2, window.height / 2);
    // The callback holds this page by a plain pointer while the menu hangs on the scene, so the
    // menu must not outlive the page.
    engine::ImageButton* button = engine::ImageButton::create(
        kStoreButtonUp, kStoreButtonDown, {}, [this](engine::MenuItem* sender) { _onMenuItemPressed(sender); });
    if (menu && button) {
        // onMenuItemPressed recognises the button by this name.
        button->setUserObject(engine::String::create(STORE_BUTTON));
        const engine::Size size = button->contentSize();
        if (size.width > 0 && size.height > 0) {
            // Stretches the two axes separately to 80 percent of the window's width and 10 percent
            // of its height: 576 x 128 in a window of 720 x 1280.
            button->setScaleX(0.8f * window.width / size.width);
            button->setScaleY(0.1f * window.height / size.height);
        }
        button->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // Relative to the menu at the window's centre: in a window 1280 high this is 448 below it,
        // at height 192.
        button->setPosition(0, -0.35f * window.height);
        menu->addChild(button);
        scene->addChild(menu);
    }
}

// A sender that is null or carries no string name falls through to the base class, as do buttons
// with other names.
void KIntroPage::onMenuItemPressed(engine::Node* sender) {
    auto* name = sender ? dynamic_cast<engine::String*>(sender->userObject()) : nullptr;
    if (name && name->str() == STORE_BUTTON) {
        PlatformUtils::sharedUtils()->triggerLinkToRateMyApp();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void KIntroPage::onTouchesBegan(engine::TouchSet*) {
    // Touches during the managers, installation and sign-in steps are ignored, so a skip cannot
    // jump over them.
    if (frame_ > kSignInFrame) skipRequested_ = true;
}

// The back key ends the application from the boot page instead of going to another page.
void KIntroPage::keyBackClicked() { engine::Director::shared().end(); }
