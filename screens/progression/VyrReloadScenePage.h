#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Rebuilds the screen after the render surface was lost, or after a request for a page that
/// cannot be built: frees every texture, shows the loading screen with its flickering splashes
/// for one second, then opens the last page the game went to.
///
/// Only ids the registry can build are recorded (never the reload page itself), and a page that
/// cannot be built after all gives way to the battle when the game is ready to play, else to the
/// boot page; the page never replaces the scene with nothing.
class VyrReloadScenePage : public AbstractScene {
public:
    static PageId LAST_KNOWN_PAGE;
    static const std::vector<PageId> LAST_PAGE_BLACKLIST;
    static constexpr const char* LOADING_LAYOUT = "LumoraRegenPageLoading.zip";
    static constexpr int REOPEN_FRAME = 60;

    static void setLastKnownLocation(const PageId& pageId);
    /// The page to open when the last known one cannot be built.
    static PageId fallbackPage();
    /// Tests: "start" again, and the splash flicker from its start.
    static void resetForTesting();
    /// The splash shown last (0 to 2), -1 before the first.
    static int getLastSplat();

    static VyrReloadScenePage* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    int getReloadFrames() const { return reloadFrames; }
    QuillanMenuScene* getLoadingClip() const { return loadingClip.get(); }

private:
    void buildLoadingClip();
    void flickerSplats();

    int reloadFrames = 0;
    engine::RefPtr<QuillanMenuScene> loadingClip;
};
