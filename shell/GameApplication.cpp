#include "shell/GameApplication.h"

#include <malloc.h>

#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JniHelper.h"
#include "engine/render/GLView.h"
#include "engine/render/TextureCache.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/HttpClient.h"
#include "foundation/NumberUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/InAppMessageManager.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "platform/VyrNotificationsManager.h"
#include "scenes/pages/AbstractScene.h"
#include "foundation/DebugManager.h"
#include "shell/DebugStats.h"
#include "shell/DevelopmentProbe.h"
#include "shell/KIntroPage.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"

namespace {

constexpr const char* kRendererClass = "com/solvane/engine/EngineRenderer";
// The storage permission of the Java layer's permission ids.
constexpr int kNecessaryPermissions = 1;
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;

int& resumeCount() {
    static int count = 0;
    return count;
}

bool musicEnabled() { return GameConfig::SOUND_ENABLED && GameConfig::BACKGROUND_MUSIC_ENABLED; }

void saveUserState() {
    if (KUserManager* users = KUserManager::sharedManager()) users->flushIfNecessary();
}

// The Java side's renderer class is looked up first, as its native's owner; a missing class is
// only worth a line in the log, since the frames come from whoever called.
void lookUpRendererClass() {
    JNIEnv* env = engine::JniHelper::env();
    if (!env) return;
    jclass found = engine::JniHelper::findClass(env, kRendererClass);
    if (!found) {
        engine::log(engine::LogPriority::Warn, "renderer init: no Java class %s", kRendererClass);
        return;
    }
    env->DeleteLocalRef(found);
}

engine::GLView* makeView(int width, int height) {
    GameApplication::holdNativeMemory();
    engine::GLView::Options options;
    options.width = width;
    options.height = height;
    options.title = "Solvane";
    // Screenshots read the finished frame after the swap, which only a framebuffer object keeps.
    options.forceFramebuffer = true;
    // A portrait game: a wider window shows it whole at full height, between bands of its night sky.
    options.widestAspect = static_cast<float>(kDefaultWidth) / static_cast<float>(kDefaultHeight);
    options.sideTop = engine::Color4F(engine::Color3B(0x3a, 0x2f, 0x6b));
    options.sideBottom = engine::Color4F(engine::Color3B(0x1f, 0x1a, 0x2e));
    return engine::GLView::create(options);
}

// A whole decimal integer; false (value untouched) for an empty or partly read text.
bool readWhole(const std::string& text, std::int64_t& value) {
    if (text.empty()) return false;
    const char* end = text.c_str() + text.size();
    const std::from_chars_result read = std::from_chars(text.c_str(), end, value);
    return read.ec == std::errc() && read.ptr == end;
}

}  // namespace

std::unique_ptr<GameApplication>& GameApplication::instanceSlot() {
    static std::unique_ptr<GameApplication> instance;
    return instance;
}

GameApplication* GameApplication::sharedApplication() { return instanceSlot().get(); }

void GameApplication::destroyForTesting() { instanceSlot().reset(); }

int GameApplication::getResumeCount() { return resumeCount(); }

void GameApplication::resetForTesting() { resumeCount() = 0; }

void GameApplication::holdNativeMemory() {
    static bool held = false;
    if (held) return;
    held = true;
    // Mesa's software rasteriser, given threads, keeps a queue of whole frames' scenes while the
    // game thread runs ahead: over a gigabyte on a 15-core desktop. On the game thread it holds one
    // frame and costs less process CPU. Read once, when the driver starts; GPU drivers ignore it.
    setenv("LP_NUM_THREADS", "0", 0);
    // A fixed threshold: glibc's own rises after the first large free, after which every picture
    // lands in the heap and its pages stay there when the picture goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // What the purged textures and pages left free between live blocks goes back to the system.
    engine::Director::shared().addCachePurger([] { malloc_trim(0); });
}

void GameApplication::rendererInit(int width, int height) {
    if (width < 1 || height < 1) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    lookUpRendererClass();
    engine::Director& director = engine::Director::shared();
    if (director.hasGLView() && sharedApplication()) {
        // The context was lost and made anew: only its objects come back.
        engine::GLView::reloadResources();
        engine::NotificationCenter::shared().post(engine::Application::kComeToForeground);
        director.restoreGLDefaults();
        return;
    }
    if (!director.hasGLView()) {
        engine::GLView* view = engine::GLView::current();
        if (!view) view = makeView(width, height);
        if (!view) {
            engine::log(engine::LogPriority::Error, "renderer init: no OpenGL ES 2 view of %dx%d could be opened",
                        width, height);
            return;
        }
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director.setGLView(view);
    }
    if (sharedApplication()) return;
    applyDevelopmentOptions();
    instanceSlot() = std::make_unique<GameApplication>();
    instanceSlot()->run();
}

void GameApplication::applyDevelopmentOptions() {
    if (!DebugManager::DEBUG_ENABLED) return;
    if (engine::JavaRenderer::option("flavour") == "player") {
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        DebugManager::DEBUG_LANGUAGE_IDS = false;
        DebugManager::DEBUG_MORE_CRATES = false;
        DebugManager::DEBUG_SKIP_INTRO = 0;
    }
    std::int64_t seed = 0;
    if (readWhole(engine::JavaRenderer::option("seed"), seed) && seed >= 0 && seed <= 0xFFFFFFFFLL) {
        NumberUtil::setReplaySeed(static_cast<std::uint32_t>(seed));
        engine::log(engine::LogPriority::Info, "random sources seeded with %lld (development)", static_cast<long long>(seed));
    }
    std::int64_t startMillis = 0;
    if (readWhole(engine::JavaRenderer::option("fixed_clock"), startMillis) && startMillis >= 0) {
        engine::Director::shared().setFixedDelta(1.0f / 60.0f);
        DevelopmentProbe::setFixedClock(startMillis);
        engine::TextureCache::shared().setDecodeOnCaller(true);
        HttpClient::OFFLINE = true;
        engine::log(engine::LogPriority::Info, "fixed clock from %lld ms, offline (development)",
                    static_cast<long long>(startMillis));
    }
    std::int64_t drawEvery = 0;
    if (readWhole(engine::JavaRenderer::option("draw_every"), drawEvery) && drawEvery > 1 && drawEvery <= 3600) {
        // A fixed clock steps the same game whether a frame is drawn or not; pictures are drawn when asked for.
        engine::Director::shared().setDrawEvery(static_cast<std::uint32_t>(drawEvery));
        engine::log(engine::LogPriority::Info, "one frame in %lld drawn, and every screenshot (development)",
                    static_cast<long long>(drawEvery));
    }
    const std::string skipIntro = engine::JavaRenderer::option("skip_intro");
    if (!skipIntro.empty()) DebugManager::DEBUG_SKIP_INTRO = std::atoi(skipIntro.c_str());
    const std::string clockOffset = engine::JavaRenderer::option("clock_offset");
    if (!clockOffset.empty()) {
        DevelopmentProbe::setClockOffset(std::strtoll(clockOffset.c_str(), nullptr, 10));
        engine::log(engine::LogPriority::Info, "the clock runs %s s ahead (development)", clockOffset.c_str());
    }
}

bool GameApplication::onLaunchFinished() {
    engine::Director& director = engine::Director::shared();
    if (!director.hasGLView()) {
        if (engine::GLView* view = engine::GLView::current()) director.setGLView(view);
    }
    director.setHighResolution(true);
    director.showStats(false);
    director.setAnimationInterval(static_cast<double>(1.0f / 60.0f));
    engine::Files::shared().setMissingFilePopup(false);

    const engine::Size window = director.winSize();
    classifyDevice(platformKind(), window.width, window.height);
    seedRandom(NumberUtil::clockSeed());
    DebugStats::sharedStats();
    if (DebugManager::DEBUG_CONNECTION_WITH_CHARLES) HttpClient::DEBUG_CONNECTION_WITH_CHARLES = true;

    director.runScene(createFirstScene());

    if (PlatformUtils* utils = PlatformUtils::sharedUtils()) utils->getFreeMB();
    clearNotifications();
    return true;
}

void GameApplication::classifyDevice(int kind, float width, float height) {
    const float ratio = width > 0.0f ? height / width : 0.0f;
    switch (kind) {
        case kIPad:
            GameConfig::DEVICE_SIZE = 9.7f;
            break;
        case kMac:
            GameConfig::DEVICE_SIZE = 0.0f;
            if (ratio > 2.0f) GameConfig::MARGINS = engine::Rect(44, 0, 34, 0);
            break;
        case kAndroid:
            if (width > 1000.0f) GameConfig::DEVICE_SIZE = 6.0f;
            if (ratio > 1.96f) GameConfig::MARGINS = engine::Rect(32, 0, 40, 0);
            break;
        default:
            break;
    }
}

int GameApplication::seedRandom(std::int64_t seconds) {
    std::srand(static_cast<unsigned>(seconds % 4096));
    int draws = static_cast<int>(seconds % 64);
    if (draws < 1) draws = 1;
    for (int i = 0; i < draws; ++i) (void)std::rand();
    return draws;
}

engine::Scene* GameApplication::createFirstScene() {
    if (FileUtil::canAccessDisk() || VyrJniHelper::hasUserGrantedPermissionJNI(kNecessaryPermissions)) {
        return KIntroPage::scene();
    }
    if (engine::Scene* popup = AbstractScene::createAbstractSceneByName(PageIdNS::PERMISSIONS_POPUP)) return popup;
    return KIntroPage::scene();
}

void GameApplication::onEnteredBackground() {
    // A waiting in-app reward is credited and saved first: a process killed in the background
    // keeps what the player had.
    InAppMessageManager::sharedManager()->onEnteredBackground();
    saveUserState();
    if (VyrUserManager::IS_READY_TO_PLAY) VyrCloudSaveManager::sharedManager()->onAppPause();
    engine::TextureCache::shared().removeUnused();
    engine::Director::shared().stopAnimation();
    if (musicEnabled()) {
        if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->pauseBackgroundMusic();
    }
    if (VyrUserManager::IS_READY_TO_PLAY) VyrUserManager::sharedManager()->onEnterBackground();
    if (PlatformUtils* utils = PlatformUtils::sharedUtils()) utils->registerForLocalNotifications();
    setNotifications();
}

void GameApplication::onWillEnterForeground() {
    const int resume = ++resumeCount();
    engine::TextureCache::shared().removeUnused();
    engine::Director::shared().startAnimation();
    VyrContentManager* content = VyrContentManager::sharedManager();
    if (resume >= 2 && content) content->testConnectionImmediately();
    if (musicEnabled()) {
        if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->resumeBackgroundMusic();
    }
    if (resume >= 2 && VyrUserManager::IS_READY_TO_PLAY) VyrUserManager::sharedManager()->onEnterForeground();
    IAPManagerWrapper::sharedManager()->onResume();
    if (VyrNotificationsManager* notifications = VyrNotificationsManager::sharedManager()) {
        const std::string tapped = notifications->getLastNotificationData();
        if (!tapped.empty()) notifications->handleLocalNotification(std::string(tapped));
    }
    if (resume >= 2) {
        setNotifications();
        if (content) content->onResume();
    }
}

void GameApplication::onFocusLost() {
    if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) {
        tracking->trackBrazeEventWithParameters("game_close", {});
    }
}

void GameApplication::onFocusRegained() {}

void GameApplication::setNotifications() {
    if (VyrNotificationsManager* notifications = VyrNotificationsManager::sharedManager()) {
        notifications->scheduleReminders();
    }
}

void GameApplication::clearNotifications() {
    if (VyrNotificationsManager* notifications = VyrNotificationsManager::sharedManager()) {
        notifications->clearNotifications();
    }
}
