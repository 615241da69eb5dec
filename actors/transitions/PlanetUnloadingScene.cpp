/*
 * Runs a frame-counted countdown behind a black cover, so that each release of cached graphics
 * falls on its own update. init() zeroes the counter and the hand-over flag, update() advances the
 * counter and picks the step by its value, and the last step clears the next-page request and asks
 * the director for the battle scene. The preloader callback is kept for the whole program rather
 * than by a page, so it can be registered before a page exists.
 */
#include "actors/transitions/PlanetUnloadingScene.h"

#include <new>
#include <utility>

#include "actors/transitions/DialogueRequest.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/RenderTextureUtil.h"
#include "scenes/pages/PageId.h"

namespace {

// A function-local static is built on first use, so registering a callback does not depend on the
// order of static initialisation.
std::function<void()>& preloaderReset() {
    static std::function<void()> reset;
    return reset;
}

}  // namespace

void PlanetUnloadingScene::setPreloaderReset(std::function<void()> reset) { preloaderReset() = std::move(reset); }

PlanetUnloadingScene* PlanetUnloadingScene::create() {
    return engine::create(new (std::nothrow) PlanetUnloadingScene(),
                          [](PlanetUnloadingScene* fresh) { return fresh->init(); });
}

engine::Scene* PlanetUnloadingScene::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (PlanetUnloadingScene* page = create()) holder->addChild(page);
    return holder;
}

bool PlanetUnloadingScene::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PLANET_UNLOADING_SCENE);
    framesShown_ = 0;
    handedOver_ = false;
    if (engine::Sprite* cover = engine::Sprite::create("whiteTile16.png")) {
        cover->setPosition(engine::Point(getTargetWidth() / 2.0f, getTargetHeight() / 2.0f));
        NodeUtil::setWidth(cover, 4000.0f);
        NodeUtil::setHeight(cover, 4000.0f);
        cover->setColor(engine::Color3B(0, 0, 0));
        addChild(cover);
    }
    return true;
}

void PlanetUnloadingScene::update(float dt) {
    ++framesShown_;
    AbstractScene::update(dt);
    switch (framesShown_) {
        case 2:
            if (preloaderReset()) preloaderReset()();
            break;
        case 3:
            RenderTextureUtil::purgeCache();
            break;
        case 4:
            engine::FrameCache::shared().removeUnused();
            engine::FrameCache::shared().removeAll();
            engine::TextureCache::shared().removeAll();
            break;
        default:
            break;
    }
    // The threshold and the flag together let the hand-over run once: updates 1 to 4 return here,
    // update 5 goes on, and a sixth would return because handedOver_ is set.
    if (framesShown_ < HAND_OVER_FRAME || handedOver_) return;
    handedOver_ = true;
    unscheduleUpdate();
    DialogueRequest::NEXT_PAGE.clear();
    // A registry that cannot build the battle yet leaves this page up rather than an empty screen.
    engine::Scene* battle = AbstractScene::createAbstractSceneByName(PageIdNS::ENGINE);
    if (battle) engine::Director::shared().replaceScene(battle);
}
