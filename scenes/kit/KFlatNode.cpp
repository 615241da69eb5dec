/*
 * Stands in for a subtree with one picture of it: visit decides on each draw whether the children
 * or the texture go to the screen, and updateRT does the capture. The content size is the box
 * captured around the origin; the texture size may differ, so the capture scales by their ratio
 * and the sprite scales back. visitCount_ holds the texture off while it is zero or below. dirty_
 * asks for a redraw, and a missing texture forces one by itself.
 */
#include "scenes/kit/KFlatNode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/GLState.h"
#include "foundation/PerformanceConfig.h"
#include "scenes/kit/DirectorUtil.h"

// Shared by all flat nodes; anyCreation_ tells a real creation in frame 0 from this starting
// value.
std::uint32_t KFlatNode::lastCreationFrame_ = 0;
bool KFlatNode::anyCreation_ = false;

KFlatNode* KFlatNode::create() {
    return engine::create(new (std::nothrow) KFlatNode, [](KFlatNode* node) { return node->init(); });
}

KFlatNode::~KFlatNode() = default;

bool KFlatNode::init() {
    if (!engine::Node::init()) return false;
    debugTint_ = false;
    dirty_ = false;
    visitCount_ = 0;
    return true;
}

void KFlatNode::setExactSize(float w, float h, float tw, float th) {
    exactSize_ = true;
    setContentSize(engine::Size(w, h));
    // Texture sides come in pixels and are kept in points: 512 at scale 2 gives 256. The captured
    // size is used as passed.
    const float scale = DirectorUtil::contentScale();
    textureSize_ = engine::Size(tw > 0 ? tw / scale : w, th > 0 ? th / scale : h);
}

void KFlatNode::calcSize() {
    if (exactSize_) return;
    float maxX = 0.0f, maxY = 0.0f;
    for (const auto& child : children()) {
        const engine::Size& size = child->contentSize();
        const engine::Point corners[4] = {engine::Point(0, 0), engine::Point(0, size.height),
                                          engine::Point(size.width, size.height), engine::Point(size.width, 0)};
        for (const engine::Point& corner : corners) {
            const engine::Point p = worldToNode(child->nodeToWorld(corner));
            // Only the distance from the origin counts, not the side, since the box is centred
            // there.
            maxX = std::max(maxX, std::fabs(p.x));
            maxY = std::max(maxY, std::fabs(p.y));
        }
    }
    // Half the box is rounded up to an even number, gets 2 points of margin and is doubled: an
    // extent of 30.5 gives 32 + 2 = 34, so 68. Without children the result is 4.
    float width = (std::ceil(maxX / 2.0f) * 2.0f + 2.0f) * 2.0f;
    float height = (std::ceil(maxY / 2.0f) * 2.0f + 2.0f) * 2.0f;
    const engine::Size own = contentSize();
    // A positive size already set is an upper limit, and that includes the size an earlier call
    // stored.
    if (own.width > 0 && own.width < width) width = own.width;
    if (own.height > 0 && own.height < height) height = own.height;
    setContentSize(engine::Size(width, height));
    textureSize_ = engine::Size(width, height);
}

void KFlatNode::updateRT() {
    if (renderTexture_ && !dirty_) return;
    const engine::Size& content = contentSize();
    if (!renderTexture_) {
        calcSize();
        textureSize_.width = std::clamp(textureSize_.width, MIN_TEXTURE_SIZE, MAX_TEXTURE_SIZE);
        textureSize_.height = std::clamp(textureSize_.height, MIN_TEXTURE_SIZE, MAX_TEXTURE_SIZE);
        renderTexture_ = engine::RenderTexture::create(textureSize_.width, textureSize_.height,
                                                       engine::PixelFormat::RGBA8888,
                                                       PerformanceConfig::STENCIL_FORMAT);
        if (!renderTexture_) {
            creationFailed_ = true;
            return;
        }
        if (debugTint_) renderTexture_->clear(engine::Color4F(0, 1, 0, 0.3f));
        renderTexture_->setPosition(engine::Point(0, 0));
        renderTexture_->setAnchorPoint(engine::Point(0, 0));
        engine::Sprite* sprite = renderTexture_->sprite();
        sprite->setAnchorPoint(engine::Point(0, 0));
        sprite->setFiltering(engine::Texture::Filter::Linear);
    }
    if (!renderTexture_->isValid()) return;
    const float cw = content.width > 0 ? content.width : textureSize_.width;
    const float ch = content.height > 0 ? content.height : textureSize_.height;
    const float tw = textureSize_.width, th = textureSize_.height;
    // Cleared before the children draw, so an invalidate made while they draw still brings another
    // capture.
    dirty_ = false;
    ++redraws_;

    // A stencil test active on screen would cut the captured children, so it stays off until the
    // capture ends.
    const bool stencil = engine::GLState::stencilTestEnabled();
    if (debugTint_) {
        renderTexture_->begin();
    } else {
        renderTexture_->begin(engine::Color4F(0, 0, 0, 0));
    }
    engine::GLState::setStencilTest(false);
    // Content point p lands at texture point (tw/2, th/2) + p scaled by the texture/content ratio.
    const engine::Mat4 capture =
        engine::Mat4::translation(tw / 2.0f, th / 2.0f, 0) * engine::Mat4::scaling(tw / cw, th / ch, 1.0f);
    sortAllChildren();
    // The size is read anew each round and the child is held, as a visit may change the list.
    for (std::size_t i = 0; i < children().size(); ++i) {
        engine::RefPtr<engine::Node> child = children()[i];
        child->visit(capture);
    }
    renderTexture_->end();
    engine::GLState::setStencilTest(stencil);
    if (trimmedToContent_) renderTexture_->learnContent();

    // On screen the texture covers the captured box centred on the origin.
    engine::Sprite* sprite = renderTexture_->sprite();
    sprite->setPosition(engine::Point(-std::floor(cw / 2.0f), -std::floor(ch / 2.0f)));
    sprite->setScaleX(cw / sprite->contentSize().width);
    sprite->setScaleY(ch / sprite->contentSize().height);
}

bool KFlatNode::textureFailed() const {
    return creationFailed_ || (renderTexture_ && !renderTexture_->isValid());
}

void KFlatNode::releaseTexture() {
    renderTexture_.reset();
    creationFailed_ = false;
}

void KFlatNode::visit(const engine::Mat4& parentModelView) {
    takeDrawOrder();
    if (!isVisible() || !isDrawEnabled()) return;
    engine::RefPtr<engine::Node> self(this);
    const int before = visitCount_++;
    if (textureFailed()) {
        // A lost or failed texture: draw normally for a while before trying again.
        releaseTexture();
        // The next 16 visits see -15 to 0 and draw the children; the one that sees 1 tries the
        // texture again.
        visitCount_ = -15;
        visitTree(parentModelView);
        return;
    }
    if (before <= 0) {
        visitTree(parentModelView);
        return;
    }
    const std::uint32_t frame = engine::Director::shared().totalFrames();
    if (!renderTexture_) {
        // This frame's turn is gone. It is taken before updateRT runs, so a failed creation uses
        // it up too.
        if (anyCreation_ && lastCreationFrame_ == frame) {
            visitTree(parentModelView);
            return;
        }
        anyCreation_ = true;
        lastCreationFrame_ = frame;
    }
    updateRT();
    if (textureFailed()) {
        visitTree(parentModelView);
        return;
    }
    const engine::Mat4 modelView = transform(parentModelView);
    if (trimmedToContent_) {
        // One frame's scratch, shared: flat nodes draw one at a time.
        static engine::CoverCuller culler;
        engine::Sprite* sprite = renderTexture_->sprite();
        culler.trimToContent(*sprite, sprite->transform(renderTexture_->transform(modelView)));
    }
    renderTexture_->visit(modelView);
}

void KFlatNode::flatten() {
    dirty_ = true;
    updateRT();
}

void KFlatNode::invalidate() { dirty_ = true; }

void KFlatNode::update(float) {
    // updateRT does not clear creationFailed_ and returns early on an invalid texture, so both
    // must go before the new capture.
    if (textureFailed()) releaseTexture();
    flatten();
    unscheduleUpdate();
}
