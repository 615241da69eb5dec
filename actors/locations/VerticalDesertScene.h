#pragma once

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/VerticalTrack.h"

/// Location 3, the desert climbed upwards: the dirt track's machinery in sand, a skyline that
/// rises into place under a haze, fireflies, and an overlay with a flicker of its own.
class VerticalDesertScene : public AbstractAnimatedScene {
public:
    static constexpr int ROCK_COUNT = 7;
    static constexpr const char* HAZE_SHADER = "haze.fsh";

    bool init() override;
    void update(float dt) override;
    /// 65 to 140, from the scene clock.
    void updateOverlay() override;
    void devSetPlaybackRate(float rate) { track.devSetPlaybackRate(rate); }

    VerticalTrack track;
    engine::Sprite* skyline = nullptr;
    float skylineY = 0.0f;
};
