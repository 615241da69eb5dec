#pragma once

#include "actors/transitions/VyrCutSceneTransition.h"
#include "foundation/LocalisationInfo.h"

namespace engine {
class Scene;
}

/// The cut-scene after a lost or forfeited boss fight: the boss's villain gloats in one speech
/// bubble; every press of the touch block skips to the next part.
class VyrBossFailTransition : public VyrCutSceneTransition {
public:
    static constexpr float FALLBACK_FONT_SIZE = 41.0f;
    static constexpr float VILLAIN_FONT_SIZE = 45.0f;

    static VyrBossFailTransition* create();
    static engine::Scene* scene();
    static const LocalisationInfo& gloat();

    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void playNextBit() override;

    std::string clipName;
    float fontSize = 0.0f;
};
