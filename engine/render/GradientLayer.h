#pragma once

#include "engine/base/Point.h"
#include "engine/render/ColorLayer.h"

namespace engine {

/// A colour layer blending from a start colour to an end colour along a vector (default (0, −1):
/// start at the top, end at the bottom). The start and end opacities come from the colours and
/// are scaled by the layer's opacity.
class GradientLayer : public ColorLayer {
public:
    static GradientLayer* create(const Color4B& start, const Color4B& end, const Point& vector = Point(0, -1));

    bool initWithColors(const Color4B& start, const Color4B& end, const Point& vector);

    void setStartColor(const Color3B& color);
    void setEndColor(const Color3B& color);
    void setStartOpacity(std::uint8_t opacity);
    void setEndOpacity(std::uint8_t opacity);
    /// A zero vector is ignored.
    void setVector(const Point& vector);
    const Color3B& startColor() const { return start_; }
    const Color3B& endColor() const { return end_; }
    std::uint8_t startOpacity() const { return startOpacity_; }
    std::uint8_t endOpacity() const { return endOpacity_; }
    const Point& vector() const { return vector_; }

protected:
    void updateColors() override;

private:
    Color3B start_;
    Color3B end_;
    std::uint8_t startOpacity_ = 255;
    std::uint8_t endOpacity_ = 255;
    Point vector_{0, -1};
};

}  // namespace engine
