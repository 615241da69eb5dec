/*
 * Turns everything the ground's look depends on into a list of words and reuses a picture of the
 * ground for as long as that list stays equal. Each frame runs `prepare`, then `visit`, then
 * `restore`: the first compares the words, makes the pictures when needed and hides the layers,
 * the second puts something in their place, and the last shows them again. `describe` and
 * `capture` both walk the same layers under the same matrix, so a picture always belongs to one
 * exact list. `hidden_`, `copying_` and the draw count taken in `prepare` carry its decision to
 * `visit`.
 */
#include "island/IslandGroundCache.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/render/GLState.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "scenes/kit/KFeatherSprite.h"

namespace {

// Appends the bytes of `value` as whole words.
template <typename T>
void put(std::vector<std::uint32_t>& words, const T& value) {
    // Lists are compared bit for bit, so a float that moves by its last bit counts as a change.
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "whole words only");
    const std::size_t at = words.size();
    words.resize(at + sizeof(T) / sizeof(std::uint32_t));
    std::memcpy(&words[at], &value, sizeof(T));
}

void putPointer(std::vector<std::uint32_t>& words, const void* pointer) {
    // Widened to 64 bits, so a pointer takes two words whatever its size on the platform.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    put(words, bits);
}

// What a node and its shown children draw follows from.
void describeTree(const engine::Node& node, std::vector<std::uint32_t>& words) {
    putPointer(words, &node);
    const std::uint32_t visible = node.isVisible() ? 1u : 0u;
    put(words, visible);
    // A hidden node ends here with its address and a zero; changes below it leave the list as it
    // was.
    if (!visible) return;
    put(words, node.zOrder());
    put(words, node.nodeToParentTransform());
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        const engine::Color3B color = sprite->color();
        put(words, static_cast<std::uint32_t>(color.r) << 24 | static_cast<std::uint32_t>(color.g) << 16 |
                       static_cast<std::uint32_t>(color.b) << 8 | sprite->opacity());
        putPointer(words, sprite->texture());
        putPointer(words, sprite->program());
        // The GL name goes in beside the address, to catch a texture object that stays in place
        // while its name changes.
        put(words, sprite->texture() ? static_cast<std::uint32_t>(sprite->texture()->name()) : 0u);
        put(words, sprite->textureRect());
        put(words, sprite->blend().src);
        put(words, sprite->blend().dst);
        put(words, (sprite->isFlipX() ? 1u : 0u) | (sprite->isFlipY() ? 2u : 0u) |
                       (sprite->isOpacityModifyRGB() ? 4u : 0u));
    }
    // A feathered tile's faded sides live in its strip's colours.
    if (const auto* feather = dynamic_cast<const KFeatherSprite*>(&node)) {
        put(words, feather->getVertexCount());
        for (int i = 0; i < feather->getVertexCount(); ++i) put(words, *feather->getVertex(i));
    }
    // The count marks where a list of children ends, so the same nodes nested differently give
    // different words.
    put(words, static_cast<std::uint32_t>(node.children().size()));
    for (const auto& child : node.children()) describeTree(*child, words);
}

}  // namespace

IslandGroundCache* IslandGroundCache::create() {
    return engine::create(new (std::nothrow) IslandGroundCache, [](IslandGroundCache* cache) { return cache->init(); });
}

// An empty result means that no copy can be used, and `prepare` treats it as a change.
std::vector<std::uint32_t> IslandGroundCache::describe(const std::vector<engine::Node*>& layers,
                                                       const engine::Mat4& modelView) const {
    std::vector<std::uint32_t> words;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The copy is made and drawn under the window's flat projection, pixel for pixel.
    const engine::Size points = engine::Director::shared().winSize();
    const float scale = engine::Director::shared().contentScaleFactor();
    const engine::Mat4& projection = engine::MatrixStack::projection().top();
    // The viewport must be the window in pixels: 480 points at a scale of 2 need a viewport 960
    // wide. Any other target or projection would put the copy's texels off the pixels they were
    // made for.
    if (engine::RenderTexture::current() || points.width <= 0.0f || points.height <= 0.0f ||
        !(projection == engine::Mat4::orthographic(0, points.width, 0, points.height, -1024, 1024)) ||
        viewport[2] != static_cast<GLint>(std::lround(points.width * scale)) ||
        viewport[3] != static_cast<GLint>(std::lround(points.height * scale))) {
        return words;
    }
    put(words, viewport);
    put(words, engine::Director::shared().clearColor());
    put(words, projection);
    put(words, modelView);
    for (const engine::Node* layer : layers) {
        if (layer) describeTree(*layer, words);
    }
    // `plain`, `reach` and `beyond` stay out of the words: they only choose where the finished
    // copies are drawn, so they may change every frame without a new capture.
    if (washed_ && wash_.layer) {
        put(words, wash_.version);
        put(words, static_cast<std::uint32_t>(wash_.boxes.size()));
        for (const auto& box : wash_.boxes) put(words, box);
        describeTree(*wash_.layer, words);
    }
    return words;
}

engine::RenderTexture* IslandGroundCache::makePicture() {
    const engine::Size points = engine::Director::shared().winSize();
    engine::RenderTexture* picture = engine::RenderTexture::create(points.width, points.height);
    if (!picture) return nullptr;
    picture->setAnchorPoint(engine::Point());
    picture->setPosition(engine::Point());
    engine::Sprite* sprite = picture->sprite();
    sprite->setAnchorPoint(engine::Point());
    sprite->setPosition(engine::Point());
    // Drawn at the size it was made: each pixel takes its own texel.
    sprite->setFiltering(engine::Texture::Filter::Nearest);
    sprite->setBlend(engine::Blend(engine::Blend::kOne, engine::Blend::kZero));
    sprite->setOpacityModifyRGB(false);
    return picture;
}

// The layers must still be visible here, so this runs before `prepare` hides them. On false a
// picture may already have been redrawn, and the caller must not count it as captured.
bool IslandGroundCache::capture(const std::vector<engine::Node*>& layers, const engine::Mat4& modelView) {
    const engine::Size points = engine::Director::shared().winSize();
    for (engine::RefPtr<engine::RenderTexture>* picture : {&picture_, &over_}) {
        // Pictures of another window size, or no longer valid, are dropped first, so that the code
        // below makes new ones.
        if (*picture && (!(*picture)->isValid() || (*picture)->texture()->contentSize().width != points.width ||
                         (*picture)->texture()->contentSize().height != points.height)) {
            picture->reset();
        }
    }
    if (!picture_) picture_ = makePicture();
    if (!picture_) return false;
    // What the frame starts from, under the ground.
    picture_->begin(engine::Director::shared().clearColor());
    for (engine::Node* layer : layers) {
        if (layer) layer->visit(modelView);
    }
    drawWash(modelView);
    picture_->end();
    if (washed_) {
        if (!over_) over_ = makePicture();
        if (!over_) return false;
        over_->begin(engine::Director::shared().clearColor());
        for (engine::Node* layer : layers) {
            if (layer) layer->visit(modelView);
        }
        // The layer goes whole into this copy, where the first holds it only in `boxes`.
        wash_.sprite->setPiecesForNextDraw(nullptr);
        wash_.layer->visit(modelView);
        over_->end();
    }
    ++captures_;
    return true;
}

void IslandGroundCache::drawWash(const engine::Mat4& modelView) {
    if (!washed_ || !wash_.layer || !wash_.sprite) return;
    wash_.sprite->setPiecesForNextDraw(&wash_.boxes);
    wash_.layer->visit(modelView);
    wash_.sprite->setPiecesForNextDraw(nullptr);
}

void IslandGroundCache::prepare(const std::vector<engine::Node*>& layers, const engine::Mat4& modelView,
                                bool firstInFrame, const Wash* wash) {
    // Layers still hidden from the last frame would be described as invisible and look like a
    // change.
    restore();
    washed_ = wash && wash->layer && wash->sprite && wash->layer->isVisible() && wash->sprite->isVisible();
    // The lists are copied, but `layer` and `sprite` stay plain pointers: both nodes must live
    // until this frame's `visit` is done.
    if (washed_) wash_ = *wash;
    if (!engine::CoverCuller::isEnabled() || !firstInFrame) return;
    std::vector<std::uint32_t> now = describe(layers, modelView);
    const std::uint32_t frame = engine::Director::shared().totalFrames();
    // If the words change in frame 10, a second call in frame 10 finds them equal but stops at the
    // frame test below; the first equal call in frame 11 goes on to the copy. `captured_` is left
    // alone, so layers that return to the captured state reuse the picture without drawing it
    // again.
    if (now.empty() || now != lastFrame_) {
        lastFrame_.swap(now);
        changedAt_ = frame;
        return;
    }
    // Held still from one frame to the next: a page drawn twice in a frame is not yet.
    if (frame == changedAt_) return;
    if (captured_ != lastFrame_ || !picture_ || !picture_->isValid() || (washed_ && (!over_ || !over_->isValid()))) {
        // Cleared before drawing, so a capture that fails midway leaves no words that match, and
        // the next still frame tries again.
        captured_.clear();
        if (!capture(layers, modelView)) return;
        captured_ = lastFrame_;
    }
    for (engine::Node* layer : layers) {
        // Only layers hidden here are remembered, so `restore` never shows one that was already
        // invisible.
        if (!layer || !layer->isVisible()) continue;
        layer->setVisible(false);
        hidden_.emplace_back(layer);
    }
    modelView_ = modelView;
    // Read after the capture, whose own draws would otherwise look like something drawn under the
    // ground.
    drawsAtPrepare_ = engine::GLState::drawCalls();
    copying_ = true;
}

// A second call finds `hidden_` empty and changes nothing, so `prepare` can call it at any time.
void IslandGroundCache::restore() {
    for (const auto& layer : hidden_) layer->setVisible(true);
    hidden_.clear();
    copying_ = false;
}

// The parent's matrix is ignored: the copy needs none, and the layers use the one kept by
// `prepare`.
void IslandGroundCache::visit(const engine::Mat4&) {
    if (!copying_ || !picture_) return;
    if (engine::GLState::drawCalls() != drawsAtPrepare_) {
        // The copy would replace what was drawn under the ground: the ground draws itself.
        for (const auto& layer : hidden_) {
            // Shown just for this visit and hidden again, so that the page's own pass over its
            // children does not draw the layer twice.
            layer->setVisible(true);
            layer->visit(modelView_);
            layer->setVisible(false);
        }
        drawWash(modelView_);
        // The layer draws itself wherever it is more than the tint.
        if (washed_ && wash_.sprite) wash_.sprite->setPiecesForNextDraw(&wash_.plain);
        return;
    }
    // The pictures were drawn under the window's own projection: they go back at the window's origin.
    if (washed_ && over_) {
        // The two lists split the window between the pictures, so no pixel is copied twice.
        // Without a wash no pieces are set and the one picture covers it all.
        over_->sprite()->setPiecesForNextDraw(&wash_.beyond);
        over_->visit(engine::Mat4::identity());
        picture_->sprite()->setPiecesForNextDraw(&wash_.reach);
    }
    picture_->visit(engine::Mat4::identity());
    ++copiedDraws_;
}
