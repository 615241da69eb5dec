/*
 * Keeps editable copies of texture pixels in one map keyed by texture address, shared by the
 * functions here. setTexData has to supply a copy first; getPixelAt and setPixelAt then work on
 * its bytes in memory, and apply uploads them to the texture. The texture's format decides how a
 * pixel is packed.
 */
#include "scenes/kit/TextureUtil.h"

#include <cstdint>
#include <map>

#include "engine/render/Texture.h"

namespace {

struct Copy {
    // Holding the texture keeps its address from being reused by another while it serves as the
    // map key.
    engine::RefPtr<engine::Texture> texture;
    std::vector<unsigned char> pixels;
    bool changed = false;
};

std::map<const engine::Texture*, Copy>& copies() {
    static std::map<const engine::Texture*, Copy> held;
    return held;
}

// The pointer stays good while other entries come and go, since a std::map does not move its
// elements; erasing this entry ends it.
Copy* copyOf(const engine::Texture* texture) {
    auto found = copies().find(texture);
    return found == copies().end() ? nullptr : &found->second;
}

std::size_t byteLength(const engine::Texture* texture) {
    return static_cast<std::size_t>(texture->pixelWidth()) * static_cast<std::size_t>(texture->pixelHeight()) *
           engine::Texture::bytesPerPixel(texture->format());
}

// Within the content size as the game measures it, and within the stored pixels whatever the
// content scale factor.
bool pixelIndex(const engine::Texture* texture, const engine::Point& point, std::size_t& index) {
    // Tested before the casts, which cut towards zero and would turn -0.5 into column or row 0.
    if (point.x < 0.0f || point.y < 0.0f) return false;
    if (point.x >= texture->contentSize().width || point.y >= texture->contentSize().height) return false;
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    if (x >= texture->pixelWidth() || y >= texture->pixelHeight()) return false;
    // Counts pixels, not bytes: (3.7, 2.2) at width 64 gives 2 * 64 + 3 = 131, which starts at
    // byte 524 in RGBA8888.
    index = static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->pixelWidth()) + static_cast<std::size_t>(x);
    return true;
}

}  // namespace

unsigned char* TextureUtil::getTexData(const engine::Texture* texture) {
    // Bytes written through this pointer leave the changed mark alone, and replacing or clearing
    // the copy ends the pointer.
    Copy* copy = copyOf(texture);
    return copy && !copy->pixels.empty() ? copy->pixels.data() : nullptr;
}

bool TextureUtil::setTexData(engine::Texture* texture, std::vector<unsigned char> pixels) {
    if (!texture) return false;
    if (pixels.empty()) {
        // Erasing releases the copy's reference, which may be the last one on the texture.
        copies().erase(texture);
        return true;
    }
    // Checked before the map is indexed, so a refused buffer creates no entry.
    if (pixels.size() < byteLength(texture)) return false;
    Copy& copy = copies()[texture];
    copy.texture = texture;
    copy.pixels = std::move(pixels);
    copy.changed = false;
    return true;
}

engine::Color4B TextureUtil::getPixelAt(const engine::Texture* texture, const engine::Point& point) {
    // Outside the texture, or without a copy, a pixel is transparent black.
    const engine::Color4B none(0, 0, 0, 0);
    Copy* copy = texture ? copyOf(texture) : nullptr;
    std::size_t i = 0;
    if (!copy || !pixelIndex(texture, point, i)) return none;
    // Indexing relies on the size check in setTexData, so the texture's size and format must still
    // be those of that moment.
    const unsigned char* p = copy->pixels.data();
    switch (texture->format()) {
        case engine::PixelFormat::RGBA8888:
            return {p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3]};
        case engine::PixelFormat::RGB565: {
            const std::uint16_t v = static_cast<std::uint16_t>(p[i * 2] | (p[i * 2 + 1] << 8));
            // The shifts leave the low bits 0, so full white reads as (248, 252, 248).
            return {static_cast<std::uint8_t>((v >> 11) << 3), static_cast<std::uint8_t>(((v >> 5) & 0x3F) << 2),
                    static_cast<std::uint8_t>((v & 0x1F) << 3), 255};
        }
        case engine::PixelFormat::A8:
            return {255, 255, 255, p[i]};
        case engine::PixelFormat::RGBA4444: {
            const std::uint16_t v = static_cast<std::uint16_t>(p[i * 2] | (p[i * 2 + 1] << 8));
            // Times 17 spreads 0 to 15 over the whole byte: 15 * 17 = 255.
            return {static_cast<std::uint8_t>(((v >> 12) & 0xF) * 17), static_cast<std::uint8_t>(((v >> 8) & 0xF) * 17),
                    static_cast<std::uint8_t>(((v >> 4) & 0xF) * 17), static_cast<std::uint8_t>((v & 0xF) * 17)};
        }
        case engine::PixelFormat::RGB5A1: {
            const std::uint16_t v = static_cast<std::uint16_t>(p[i * 2] | (p[i * 2 + 1] << 8));
            return {static_cast<std::uint8_t>(((v >> 11) & 0x1F) << 3), static_cast<std::uint8_t>(((v >> 6) & 0x1F) << 3),
                    static_cast<std::uint8_t>(((v >> 1) & 0x1F) << 3), static_cast<std::uint8_t>((v & 1) ? 255 : 0)};
        }
        default:
            return none;
    }
}

bool TextureUtil::setPixelAt(engine::Texture* texture, const engine::Point& point, const engine::Color4B& c) {
    Copy* copy = texture ? copyOf(texture) : nullptr;
    if (!copy) return false;
    std::size_t i = 0;
    if (!pixelIndex(texture, point, i)) {
        copy->changed = false;
        return false;
    }
    unsigned char* p = copy->pixels.data();
    // Low byte first, the order getPixelAt reads: pure red in RGB565 is 0xF800, stored as 00 F8.
    auto store16 = [p, i](unsigned v) {
        p[i * 2] = static_cast<unsigned char>(v & 0xFF);
        p[i * 2 + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    switch (texture->format()) {
        case engine::PixelFormat::RGBA8888:
            p[i * 4] = c.r;
            p[i * 4 + 1] = c.g;
            p[i * 4 + 2] = c.b;
            p[i * 4 + 3] = c.a;
            break;
        case engine::PixelFormat::RGB565:
            store16(((c.r >> 3u) << 11) | ((c.g >> 2u) << 5) | (c.b >> 3u));
            break;
        case engine::PixelFormat::A8:
            p[i] = c.a;
            break;
        case engine::PixelFormat::RGBA4444:
            store16(((c.r >> 4u) << 12) | ((c.g >> 4u) << 8) | ((c.b >> 4u) << 4) | (c.a >> 4u));
            break;
        case engine::PixelFormat::RGB5A1:
            // One bit of alpha is left: any value but 0 is stored as 1 and reads back as 255.
            store16(((c.r >> 3u) << 11) | ((c.g >> 3u) << 6) | ((c.b >> 3u) << 1) | (c.a != 0 ? 1u : 0u));
            break;
        default:
            copy->changed = false;
            return false;
    }
    copy->changed = true;
    return true;
}

bool TextureUtil::isChanged(const engine::Texture* texture) {
    Copy* copy = copyOf(texture);
    return copy && copy->changed;
}

void TextureUtil::apply(engine::Texture* texture) {
    Copy* copy = texture ? copyOf(texture) : nullptr;
    if (!copy) return;
    // The mark is not consulted, so bytes changed through getTexData are uploaded too.
    if (texture->format() != engine::PixelFormat::RGB888) {
        texture->uploadPixels(copy->pixels.data(), texture->format(), texture->pixelWidth(), texture->pixelHeight());
    }
    copy->changed = false;
}
