/*
 * Draws registered sprites once into textures of exactly the pixel size they have in the window,
 * and shows those textures in their place. prepare reads each sprite's own picture, checks whether
 * its copy still fits, makes one if needed and swaps it in on a whole pixel; restore puts picture
 * and position back. The two must alternate, because a second prepare without a restore would take
 * the copy for the sprite's own picture.
 */
#include "actors/locations/WindowPixelLayers.h"

#include <algorithm>
#include <cmath>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"

namespace {

// The tolerance is relative: around a scale of 2 a difference of up to 0.00002 counts as equal.
bool sameScale(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::fabs(b); }

// Compared exactly, so even a tiny movement of the parent counts as movement.
bool sameTransform(const engine::AffineTransform& x, const engine::AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

/// The window points the sprite's quad spans under its parent's transform `parent`.
engine::Rect windowBox(const engine::Sprite* sprite, const engine::AffineTransform& parent) {
    // Two opposite corners are enough as long as nothing is rotated or skewed, which the callers
    // check for the parent. Taking minimum and absolute difference covers negative scales.
    const engine::AffineTransform toWindow = sprite->nodeToParentTransform().concat(parent);
    const engine::Size size = sprite->contentSize();
    const engine::Point a = toWindow.apply(engine::Point(0.0f, 0.0f));
    const engine::Point b = toWindow.apply(engine::Point(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

}  // namespace

// These fields are the ones show writes and samePicture compares, so an added field has to go into
// all three. Opacity and colour are left out on purpose of use: they stay live on the sprite, and
// a fade needs no new copy.
WindowPixelLayers::Picture WindowPixelLayers::pictureOf(const engine::Sprite* sprite) {
    Picture picture;
    picture.texture = sprite->texture();
    picture.rect = sprite->textureRect();
    picture.rotated = sprite->isTextureRectRotated();
    picture.untrimmed = sprite->contentSize();
    picture.scaleX = sprite->scaleX();
    picture.scaleY = sprite->scaleY();
    picture.flipX = sprite->isFlipX();
    picture.flipY = sprite->isFlipY();
    picture.anchor = sprite->anchorPoint();
    picture.blend = sprite->blend();
    picture.opacityModifyRGB = sprite->isOpacityModifyRGB();
    return picture;
}

bool WindowPixelLayers::samePicture(const Picture& x, const Picture& y) {
    // Textures are compared by identity, not by content.
    return x.texture.get() == y.texture.get() && x.rect == y.rect && x.rotated == y.rotated && x.untrimmed == y.untrimmed &&
           x.scaleX == y.scaleX && x.scaleY == y.scaleY && x.flipX == y.flipX && x.flipY == y.flipY &&
           x.anchor == y.anchor && x.blend == y.blend && x.opacityModifyRGB == y.opacityModifyRGB;
}

void WindowPixelLayers::show(engine::Sprite* sprite, const Picture& picture) {
    sprite->setTexture(picture.texture.get());
    sprite->setTextureRect(picture.rect, picture.rotated, picture.untrimmed);
    sprite->setScaleX(picture.scaleX);
    sprite->setScaleY(picture.scaleY);
    sprite->setFlipX(picture.flipX);
    sprite->setFlipY(picture.flipY);
    sprite->setAnchorPoint(picture.anchor);
    sprite->setBlend(picture.blend);
    sprite->setOpacityModifyRGB(picture.opacityModifyRGB);
}

void WindowPixelLayers::add(engine::Sprite* sprite, bool clip) {
    if (!sprite || !sprite->texture()) return;
    // Adding a sprite again replaces its entry. It also puts the sprite's own picture back first,
    // so pictureOf below doesn't record the copy.
    remove(sprite);
    Layer layer;
    layer.sprite = sprite;
    layer.clip = clip;
    layer.own = pictureOf(sprite);
    layers_.push_back(std::move(layer));
}

void WindowPixelLayers::remove(engine::Sprite* sprite) {
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if (it->sprite.get() != sprite) continue;
        showOwn(*it);
        layers_.erase(it);
        // The erase invalidates the iterator, so the loop must not go on.
        return;
    }
}

void WindowPixelLayers::showOwn(Layer& layer) {
    if (!layer.showsCopy) return;
    show(layer.sprite.get(), layer.own);
    layer.showsCopy = false;
}

bool WindowPixelLayers::copyFits(const Layer& layer, const engine::AffineTransform& parent) {
    // A copy whose texture is no longer valid, as after a context loss, has to be drawn again.
    if (!layer.copy || !layer.copy->texture() || !layer.copy->texture()->isValid()) return false;
    if (!samePicture(layer.own, layer.copied)) return false;
    if (parent.b != 0.0f || parent.c != 0.0f) return false;
    // The copy was made for one parent scale; at another its pixels would no longer match the
    // window's.
    if (!sameScale(parent.a, layer.parentScaleX) || !sameScale(parent.d, layer.parentScaleY)) return false;
    // An unclipped copy holds the whole picture, so moving the parent can't uncover a missing
    // part.
    if (!layer.clip) return true;
    // The kept part moves with the parent; it must still hold all the window shows of the layer
    // (which need not reach every edge of the window).
    const engine::Size window = engine::Director::shared().winSize();
    const engine::Rect box = windowBox(layer.sprite.get(), parent);
    const float x0 = std::max(box.origin.x, 0.0f), y0 = std::max(box.origin.y, 0.0f);
    const float x1 = std::min(box.origin.x + box.size.width, window.width);
    const float y1 = std::min(box.origin.y + box.size.height, window.height);
    // None of the layer is in the window, so nothing can be missing from the copy.
    if (x0 >= x1 || y0 >= y1) return true;
    const float x = layer.kept.origin.x + parent.tx - layer.keptParentOrigin.x;
    const float y = layer.kept.origin.y + parent.ty - layer.keptParentOrigin.y;
    // Say the kept part runs from -10 to 1010 in a window 1000 wide that the layer covers. After a
    // move of 5 to the right it starts at -5 and still fits; after a move of 15 it starts at 5 and
    // a strip would be missing.
    return x <= x0 && y <= y0 && x + layer.kept.size.width >= x1 && y + layer.kept.size.height >= y1;
}

bool WindowPixelLayers::makeCopy(Layer& layer, const engine::AffineTransform& parent) {
    engine::Sprite* sprite = layer.sprite.get();
    // Dropped first, so a refusal below leaves the layer without a copy and prepare shows its own
    // picture. Layers sharing the old copy keep their reference.
    layer.copy.reset();
    // The negated comparisons refuse zero, negative and NaN scales alike.
    if (parent.b != 0.0f || parent.c != 0.0f || !(parent.a > 0.0f) || !(parent.d > 0.0f)) return false;
    // visit would draw children into the copy too, and windowBox is not exact for a rotated
    // sprite.
    if (sprite->rotation() != 0.0f || layer.own.rotated || !sprite->children().empty()) return false;
    engine::Texture* texture = layer.own.texture.get();
    if (!texture || !texture->isValid() || (!texture->premultiplied() && !texture->isOpaque())) return false;
    const float csf = engine::Director::shared().contentScaleFactor();
    const engine::Rect box = windowBox(sprite, parent);
    // Whole pixels: the copy's size, and for a kept part its place on the window.
    const float width = std::round(box.size.width * csf) / csf;
    // At a csf of 2 a height of 100.3 points is 200.6 pixels, rounded to 201, which makes 100.5
    // points.
    const float height = std::round(box.size.height * csf) / csf;
    // A side that rounds to zero pixels can't have a target.
    if (!(width > 0.0f) || !(height > 0.0f)) return false;
    engine::Rect kept(box.origin.x, box.origin.y, width, height);
    if (layer.clip) {
        const engine::Size window = engine::Director::shared().winSize();
        // The margin of CLIP_MARGIN pixels round the window lets the parent move a little before
        // copyFits asks for a new copy.
        const float x0 = std::max(box.origin.x, -CLIP_MARGIN / csf);
        const float y0 = std::max(box.origin.y, -CLIP_MARGIN / csf);
        const float x1 = std::min(box.origin.x + box.size.width, window.width + CLIP_MARGIN / csf);
        const float y1 = std::min(box.origin.y + box.size.height, window.height + CLIP_MARGIN / csf);
        // Rounded down here and up for the far edges, so the kept part grows outwards and loses no
        // partly covered pixel.
        kept.origin = engine::Point(std::floor(x0 * csf) / csf, std::floor(y0 * csf) / csf);
        kept.size = engine::Size(std::ceil(x1 * csf) / csf - kept.origin.x, std::ceil(y1 * csf) / csf - kept.origin.y);
        // A layer lying wholly beyond the margin comes out with a negative size.
        if (!(kept.size.width > 0.0f) || !(kept.size.height > 0.0f)) return false;
    }
    // A mirrored layer shows the copy of its picture the right way round, mirrored in the draw:
    // texel for texel, the nearest texels are the same, and the tiles of a strip share one copy.
    layer.mirrored = (layer.own.scaleX < 0.0f) != layer.own.flipX;

    // A strip's tiles of one picture share their copy.
    for (const Layer& other : layers_) {
        // Clipped copies are not shared, since what they hold depends on where the layer lies in
        // the window.
        if (&other == &layer || !other.copy || other.clip || layer.clip) continue;
        if (other.copied.texture.get() != layer.own.texture.get() || !(other.copied.rect == layer.own.rect)) continue;
        // Equal pixel size matters besides the same picture, because the copy is drawn without
        // further scaling.
        if (other.kept.size.width != kept.size.width || other.kept.size.height != kept.size.height) continue;
        if (!sameScale(other.parentScaleX, parent.a) || !sameScale(other.parentScaleY, parent.d)) continue;
        layer.copy = other.copy;
        break;
    }
    if (!layer.copy) {
        ++copiesDrawn_;
        engine::RenderTexture* target = engine::RenderTexture::create(kept.size.width, kept.size.height);
        if (!target) return false;
        layer.copy = target;
        // Drawn as the window shows it, stretched to the whole-pixel size, upside down into the
        // target so the copy's first row is the picture's top, as a loaded picture's is.
        const engine::Blend blend = sprite->blend();
        const std::uint8_t opacity = sprite->opacity();
        const engine::Color3B colour = sprite->color();
        if (!layer.clip) {
            // Absorbs the rounding: a box of 200.6 pixels drawn 201 wide is stretched by 201 /
            // 200.6. The absolute value leaves the mirroring to the later draw.
            sprite->setScaleX(std::fabs(layer.own.scaleX) * width / box.size.width);
            sprite->setScaleY(layer.own.scaleY * height / box.size.height);
        }
        sprite->setFlipX(false);
        // Replaces the target's pixels, alpha included, instead of mixing with them; the layer's
        // own blend is applied when the copy is shown.
        sprite->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kZero});
        // Full opacity and white keep fade and tint out of the copy, as the sprite applies its
        // current ones when it shows the copy.
        sprite->setOpacity(255);
        sprite->setColor(engine::Color3B(255, 255, 255));
        sprite->setPiecesForNextDraw(nullptr);
        const engine::Point origin = layer.clip ? kept.origin : box.origin;
        // Maps y to origin.y + height - y: with origin 100 and height 50, the top at 150 lands on
        // 0 and the bottom at 100 on 50.
        const engine::Mat4 flip = engine::Mat4::translation(-origin.x, origin.y + kept.size.height, 0.0f) *
                                  engine::Mat4::scaling(1.0f, -1.0f, 1.0f);
        target->begin(engine::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
        sprite->visit(flip * engine::Mat4::fromAffine(parent));
        target->end();
        // Must run before the scales and flip are put back, since it reads the sprite's transform
        // and quad as they were drawn.
        learnCopiedTexels(*target, *sprite, parent, origin, kept.size.height, csf);
        // Drawn texel for texel: the nearest texel is the filtered one, and cheaper to fetch.
        target->texture()->setFiltering(engine::Texture::Filter::Nearest);
        sprite->setBlend(blend);
        sprite->setColor(colour);
        sprite->setOpacity(opacity);
        sprite->setScaleX(layer.own.scaleX);
        sprite->setScaleY(layer.own.scaleY);
        sprite->setFlipX(layer.own.flipX);
    }
    // Records what the copy was made from, for a shared copy as well; copyFits compares against
    // these values.
    layer.copied = layer.own;
    layer.parentScaleX = parent.a;
    layer.parentScaleY = parent.d;
    layer.kept = kept;
    layer.keptParentOrigin = engine::Point(parent.tx, parent.ty);
    // The copy's corner relative to the layer's position, in the parent's space.
    const engine::Point corner = layer.clip ? kept.origin : box.origin;
    const engine::Point inParent = parent.inverted().apply(corner);
    // Stored relative to the position, so prepare can find the corner again after the sprite has
    // moved.
    layer.offset = engine::Point(inParent.x - sprite->positionX(), inParent.y - sprite->positionY());
    return true;
}

void WindowPixelLayers::learnCopiedTexels(engine::RenderTexture& target, const engine::Sprite& sprite,
                                          const engine::AffineTransform& parent, const engine::Point& origin,
                                          float keptHeight, float csf) {
    // Where the quad's texels landed: the copy's first row is the window's top.
    const engine::AffineTransform toWindow = sprite.nodeToParentTransform().concat(parent);
    const engine::Quad& quad = sprite.quad();
    const engine::Point bl = toWindow.apply(engine::Point(quad.bl.x, quad.bl.y));
    const engine::Point tr = toWindow.apply(engine::Point(quad.tr.x, quad.tr.y));
    const float x0 = (bl.x - origin.x) * csf, x1 = (tr.x - origin.x) * csf;
    // Window y grows upwards and the copy's rows downwards. With origin 100, height 50 and csf 2,
    // a top at 150 gives row 0 and a bottom at 100 gives row 100.
    const float top = (origin.y + keptHeight - tr.y) * csf, bottom = (origin.y + keptHeight - bl.y) * csf;
    engine::Texture* source = sprite.texture();
    const float pw = static_cast<float>(source->pixelWidth()), ph = static_cast<float>(source->pixelHeight());
    // Holds for a quad that is neither mirrored nor turned: u grows to the right, v grows
    // downwards, and the corners pair up along the edges.
    const bool upright = quad.bl.u < quad.tr.u && quad.tr.v < quad.bl.v && x0 < x1 && top < bottom &&
                         quad.bl.u == quad.tl.u && quad.br.u == quad.tr.u && quad.bl.v == quad.br.v && quad.tl.v == quad.tr.v;
    if (!upright) {
        // Not the upright draw the derivation assumes: read what was drawn.
        target.learnContent();
        return;
    }
    // Texture coordinates turned into source pixels: u from 0.25 to 0.75 in a texture 512 wide
    // gives x 128 and width 256.
    const engine::Rect from(quad.bl.u * pw, quad.tr.v * ph, (quad.tr.u - quad.bl.u) * pw, (quad.bl.v - quad.tr.v) * ph);
    target.texture()->learnDrawnCopy(*source, from, engine::Rect(x0, top, x1 - x0, bottom - top));
}

void WindowPixelLayers::prepare() {
    const float csf = engine::Director::shared().contentScaleFactor();
    for (Layer& layer : layers_) {
        engine::Sprite* sprite = layer.sprite.get();
        engine::Node* parent = sprite->parent();
        // A layer skipped here has showsCopy unset, so restore leaves it alone too.
        if (!parent || !sprite->isVisible()) continue;
        const engine::AffineTransform toWindow = parent->nodeToWorldTransform();
        // Read afresh each time, so a picture changed since the last call is noticed by copyFits.
        const Picture own = pictureOf(sprite);
        const bool samePlace = sameTransform(toWindow, layer.lastParent) && samePicture(own, layer.own);
        layer.own = own;
        layer.lastParent = toWindow;
        if (!copyFits(layer, toWindow)) {
            const bool still = samePlace;
            // Counts consecutive calls without change while the copy doesn't fit; a movement
            // starts the count again.
            layer.stillFrames = still ? layer.stillFrames + 1 : 0;
            // Made at once the first time and after a context loss, else once the place holds.
            const bool lost = layer.copy && layer.copy->texture() && !layer.copy->texture()->isValid();
            // While a parent is being scaled, the layer shows its own picture until it settles,
            // rather than having a new copy drawn per frame. A layer without a copy doesn't wait.
            if ((layer.copy && !lost && layer.stillFrames < STILL_FRAMES) || !makeCopy(layer, toWindow)) continue;
        }
        Picture copy;
        copy.texture = layer.copy->texture();
        copy.untrimmed = layer.kept.size;
        copy.rect = engine::Rect(0.0f, 0.0f, layer.kept.size.width, layer.kept.size.height);
        // Cancels the parent's scale: at 1.25 the copy gets 0.8, so one of its pixels covers one
        // window pixel.
        copy.scaleX = 1.0f / layer.parentScaleX;
        copy.scaleY = 1.0f / layer.parentScaleY;
        copy.flipX = layer.mirrored;
        copy.blend = layer.own.blend;
        copy.opacityModifyRGB = layer.own.opacityModifyRGB;
        show(sprite, copy);
        layer.showsCopy = true;
        // The corner onto the nearest whole window pixel.
        layer.position = sprite->position();
        const engine::Point corner = toWindow.apply(
            engine::Point(layer.position.x + layer.offset.x, layer.position.y + layer.offset.y));
        // With csf 2 a corner at 10.3 is pixel 20.6, rounded to 21, so 10.5. The 0.2 is divided by
        // the parent's scale, as the position is set in the parent's space.
        const float dx = (std::round(corner.x * csf) / csf - corner.x) / toWindow.a;
        const float dy = (std::round(corner.y * csf) / csf - corner.y) / toWindow.d;
        sprite->setPosition(engine::Point(layer.position.x + layer.offset.x + dx, layer.position.y + layer.offset.y + dy));
    }
}

void WindowPixelLayers::restore() {
    for (Layer& layer : layers_) {
        if (!layer.showsCopy) continue;
        // prepare's offset and rounding would otherwise add up from frame to frame. A position set
        // between prepare and restore is overwritten here.
        layer.sprite->setPosition(layer.position);
        showOwn(layer);
    }
}
