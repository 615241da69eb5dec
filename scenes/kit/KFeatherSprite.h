#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Vertex.h"
#include "engine/render/Sprite.h"

/// A sprite drawn as a 28-vertex strip over a 4 × 4 grid (the outer bands a quarter of the
/// image wide), so that each side can fade out to its edge.
///
/// Every edge is solid after the image (its texture rectangle) is set; `setEdges` makes chosen
/// sides fade. The whole texture is mapped onto the image rectangle. The tint does not enter
/// the drawing; the opacity does.
class KFeatherSprite : public engine::Sprite {
public:
    static constexpr int VERTEX_COUNT = 28;
    static constexpr int VERTEX_CAPACITY = 100;

    /// From the sprite frame of that name, else from the image file; null when neither exists.
    static KFeatherSprite* create(const std::string& name);

    /// True: a solid side; false: the quarter band along that side fades out to the edge. A
    /// corner stays opaque only when both its sides are solid.
    void setEdges(bool top, bool right, bool bottom, bool left);

    /// Rebuilds the strip and makes every edge solid again.
    void setTextureRect(const engine::Rect& rect, bool rotated = false,
                        const engine::Size& untrimmedSize = engine::Size()) override;
    void draw() override;
    /// Its strip of vertices, not its quad, is what it draws.
    bool drawsItsQuad() const override { return false; }

    /// The part of the image (in its own coordinates) that its next draw surely paints opaquely:
    /// the image less the fading bands, when the whole image is opaque and drawn at full opacity
    /// through the standard program under a blend that keeps only an opaque source. False when
    /// there is none.
    bool solidRect(engine::Rect& rect) const;

    int getVertexCount() const { return vertexCount_; }
    /// Vertex i of the strip (0-based), or null outside it.
    const engine::Vertex* getVertex(int i) const;

protected:
    KFeatherSprite() = default;

private:
    engine::Vertex vertices_[VERTEX_CAPACITY];
    int vertexCount_ = 0;
};
