#pragma once

#include "engine/base/Object.h"

namespace engine {

class RenderTexture;
class Texture;

/// A copy of a texture with every texel times its own alpha, (r·a, g·a, b·a, a·a), for the sprite
/// that draws additively (SRC_ALPHA, ONE) in one colour c: it adds (t·c)·(t.a·c.a), which is
/// (t·t.a)·(c·c.a), so it can draw this copy white under (CONSTANT_COLOR, ONE) with c·c.a as the
/// constant. A white draw takes the texture-only program, which a software rasteriser fills
/// about twice as fast as one that interpolates a colour.
///
/// Made on the GPU the first time it is asked for (the source copied into a target of its size,
/// then scaled by its own alpha), again for another source or after a context loss.
///
/// The sums are the same texel for texel; between texels the copy's filtering interpolates the
/// product where the sprite's interpolated colour and alpha multiply, which parts where colour and
/// alpha step together between neighbours (a hard ring magnified). The largest such step bounds that: a sprite
/// takes the copy only where the bound keeps its pixels within a unit.
class AlphaWeightedTexture {
public:
    AlphaWeightedTexture();
    ~AlphaWeightedTexture();
    AlphaWeightedTexture(const AlphaWeightedTexture&) = delete;
    AlphaWeightedTexture& operator=(const AlphaWeightedTexture&) = delete;

    /// The weighted copy of `source`, the same size and texture coordinates; null when it cannot
    /// be made (no valid source, no framebuffer of its size).
    Texture* of(Texture* source);
    /// Whether a draw of the copy under a blend constant whose largest channel is `constant`
    /// (0 to 1) keeps every pixel within a unit of the sprite's own additive draw.
    bool keepsPixelsUnder(float constant) const;

private:
    RefPtr<Texture> source_;
    // For the last copy made, the largest product of the steps of colour (the largest channel's)
    // and alpha between two neighbouring texels of the source, 0 to 255 x 255.
    int step_ = 255 * 255;
    RefPtr<RenderTexture> target_;
};

}  // namespace engine
