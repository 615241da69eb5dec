#pragma once

#include <string>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/VerticalTrack.h"

/// Location 2, the muddy plains: the heroes ride up a muddy track that scrolls beneath them,
/// speed lines streak beside it, rocks rise from behind the track's edge and pass in front.
class VerticalDirtScene : public AbstractAnimatedScene {
public:
    static constexpr int ROCK_COUNT = 5;

    bool init() override;
    void update(float dt) override;
    virtual std::string getZipName() const { return "bg_vertical_dirt.zip"; }
    void devSetPlaybackRate(float rate) { track.devSetPlaybackRate(rate); }

    VerticalTrack track;
};
