/*
 * Draws a textured rectangle as a scene node and answers which window pixels it covers or paints.
 * The setters keep one quad up to date: updateQuad() writes positions and texture coordinates,
 * onColorChanged() the vertex colours. From that quad draw() picks the cheapest way to the same
 * pixels: skip, trim to the content, fill with a flat colour, or turn blending off where texels
 * are opaque. The window box queries use the same tests and remember their last answer, and
 * setPiecesForNextDraw() limits a single draw to given boxes. Drawing and the box queries read GL
 * state, so they need a current context.
 */
#include "engine/render/Sprite.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "engine/base/Create.h"
#include "engine/render/FrameCache.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/QuadClipper.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

namespace engine {

namespace {

// Atomic, so the count stays right even when sprites are made or destroyed on several threads.
std::atomic<long> g_liveSprites{0};
template <class Init>
Sprite* make(Init init) {
    // The nothrow form gives null instead of an exception when memory runs out, so engine::create
    // may be handed null.
    return engine::create(new (std::nothrow) Sprite, init);
}

// In points, the unit setTextureRect() takes; updateQuad() converts to pixels. The texture must
// not be null, which is why the callers test it first.
Rect wholeTexture(const Texture* texture) { return Rect(Point(), texture->contentSize()); }
}  // namespace

Sprite::Sprite() { ++g_liveSprites; }

Sprite::~Sprite() { --g_liveSprites; }

long Sprite::liveCount() { return g_liveSprites.load(); }

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(Texture* texture) {
    if (!texture) return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, wholeTexture(texture)); });
}

Sprite* Sprite::create(Texture* texture, const Rect& rectInPoints) {
    if (!texture) return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, rectInPoints); });
}

Sprite* Sprite::createFromFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make([&](Sprite* s) { return s->initWithFrame(frame); });
}

Sprite* Sprite::createFromFrameName(const std::string& name) {
    return createFromFrame(FrameCache::shared().frame(name));
}

// Run by the other init methods before they touch the texture. onColorChanged() is needed here
// because it puts the starting colour and opacity into the quad.
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    program_ = ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
    onColorChanged();
    return true;
}

// The texture goes in before the rectangle, so the last updateQuad() has both. A null texture
// still leaves an initialised sprite, but the result is false.
bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPoints, bool rotated) {
    if (!init()) return false;
    setTexture(texture);
    setTextureRect(rectInPoints, rotated);
    return texture != nullptr;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::shared().load(file);
    return texture && initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setFrame(frame);
    return true;
}

// The rectangle is left as it was; a caller moving to a texture of another layout sets it
// afterwards. The quad is recomputed because texture coordinates are fractions of the texture's
// pixel size.
void Sprite::setTexture(Texture* texture) {
    if (texture == texture_.get()) return;
    // A blend chosen by the owner survives texture changes of the same alpha kind.
    const bool kindChanged = !texture_ || !texture || texture_->premultiplied() != texture->premultiplied();
    texture_ = texture;
    // After a null texture the next one counts as a new kind, so it gets the default blend again,
    // even over one chosen by the owner.
    if (kindChanged && texture) applyAlphaDefaults();
    updateQuad();
}

// Premultiplied texels already carry their alpha, so the vertex colour must be scaled by the
// opacity too, or fading would lower the alpha and leave the colour bright.
void Sprite::applyAlphaDefaults() {
    const bool premultiplied = texture_ && texture_->premultiplied();
    blend_ = premultiplied ? Blend::premultiplied() : Blend::normal();
    opacityModifyRGB_ = premultiplied;
    onColorChanged();
}

// The rectangle's size is that of the upright image even when it is stored rotated. One positive
// side is enough for the untrimmed size to be used; otherwise the node takes the rectangle's size.
// The content size is set before updateQuad(), which centres the rectangle in it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize.width > 0 || untrimmedSize.height > 0 ? untrimmedSize : rect.size);
    updateQuad();
}

void Sprite::setFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored first, since updateQuad() reads it and runs inside the calls below.
    frameOffset_ = frame->offset();
    setTexture(frame->texture());
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
}

SpriteFrame* Sprite::currentFrame() const {
    // A new frame is built on each call, so two results can't be compared by pointer.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, frameOffset_, contentSize());
}

void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
    updateQuad();
}

void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
    updateQuad();
}

// Centres the trimmed rectangle in the content size and shifts it by the frame offset. With a
// content size of 100 x 100, a 60 x 40 rectangle and offset (5, 0), x runs from 5 + 20 = 25 to 85
// and y from 30 to 70. Must run after a change of texture, rectangle, content size, offset or
// flip.
void Sprite::updateQuad() {
    const Size size = contentSize();
    const float ox = frameOffset_.x + (size.width - rect_.size.width) * 0.5f;
    const float oy = frameOffset_.y + (size.height - rect_.size.height) * 0.5f;
    const float x1 = ox, y1 = oy, x2 = ox + rect_.size.width, y2 = oy + rect_.size.height;
    quad_.bl.x = x1; quad_.bl.y = y1;
    quad_.br.x = x2; quad_.br.y = y1;
    quad_.tl.x = x1; quad_.tl.y = y2;
    quad_.tr.x = x2; quad_.tr.y = y2;
    quad_.bl.z = quad_.br.z = quad_.tl.z = quad_.tr.z = 0;
    // Positions are valid without a texture, but the texture coordinates below divide by its pixel
    // size, so they are left alone when there is none.
    if (!texture_ || texture_->pixelWidth() <= 0 || texture_->pixelHeight() <= 0) return;

    // Pixels per point, taken from the width and used for both axes: a texture 512 pixels and 256
    // points wide gives 2.
    const float toPixels = texture_->contentSize().width > 0
                               ? static_cast<float>(texture_->pixelWidth()) / texture_->contentSize().width
                               : 1.0f;
    const float pw = static_cast<float>(texture_->pixelWidth());
    const float ph = static_cast<float>(texture_->pixelHeight());
    const Rect px(rect_.origin.x * toPixels, rect_.origin.y * toPixels, rect_.size.width * toPixels,
                  rect_.size.height * toPixels);
    // Texture row 0 is the image's top row.
    if (rotated_) {
        // Stored a quarter turn clockwise, so the image's width runs down the texture. A 60 x 40
        // image at pixel (10, 20) takes columns 10 to 50 and rows 20 to 80, and its bottom left
        // corner sits at the stored top left. A horizontal flip therefore swaps top and bottom.
        float left = px.origin.x / pw, right = (px.origin.x + px.size.height) / pw;
        float top = px.origin.y / ph, bottom = (px.origin.y + px.size.width) / ph;
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        quad_.bl.u = left;  quad_.bl.v = top;
        quad_.br.u = left;  quad_.br.v = bottom;
        quad_.tl.u = right; quad_.tl.v = top;
        quad_.tr.u = right; quad_.tr.v = bottom;
    } else {
        float left = px.origin.x / pw, right = (px.origin.x + px.size.width) / pw;
        float top = px.origin.y / ph, bottom = (px.origin.y + px.size.height) / ph;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        quad_.bl.u = left;  quad_.bl.v = bottom;
        quad_.br.u = right; quad_.br.v = bottom;
        quad_.tl.u = left;  quad_.tl.v = top;
        quad_.tr.u = right; quad_.tr.v = top;
    }
}

void Sprite::setColor(const Color3B& color) {
    color_ = color;
    onColorChanged();
}

void Sprite::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    onColorChanged();
}

void Sprite::setOpacityModifyRGB(bool enabled) {
    opacityModifyRGB_ = enabled;
    onColorChanged();
}

// Integer division rounds down: a channel of 200 at opacity 128 becomes 25600 / 255 = 100. The
// alpha is the plain opacity in either mode. This overwrites the colour of all four corners.
void Sprite::onColorChanged() {
    Color4B c(color_, opacity_);
    if (opacityModifyRGB_) {
        c.r = static_cast<std::uint8_t>(color_.r * opacity_ / 255);
        c.g = static_cast<std::uint8_t>(color_.g * opacity_ / 255);
        c.b = static_cast<std::uint8_t>(color_.b * opacity_ / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = c;
}

void Sprite::setProgram(ShaderProgram* program) {
    program_ = program ? program : ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
}

void Sprite::setFiltering(Texture::Filter filter) {
    // Filtering belongs to the texture, so other sprites that share it change as well.
    if (texture_) texture_->setFiltering(filter);
}

// Any ancestor counts, not just the parent. draw() returns early for such a sprite, as the batch
// draws it.
bool Sprite::isInBatch() const {
    for (const Node* node = parent(); node; node = node->parent()) {
        if (node->batchesItsSprites()) return true;
    }
    return false;
}

bool Sprite::drawsNothing() const {
    // The standard program draws texel x vertex colour: with every colour zero, or every alpha zero
    // under a source factor of the source alpha, the source is zero everywhere.
    const bool byAlpha = blend_.src == Blend::kSrcAlpha || blend_.src == Blend::kZero;
    for (const Vertex* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
        if (v->color.a != 0) return false;
        // Under a source factor such as one, colour still adds light at zero alpha, so a vertex of
        // (10, 0, 0, 0) must be drawn.
        if (!byAlpha && (v->color.r != 0 || v->color.g != 0 || v->color.b != 0)) return false;
    }
    return zeroTexelsDrawNothing();
}

bool Sprite::drawsWithStandardProgram() const {
    return program_ && program_->programToDraw() == ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
}

bool Sprite::zeroTexelsDrawNothing() const {
    // Depth and stencil would still be written; other programs may ignore the vertex colour.
    return blend_.keepsDestinationUnderZero() && !GLState::depthOrStencilTestEnabled() && program_ &&
           program_->programToDraw()->keepsTransparentTexels();
}

// Flipped quads pass, frames stored rotated do not. The unequal pairs guarantee nonzero divisors
// when texture coordinates are mapped to node space, and the zero z lets callers pass only x and
// y. Comparison is exact: any skew means no trimming.
bool Sprite::uprightInNodeAndTexture() const {
    const Vertex &bl = quad_.bl, &br = quad_.br, &tl = quad_.tl, &tr = quad_.tr;
    return bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.v == br.v && tl.v == tr.v &&
           bl.u == tl.u && br.u == tr.u && bl.x != br.x && bl.y != tl.y && bl.u != br.u && bl.v != tl.v &&
           bl.z == 0 && br.z == 0 && tl.z == 0 && tr.z == 0;
}

// Whole is the answer whenever trimming can't be shown to keep the same pixels; Part fills in the
// box to draw, and None means nothing would show. The texture must be set and have a size.
Sprite::Coverage Sprite::contentCoverage(const Mat4& mvp, int box[4]) const {
    const Rect& content = texture_->contentTexels();
    const float pw = static_cast<float>(texture_->pixelWidth());
    const float ph = static_cast<float>(texture_->pixelHeight());
    if (content.origin.x <= 0 && content.origin.y <= 0 && content.size.width >= pw && content.size.height >= ph) {
        return Coverage::Whole;
    }
    if (!uprightInNodeAndTexture()) return Coverage::Whole;
    const Vertex &bl = quad_.bl, &br = quad_.br, &tl = quad_.tl;
    if (!zeroTexelsDrawNothing()) return Coverage::Whole;
    // The part of the quad's texture range that holds content, back in node space.
    const float cu0 = content.origin.x / pw, cu1 = (content.origin.x + content.size.width) / pw;
    const float cv0 = content.origin.y / ph, cv1 = (content.origin.y + content.size.height) / ph;
    // Content at columns 20 to 70 of 100 gives 0.2 to 0.7; a quad showing 0 to 0.5 keeps 0.2 to
    // 0.5. If that quad is 50 wide from x = 0, the box runs from x = 20 to 50. Min and max are
    // needed because a flipped quad has its coordinates in falling order.
    const float u0 = std::max(std::min(bl.u, br.u), cu0), u1 = std::min(std::max(bl.u, br.u), cu1);
    const float v0 = std::max(std::min(bl.v, tl.v), cv0), v1 = std::min(std::max(bl.v, tl.v), cv1);
    if (u0 >= u1 || v0 >= v1) return Coverage::None;
    const auto xAt = [&](float u) { return bl.x + (u - bl.u) / (br.u - bl.u) * (br.x - bl.x); };
    const auto yAt = [&](float v) { return bl.y + (v - bl.v) / (tl.v - bl.v) * (tl.y - bl.y); };
    const float xs[2] = {xAt(u0), xAt(u1)}, ys[2] = {yAt(v0), yAt(v1)};
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowBox window(mvp, viewport);
    for (float x : xs) {
        for (float y : ys) {
            // A corner that can't be placed on the window makes the box unreliable, so the whole
            // quad is drawn.
            if (!window.add(x, y)) return Coverage::Whole;
        }
    }
    switch (window.pixels(box)) {
        case WindowBox::Result::Unbounded: return Coverage::Whole;
        case WindowBox::Result::Empty: return Coverage::None;
        case WindowBox::Result::Box: break;
    }
    return Coverage::Part;
}

// Errs towards drawing: a corner the window box refuses, or an unbounded result, gives false.
bool Sprite::missesViewport(const Mat4& mvp) const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowBox window(mvp, viewport);
    for (const Vertex* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
        if (!window.add(v->x, v->y, v->z)) return false;
    }
    int box[4] = {0, 0, 0, 0};
    return window.pixels(box) == WindowBox::Result::Empty;
}

bool Sprite::oneVertexColour() const {
    const Color4B& c = quad_.bl.color;
    return quad_.br.color == c && quad_.tl.color == c && quad_.tr.color == c;
}

// Lets draw() fill with a flat colour and no texture read when the texture holds a single texel
// value. The quad passed in is written only when the result is true.
bool Sprite::uniformColourQuad(Quad& solid) const {
    if (!texture_->isUniform() ||
        !drawsWithStandardProgram()) {
        return false;
    }
    if (!oneVertexColour()) return false;
    const Color4B& v = quad_.bl.color;
    // What the standard program makes of the texel and the vertex colour, rounded as GL rounds.
    const Color4B& t = texture_->uniformTexel();
    // Adding 127 rounds to the nearest value: 100 x 130 = 13000 gives 13127 / 255 = 51, where
    // plain division would give 50.
    const auto times = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    const Color4B colour(times(t.r, v.r), times(t.g, v.g), times(t.b, v.b), times(t.a, v.a));
    solid = quad_;
    solid.bl.color = solid.br.color = solid.tl.color = solid.tr.color = colour;
    return true;
}

// Speaks only for texels that are opaque themselves; callers check the texture or restrict
// themselves to its opaque rows.
bool Sprite::opaqueTexelsReplace() const {
    // Blending an opaque source under these pairs gives the source: blending off gives the same
    // pixels without reading the frame.
    if ((blend_ != Blend::premultiplied() && blend_ != Blend::normal()) || !drawsWithStandardProgram()) return false;
    for (const Vertex* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
        // Even an alpha of 254 lets a little of the frame show through, so blending would have to
        // stay on.
        if (v->color.a != 255) return false;
    }
    return true;
}

bool Sprite::coversOpaquely() const { return texture_->isOpaque() && opaqueTexelsReplace(); }

// Moves the tint of an additive draw from the vertices into the GL blend constant, using a texture
// got from weighted_. Only a true result makes the outputs usable; weighted may have been set
// before a later test fails.
bool Sprite::weightedAdditiveDraw(Texture*& weighted, Quad& white, float constant[4]) {
    if (blend_ != Blend::additive() || !drawsWithStandardProgram()) return false;
    if (!oneVertexColour()) return false;
    const Color4B& c = quad_.bl.color;
    if (c == Color4B(255, 255, 255, 255)) return false;  // white draws with the texture alone already
    if (!weighted_) weighted_ = std::make_unique<AlphaWeightedTexture>();
    weighted = weighted_->of(texture_.get());
    if (!weighted) return false;
    // Divides by 255 twice, once for the tint channel and once for the alpha that weights it: red
    // 255 at alpha 128 gives a factor of about 0.502.
    const float alpha = static_cast<float>(c.a) / (255.0f * 255.0f);
    constant[0] = static_cast<float>(c.r) * alpha;
    constant[1] = static_cast<float>(c.g) * alpha;
    constant[2] = static_cast<float>(c.b) * alpha;
    constant[3] = static_cast<float>(c.a) * alpha;
    // Asked with the largest colour factor, so the answer serves all three channels. On a refusal
    // draw() keeps the ordinary blend.
    if (!weighted_->keepsPixelsUnder(std::max({constant[0], constant[1], constant[2]}))) return false;
    white = quad_;
    // The constant already holds the tint, and a coloured vertex would apply it a second time.
    white.bl.color = white.br.color = white.tl.color = white.tr.color = Color4B(255, 255, 255, 255);
    return true;
}

// True only if the quad reaches the window by the sprite's own draw at its place in the tree: one
// hidden or draw-disabled node up to the root is enough to fail. The sprite is exempt from the
// test on children, which concerns how ancestors draw it.
bool Sprite::drawnAsItsQuadInPlace() const {
    if (!texture_ || !texture_->isValid() || isInBatch() || !drawsItsQuad()) return false;
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible() || !node->isDrawEnabled()) return false;
        if (node != this && !node->drawsChildrenInPlace()) return false;
    }
    return true;
}

bool Sprite::opaqueWindowBox(const Mat4& modelView, int box[4]) const {
    return drawnAsItsQuadInPlace() && opaqueBox(VertexDrawer::mvpFor(modelView), box);
}

// Gives a box the sprite fills with opaque pixels, so it must err on the small side; anything
// uncertain returns false.
bool Sprite::opaqueBox(const Mat4& mvp, int box[4]) const {
    if (!opaqueTexelsReplace()) return false;
    const Rect& rows = texture_->opaqueRows();
    if (rows.size.height <= 0) return false;
    Vertex corners[4] = {quad_.bl, quad_.br, quad_.tl, quad_.tr};
    if (!texture_->isOpaque()) {
        // Only the part of the quad mapped to the opaque rows, a texel in from where they meet
        // other rows: linear filtering mixes the texels on both sides of a sample.
        if (!uprightInNodeAndTexture()) return false;
        const Vertex &bl = quad_.bl, &tl = quad_.tl;
        const float ph = static_cast<float>(texture_->pixelHeight());
        // With opaque rows 40 to 100 of 100, the range is 41 to 100: a texel in at the top, none
        // at the texture's edge. If v falls from 1 at y = 0 to 0 at y = 100, that covers y = 0 to
        // 59.
        const float first = rows.origin.y + (rows.origin.y > 0.0f ? 1.0f : 0.0f);
        const float end = rows.origin.y + rows.size.height - (rows.origin.y + rows.size.height < ph ? 1.0f : 0.0f);
        const float v0 = std::max(first / ph, std::min(bl.v, tl.v));
        const float v1 = std::min(end / ph, std::max(bl.v, tl.v));
        if (v0 >= v1) return false;
        const auto yAt = [&](float v) { return bl.y + (v - bl.v) / (tl.v - bl.v) * (tl.y - bl.y); };
        // The first pair may now lie above the second. innerWindowBox() only needs each pair to
        // share a line, so their order doesn't matter.
        corners[0].y = corners[1].y = yAt(v0);
        corners[2].y = corners[3].y = yAt(v1);
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return innerWindowBox(mvp, viewport, corners, box);
}

// Corners must come as bottom left, bottom right, top left, top right. Accepts quads that land
// axis-aligned on the window, quarter turns included; one turned by 45 degrees has no two corners
// on a common line and gives false.
bool Sprite::innerWindowBox(const Mat4& mvp, const int viewport[4], const Vertex corners[4], int box[4]) {
    WindowBox window(mvp, viewport);
    // The corners on the window: two x values and two y values, or not a rectangle.
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        if (!window.toWindow(corners[i].x, corners[i].y, corners[i].z, xs[i], ys[i])) return false;
        window.add(corners[i].x, corners[i].y, corners[i].z);
    }
    // In window pixels, to absorb float rounding in the matrix product.
    constexpr float kSlack = 0.01f;
    const bool upright = std::fabs(xs[0] - xs[2]) < kSlack && std::fabs(xs[1] - xs[3]) < kSlack &&
                         std::fabs(ys[0] - ys[1]) < kSlack && std::fabs(ys[2] - ys[3]) < kSlack;
    const bool turned = std::fabs(xs[0] - xs[1]) < kSlack && std::fabs(xs[2] - xs[3]) < kSlack &&
                        std::fabs(ys[0] - ys[2]) < kSlack && std::fabs(ys[1] - ys[3]) < kSlack;
    if (!upright && !turned) return false;
    return window.innerPixels(box) == WindowBox::Result::Box;
}

namespace {

// Where an upright quad (`Sprite::uprightInNodeAndTexture`) puts texture coordinates in node space.
struct UprightMapping {
    // Keeps references into the quad, so the quad must outlive the mapping. The minimum and
    // maximum put flipped coordinates in rising order. The quad must have passed
    // uprightInNodeAndTexture(), or the divisions in xAt and yAt may be by zero.
    UprightMapping(const Quad& quad, const Texture& texture)
        : bl(quad.bl), br(quad.br), tl(quad.tl),
          pw(static_cast<float>(texture.pixelWidth())), ph(static_cast<float>(texture.pixelHeight())),
          uMin(std::min(bl.u, br.u)), uMax(std::max(bl.u, br.u)),
          vMin(std::min(bl.v, tl.v)), vMax(std::max(bl.v, tl.v)) {}
    float xAt(float u) const { return bl.x + (u - bl.u) / (br.u - bl.u) * (br.x - bl.x); }
    float yAt(float v) const { return bl.y + (v - bl.v) / (tl.v - bl.v) * (tl.y - bl.y); }
    // Declared ahead of the floats because members are initialised in this order and the bounds
    // read these references.
    const Vertex &bl, &br, &tl;
    float pw, ph, uMin, uMax, vMin, vMax;
};

}  // namespace

bool Sprite::BoxesMemo::holds(const Sprite& sprite, const Mat4& mvp, const int viewport[4]) const {
    return valid && texture == sprite.texture_.get() && texelsRevision == sprite.texture_->texelsRevision() &&
           program == sprite.program_.get() && blend == sprite.blend_ && std::equal(viewport, viewport + 4, this->viewport) &&
           std::memcmp(mvp.m, this->mvp.m, sizeof(mvp.m)) == 0 && std::memcmp(&quad, &sprite.quad_, sizeof(Quad)) == 0;
}

// Appends to the caller's list without clearing it. A negative result is remembered too, and the
// boxes found before the search gave up are still appended, so on false the caller must not rely
// on the new entries.
bool Sprite::BoxesMemo::answer(const Sprite& sprite, const Mat4& mvp, const int viewport[4],
                               std::vector<std::array<int, 4>>& out,
                               const std::function<bool(std::vector<std::array<int, 4>>&)>& find) {
    if (!holds(sprite, mvp, viewport)) {
        // The search appends, so boxes from the previous state have to go first.
        boxes.clear();
        found = find(boxes);
        keep(sprite, mvp, viewport);
    }
    out.insert(out.end(), boxes.begin(), boxes.end());
    return found;
}

void Sprite::BoxesMemo::keep(const Sprite& sprite, const Mat4& mvp, const int viewport[4]) {
    valid = true;
    this->mvp = mvp;
    std::copy(viewport, viewport + 4, this->viewport);
    quad = sprite.quad_;
    texture = sprite.texture_.get();
    texelsRevision = sprite.texture_->texelsRevision();
    blend = sprite.blend_;
    program = sprite.program_.get();
}

// The tests here run on every call because the memo does not cover them: visibility, ancestors and
// the program drawn with can change while the quad and matrix stay the same.
bool Sprite::opaqueWindowBoxes(const Mat4& modelView, std::vector<std::array<int, 4>>& boxes) const {
    if (!drawnAsItsQuadInPlace() || !opaqueTexelsReplace()) return false;
    const Mat4 mvp = VertexDrawer::mvpFor(modelView);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return opaqueMemo_.answer(*this, mvp, viewport, boxes, [this, &mvp, &viewport](std::vector<std::array<int, 4>>& found) {
        return findOpaqueWindowBoxes(mvp, viewport, found);
    });
}

bool Sprite::findOpaqueWindowBoxes(const Mat4& mvp, const int viewport[4], std::vector<std::array<int, 4>>& boxes) const {
    // The list may already hold boxes, so success means that it grew.
    const std::size_t before = boxes.size();
    int box[4] = {0, 0, 0, 0};
    if (texture_->isOpaque()) {
        if (opaqueBox(mvp, box)) boxes.push_back({box[0], box[1], box[2], box[3]});
        return boxes.size() > before;
    }
    if (!uprightInNodeAndTexture()) return false;
    const UprightMapping map(quad_, *texture_);
    for (const Rect& slab : texture_->opaqueSlabs()) {
        // A slab holds the columns beside it, so half a texel past its sides; across its rows, a
        // texel in from where they meet rows that are not solid.
        const float u0 = std::max((slab.origin.x - 0.5f) / map.pw, map.uMin);
        // A slab at column 10, 20 wide, in a texture 100 wide spans 0.095 to 0.305. For rows 0 to
        // 50 of 100 the range is 0 to 0.49: no inset at the texture's edge, one texel at the other
        // end. Both are then cut to what the quad shows.
        const float u1 = std::min((slab.origin.x + slab.size.width + 0.5f) / map.pw, map.uMax);
        const float top = slab.origin.y, bottom = slab.origin.y + slab.size.height;
        const float v0 = std::max((top + (top > 0.0f ? 1.0f : 0.0f)) / map.ph, map.vMin);
        const float v1 = std::min((bottom - (bottom < map.ph ? 1.0f : 0.0f)) / map.ph, map.vMax);
        if (u0 >= u1 || v0 >= v1) continue;
        Vertex corners[4] = {quad_.bl, quad_.br, quad_.tl, quad_.tr};
        corners[0].x = corners[2].x = map.xAt(u0);
        corners[1].x = corners[3].x = map.xAt(u1);
        corners[0].y = corners[1].y = map.yAt(v0);
        corners[2].y = corners[3].y = map.yAt(v1);
        // A slab without a usable box is just left out: that claims less opaque area, which stays
        // correct.
        if (innerWindowBox(mvp, viewport, corners, box)) boxes.push_back({box[0], box[1], box[2], box[3]});
    }
    return boxes.size() > before;
}

// False means the painted area is unknown and the caller must assume the whole quad; true with no
// box added means that nothing is painted in the viewport.
bool Sprite::contentWindowBoxes(const Mat4& mvp, std::vector<std::array<int, 4>>& boxes) const {
    if (!texture_ || !texture_->isValid() || !uprightInNodeAndTexture() || !zeroTexelsDrawNothing()) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return contentMemo_.answer(*this, mvp, viewport, boxes, [this, &mvp, &viewport](std::vector<std::array<int, 4>>& found) {
        return findContentWindowBoxes(mvp, viewport, found);
    });
}

// Unlike the opaque search, this one must not miss a painted pixel. So slabs are not inset, and
// one that can't be bounded fails the whole search instead of being skipped.
bool Sprite::findContentWindowBoxes(const Mat4& mvp, const int viewport[4], std::vector<std::array<int, 4>>& boxes) const {
    const UprightMapping map(quad_, *texture_);
    for (const Rect& slab : texture_->contentSlabs()) {
        const float u0 = std::max(slab.origin.x / map.pw, map.uMin);
        const float u1 = std::min((slab.origin.x + slab.size.width) / map.pw, map.uMax);
        const float v0 = std::max(slab.origin.y / map.ph, map.vMin);
        const float v1 = std::min((slab.origin.y + slab.size.height) / map.ph, map.vMax);
        if (u0 >= u1 || v0 >= v1) continue;
        WindowBox window(mvp, viewport);
        for (const float u : {u0, u1}) {
            for (const float v : {v0, v1}) {
                if (!window.add(map.xAt(u), map.yAt(v))) return false;
            }
        }
        int box[4] = {0, 0, 0, 0};
        switch (window.pixels(box)) {
            case WindowBox::Result::Box: boxes.push_back({box[0], box[1], box[2], box[3]}); break;
            // A slab outside the viewport paints nothing there, so leaving it out is exact.
            case WindowBox::Result::Empty: break;
            case WindowBox::Result::Unbounded: return false;
        }
    }
    return true;
}

// Takes a point in node space and first tests the quad's bounds, edges included. Where texels
// can't be judged, a point inside the bounds counts as painted.
bool Sprite::paintsAt(const Point& nodePoint) const {
    if (drawsNothing()) return false;
    float x0 = quad_.bl.x, x1 = quad_.bl.x, y0 = quad_.bl.y, y1 = quad_.bl.y;
    for (const Vertex* v : {&quad_.br, &quad_.tl, &quad_.tr}) {
        x0 = std::min(x0, v->x);
        x1 = std::max(x1, v->x);
        y0 = std::min(y0, v->y);
        y1 = std::max(y1, v->y);
    }
    if (nodePoint.x < x0 || nodePoint.x > x1 || nodePoint.y < y0 || nodePoint.y > y1) return false;
    // A label's passes or a feathered strip reach past the texels: the whole quad counts.
    if (!drawsItsQuad() || !texture_ || !texture_->isValid() || !uprightInNodeAndTexture() || !zeroTexelsDrawNothing()) {
        return true;
    }
    const UprightMapping map(quad_, *texture_);
    // Maps the point the other way from UprightMapping: on a quad 100 wide showing all of a 200
    // pixel texture, x = 25 gives u = 0.25 and texel column 50. The upright test above makes the
    // divisors nonzero.
    const float u = map.bl.u + (nodePoint.x - map.bl.x) / (map.br.x - map.bl.x) * (map.br.u - map.bl.u);
    const float v = map.bl.v + (nodePoint.y - map.bl.y) / (map.tl.y - map.bl.y) * (map.tl.v - map.bl.v);
    const Point texel(u * map.pw, v * map.ph);
    for (const Rect& slab : texture_->contentSlabs()) {
        if (texel.x >= slab.origin.x && texel.x <= slab.origin.x + slab.size.width && texel.y >= slab.origin.y &&
            texel.y <= slab.origin.y + slab.size.height) {
            return true;
        }
    }
    return false;
}

// The boxes are copied, so the caller's list may change or go away before the draw. Null lifts the
// limit, while an empty list makes the next draw paint nothing if the quad has a window box.
void Sprite::setPiecesForNextDraw(const std::vector<std::array<int, 4>>* pieces) {
    hasPieces_ = pieces != nullptr;
    if (pieces) pieces_ = *pieces;
}

// The smallest use of the quad's outline: false when it is unbounded or has no pixels in the
// viewport, and the box is then not to be used.
bool Sprite::quadWindowBox(const Mat4& mvp, int box[4]) const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowBox window(mvp, viewport);
    for (const Vertex* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
        if (!window.add(v->x, v->y, v->z)) return false;
    }
    return window.pixels(box) == WindowBox::Result::Box;
}

// Cuts each piece to the area drawn and to the scissor box in force. If those two do not meet,
// nothing is added and draw() stops there.
void Sprite::keepPieces(const int drawn[4], std::vector<std::array<int, 4>>& boxes) const {
    int within[4] = {drawn[0], drawn[1], drawn[2], drawn[3]};
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint scissor[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        if (!WindowBox::intersect(within, scissor)) return;
    }
    for (const std::array<int, 4>& piece : pieces_) {
        int box[4] = {piece[0], piece[1], piece[2], piece[3]};
        if (WindowBox::intersect(box, within)) boxes.push_back({box[0], box[1], box[2], box[3]});
    }
}

// Splits a piece into the rows below, inside and above the band, as start and end pairs. A piece
// at y = 10, 30 high, with a band from 20 to 120 gives 10-20, 20-40 and 40-40. Clamping leaves
// ranges empty rather than negative, and callers skip those. Only the band's rows are read, not
// its columns.
void Sprite::rowsAroundBand(const std::array<int, 4>& piece, const int band[4], int rows[3][2]) {
    const int y0 = piece[1], y1 = piece[1] + piece[3];
    const int b0 = std::clamp(band[1], y0, y1), b1 = std::clamp(band[1] + band[3], y0, y1);
    rows[0][0] = y0;
    rows[0][1] = b0;
    rows[1][0] = b0;
    rows[1][1] = b1;
    rows[2][0] = b1;
    rows[2][1] = y1;
}

// Cuts the quad's geometry to each box instead of using the scissor, so all boxes go out in at
// most two draw calls. It returns false before drawing anything, which lets draw() fall back to
// scissoring. The caller must have prepared the program and blend for the first group.
bool Sprite::drawPiecesTrimmed(const Mat4& mvp, const Quad* drawnQuad, std::vector<std::array<int, 4>>& boxes,
                               const int band[4]) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int outer[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) glGetIntegerv(GL_SCISSOR_BOX, outer);
    // The parts drawn under the sprite's blend, and those of the opaque band with blending off.
    static std::vector<Quad> parts[2];
    // The lists are static to reuse their memory between draws, so they must be emptied here; this
    // also means that calls can't overlap.
    parts[0].clear();
    parts[1].clear();
    const QuadClipper clipper(mvp);
    const auto add = [&](const int box[4], std::vector<Quad>& into) {
        QuadClipper::Fit fit = QuadClipper::Fit::Whole;
        Quad trimmed;
        if (!clipper.trimToWindowBox(*drawnQuad, box, viewport, fit, trimmed)) return false;
        // A hidden part adds nothing and is still a success; an untouched one goes in as the
        // original quad.
        if (fit != QuadClipper::Fit::Hidden) into.push_back(fit == QuadClipper::Fit::Trimmed ? trimmed : *drawnQuad);
        return true;
    };
    for (std::array<int, 4>& piece : boxes) {
        if (!WindowBox::intersect(piece.data(), outer)) continue;
        if (!band) {
            if (!add(piece.data(), parts[0])) return false;
            continue;
        }
        int rows[3][2];
        rowsAroundBand(piece, band, rows);
        for (int i = 0; i < 3; ++i) {
            if (rows[i][1] <= rows[i][0]) continue;
            const int box[4] = {piece[0], rows[i][0], piece[2], rows[i][1] - rows[i][0]};
            if (!add(box, parts[i == 1 ? 1 : 0])) return false;
        }
    }
    // The boxes do not overlap, so the two draws may come in either order.
    if (!parts[0].empty()) VertexDrawer::drawQuads(parts[0].data(), parts[0].size());
    if (!parts[1].empty()) {
        // Has to follow the first draw, since it replaces the blend that draw relies on. A band is
        // passed only for the plain textured case, so the sprite's own program and texture are
        // right here.
        VertexDrawer::prepare(program_.get(), mvp, texture_->name(), Blend(Blend::kOne, Blend::kZero));
        VertexDrawer::drawQuads(parts[1].data(), parts[1].size());
    }
    return true;
}

void Sprite::draw() {
    // Pieces hold for the draw they were set for only.
    const bool pieced = hasPieces_;
    // Cleared ahead of the early returns, or a skipped draw would leave its pieces to a later one.
    hasPieces_ = false;
    if (!texture_ || !texture_->isValid() || isInBatch()) return;
    // Invisible press areas cover the whole window; skipping them saves a full-screen fill.
    if (drawsNothing()) return;
    const Mat4 mvp = VertexDrawer::mvpFor(modelViewMatrix());
    // Art drawn on a larger transparent canvas: only the box around its content is filled.
    int box[4] = {0, 0, 0, 0};
    Coverage coverage = contentCoverage(mvp, box);
    // A Whole answer can come before the window was looked at, so the viewport is tested here;
    // Part has already been through that test.
    if (coverage == Coverage::None || (coverage == Coverage::Whole && missesViewport(mvp))) return;
    // The window boxes drawn, each scissored, when the draw is not whole.
    static std::vector<std::array<int, 4>> boxes;
    boxes.clear();
    int drawn[4] = {box[0], box[1], box[2], box[3]};
    // For Part, drawn already holds the content box and the second test is not run; otherwise
    // quadWindowBox() fills it in. If that fails, the pieces are ignored and the quad is drawn
    // whole.
    if (pieced && (coverage == Coverage::Part || quadWindowBox(mvp, drawn))) {
        keepPieces(drawn, boxes);
        if (boxes.empty()) return;
        coverage = Coverage::Part;
    } else if (coverage == Coverage::Part) {
        boxes.push_back({box[0], box[1], box[2], box[3]});
    }
    Quad solid;
    const bool asColour = uniformColourQuad(solid);
    const Blend opaque(Blend::kOne, Blend::kZero);
    const Blend blend = coversOpaquely() ? opaque : blend_;
    // Art solid across a band of its rows (ground below its ragged edge) draws that band with
    // blending off, which a software rasteriser fills without reading the frame; the same pixels.
    int band[4] = {0, 0, 0, 0};
    // Pointless when the sprite is a flat colour or already draws without blending, and
    // opaqueBox() is not called then. Bands under kSplitRows rows are not worth the extra draw.
    bool split = !asColour && blend != opaque && opaqueBox(mvp, band) && band[3] >= kSplitRows;
    if (split && coverage == Coverage::Whole) {
        // Splitting needs a box to divide into rows. Without one the split is given up and the
        // whole quad is drawn under its own blend.
        split = quadWindowBox(mvp, box);
        if (split) {
            coverage = Coverage::Part;
            boxes.push_back({box[0], box[1], box[2], box[3]});
        }
    }
    Texture* weighted = nullptr;
    Quad white;
    float constant[4] = {0, 0, 0, 0};
    // Tried last because the three forms exclude each other: each needs its own quad, texture or
    // blend.
    const bool asWeighted = !asColour && !split && weightedAdditiveDraw(weighted, white, constant);
    if (asColour) {
        VertexDrawer::prepare(ProgramCache::shared().find(ProgramCache::kPositionColor), mvp, 0, blend);
    } else if (asWeighted) {
        VertexDrawer::prepare(program_.get(), mvp, weighted->name(), Blend(Blend::kConstantColor, Blend::kOne));
        // GL reads the blend constant at draw time, so it must be in place before any quad goes
        // out.
        glBlendColor(constant[0], constant[1], constant[2], constant[3]);
    } else {
        VertexDrawer::prepare(program_.get(), mvp, texture_->name(), blend);
    }
    const Quad* drawnQuad = asColour ? &solid : asWeighted ? &white : &quad_;
    if (coverage == Coverage::Whole) {
        VertexDrawer::drawQuads(drawnQuad, 1);
        return;
    }
    // Reached with at least one box. Drawing by scissor below is the way out when the quad could
    // not be cut, and nothing has been drawn at that point.
    if (drawPiecesTrimmed(mvp, drawnQuad, boxes, split ? band : nullptr)) return;
    // Inside an owner's scissor box, each box is cut by it and the owner's box restored after.
    const bool outerScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint outer[4] = {0, 0, 0, 0};
    if (outerScissor) {
        glGetIntegerv(GL_SCISSOR_BOX, outer);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    for (std::array<int, 4>& piece : boxes) {
        // glScissor replaces the owner's box rather than adding to it, so the overlap is computed
        // by hand and a piece outside it is skipped.
        if (outerScissor && !WindowBox::intersect(piece.data(), outer)) continue;
        if (!split) {
            glScissor(piece[0], piece[1], piece[2], piece[3]);
            VertexDrawer::drawQuads(drawnQuad, 1);
            continue;
        }
        int parts[3][2];
        rowsAroundBand(piece, band, parts);
        for (int i = 0; i < 3; ++i) {
            if (parts[i][1] <= parts[i][0]) continue;
            // Prepared for each part because the blend alternates: off for the middle rows, the
            // sprite's own for the others.
            VertexDrawer::prepare(program_.get(), mvp, texture_->name(), i == 1 ? opaque : blend);
            glScissor(piece[0], parts[i][0], piece[2], parts[i][1] - parts[i][0]);
            // A split rules out the flat colour and weighted forms, so the sprite's own quad is
            // the one to draw.
            VertexDrawer::drawQuads(&quad_, 1);
        }
    }
    if (outerScissor) {
        // Puts back exactly the state found on entry, so the nodes drawn next are cut as their
        // owner intended.
        glScissor(outer[0], outer[1], outer[2], outer[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

}  // namespace engine
