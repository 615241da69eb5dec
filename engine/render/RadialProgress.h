#pragma once

#include <vector>

#include "engine/base/Vertex.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/render/Sprite.h"

namespace engine {

/// A radial timer: the sprite's picture revealed clockwise from 12 o'clock around its centre,
/// as far as the percentage says. Copies the sprite's texture, rect, colour and opacity.
/// Anchor (0.5, 0.5).
class RadialProgress : public Node, public RGBA {
public:
    /// Null for a null sprite.
    static RadialProgress* create(Sprite* sprite);

    bool initWithSprite(Sprite* sprite);
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    /// The fan's vertices (centre first), rebuilt when the percentage or colour changes.
    const std::vector<Vertex>& vertices() const { return vertices_; }

    void setColor(const Color3B& color) override;
    Color3B color() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override;
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override;

    void draw() override;

private:
    void rebuild();
    Vertex at(float x, float y) const;

    RefPtr<Sprite> sprite_;
    float percentage_ = 0.0f;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
