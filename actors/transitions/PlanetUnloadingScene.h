#pragma once

#include <functional>

#include "scenes/pages/AbstractScene.h"

/// A short black page between two battles: it drops the cached graphics over three frames, one
/// step a frame, and on its fifth frame replaces itself by a fresh battle page.
///
/// The hand-over does not depend on the freeing steps: after a lost GL context, with the caches
/// already gone, the page still opens the new battle on time.
class PlanetUnloadingScene : public AbstractScene {
public:
    static constexpr int HAND_OVER_FRAME = 5;

    /// The preloader lives in the shell; it registers how its warmed sprites are dropped.
    static void setPreloaderReset(std::function<void()> reset);

    static PlanetUnloadingScene* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    int getFramesShown() const { return framesShown_; }

private:
    int framesShown_ = 0;
    bool handedOver_ = false;
};
