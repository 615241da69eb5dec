#pragma once

#include "engine/base/Vertex.h"

namespace engine {

/// The four corners of a sprite or particle, in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl;
    Vertex br;
    Vertex tl;
    Vertex tr;
};

static_assert(sizeof(Quad) == 96, "a quad is four 24-byte vertices");

}  // namespace engine
