/*
 * Captures the running scene into one texture, then blurs it by drawing the shown texture twice,
 * slightly shifted, into the hidden one and swapping the two. Two textures are needed because one
 * cannot be read while it is being drawn into. init() does the capture and the first pass, and the
 * scheduled updates do the rest until the pass limit unschedules them.
 */
#include "scenes/kit/FastBlurSprite.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "scenes/kit/DirectorUtil.h"

namespace {
engine::RenderTexture* makeTarget(float width, float height) {
    // The picture is opaque; RGB is enough where the platform can render into it.
    engine::RenderTexture* target = engine::RenderTexture::create(width, height, engine::PixelFormat::RGB888, 0);
    if (!target) target = engine::RenderTexture::create(width, height, engine::PixelFormat::RGBA8888, 0);
    if (!target) return nullptr;
    target->sprite()->setFiltering(engine::Texture::Filter::Linear);
    // Straight alpha: the copies blend by their opacity, their colour is not premultiplied.
    target->sprite()->setBlend(engine::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    target->sprite()->setOpacityModifyRGB(false);
    return target;
}
}  // namespace

FastBlurSprite* FastBlurSprite::create() {
    return engine::create(new (std::nothrow) FastBlurSprite,
                          [](FastBlurSprite* sprite) { return sprite->init(); });
}

FastBlurSprite::~FastBlurSprite() = default;

bool FastBlurSprite::init() {
    if (!engine::Node::init()) return false;
    engine::Director& director = engine::Director::shared();
    const engine::Size win = director.winSize();
    // Rounds up to an even size: a width of 375 becomes 376. The scene is stretched by 376/375
    // when captured, and the node's scale of 375/376 undoes that on screen.
    const float width = std::ceil(win.width / 2.0f) * 2.0f;
    const float height = std::ceil(win.height / 2.0f) * 2.0f;
    if (width <= 0 || height <= 0) return false;
    setContentSize(engine::Size(width, height));
    shown_ = makeTarget(width, height);
    hidden_ = makeTarget(width, height);
    if (!shown_ || !hidden_) return false;
    addChild(shown_.get());
    addChild(hidden_.get());
    hidden_->setVisible(false);

    shown_->begin(engine::Color4F(0, 0, 0, 1));
    if (engine::Scene* scene = director.runningScene()) {
        scene->visit(engine::Mat4::scaling(width / win.width, height / win.height, 1.0f));
    }
    shown_->end();
    hidden_->clear(engine::Color4F(0, 0, 0, 1));

    setScaleX(win.width / width);
    setScaleY(win.height / height);
    scheduleUpdate();
    update(0.0f);
    return true;
}

void FastBlurSprite::update(float) {
    if (passes_ >= PASSES || !shown_ || !hidden_) {
        unscheduleUpdate();
        return;
    }
    ++passes_;
    const float scale = DirectorUtil::contentScale();
    // The shift grows by 1/16 pixel every second pass and is divided by the scale to give points.
    // Pass 1 uses 0.5 pixel, passes 2 and 3 use 0.5625, and pass 60 uses 2.375. Odd passes shift
    // sideways, even ones vertically.
    const float offset = (std::floor(passes_ / 2.0f) / 16.0f + 0.5f) / scale;
    const engine::Point step = passes_ % 2 == 1 ? engine::Point(offset, 0) : engine::Point(0, offset);
    const engine::Size size = contentSize();
    const engine::Point centre(size.width / 2, size.height / 2);
    engine::Sprite* image = shown_->sprite();

    hidden_->begin();
    image->setOpacity(255);
    image->setPosition(centre + step);
    image->visit(engine::Mat4::identity());
    // 129 of 255 is about one half, so this copy mixes nearly evenly with the opaque one beneath
    // it.
    image->setOpacity(129);
    image->setPosition(centre - step);
    image->visit(engine::Mat4::identity());
    hidden_->end();
    // This sprite is displayed again after the next swap, and would appear shifted if its position
    // were not restored.
    image->setPosition(engine::Point(0, 0));
    image->setOpacity(255);

    // Only the pointers change places. Both textures remain children, so visibility has to follow
    // the swap.
    shown_.swap(hidden_);
    shown_->setVisible(true);
    hidden_->setVisible(false);
}
