#pragma once

#include <cstdint>

#include "engine/base/Object.h"

/// One keyframe of a layout object's timeline.
class FrameInfo : public engine::Object {
public:
    /// A keyframe with the values of a new one (hidden, scale 0), released at the end of the frame.
    static FrameInfo* create();

    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    /// Degrees.
    float rotation = 0.0f;
    /// 0 to 255; 0 or less hides the object.
    float opacity = 0.0f;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    /// Drawing depth inside the content layer.
    int depth = 0;
};
