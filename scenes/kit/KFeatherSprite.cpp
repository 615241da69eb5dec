#include "scenes/kit/KFeatherSprite.h"

#include <new>

#include "engine/base/Blend.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/FrameCache.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/VertexDrawer.h"

namespace {
// Grid columns and rows of each strip vertex, in strip order (0 = left or bottom, 3 = right or top).
constexpr int kStrip[KFeatherSprite::VERTEX_COUNT][2] = {
    {0, 3}, {0, 2}, {1, 3}, {1, 2}, {2, 3}, {2, 2}, {3, 3}, {3, 2}, {3, 2}, {2, 2}, {3, 1}, {2, 1}, {3, 0}, {2, 0},
    {2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {1, 2}, {1, 1}, {2, 2}, {2, 1}};
constexpr float kGrid[4] = {0.0f, 0.25f, 0.75f, 1.0f};

// Strip indices (0-based) of each side's outer vertices, corners apart.
constexpr int kTop[] = {2, 4};
constexpr int kRight[] = {7, 8, 10};
constexpr int kBottom[] = {13, 14, 16};
constexpr int kLeft[] = {1, 19, 20, 22};
constexpr int kTopLeft = 0, kTopRight = 6, kRightBottom = 12, kBottomLeft = 18;

std::uint8_t alphaFor(bool solid) { return solid ? 255 : 0; }
}  // namespace

KFeatherSprite* KFeatherSprite::create(const std::string& name) {
    return engine::create(new (std::nothrow) KFeatherSprite, [&](KFeatherSprite* sprite) {
        engine::SpriteFrame* frame = engine::FrameCache::shared().frame(name);
        return frame ? sprite->initWithFrame(frame) : sprite->initWithFile(name);
    });
}

void KFeatherSprite::setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) {
    engine::Sprite::setTextureRect(rect, rotated, untrimmedSize);
    // The image rectangle in the sprite's own coordinates, as the engine quad holds it.
    const engine::Quad& q = quad();
    const float left = q.bl.x, bottom = q.bl.y;
    const float width = rect.size.width, height = rect.size.height;
    vertexCount_ = VERTEX_COUNT;
    for (int i = 0; i < VERTEX_COUNT; ++i) {
        engine::Vertex& v = vertices_[i];
        const float fx = kGrid[kStrip[i][0]], fy = kGrid[kStrip[i][1]];
        v.x = left + width * fx;
        v.y = bottom + height * fy;
        v.z = 0.0f;
        v.u = fx;
        v.v = 1.0f - fy;
        v.color = engine::Color4B(255, 255, 255, 255);
    }
}

void KFeatherSprite::setEdges(bool top, bool right, bool bottom, bool left) {
    if (vertexCount_ < VERTEX_COUNT) return;
    for (int i : kTop) vertices_[i].color.a = alphaFor(top);
    for (int i : kRight) vertices_[i].color.a = alphaFor(right);
    for (int i : kBottom) vertices_[i].color.a = alphaFor(bottom);
    for (int i : kLeft) vertices_[i].color.a = alphaFor(left);
    vertices_[kTopLeft].color.a = alphaFor(top && left);
    vertices_[kTopRight].color.a = alphaFor(top && right);
    vertices_[kRightBottom].color.a = alphaFor(right && bottom);
    vertices_[kBottomLeft].color.a = alphaFor(bottom && left);
}

bool KFeatherSprite::solidRect(engine::Rect& rect) const {
    if (vertexCount_ < VERTEX_COUNT || opacity() != 255 || !texture() || !texture()->isValid() ||
        !texture()->isOpaque() || !program()) {
        return false;
    }
    if (blend() != engine::Blend::premultiplied() && blend() != engine::Blend::normal()) return false;
    if (program()->programToDraw() != engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor)) {
        return false;
    }
    const engine::Vertex& low = vertices_[kBottomLeft];
    const engine::Vertex& high = vertices_[kTopRight];
    const float w = high.x - low.x, h = high.y - low.y;
    // A fading side leaves its quarter band out; a solid one keeps its edge.
    const float left = low.x + (vertices_[kLeft[0]].color.a == 255 ? 0.0f : w * kGrid[1]);
    const float right = high.x - (vertices_[kRight[0]].color.a == 255 ? 0.0f : w * kGrid[1]);
    const float bottom = low.y + (vertices_[kBottom[0]].color.a == 255 ? 0.0f : h * kGrid[1]);
    const float top = high.y - (vertices_[kTop[0]].color.a == 255 ? 0.0f : h * kGrid[1]);
    if (right <= left || top <= bottom) return false;
    rect = engine::Rect(left, bottom, right - left, top - bottom);
    return true;
}

const engine::Vertex* KFeatherSprite::getVertex(int i) const {
    return i >= 0 && i < vertexCount_ ? &vertices_[i] : nullptr;
}

void KFeatherSprite::draw() {
    if (opacity() == 0 || vertexCount_ == 0 || !texture() || !texture()->isValid() || isInBatch()) return;
    if (!program() || !program()->isLinked()) {
        engine::log(engine::LogPriority::Info, "reverting to default shader PositionTextureColor");
        setProgram(engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
    }
    // The edge alphas scaled by the opacity for this draw only; a premultiplied image needs
    // its white scaled the same way, or a faded edge would brighten instead of vanish.
    engine::Vertex drawn[VERTEX_CAPACITY];
    const unsigned fade = opacity();
    const bool premultiplied = isOpacityModifyRGB();
    for (int i = 0; i < vertexCount_; ++i) {
        drawn[i] = vertices_[i];
        const auto alpha = static_cast<std::uint8_t>(vertices_[i].color.a * fade / 255u);
        drawn[i].color.a = alpha;
        if (premultiplied) drawn[i].color.r = drawn[i].color.g = drawn[i].color.b = alpha;
    }
    // Solid on every side, an opaque image replaces what lies under it: blending off gives the same
    // pixels, which a software rasteriser fills without reading the frame.
    bool solidEverywhere = true;
    for (int i = 0; i < vertexCount_ && solidEverywhere; ++i) solidEverywhere = drawn[i].color.a == 255;
    engine::Rect solid;
    const engine::Blend opaque(engine::Blend::kOne, engine::Blend::kZero);
    const engine::Blend& drawnBlend = solidEverywhere && solidRect(solid) ? opaque : blend();
    engine::VertexDrawer::prepare(program(), engine::VertexDrawer::mvpFor(modelViewMatrix()), texture()->name(), drawnBlend);
    engine::VertexDrawer::drawVertices(GL_TRIANGLE_STRIP, drawn, static_cast<std::size_t>(vertexCount_));
    engine::GLState::checkGLError("KFeatherSprite::draw");
}
