#pragma once

#include "engine/base/Color4B.h"

namespace engine {

/// One interleaved vertex as the GPU reads it: position, colour, texture coordinates.
struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Color4B color;
    float u = 0.0f, v = 0.0f;
};

static_assert(sizeof(Vertex) == 24, "the vertex stride is 24 bytes");

}  // namespace engine
