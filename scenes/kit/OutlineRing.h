#pragma once

#include <functional>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Mat4.h"
#include "engine/base/Point.h"
#include "engine/base/Quad.h"
#include "engine/base/Object.h"

namespace engine {
class RenderTexture;
class Texture;
}  // namespace engine

/// A label's outline ring: many shifted copies of its text texture, each a blended fill of the
/// whole text box. Once a ring draws the same twice in a row on the same target, its copies are
/// composed once into a render texture on the window's own pixel grid, and every later frame
/// draws that picture as one pixel-for-pixel quad until anything about the ring changes. The
/// premultiplied "over" the copies use is associative, so the picture differs from the copies
/// drawn one by one only by rounding. Two targets are kept, for a label that is drawn both into
/// a render texture and into the frame.
class OutlineRing {
public:
    OutlineRing();
    ~OutlineRing();
    OutlineRing(const OutlineRing&) = delete;
    OutlineRing& operator=(const OutlineRing&) = delete;

    /// Draws the ring of `quad` (node space, its colour set) moved by each of `offsets` under
    /// `modelView`, either through `drawCopies` (which draws every copy with the current state)
    /// or from the kept picture.
    void draw(engine::Texture* texture, const engine::Quad& quad, const std::vector<engine::Point>& offsets,
              const engine::Mat4& modelView, const engine::Blend& blend, const std::function<void()>& drawCopies);

    /// Draws since creation that came from a kept picture.
    int keptDraws() const { return keptDraws_; }

private:
    struct Target;
    Target& targetFor(int framebuffer, const int viewport[4]);
    static bool bake(Target& target, const int viewport[4], const std::function<void()>& drawCopies);
    static void drawKept(const Target& target, const int viewport[4]);

    std::vector<Target> targets_;
    int nextTarget_ = 0;
    int keptDraws_ = 0;
};
