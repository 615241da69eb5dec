/*
 * Fits the frame into a window: at 2400x1000 with a widest aspect of 2, the frame becomes
 * 2000x1000 at x = 200.
 */
#include "engine/render/FramePlacement.h"

#include <cmath>

namespace engine {

void FramePlacement::place(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    x_ = y_ = 0;
    width_ = windowWidth;
    height_ = windowHeight;
    if (widestAspect_ <= 0.0f) return;
    const int widest = static_cast<int>(std::lround(static_cast<double>(windowHeight) * widestAspect_));
    // A band that would round to no pixels counts as no limit.
    if (widest >= windowWidth || widest < 1) return;
    width_ = widest;
    x_ = (windowWidth - widest) / 2;
}

}  // namespace engine
