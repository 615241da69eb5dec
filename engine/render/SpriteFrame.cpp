/*
 * Builds autoreleased frames, so a caller that keeps one must retain it.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame;
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // One positive side is enough to keep the given size: 0x0 falls back to the rect's size, 40x0
    // stays.
    frame->originalSize_ = originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

}  // namespace engine
