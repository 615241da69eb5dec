#pragma once

#include <string>
#include <vector>

#include "actors/locations/AbstractAnimatedScene.h"

/// Location 5, the rocking boat: the deck tilts to and fro with the heroes standing on it, four
/// waves sway and slide, three splashes burst on the waves' rhythm, foreground items drift by
/// and a haze hangs over the deck.
class RockingBoatScene : public AbstractAnimatedScene {
public:
    struct Wave {
        engine::Sprite* sprite = nullptr;
        engine::Point start;
    };
    struct Splash {
        engine::Sprite* sprite = nullptr;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };
    struct Item {
        engine::Sprite* sprite = nullptr;
        float startX = 0.0f;
    };

    static constexpr float SWAY_PERIOD = 200.0f;

    bool init() override;
    void update(float dt) override;
    /// Heroes 1 to 5: their marker relative to the deck; (0, 0) for any other value.
    engine::Point getGladionPosition(int hero) const override;
    virtual std::string getZipName() const { return "bg_twist_ocean.zip"; }

    /// Eases from -A to +A over 100 steps of the whole-number clock and back over the next 100.
    static float sway(float sceneClock, float phase, float amplitude);
    void checkNodePosition(engine::Node* node, float resetX) const;

    engine::Sprite* floor = nullptr;
    engine::Sprite* floor2 = nullptr;
    std::vector<Wave> waves;
    std::vector<Splash> splashes;
    std::vector<Item> fgItems;
    float speedFactor = 1.0f;

protected:
    void burst(Splash& splash);
};
