#pragma once

#include "actors/locations/RockingBoatScene.h"

/// Location 13, the rocking lair: the boat's rocking floor in the villain's lair, its sky hazed
/// through a colour shader whose hue wanders, and splashes that widen as they rise.
class RockingLairScene : public RockingBoatScene {
public:
    static constexpr const char* HAZE_SHADER = "haze.fsh";

    bool init() override;
    void onInitComplete() override { RockingBoatScene::onInitComplete(); }
    void update(float dt) override;
    std::string getZipName() const override { return "bg_twist_lair.zip"; }
};
