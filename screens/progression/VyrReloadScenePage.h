#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

/// The recovery page ("reloadScene", also registered as "unknown"): after a lost rendering
/// surface or a request for a page that cannot be built, it frees every texture, shows a loading
/// screen with a flickering spinner for one second, then opens the last page the game went to.
class VyrReloadScenePage : public AbstractScene {
public:
    /// The page to open after reloading; "start" at program start.
    static PageId LAST_KNOWN_PAGE;
    /// Ids never recorded as the last known page.
    static const std::vector<PageId> LAST_PAGE_BLACKLIST;
    static constexpr const char* LOADING_LAYOUT = "LumoraRegenPageLoading.zip";
    /// The frame at which the last known page opens.
    static constexpr int RELOAD_FRAME = 60;

    /// Records a requested page. Only ids the registry builds are kept, never this page's own
    /// ("reloadScene", "unknown") nor a blacklisted one; an empty record becomes "engine".
    static void setLastKnownLocation(const PageId& id);
    /// The scene that reopens the last known page. When the registry builds nothing for it: the
    /// battle once the boot has made the managers, else the boot page; null when neither can be
    /// built (the page then stays).
    static engine::Scene* createLastKnownScene();
    /// Tests: as at program start.
    static void resetForTesting();

    static engine::Scene* scene();
    static VyrReloadScenePage* create();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override {}

    int getReloadFrames() const { return reloadFrames_; }
    QuillanMenuScene* getLoadingClip() const { return loadingClip_.get(); }

private:
    void buildLoadingClip();
    void flickerSplats();

    int reloadFrames_ = 0;
    engine::RefPtr<QuillanMenuScene> loadingClip_;
};
