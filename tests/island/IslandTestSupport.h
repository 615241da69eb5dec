#pragma once

#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteBatch.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"
#include "state/VyrIslandManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

/// A new player with the island's pages bound, drawn headless; clean island statics. With
/// SOLVANE_SCREENSHOT_DIR set, `save` writes the last frame there as a PPM picture.
class IslandPageFixture : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrIslandManager::destroyForTesting();
        IslandEngine::resetStaticsForTesting();
        VyrSunmerePage::resetStaticsForTesting();
        TapPalletEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        PageRegistry::bindClass("IslandEngine", &createAbstractScene<IslandEngine>);
        PageRegistry::bindClass("VyrSunmerePage", &createAbstractScene<VyrSunmerePage>);
        PageRegistry::bindClass("TapPalletEngine", &createAbstractScene<TapPalletEngine>);
    }
    void TearDown() override {
        IslandEngine::resetStaticsForTesting();
        VyrSunmerePage::resetStaticsForTesting();
        TapPalletEngine::resetStaticsForTesting();
        tearDownScreens();
        VyrIslandManager::destroyForTesting();
        PlayerStateFixture::TearDown();
    }
    void save(const std::string& name) const { savePicture(name); }
};

/// Moves the camera so that the foot of `item` stands at `world` (window points); false when
/// the page has no map to move.
inline bool bringItemTo(IslandEngine* page, engine::Node* item, const engine::Point& world) {
    if (!page || !item || !item->parent() || !page->getMapLayer()) return false;
    // The map moves under the camera: the map layer's shift in its parent's points.
    engine::Node* map = page->getMapLayer();
    const engine::Point origin = map->parent()->nodeToWorld(engine::Point());
    const engine::Point unit = map->parent()->nodeToWorld(engine::Point(1.0f, 1.0f)) - origin;
    if (!(unit.x > 0.0f) || !(unit.y > 0.0f)) return false;
    const engine::Point foot = item->parent()->nodeToWorld(item->position());
    page->lookAt(engine::Point() - map->position() -
                 engine::Point((world.x - foot.x) / unit.x, (world.y - foot.y) / unit.y));
    engine::Director::shared().stepFrame();
    return true;
}

/// Close up, the camera brings the item standing highest in the part of the window the HUD
/// leaves to `underTopBar` points under the top bar, where its card has no room above it; null
/// when no item stands there.
inline engine::Node* bringHighestItemUnderTopBar(IslandEngine* page, float underTopBar) {
    if (!page || !page->getItemBatch() || !page->getMapLayer()) return nullptr;
    page->setZoom(IslandEngine::ZOOM_CLOSE, true);
    engine::Director::shared().stepFrame();
    const engine::Size window = engine::Director::shared().winSize();
    const float top = window.height - VyrHud::TOP_MARGIN;
    engine::Node* picked = nullptr;
    float best = 0.0f;
    for (const auto& item : page->getItemBatch()->children()) {
        const engine::Point foot = item->parent()->nodeToWorld(item->position());
        if (foot.x < 0.0f || foot.x > window.width || foot.y < VyrHud::BOTTOM_MARGIN || foot.y > top) continue;
        if (!picked || foot.y > best) {
            best = foot.y;
            picked = item.get();
        }
    }
    if (!picked) return nullptr;
    const engine::Point foot = picked->parent()->nodeToWorld(picked->position());
    return bringItemTo(page, picked, engine::Point(foot.x, top - underTopBar)) ? picked : nullptr;
}

/// Close up, the first ruin (a copy still to restore) of the item `id`, brought to `world`;
/// null when the island holds none. The same item and card whatever the copies' shuffle.
inline engine::Node* bringRuinTo(IslandEngine* page, int id, const engine::Point& world) {
    if (!page || !page->getItemBatch()) return nullptr;
    page->setZoom(IslandEngine::ZOOM_CLOSE, true);
    engine::Director::shared().stepFrame();
    const std::string name = "item_" + std::to_string(id);
    for (const auto& item : page->getItemBatch()->children()) {
        if (item->name() != name || page->getItemState(item.get()) != IslandItemStateNS::Dead) continue;
        return bringItemTo(page, item.get(), world) ? item.get() : nullptr;
    }
    return nullptr;
}
