#pragma once

#include "engine/render/Sprite.h"

/// An empty sprite that hands its opacity and colour on to its children: the wrapper of a
/// layout object and the usual fading container.
class KSpriteNode : public engine::Sprite {
public:
    static KSpriteNode* create();
    /// No image, opacity 255, colour white.
    bool init() override;

    std::uint8_t getOpacity() const { return opacity(); }
    /// Nothing when unchanged; otherwise kept and passed to every child that has an opacity.
    void setOpacity(std::uint8_t opacity) override;
    /// Nothing when unchanged; otherwise kept and passed to every child that has a colour.
    void setColor(const engine::Color3B& color) override;

protected:
    KSpriteNode() = default;
};
