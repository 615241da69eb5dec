#pragma once

#include "engine/base/Point.h"

/// One object's shiver in the tap scene: where it rests, how hard it shakes and where the shake
/// came from. Owned by the tap scene.
struct JiggleProps {
    /// The largest shake in points at full strength and weight, right at the origin.
    static constexpr float MAX_OFFSET = 14.0f;
    /// Beyond this distance from the origin an object does not move.
    static constexpr float REACH = 180.0f;
    static constexpr float DECAY = 0.9f;

    engine::Point home;
    float strength = 0.0f;
    engine::Point origin;
    /// Distance from `origin` to `home`; negative while stale.
    float distance = 0.0f;

    JiggleProps() = default;
    explicit JiggleProps(const engine::Point& rest) : home(rest) {}

    float getDist();
    void setJiggleOrigin(const engine::Point& point);
    /// The displacement scale of this frame: 1 at the origin down to 0.2 at `REACH`, 0 beyond,
    /// times the window weight and the strength.
    float getOffsetScale(float weight);
    /// 0.5 on a large window up to 1 on a small one, from the page's scale.
    static float getWindowWeight(float pageScale);
};
