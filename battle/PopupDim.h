#pragma once

#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Color4B.h"
#include "engine/base/Mat4.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The dim a popup lays over the battle's blurred copy: one colour blended over the whole window,
/// the first thing drawn over the copy. It changes every pixel under it the same way, so it can
/// be laid once over the small copy when that is made instead of filling the window each frame.
class PopupDim {
public:
    /// What the dim's draw does to a pixel: its colour (the texel times the vertex colour, as GL
    /// rounds it) blended under its blend.
    struct Look {
        engine::Color4B colour;
        engine::Blend blend;
    };

    /// The first sprite `layers` draw, in their drawing order under `parentModelView`, when it is
    /// such a dim: a texture of one colour under the standard program and the normal or
    /// premultiplied blend, an upright quad over the whole viewport, drawn alone. Null when anything
    /// else may draw first, or may draw in a way the walk does not know.
    static engine::Sprite* firstOver(const std::vector<engine::Node*>& layers, const engine::Mat4& parentModelView);
    static Look lookOf(const engine::Sprite& dim);
    /// Blends the look over the whole target in force, whose model-view maps (0, 0)-(`width`,
    /// `height`) onto it.
    static void drawOverTarget(const Look& look, float width, float height);
};
