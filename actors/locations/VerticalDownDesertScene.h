#pragma once

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/VerticalTrack.h"

/// Location 8, the desert run downwards: the track scrolls the other way, fresh rocks come in
/// front of the floor, and a hazed skyline bobs on the horizon.
class VerticalDownDesertScene : public AbstractAnimatedScene {
public:
    static constexpr int ROCK_COUNT = 7;
    static constexpr const char* HAZE_SHADER = "haze.fsh";

    bool init() override;
    void update(float dt) override;
    void devSetPlaybackRate(float rate) { track.devSetPlaybackRate(rate); }

    VerticalTrack track;
    engine::Sprite* skyline = nullptr;
    float skylineY = 0.0f;
};
