#pragma once

#include <string>
#include <vector>

#include "actors/locations/AbstractAnimatedScene.h"

/// Location 4, the bottomless pit: the heroes fall down a shaft whose walls rise past them in
/// strips at four depths while six loose items float up and come back from below.
class FallingHoleScene : public AbstractAnimatedScene {
public:
    struct Strip {
        float speed = 0.0f;
        /// The layout object, then its copies above it, held: a copy of the placeholder that stands
        /// for a missing tile has no place in the scene graph.
        std::vector<engine::RefPtr<engine::Sprite>> tiles;
    };
    struct Item {
        engine::Sprite* sprite = nullptr;
        float speed = 0.0f;
        float startY = 0.0f;
    };

    bool init() override;
    void update(float dt) override;
    virtual std::string getZipName() const { return "bg_fall_hole.zip"; }

    /// Tile height: content height x |scale y| - 2.
    static float getCalculatedHeight(const engine::Node* node);
    engine::Sprite* copySprite(engine::Sprite* sprite, int i) const;
    /// Moves the node to resetY once it lies wholly above the window.
    void checkNodePosition(engine::Node* node, float resetY) const;

    std::vector<Strip> stripTiles;
    std::vector<Item> risingItems;
    float speedFactor = 1.0f;
};
