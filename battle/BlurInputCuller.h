#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Object.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// Leaves out of the blurred copy's small drawing what the window never shows of it. The copy is
/// not drawn under the sharp layers' opaque parts (a popup's plate): a sprite of the covered layers
/// lying wholly there, a blur's reach and a filtered texel in, changes no pixel the window shows,
/// and its draw into the copy is left out.
class BlurInputCuller {
public:
    using Box = std::array<int, 4>;

    /// Marks for their next draw the sprites under `layers` (themselves hidden now, shown for the
    /// copy's drawing) that draw into the copy where the window shows none of it: their window box
    /// as the copy shows it (under `copyModelView`), grown by `margin` pixels, meets none of
    /// `shown`, the window boxes the copy is drawn in. A sprite marked draws nothing.
    void cut(const std::vector<engine::Node*>& layers, const engine::Mat4& copyModelView,
             const std::vector<Box>& shown, int margin);
    /// Clears the marks of the sprites, drawn or not, so none carries over to a later draw.
    void release();
    /// Sprites marked by the last `cut`.
    std::size_t marked() const { return marked_.size(); }

private:
    void walk(engine::Node& node, const engine::Mat4& parentModelView, bool root);

    std::vector<engine::RefPtr<engine::Sprite>> marked_;
    const std::vector<Box>* shown_ = nullptr;
    int margin_ = 0;
};
