#pragma once

#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/render/Texture.h"

namespace engine {

/// A texture and a rectangle of it, in points: a sprite's picture.
///
/// `offset` moves a trimmed picture from the centre of its untrimmed `originalSize`; a rotated
/// frame is stored turned 90° clockwise in the sheet.
class SpriteFrame : public Object {
public:
    /// Null for a null texture. An empty `originalSize` means the rect's size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, const Point& offset = Point(),
                               const Size& originalSize = Size());

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace engine
