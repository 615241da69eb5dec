/*
 * Draws a ring either by running the caller's copies or by showing a picture composed from them
 * earlier. Each draw finds the slot for the current framebuffer and viewport and compares its
 * inputs with those stored there. A difference stores the new inputs and draws the copies
 * directly; a match bakes the picture if needed and draws it as one quad. The picture covers just
 * the ring's window box, pixel for pixel, so baking and drawing must agree on that box and
 * viewport.
 */
#include "scenes/kit/OutlineRing.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Color4F.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

// One slot per framebuffer and viewport pair: the inputs last drawn there and the picture made
// from them. The picture may be shown only while `baked` is true.
struct OutlineRing::Target {
    // No GL framebuffer binding is negative, so an unused slot matches no target.
    int framebuffer = -1;
    int viewport[4] = {0, 0, 0, 0};
    // What the ring was drawn from last time on this target.
    engine::RefPtr<engine::Texture> texture;
    engine::Quad quad;
    std::vector<engine::Point> offsets;
    engine::Mat4 mvp;
    // The kept picture and its window box (x, y, width, height in pixels).
    engine::RefPtr<engine::RenderTexture> picture;
    int box[4] = {0, 0, 0, 0};
    bool baked = false;
};

namespace {

// The comparison is bytewise, so 0 and -0 count as different; that costs one more direct draw and
// never shows an outdated picture.
bool sameMatrix(const engine::Mat4& a, const engine::Mat4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

bool sameQuad(const engine::Quad& a, const engine::Quad& b) {
    const engine::Vertex* x[4] = {&a.bl, &a.br, &a.tl, &a.tr};
    const engine::Vertex* y[4] = {&b.bl, &b.br, &b.tl, &b.tr};
    for (int i = 0; i < 4; ++i) {
        if (x[i]->x != y[i]->x || x[i]->y != y[i]->y || x[i]->z != y[i]->z || x[i]->u != y[i]->u ||
            x[i]->v != y[i]->v || x[i]->color != y[i]->color) {
            return false;
        }
    }
    return true;
}

bool sameOffsets(const std::vector<engine::Point>& a, const std::vector<engine::Point>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

// The window box of every copy; false when a corner is behind the eye or nothing is left.
bool windowBox(const engine::Quad& quad, const std::vector<engine::Point>& offsets, const engine::Mat4& mvp,
               const int viewport[4], int box[4]) {
    engine::WindowBox window(mvp, viewport);
    for (const engine::Point& offset : offsets) {
        // All four corners of each copy are added, since rotation or perspective can make any of
        // them the outermost.
        for (const engine::Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            if (!window.add(v->x + offset.x, v->y + offset.y, v->z)) return false;
        }
    }
    return window.pixels(box) == engine::WindowBox::Result::Box;
}

}  // namespace

OutlineRing::OutlineRing() : targets_(2) {}

OutlineRing::~OutlineRing() = default;

OutlineRing::Target& OutlineRing::targetFor(int framebuffer, const int viewport[4]) {
    for (Target& target : targets_) {
        if (target.framebuffer == framebuffer && std::equal(viewport, viewport + 4, target.viewport)) return target;
    }
    // Slots are replaced in turn, not by last use. Three targets drawn in rotation would evict one
    // another each time, and no ring would get as far as a picture.
    Target& target = targets_[static_cast<std::size_t>(nextTarget_)];
    nextTarget_ = (nextTarget_ + 1) % static_cast<int>(targets_.size());
    // Resetting the whole slot keeps the previous target's picture and inputs from passing as this
    // one's.
    target = Target();
    target.framebuffer = framebuffer;
    std::copy(viewport, viewport + 4, target.viewport);
    return target;
}

// With unchanged inputs, the first draw stores them and runs the copies, the second bakes and
// shows the picture, and the third only shows it. A ring that changes every frame therefore never
// pays for baking.
void OutlineRing::draw(engine::Texture* texture, const engine::Quad& quad, const std::vector<engine::Point>& offsets,
                       const engine::Mat4& modelView, const engine::Blend& blend,
                       const std::function<void()>& drawCopies) {
    // Only "over" composes in advance; depth and stencil would be written by the copies themselves.
    if (!texture || blend != engine::Blend::premultiplied() || engine::GLState::depthOrStencilTestEnabled()) {
        drawCopies();
        return;
    }
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(modelView);
    Target& target = targetFor(framebuffer, viewport);
    const bool same = target.texture.get() == texture && sameMatrix(target.mvp, mvp) && sameQuad(target.quad, quad) &&
                      sameOffsets(target.offsets, offsets);
    if (!same) {
        // Holding a reference keeps the old texture alive, so a new texture cannot appear at the
        // same address and be taken for it.
        target.texture = texture;
        target.quad = quad;
        target.offsets = offsets;
        target.mvp = mvp;
        // The picture object stays, as `bake` can refill it when the box size is the same.
        target.baked = false;
        drawCopies();
        return;
    }
    if (!target.baked || !target.picture || !target.picture->isValid()) {
        // The box must be known before `bake` sizes the picture from it. After a failure `baked`
        // stays false, so the next matching draw tries again.
        target.baked = windowBox(quad, offsets, mvp, viewport, target.box) && bake(target, viewport, drawCopies);
        if (!target.baked) {
            drawCopies();
            return;
        }
    }
    drawKept(target, viewport);
    ++keptDraws_;
}

bool OutlineRing::bake(Target& target, const int viewport[4], const std::function<void()>& drawCopies) {
    const int* box = target.box;
    if (!target.picture || !target.picture->isValid() || target.picture->pixelWidth() != box[2] ||
        target.picture->pixelHeight() != box[3]) {
        const float scale = engine::Director::shared().contentScaleFactor();
        target.picture = engine::RenderTexture::create(static_cast<float>(box[2]) / scale,
                                                       static_cast<float>(box[3]) / scale);
        // Creation takes points, not pixels: a box 101 pixels wide at scale 2 asks for 50.5. If
        // the result is not exactly 101 pixels wide, it is dropped, because the one-to-one mapping
        // would be lost.
        if (!target.picture || target.picture->pixelWidth() != box[2] || target.picture->pixelHeight() != box[3]) {
            target.picture.reset();
            return false;
        }
        // Texels land exactly on pixels, so nearest filtering copies them without blending
        // neighbours.
        target.picture->texture()->setFiltering(engine::Texture::Filter::Nearest);
    }
    // The window's projection, followed by the move of the window box onto the picture.
    engine::MatrixStack& projection = engine::MatrixStack::projection();
    // Taken before `begin`, so it is the window's projection whatever `begin` does to the stack.
    const engine::Mat4 window = projection.top();
    engine::Mat4 onto;
    // Rescales clip space from the viewport to the box. With a viewport from 0 to 800 and a box at
    // x 200, width 400, the scale is 2 and the offset (-400 + 800) / 400 - 1 = 0: pixel 200, at
    // -0.5, goes to -1, and pixel 600, at 0.5, goes to 1.
    onto.m[0] = static_cast<float>(viewport[2]) / static_cast<float>(box[2]);
    onto.m[5] = static_cast<float>(viewport[3]) / static_cast<float>(box[3]);
    onto.m[12] = (2.0f * static_cast<float>(viewport[0] - box[0]) + static_cast<float>(viewport[2])) /
                     static_cast<float>(box[2]) - 1.0f;
    onto.m[13] = (2.0f * static_cast<float>(viewport[1] - box[1]) + static_cast<float>(viewport[3])) /
                     static_cast<float>(box[3]) - 1.0f;
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    target.picture->begin(engine::Color4F(0, 0, 0, 0));
    // `onto` stands on the left so that it acts after the window's projection.
    projection.push(onto * window);
    // The scissor box is in window pixels and would cut the picture in the wrong place. It is
    // enabled again before the kept picture is drawn into the window.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    drawCopies();
    if (scissor) glEnable(GL_SCISSOR_TEST);
    projection.pop();
    target.picture->end();
    return true;
}

void OutlineRing::drawKept(const Target& target, const int viewport[4]) {
    const int* box = target.box;
    const auto x0 = static_cast<float>(box[0]), y0 = static_cast<float>(box[1]);
    const auto x1 = static_cast<float>(box[0] + box[2]), y1 = static_cast<float>(box[1] + box[3]);
    engine::Quad picture;
    picture.bl.x = picture.tl.x = x0;
    picture.br.x = picture.tr.x = x1;
    picture.bl.y = picture.br.y = y0;
    picture.tl.y = picture.tr.y = y1;
    picture.bl.u = picture.tl.u = 0.0f;
    picture.br.u = picture.tr.u = 1.0f;
    // The picture's first row is the box's bottom row.
    picture.bl.v = picture.br.v = 0.0f;
    picture.tl.v = picture.tr.v = 1.0f;
    const engine::Color4B white(255, 255, 255, 255);
    // White leaves the texels unchanged, as the copies' colour is already in the picture.
    picture.bl.color = picture.br.color = picture.tl.color = picture.tr.color = white;
    // One unit is one window pixel here. Starting at the viewport's own origin lets the box's
    // window coordinates serve directly as vertices.
    const engine::Mat4 pixels = engine::Mat4::orthographic(
        static_cast<float>(viewport[0]), static_cast<float>(viewport[0] + viewport[2]), static_cast<float>(viewport[1]),
        static_cast<float>(viewport[1] + viewport[3]), -1.0f, 1.0f);
    engine::VertexDrawer::prepare(engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor),
                                  pixels, target.picture->texture()->name(), engine::Blend::premultiplied());
    engine::VertexDrawer::drawQuads(&picture, 1);
}
