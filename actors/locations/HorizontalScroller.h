#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Sprite.h"
class AbstractAnimatedScene;

/// The moving layers of a sideways-running location: endless strips of four mirrored tiles,
/// single parallax sprites that come back on the right, a fan of six speed lines and pulsing sun
/// rays. The location scene that owns it builds the layers from its layout in `init` and moves
/// them by its step each frame. Each layer holds its sprites: a copy of a placeholder that stands
/// for a missing object has no place in the scene graph and lives only here.
class HorizontalScroller {
public:
    struct Strip {
        float speed = 0.0f;
        /// The layout object, then its three copies.
        std::vector<engine::RefPtr<engine::Sprite>> tiles;
    };
    struct Mover {
        engine::RefPtr<engine::Sprite> sprite;
        float speed = 0.0f;
        /// Where it starts again once it has left the window on the left.
        float startX = 0.0f;
    };
    struct Sunray {
        engine::Sprite* sprite = nullptr;
        float phase = 0.0f;
    };

    static constexpr int TILES_PER_STRIP = 4;
    static constexpr int SPEED_LINE_COPIES = 5;

    /// `width` is the tile width rule of the owning scene.
    HorizontalScroller(AbstractAnimatedScene* scene, std::function<float(const engine::Node*)> width);

    /// A strip of four tiles from the left edge; an optional layer missing from the layout is skipped.
    void addStrip(const std::string& name, float speed, bool required);
    void addParallax(const std::string& name, float speed);
    /// "speedLine" and five copies at 1/d .. 6/d of its layout height.
    void addSpeedLines(float firstSpeed, float copySpeed, float divisor);
    /// The three rays, moved right by a quarter of the visible width beyond the safe width.
    void addSunrays(const float phases[3]);

    /// A copy put just above the sprite, i tile widths to its right, mirrored when i is odd.
    engine::Sprite* copySprite(engine::Sprite* sprite, int i) const;
    /// Moves the node to resetX once it lies wholly left of the window.
    void checkNodePosition(engine::Node* node, float resetX) const;
    /// Every strip tile and parallax sprite moved left by step x speed x factor.
    void scroll(float step, float speedFactor);
    /// The speed lines moved the same way, each back to its start once off the window.
    void scrollSpeedLines(float step, float speedFactor);
    /// Each ray fades in over 100 steps of the clock and out over the next 100.
    void pulseSunrays(float sceneClock);

    std::vector<Strip> strips;
    std::vector<Mover> parallaxSprites;
    std::vector<Mover> speedLines;
    std::vector<Sunray> sunrays;

private:
    AbstractAnimatedScene* scene_;
    std::function<float(const engine::Node*)> width_;
};
