#pragma once

#include "engine/core/View.h"

namespace engine {

/// A view without a window: a frame size, no events of its own, and frame counts for tests.
/// Input reaches the director through the queue's injection calls instead.
class HeadlessView : public View {
public:
    /// A view of `width` × `height` pixels; sizes below 0 become 0.
    static HeadlessView* create(float width, float height);

    HeadlessView(float width, float height);

    Size frameSize() const override { return size_; }
    void setFrameSize(float width, float height) override;
    void pollEvents(InputQueue& queue) override {}
    void beginFrame(const Color4F& clear) override;
    void endFrame() override { ++framesEnded_; }
    void setViewport(float x, float y, float width, float height) override { viewport_ = {x, y, width, height}; }
    void setDepthTest(bool enabled) override { depthTest_ = enabled; }
    void end() override { ended_ = true; }

    unsigned framesBegun() const { return framesBegun_; }
    unsigned framesEnded() const { return framesEnded_; }
    const Color4F& lastClear() const { return lastClear_; }
    bool depthTest() const { return depthTest_; }
    bool ended() const { return ended_; }
    struct Viewport {
        float x = 0, y = 0, width = 0, height = 0;
    };
    const Viewport& viewport() const { return viewport_; }

private:
    Size size_;
    unsigned framesBegun_ = 0;
    unsigned framesEnded_ = 0;
    Color4F lastClear_;
    Viewport viewport_;
    bool depthTest_ = false;
    bool ended_ = false;
};

}  // namespace engine
