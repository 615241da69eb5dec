#pragma once

#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/Point.h"

namespace engine {
class Texture;
}

/// A memory copy of a texture's pixels that can be read, written and uploaded back.
///
/// The copy is held row by row with the texture's pixel width as row length, in the texture's
/// pixel format. A texture that has a copy is retained by it until the copy is cleared
/// (`setTexData` with an empty buffer), so the copy never outlives its texture.
class TextureUtil {
public:
    /// The copy's bytes, null when the texture has none.
    static unsigned char* getTexData(const engine::Texture* texture);
    /// Replaces the copy; an empty buffer clears it. A buffer smaller than the texture's pixels
    /// is refused (false) and the old copy stays.
    static bool setTexData(engine::Texture* texture, std::vector<unsigned char> pixels);
    /// The pixel at the whole coordinates as (r, g, b, a); 0 without a copy, outside the texture
    /// or for a format without a rule (RGB888).
    static engine::Color4B getPixelAt(const engine::Texture* texture, const engine::Point& point);
    /// Writes the colour packed for the format and marks the copy changed; false (and the mark
    /// cleared) without a copy, outside the texture or for another format.
    static bool setPixelAt(engine::Texture* texture, const engine::Point& point, const engine::Color4B& colour);
    static bool isChanged(const engine::Texture* texture);
    /// Uploads the whole copy as the texture's image (nothing for RGB888) and clears the mark.
    static void apply(engine::Texture* texture);
};
