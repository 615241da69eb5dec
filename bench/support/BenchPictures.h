#pragma once

#include <vector>

/// An opaque RGBA picture of `width` x `height` whose texels all differ from their neighbours, so
/// no sampler or cache can take a shortcut over it.
std::vector<unsigned char> opaquePatternPixels(int width, int height);
