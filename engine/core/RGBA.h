#pragma once

#include <cstdint>

#include "engine/base/Color3B.h"

namespace engine {

/// Colour and opacity of a node that has them (sprites, labels, colour layers, buttons, menus).
/// Fades and tints reach a node through this interface (`dynamic_cast<RGBA*>`).
class RGBA {
public:
    virtual ~RGBA() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual Color3B color() const = 0;
    virtual void setOpacity(std::uint8_t opacity) = 0;
    virtual std::uint8_t opacity() const = 0;
    /// When on, drawing multiplies the colour by the opacity (for premultiplied textures).
    virtual void setOpacityModifyRGB(bool enabled) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
};

}  // namespace engine
