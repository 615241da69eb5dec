#pragma once

#include "engine/base/Color4F.h"
#include "engine/base/Object.h"
#include "engine/base/Size.h"

namespace engine {

class InputQueue;

/// What the director needs from a window: its size, its events, and the frame's begin and end.
///
/// The render module's GL view implements it over SDL and GL; `HeadlessView` stands in where
/// there is no window. The core never calls GL itself: everything GL happens behind this interface
/// and in the render module's `draw()` overrides.
class View : public Object {
public:
    /// The drawable size in pixels.
    virtual Size frameSize() const = 0;
    virtual void setFrameSize(float width, float height) = 0;
    /// Moves pending platform events (touches, keys, pads, window changes) into the queue.
    virtual void pollEvents(InputQueue& queue) = 0;
    /// Starts a frame: binds the target and clears it to `clear`, depth and stencil.
    virtual void beginFrame(const Color4F& clear) = 0;
    /// Ends a frame: presents it.
    virtual void endFrame() = 0;
    /// The GL viewport in pixels, set on every projection change.
    virtual void setViewport(float x, float y, float width, float height) {}
    virtual void setDepthTest(bool enabled) {}
    /// Blend (ONE, ONE_MINUS_SRC_ALPHA), no depth test and the cached GL state reset.
    virtual void restoreDefaults() {}
    /// The director has ended; the view may release its window.
    virtual void end() {}
};

}  // namespace engine
