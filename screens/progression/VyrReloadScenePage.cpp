/*
 * Remembers the page the game last went to and, once shown, reopens it after a fixed number of
 * frames. setLastKnownLocation filters the ids that reach LAST_KNOWN_PAGE. update is a script
 * driven by the frame counter: clear textures, build the loading clip, flicker, swap the scene.
 * The flicker state is file-wide, so it carries over between instances of the page.
 */
#include "screens/progression/VyrReloadScenePage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "foundation/MathUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrUserManager.h"

PageId VyrReloadScenePage::LAST_KNOWN_PAGE = PageIdNS::START;
const std::vector<PageId> VyrReloadScenePage::LAST_PAGE_BLACKLIST = {PageIdNS::UNKNOWN, PageIdNS::RATE_POPUP,
                                                                      PageIdNS::LOW_STORAGE_SPACE_POPUP};

namespace {
float splatTimer = 0.0f;
int lastSplat = -1;
}  // namespace

void VyrReloadScenePage::setLastKnownLocation(const PageId& pageId) {
    const bool blacklisted =
        std::find(LAST_PAGE_BLACKLIST.begin(), LAST_PAGE_BLACKLIST.end(), pageId) != LAST_PAGE_BLACKLIST.end();
    // Reopening the reload page, or a page the registry cannot build, would never end.
    const bool reopenable = pageId != PageIdNS::RELOAD_SCENE && pageId != PageIdNS::UNKNOWN &&
                            AbstractScene::getHasAbstractSceneByName(pageId);
    // A refused id leaves the earlier record in place: going to a buildable page and then to the
    // rate popup still reopens that page. The default is written only over an empty record.
    if (!blacklisted && reopenable) {
        LAST_KNOWN_PAGE = pageId;
    } else if (LAST_KNOWN_PAGE.empty()) {
        LAST_KNOWN_PAGE = PageIdNS::ENGINE;
    }
}

PageId VyrReloadScenePage::fallbackPage() {
    return VyrUserManager::IS_READY_TO_PLAY ? PageIdNS::ENGINE : PageIdNS::INTRO;
}

void VyrReloadScenePage::resetForTesting() {
    LAST_KNOWN_PAGE = PageIdNS::START;
    splatTimer = 0.0f;
    lastSplat = -1;
}

int VyrReloadScenePage::getLastSplat() { return lastSplat; }

VyrReloadScenePage* VyrReloadScenePage::create() { return ScreenPattern::create<VyrReloadScenePage>(); }

engine::Scene* VyrReloadScenePage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrReloadScenePage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::RELOAD_SCENE);
    return true;
}

void VyrReloadScenePage::update(float dt) {
    AbstractScene::update(dt);
    ++reloadFrames;
    // The clear has to come before the clip is built on frame 4, otherwise the clip's own textures
    // would be dropped from the cache too.
    if (reloadFrames == 2) engine::TextureCache::shared().removeAll();
    if (reloadFrames == 4) buildLoadingClip();
    if (reloadFrames >= 5) flickerSplats();
    // The equality makes this a single attempt. If neither scene can be built, the page stays up
    // and goes on flickering.
    if (reloadFrames == REOPEN_FRAME) {
        engine::Scene* next = AbstractScene::createAbstractSceneByName(LAST_KNOWN_PAGE);
        if (!next) next = AbstractScene::createAbstractSceneByName(fallbackPage());
        if (next) {
            replaceScene(next);
            unscheduleUpdate();
        }
        RENDER_ISSUE_FLAG = false;
    }
}

void VyrReloadScenePage::buildLoadingClip() {
    loadingClip = QuillanMenuScene::create();
    if (!loadingClip) return;
    loadingClip->setPosition(engine::Point(0.0f, 0.0f));
    loadingClip->setAnchorPoint(engine::Point(0.0f, 0.0f));
    loadingClip->setScale(1.0f);
    addChild(loadingClip.get());
    loadingClip->useZippedMenu(LOADING_LAYOUT);
    loadingClip->hideChildByName("unableToConnect");
    loadingClip->hideChildByName("back_btn");
    if (ItemInfo* title = loadingClip->getItemInfoByName("title_txt")) {
        AbstractScene::applyTranslation(title, "menus.loading.loading_txt");
        title->applyFrame(1);
    }
}

void VyrReloadScenePage::flickerSplats() {
    if (!loadingClip) return;
    if (engine::Node* spin = loadingClip->getChildByName("spin")) spin->setRotation(spin->rotation() + 10.0f);
    // Counts a fixed sixtieth per call instead of dt, so the pace follows the frame count. A draw
    // of 0.5 gives a wait of about 0.07 seconds, which takes five calls to run out.
    splatTimer -= 1.0f / 60.0f;
    if (splatTimer > 0.0f) return;
    splatTimer = (1.0f + 0.1f * MathUtil::random()) * 0.06666667f;
    loadingClip->hideChildrenByName({"splat1", "splat2", "splat3"});
    int next = lastSplat;
    while (next == lastSplat) next = static_cast<int>(std::floor(MathUtil::random() * 3.0f * 0.999f));
    lastSplat = next;
    loadingClip->showChildByName("splat" + std::to_string(next + 1));
}

void VyrReloadScenePage::onMenuItemPressed(engine::Node* sender) {
    if (ScreenPattern::handlePlaceholderPress(this, sender)) return;
    AbstractScene::onMenuItemPressed(sender);
}

void VyrReloadScenePage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
