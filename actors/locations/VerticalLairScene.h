#pragma once

#include "actors/locations/VerticalDirtScene.h"

/// Location 12, the villain's lair climbed upwards: the dirt track's machinery in the lair, with
/// a hazed sky that barely drifts.
class VerticalLairScene : public VerticalDirtScene {
public:
    static constexpr const char* HAZE_SHADER = "haze.fsh";

    bool init() override;
    void update(float dt) override;
    std::string getZipName() const override { return "bg_vertical_lair.zip"; }
};
