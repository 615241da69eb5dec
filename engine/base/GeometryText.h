#pragma once

#include <string>

#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"

namespace engine {

/// Reads "{x,y}"; spaces are allowed anywhere. Malformed text gives (0,0).
Point parsePoint(const std::string& text);
/// Reads "{w,h}"; malformed text gives (0,0).
Size parseSize(const std::string& text);
/// Reads "{{x,y},{w,h}}"; malformed text gives the zero rectangle.
Rect parseRect(const std::string& text);

}  // namespace engine
