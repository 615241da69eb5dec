#pragma once

#include <vector>

#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class Scene;
}

/// A timeline menu whose timeline runs at a frame rate of its own.
///
/// Each tick credits `tickDuration` against `frameDuration` on a fractional frame position; the
/// shown frame is its whole part. Frames passed over by a tick are listed (`getSkippedFrames`)
/// so owners can react to labels on frames never shown; a frame shown for several ticks runs its
/// script once. `looping` wraps at the end whatever the loop counter says.
class AnimatedMenuScene : public QuillanMenuScene {
public:
    /// A new clip at real time (1/60 s a frame); owners set their own rate before it plays.
    static AnimatedMenuScene* create();
    static engine::Scene* scene();

    bool init() override;
    void onEnterFrame() override;
    /// Clamped to 1..total; the fractional frame follows.
    void setCurrentFrame(int frame) override;
    float getCurrentFrameFloat() const { return fractionalFrame_; }
    /// The fractional frame takes the position unchanged; the shown frame is clamped.
    void gotoAndPlayFloat(float position);
    std::vector<int> getSkippedFrames() const { return skippedFrames_; }
    void logCount() const {}

    /// Seconds per timeline frame.
    float frameDuration = 0.0f;
    bool looping = false;
    /// Seconds credited per tick.
    float tickDuration = 1.0f / 60.0f;

private:
    float fractionalFrame_ = 0.0f;
    std::vector<int> skippedFrames_;
};
