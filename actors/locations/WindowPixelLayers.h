#pragma once

#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

/// A location's big layers drawn from copies of their pictures made at the size they show in the
/// window, each drawn texel for texel on whole window pixels.
///
/// A layer magnified onto the window, mirrored or at a fractional offset is filtered at every
/// pixel; a software rasteriser copies a texture shown unscaled at a whole-pixel offset three to
/// ten times faster. Each copy is the layer's own picture drawn once as the window shows it (so
/// the same filtered texels), drawn with the nearest texel (the filtered one, and cheaper); the
/// mirrored tiles of a strip show its copy mirrored; a copy of a layer that never moves (`clip`)
/// keeps only what the window shows of it, with a margin for the screen's shake. While drawn, a
/// layer's corner is moved onto the nearest whole pixel (half a pixel at most) and put back
/// afterwards, so the scrolling keeps its own positions.
///
/// A layer whose place on the window changes scale, whose picture changes, or whose kept part no
/// longer holds what the window shows of it, draws its own picture as before until they hold
/// still for a few frames, then its copy is made again; so is every copy after a context loss.
/// What a copy holds clear and solid is worked out from its picture's own
/// (`engine::Texture::learnDrawnCopy`), not read back. Between drawings every layer is its own
/// sprite as the scene keeps it.
class WindowPixelLayers {
public:
    /// Window pixels a kept part reaches past the window on each side.
    static constexpr float CLIP_MARGIN = 64.0f;
    /// Frames a changed place must hold before the copies are made again.
    static constexpr int STILL_FRAMES = 8;

    /// A layer to draw from its copy; `clip` for one that never moves.
    void add(engine::Sprite* sprite, bool clip);
    /// Draws the layer from its own picture again and forgets it.
    void remove(engine::Sprite* sprite);
    std::size_t size() const { return layers_.size(); }
    /// Copies drawn so far, each a drawing of its layer at its window size.
    std::size_t copiesDrawn() const { return copiesDrawn_; }

    /// For this drawing: each layer shows its copy (made first where needed) with its corner on a
    /// whole pixel, or its own picture where the copy does not fit its place now.
    void prepare();
    /// Puts every layer back where the scene keeps it.
    void restore();

private:
    struct Picture {
        engine::RefPtr<engine::Texture> texture;
        engine::Rect rect;
        bool rotated = false;
        engine::Size untrimmed;
        float scaleX = 1.0f, scaleY = 1.0f;
        bool flipX = false, flipY = false;
        engine::Point anchor;
        /// The layer's own: a copy holds the same premultiplied texels, whatever its texture says.
        engine::Blend blend;
        bool opacityModifyRGB = true;
    };
    struct Layer {
        engine::RefPtr<engine::Sprite> sprite;
        bool clip = false;
        /// The layer's own picture as the scene last set it, and the one its copy was made from.
        Picture own;
        Picture copied;
        /// The copy, when made.
        engine::RefPtr<engine::RenderTexture> copy;
        /// The parent's scale on the window when the copy was made.
        float parentScaleX = 0.0f, parentScaleY = 0.0f;
        /// The copy's bottom-left corner relative to the layer's position, in its parent's space.
        engine::Point offset;
        /// The kept part of a clipped copy, window points, for the parent's transform then.
        engine::Rect kept;
        engine::Point keptParentOrigin;
        /// Shown mirrored: its own scale or flip turns it about.
        bool mirrored = false;
        bool showsCopy = false;
        engine::Point position;
        /// Frames the parent's transform has held since the copy stopped fitting.
        int stillFrames = 0;
        engine::AffineTransform lastParent;
    };

    static Picture pictureOf(const engine::Sprite* sprite);
    static bool samePicture(const Picture& x, const Picture& y);
    static void show(engine::Sprite* sprite, const Picture& picture);
    /// True when the copy, made for the parent's transform and picture then, fits them now.
    static bool copyFits(const Layer& layer, const engine::AffineTransform& parent);
    /// Makes the layer's copy for its parent's transform now, or takes another layer's of the same
    /// picture; false when it cannot be made.
    bool makeCopy(Layer& layer, const engine::AffineTransform& parent);
    void showOwn(Layer& layer);
    /// Tells the copy what it holds of the sprite's picture, just drawn into it for `parent` with
    /// its window point `origin` at the copy's bottom-left.
    static void learnCopiedTexels(engine::RenderTexture& target, const engine::Sprite& sprite,
                                  const engine::AffineTransform& parent, const engine::Point& origin, float keptHeight,
                                  float csf);

    std::vector<Layer> layers_;
    std::size_t copiesDrawn_ = 0;
};
