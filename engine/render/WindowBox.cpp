#include "engine/render/WindowBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

WindowBox::WindowBox(const Mat4& mvp, const int viewport[4]) : m_(mvp.m) {
    std::copy(viewport, viewport + 4, viewport_);
}

bool WindowBox::toWindow(float x, float y, float z, float& windowX, float& windowY) const {
    const float* m = m_;
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (!(w > 0.0f)) return false;
    const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    windowX = static_cast<float>(viewport_[0]) + (nx + 1.0f) * 0.5f * static_cast<float>(viewport_[2]);
    windowY = static_cast<float>(viewport_[1]) + (ny + 1.0f) * 0.5f * static_cast<float>(viewport_[3]);
    return true;
}

bool WindowBox::add(float x, float y, float z) {
    float wx = 0.0f, wy = 0.0f;
    if (!toWindow(x, y, z, wx, wy)) {
        unbounded_ = true;
        return false;
    }
    left_ = std::min(left_, wx);
    right_ = std::max(right_, wx);
    bottom_ = std::min(bottom_, wy);
    top_ = std::max(top_, wy);
    return true;
}

WindowBox::Result WindowBox::pixels(int box[4]) const {
    const float limit = 1e8f;
    if (unbounded_ || !(left_ > -limit && right_ < limit && bottom_ > -limit && top_ < limit)) {
        return Result::Unbounded;
    }
    const int x0 = std::max(viewport_[0], static_cast<int>(std::floor(left_)) - 1);
    const int y0 = std::max(viewport_[1], static_cast<int>(std::floor(bottom_)) - 1);
    const int x1 = std::min(viewport_[0] + viewport_[2], static_cast<int>(std::ceil(right_)) + 1);
    const int y1 = std::min(viewport_[1] + viewport_[3], static_cast<int>(std::ceil(top_)) + 1);
    if (x1 <= x0 || y1 <= y0) return Result::Empty;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
    return Result::Box;
}

}  // namespace engine
