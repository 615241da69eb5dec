#include "screens/progression/VyrReloadScenePage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "state/KUserManager.h"

PageId VyrReloadScenePage::LAST_KNOWN_PAGE = PageIdNS::START;
const std::vector<PageId> VyrReloadScenePage::LAST_PAGE_BLACKLIST = {PageIdNS::UNKNOWN, PageIdNS::RATE_POPUP,
                                                                     PageIdNS::LOW_STORAGE_SPACE_POPUP};

namespace {

constexpr int kFreeTexturesFrame = 2;
constexpr int kLoadingScreenFrame = 4;
constexpr float kSpinDegrees = 10.0f;
constexpr float kSplatSeconds = 0.06666667f;
const char* const kSplats[] = {"splat1", "splat2", "splat3"};

// The spinner's flicker, shared by every reload page.
float g_splatTimer = 0.0f;
int g_lastSplat = 0;

}  // namespace

void VyrReloadScenePage::setLastKnownLocation(const PageId& id) {
    const bool blacklisted = std::find(LAST_PAGE_BLACKLIST.begin(), LAST_PAGE_BLACKLIST.end(), id) != LAST_PAGE_BLACKLIST.end();
    // Reopening this page, or a page that cannot be built, would never end.
    if (!blacklisted && id != PageIdNS::RELOAD_SCENE && getHasAbstractSceneByName(id)) {
        LAST_KNOWN_PAGE = id;
        return;
    }
    if (LAST_KNOWN_PAGE.empty()) LAST_KNOWN_PAGE = PageIdNS::ENGINE;
}

engine::Scene* VyrReloadScenePage::createLastKnownScene() {
    if (engine::Scene* scene = createAbstractSceneByName(LAST_KNOWN_PAGE)) return scene;
    // The managers exist once the boot page has marked the store ready.
    if (KUserManager::READY) {
        if (engine::Scene* battle = createAbstractSceneByName(PageIdNS::ENGINE)) return battle;
    }
    return createAbstractSceneByName(PageIdNS::INTRO);
}

void VyrReloadScenePage::resetForTesting() {
    LAST_KNOWN_PAGE = PageIdNS::START;
    g_splatTimer = 0.0f;
    g_lastSplat = 0;
}

engine::Scene* VyrReloadScenePage::scene() { return sceneWithPage<VyrReloadScenePage>(); }

VyrReloadScenePage* VyrReloadScenePage::create() { return createInitialisedPage<VyrReloadScenePage>(); }

bool VyrReloadScenePage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::RELOAD_SCENE);
    reloadFrames_ = 0;
    return true;
}

void VyrReloadScenePage::update(float dt) {
    AbstractScene::update(dt);
    ++reloadFrames_;
    if (reloadFrames_ == kFreeTexturesFrame) engine::TextureCache::shared().removeAll();
    if (reloadFrames_ == kLoadingScreenFrame) buildLoadingClip();
    if (reloadFrames_ > kLoadingScreenFrame) flickerSplats();
    if (reloadFrames_ != RELOAD_FRAME) return;
    engine::Scene* next = createLastKnownScene();
    if (next) {
        replaceScene(next);
    } else {
        engine::log(engine::LogPriority::Warn, "VyrReloadScenePage: no page to reopen for \"%s\"", LAST_KNOWN_PAGE.c_str());
    }
    unscheduleUpdate();
    RENDER_ISSUE_FLAG = false;
}

void VyrReloadScenePage::buildLoadingClip() {
    QuillanMenuScene* clip = QuillanMenuScene::create();
    if (!clip) return;
    clip->setPosition(0, 0);
    clip->setAnchorPoint(engine::Point(0, 0));
    clip->setScale(1.0f);
    addChild(clip);
    clip->useZippedMenu(LOADING_LAYOUT);
    clip->hideChildByName("unableToConnect");
    clip->hideChildByName("back_btn");
    const std::string layoutText = clip->getStringForText("title_txt");
    if (LanguageManager* languages = LanguageManager::sharedManager()) {
        clip->setStringForText(languages->getText("menus.loading.loading_txt", layoutText), "title_txt");
    }
    clip->gotoAndStop(1);
    loadingClip_ = clip;
}

void VyrReloadScenePage::flickerSplats() {
    QuillanMenuScene* clip = loadingClip_.get();
    if (!clip) return;
    if (engine::Node* spin = clip->getChildByName("spin")) spin->setRotation(spin->rotation() + kSpinDegrees);
    g_splatTimer -= 1.0f / 60.0f;
    if (g_splatTimer > 0.0f) return;
    g_splatTimer = (1.0f + 0.1f * MathUtil::random()) * kSplatSeconds;
    for (const char* name : kSplats) clip->hideChildByName(name);
    int chosen = g_lastSplat;
    // Never the same picture twice in a row.
    for (int draw = 0; draw < 64 && chosen == g_lastSplat; ++draw) {
        chosen = static_cast<int>(std::floor(MathUtil::random() * 3.0f * 0.999f));
    }
    if (chosen == g_lastSplat) chosen = (g_lastSplat + 1) % 3;
    g_lastSplat = chosen;
    clip->showChildByName(kSplats[chosen]);
}

void VyrReloadScenePage::onMenuItemPressed(engine::Node* sender) {
    auto* name = sender ? dynamic_cast<engine::String*>(sender->userObject()) : nullptr;
    if (name && name->str() == "ABC") {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender); item && leaving) item->select();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}
