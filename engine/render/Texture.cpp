/*
 * Puts pixels into GL textures and keeps, beside each one, what is needed to rebuild it and what
 * is known of its empty, opaque and uniform texels. The factories, the re-uploads and the reloads
 * all end in `uploadRaw`, which fills the GL texture, records size and format, and has
 * `findContentTexels` scan the bytes. Each texture joins a shared list when constructed and leaves
 * it when destroyed; `reloadAll` and the memory counts walk that list. For a render target the
 * scanned facts stop holding once it is drawn into, so its drawer calls `forgetDrawnPixels` or one
 * of the `learn` methods.
 */
#include "engine/render/Texture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/CopiedTexels.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

namespace {
// Read at each upload of an `Image`, so a change also applies to image textures when they reload;
// raw pixels and text do not consult it.
PixelFormat g_defaultAlphaFormat = PixelFormat::RGBA8888;
// Renderer-thread counter behind `Texture::texelsRevision`.
unsigned g_texelsRevisions = 0;

// Every live texture in creation order, so a context loss can rebuild them all.
std::vector<Texture*>& liveTextures() {
    // Allocated once and never freed, so a texture destroyed during static destruction still finds
    // a list to remove itself from.
    static std::vector<Texture*>* textures = new std::vector<Texture*>;
    return *textures;
}

bool is16Bit(PixelFormat format) {
    return format == PixelFormat::RGB565 || format == PixelFormat::RGBA4444 || format == PixelFormat::RGB5A1;
}

// GLES 2 wants the internal format and the pixel format of an upload to be equal, so one value
// serves for both.
void glFormat(PixelFormat format, GLenum& internal, GLenum& type) {
    switch (format) {
        case PixelFormat::RGBA8888: internal = GL_RGBA; type = GL_UNSIGNED_BYTE; return;
        case PixelFormat::RGB888: internal = GL_RGB; type = GL_UNSIGNED_BYTE; return;
        case PixelFormat::RGB565: internal = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; return;
        case PixelFormat::A8: internal = GL_ALPHA; type = GL_UNSIGNED_BYTE; return;
        case PixelFormat::RGBA4444: internal = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; return;
        case PixelFormat::RGB5A1: internal = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; return;
    }
    internal = GL_RGBA;
    type = GL_UNSIGNED_BYTE;
}

float contentScaleFactor() { return Director::shared().contentScaleFactor(); }

// RGBA or RGB bytes as BGRA (opaque for RGB), the order the GL texture keeps.
// Every byte is written, so the buffer is not cleared first.
std::unique_ptr<unsigned char[]> toBgra(const unsigned char* pixels, PixelFormat format, int width, int height) {
    // Widened before multiplying, so the product is not computed in `int`.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<unsigned char[]> out(new unsigned char[count * 4]);
    unsigned char* to = out.get();
    if (format == PixelFormat::RGBA8888) {
        for (std::size_t i = 0; i < count; ++i, pixels += 4, to += 4) {
            to[0] = pixels[2];
            to[1] = pixels[1];
            to[2] = pixels[0];
            to[3] = pixels[3];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i, pixels += 3, to += 4) {
            to[0] = pixels[2];
            to[1] = pixels[1];
            to[2] = pixels[0];
            to[3] = 255;
        }
    }
    return out;
}
}  // namespace

Texture::Texture() { liveTextures().push_back(this); }

Texture::~Texture() {
    // Frees the GL name while the object is still listed; a texture without one passes through
    // here unharmed.
    deleteName();
    auto& live = liveTextures();
    // `remove` closes the gap without reordering, so the list stays in creation order.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Texture::deleteName() {
    if (!name_) return;
    // GL may hand a deleted name out again from `glGenTextures`, so `GLState` has to drop what it
    // holds about this one first.
    GLState::forgetTexture(name_);
    glDeleteTextures(1, &name_);
    name_ = 0;
}

std::size_t Texture::bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888: return 4;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::A8: return 1;
        case PixelFormat::RGB565:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1: return 2;
    }
    return 4;
}

// Answers from the format alone: an RGBA8888 texture whose texels all have alpha 255 still reports
// true here, while `isOpaque` reports what the scan found.
bool Texture::hasAlpha() const { return format_ != PixelFormat::RGB888 && format_ != PixelFormat::RGB565; }

void Texture::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaFormat = format; }
PixelFormat Texture::defaultAlphaPixelFormat() { return g_defaultAlphaFormat; }

int Texture::maxTextureSize() {
    // Starts at 0, so a query that writes nothing yields 0.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Reads tightly packed rows, 4 bytes a texel with alpha and 3 without, where alpha counts as 255.
// The 16-bit formats drop the low bits of each channel, with no rounding or dithering. Bad input
// gives an empty vector.
std::vector<unsigned char> Texture::convertPixels(const unsigned char* pixels, bool hasAlpha, int width, int height,
                                                  PixelFormat format) {
    std::vector<unsigned char> out;
    if (!pixels || width <= 0 || height <= 0) return out;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t step = hasAlpha ? 4 : 3;
    out.resize(count * bytesPerPixel(format));
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * step;
        unsigned r = p[0], g = p[1], b = p[2], a = hasAlpha ? p[3] : 255u;
        unsigned short packed = 0;
        switch (format) {
            case PixelFormat::RGBA8888:
                out[i * 4] = static_cast<unsigned char>(r);
                out[i * 4 + 1] = static_cast<unsigned char>(g);
                out[i * 4 + 2] = static_cast<unsigned char>(b);
                out[i * 4 + 3] = static_cast<unsigned char>(a);
                // The byte formats `continue` past the 16-bit store below the switch; reaching it
                // would write a zero `packed` over bytes of texels already converted.
                continue;
            case PixelFormat::RGB888:
                out[i * 3] = static_cast<unsigned char>(r);
                out[i * 3 + 1] = static_cast<unsigned char>(g);
                out[i * 3 + 2] = static_cast<unsigned char>(b);
                continue;
            case PixelFormat::A8:
                out[i] = static_cast<unsigned char>(a);
                continue;
            case PixelFormat::RGB565:
                // Red takes the top 5 bits, green 6, blue 5: (255, 128, 8) becomes 31, 32 and 1,
                // packed as 0xFC01.
                packed = static_cast<unsigned short>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                break;
            case PixelFormat::RGBA4444:
                // Four bits each, red highest: (255, 128, 0, 64) becomes 0xF804.
                packed = static_cast<unsigned short>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
                break;
            case PixelFormat::RGB5A1:
                // One bit of alpha remains: 128 and above becomes 1, 127 and below becomes 0.
                packed = static_cast<unsigned short>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
                break;
        }
        // 16-bit GL types are read in native byte order.
        reinterpret_cast<unsigned short*>(out.data())[i] = packed;
    }
    return out;
}

// An existing name is reused, so a re-upload changes the texture in place for whoever holds the
// name. `source_` is read here and in the scan, so a render target must be marked as one before
// calling. `pixels` must hold tightly packed rows in `format`.
bool Texture::uploadRaw(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight) {
    if (!pixels || pixelWidth <= 0 || pixelHeight <= 0) return false;
    if (!name_) glGenTextures(1, &name_);
    if (!name_) return false;
    GLenum internal = GL_RGBA, type = GL_UNSIGNED_BYTE;
    glFormat(format, internal, type);
    // The engine's formats stay RGBA and RGB for every reader of a texture's bytes; only the GL
    // copy of the 8-bit ones is reordered.
    std::unique_ptr<unsigned char[]> reordered;
    const void* upload = pixels;
    // A target drawn into keeps RGB's alpha of 1 only as RGB: the blends would write a real one.
    const bool reorder = format == PixelFormat::RGBA8888 ||
                         (format == PixelFormat::RGB888 && source_ != Source::RenderTarget);
    if (reorder && GLState::bgraTextures()) {
        // `reordered` is declared outside this block because `upload` points into it until
        // `glTexImage2D` has copied the bytes.
        reordered = toBgra(static_cast<const unsigned char*>(pixels), format, pixelWidth, pixelHeight);
        upload = reordered.get();
        internal = GL_BGRA_EXT;
        type = GL_UNSIGNED_BYTE;
    }
    GLState::bindTexture2D(name_);
    // Rows are packed without padding. Under GL's default alignment of 4, a 5 texel wide RGB row
    // of 15 bytes would be read as 16 and each later row would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), pixelWidth, pixelHeight, 0, internal, type, upload);
    // GLES 2 samples a texture whose sides are not powers of two as black unless it is clamped to
    // the edge and filtered without mipmaps. GL's default minifying filter uses mipmaps, so
    // `applyFiltering` is needed after an upload too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFiltering();
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    format_ = format;
    // Scans the caller's bytes, not the reordered ones, so `uniformTexel_` gets its channels in
    // RGBA order. It reads the size from the members, which must be set by now.
    findContentTexels(pixels, format);
    // A size given to `create` survives later uploads and reloads. Otherwise it follows the
    // pixels: 200 pixels at a scale factor of 2 are 100 points.
    if (!fixedContentSize_) {
        float scale = contentScaleFactor();
        contentSize_ = Size(static_cast<float>(pixelWidth) / scale, static_cast<float>(pixelHeight) / scale);
    }
    return GLState::checkGLError("Texture upload");
}

// First records the answers that need only the size and format, then narrows them for RGBA8888,
// the one format whose bytes are examined. `pixels` must hold `pixelWidth_` x `pixelHeight_`
// texels.
void Texture::findContentTexels(const void* pixels, PixelFormat format) {
    // Incremented before use, so 0 is left to textures that have had no upload yet.
    texelsRevision_ = ++g_texelsRevisions;
    const int w = pixelWidth_, h = pixelHeight_;
    contentTexels_ = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    uniform_ = false;
    // These formats store no alpha, so they are opaque without a look at the bytes.
    opaque_ = format == PixelFormat::RGB888 || format == PixelFormat::RGB565;
    opaqueRows_ = opaque_ ? contentTexels_ : Rect();
    opaqueSlabs_.clear();
    opaqueColumns_.clear();
    if (opaque_) opaqueSlabs_.push_back(contentTexels_);
    contentSlabs_.assign(1, contentTexels_);
    if (format != PixelFormat::RGBA8888) return;
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Stops at the first texel that is not fully opaque, so art with a clear corner costs almost
    // nothing here.
    std::size_t solid = 0;
    while (solid < texels && bytes[solid * 4 + 3] == 255) ++solid;
    opaque_ = solid == texels;
    findOpaqueRows(bytes);
    // An opaque texture keeps the single whole box in `contentSlabs_` set above, and no columns.
    if (opaque_) {
        opaqueSlabs_.push_back(contentTexels_);
    } else {
        findOpaqueSlabs(bytes);
        findContentSlabs(bytes);
        findOpaqueColumns(bytes);
    }
    // Compares every texel with the first, alpha included; a single texel counts as uniform.
    std::size_t same = 1;
    while (same < texels && std::memcmp(bytes + same * 4, bytes, 4) == 0) ++same;
    if (same == texels) {
        uniform_ = true;
        uniformTexel_ = Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    // A texel counts when any of its four bytes is set, so the box holds for any blend.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        const auto set = [row](int x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
            return (p[0] | p[1] | p[2] | p[3]) != 0;
        };
        int first = 0;
        while (first < w && !set(first)) ++first;
        if (first == w) continue;
        // Needs no lower bound: the row is known to hold a set texel at `first`.
        int last = w - 1;
        while (!set(last)) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        if (y0 == h) y0 = y;
        y1 = y;
    }
    // Nothing is set anywhere, so the box is empty; `findContentSlabs` has left no slabs either.
    if (x1 < 0) {
        contentTexels_ = Rect();
        return;
    }
    // Widens by a texel each way, clamped to the texture. `x1` was the last set column and becomes
    // an exclusive end, hence the 2: set columns 5 to 9 of 20 give x0 = 4 and x1 = 11, a box 7
    // wide.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w, x1 + 2);
    y1 = std::min(h, y1 + 2);
    contentTexels_ = Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                          static_cast<float>(y1 - y0));
}

void Texture::findOpaqueRows(const unsigned char* bytes) {
    const int w = pixelWidth_;
    int first = 0, count = 0;
    longestOpaqueRun(bytes, 0, w - 1, first, count);
    opaqueRows_ = count > 0 ? Rect(0, static_cast<float>(first), static_cast<float>(w), static_cast<float>(count)) : Rect();
}

// `bestCount` is 0 when no row qualifies. Of equally long runs the upper one is kept.
void Texture::longestOpaqueRun(const unsigned char* bytes, int x0, int x1, int& bestFirst, int& bestCount) const {
    const int w = pixelWidth_, h = pixelHeight_;
    bestFirst = bestCount = 0;
    int first = 0;
    // The extra pass at y == h counts as a row that is not solid, which closes a run reaching the
    // bottom. With rows 0-1 and 3-5 of 6 solid, y = 2 records 2 rows from 0, then y = 6 replaces
    // them with 3 rows from 3.
    for (int y = 0; y <= h; ++y) {
        bool solid = y < h;
        if (solid) {
            const unsigned char* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
            for (int x = x0; x <= x1 && solid; ++x) solid = row[static_cast<std::size_t>(x) * 4 + 3] == 255;
        }
        if (solid) continue;
        if (y - first > bestCount) {
            bestFirst = first;
            bestCount = y - first;
        }
        // Also moves on over consecutive rows that are not solid, so their run length is 0 and
        // never wins.
        first = y + 1;
    }
}

void Texture::findOpaqueSlabs(const unsigned char* bytes) {
    const int w = pixelWidth_;
    for (int c0 = 0; c0 < w; c0 += kOpaqueSlab) {
        // `c1` is exclusive and the last slab may be narrower: a width of 40 gives 0-16, 16-32 and
        // 32-40.
        const int c1 = std::min(w, c0 + kOpaqueSlab);
        // The columns a filtered sample across [c0 - 1/2, c1 + 1/2] can read: neighbouring slabs
        // share half a texel on each side, so their boxes on the window meet.
        int bestFirst = 0, bestCount = 0;
        // The slab 16-32 of a wide texture is tested over columns 15 to 33, yet its box below
        // spans only 16 to 32.
        longestOpaqueRun(bytes, std::max(0, c0 - 1), std::min(w - 1, c1 + 1), bestFirst, bestCount);
        if (bestCount > 0) {
            opaqueSlabs_.emplace_back(static_cast<float>(c0), static_cast<float>(bestFirst),
                                      static_cast<float>(c1 - c0), static_cast<float>(bestCount));
        }
    }
}

void Texture::findOpaqueColumns(const unsigned char* bytes) {
    const int w = pixelWidth_, h = pixelHeight_;
    // Rows are stored in 16 bits and 0xFFFF marks a column outside a run, so a taller texture gets
    // no columns, which readers take as not known.
    if (h >= 0xFFFF) return;
    opaqueColumns_.assign(static_cast<std::size_t>(w), Run{});
    // Row by row, each column's current run (from `start`, kOutside while none) and its longest;
    // only where a run starts or ends is there work, so clear and solid stretches cost a compare.
    constexpr std::uint16_t kOutside = 0xFFFF;
    std::vector<std::uint16_t> start(static_cast<std::size_t>(w), kOutside);
    // `y` is the exclusive end of the run. The initial empty `Run` loses to any real one, and the
    // upper of two equal runs stays.
    const auto close = [&](std::size_t i, int y) {
        Run& best = opaqueColumns_[i];
        if (y - start[i] > best.end - best.first) best = Run{start[i], static_cast<std::uint16_t>(y)};
        start[i] = kOutside;
    };
    for (int y = 0; y < h; ++y) {
        // Points at the alpha byte of the row's first texel, so `alpha[i * 4]` is column i's
        // alpha.
        const unsigned char* alpha = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4 + 3;
        for (std::size_t i = 0; i < static_cast<std::size_t>(w); ++i) {
            const bool solid = alpha[i * 4] == 255;
            // The texel continues the column's current state, inside or outside a run.
            if (solid == (start[i] != kOutside)) continue;
            if (solid) {
                start[i] = static_cast<std::uint16_t>(y);
            } else {
                close(i, y);
            }
        }
    }
    // Columns still solid in the last row have an open run, which ends at the texture's height.
    for (std::size_t i = 0; i < static_cast<std::size_t>(w); ++i) {
        if (start[i] != kOutside) close(i, h);
    }
}

void Texture::findContentSlabs(const unsigned char* bytes) {
    // A drawing kept for many frames is worth the boxes between its parts.
    const int gap = source_ == Source::RenderTarget ? kOpaqueSlab : pixelHeight_ + 1;
    const int w = pixelWidth_, h = pixelHeight_;
    contentSlabs_.clear();
    for (int c0 = 0; c0 < w; c0 += kOpaqueSlab) {
        const int c1 = std::min(w, c0 + kOpaqueSlab);
        // The same neighbouring columns as in `findOpaqueSlabs`, so art just beside a slab that
        // filtering can pull in counts as its content.
        const int x0 = std::max(0, c0 - 1), x1 = std::min(w - 1, c1 + 1);
        const auto set = [&](int y) {
            const unsigned char* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
            for (int x = x0; x <= x1; ++x) {
                const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
                if ((p[0] | p[1] | p[2] | p[3]) != 0) return true;
            }
            return false;
        };
        // Takes the first and last set rows, both inclusive, and stores them widened by a row each
        // way within the texture.
        const auto add = [&](int first, int last) {
            first = std::max(0, first - 1);
            last = std::min(h, last + 2);
            contentSlabs_.emplace_back(static_cast<float>(c0), static_cast<float>(first), static_cast<float>(c1 - c0),
                                       static_cast<float>(last - first));
        };
        // Runs of set rows, parted where `gap` clear rows or more lie between.
        int first = -1, last = -1;
        for (int y = 0; y < h; ++y) {
            if (!set(y)) continue;
            // The distance counts one more than the clear rows between. With a gap of 16, set rows
            // 10 and 27 have 16 clear rows between them and differ by 17, so they part into boxes
            // of rows 9-11 and 26-28.
            if (first >= 0 && y - last > gap) {
                add(first, last);
                first = -1;
            }
            if (first < 0) first = y;
            last = y;
        }
        if (first >= 0) add(first, last);
    }
}

// Works on a copy because the image is not this texture's to change: it is the caller's, or the
// `keptImage_` that the next reload starts from again.
bool Texture::uploadImage(const Image& image) {
    if (!image.hasAlpha()) return uploadPremultiplied(image);
    Image copy(image);
    copy.premultiplyAlpha();
    return uploadPremultiplied(copy);
}

bool Texture::uploadDecoded(Image& image) {
    image.premultiplyAlpha();
    return uploadPremultiplied(image);
}

bool Texture::uploadPremultiplied(const Image& image) {
    if (image.width() <= 0) return false;
    PixelFormat format;
    if (image.hasAlpha()) {
        format = g_defaultAlphaFormat;
    } else {
        format = is16Bit(g_defaultAlphaFormat) ? PixelFormat::RGB565 : PixelFormat::RGB888;
    }
    const unsigned char* source = image.pixels().data();
    premultiplied_ = image.hasAlpha();
    // The bytes already have the target layout. Both halves check the alpha too, since an image
    // with alpha has 4 bytes a texel and must be converted even when the target is RGB888.
    if ((format == PixelFormat::RGBA8888 && image.hasAlpha()) || (format == PixelFormat::RGB888 && !image.hasAlpha())) {
        return uploadRaw(source, format, image.width(), image.height());
    }
    std::vector<unsigned char> converted =
        convertPixels(source, image.hasAlpha(), image.width(), image.height(), format);
    return uploadRaw(converted.data(), format, image.width(), image.height());
}

Texture* Texture::create(const Image* image) {
    if (!image) return nullptr;
    auto* texture = new Texture;
    if (!texture->uploadImage(*image)) {
        texture->release();
        return nullptr;
    }
    // An image decoded elsewhere is kept so a reload can upload it again.
    texture->source_ = Source::Pixels;
    // Copied as it was passed in, before any premultiplying, because `uploadImage` premultiplies
    // again on each reload.
    texture->keptImage_ = std::make_unique<Image>(*image);
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromFile(std::unique_ptr<Image> image, const std::string& fullPath) {
    if (!image) return nullptr;
    auto* texture = new Texture;
    // The pixels are premultiplied in place and freed with `image` on return; only the path is
    // kept.
    if (!texture->uploadDecoded(*image)) {
        texture->release();
        return nullptr;
    }
    texture->source_ = Source::File;
    texture->filePath_ = fullPath;
    texture->autorelease();
    return texture;
}

Texture* Texture::create(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight,
                         const Size& contentSize) {
    if (!pixels || pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto* texture = new Texture;
    // Set before the upload, since `uploadRaw` derives a size from the pixels unless it finds this
    // flag. Both sides must be positive for the given size to count.
    if (contentSize.width > 0 && contentSize.height > 0) {
        texture->contentSize_ = contentSize;
        texture->fixedContentSize_ = true;
    }
    texture->uploadPixels(pixels, format, pixelWidth, pixelHeight);
    if (!texture->name_) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromEncoded(const unsigned char* bytes, std::size_t length) {
    std::unique_ptr<Image> image = Image::decode(bytes, length);
    if (!image) return nullptr;
    auto* texture = new Texture;
    if (!texture->uploadDecoded(*image)) {
        texture->release();
        return nullptr;
    }
    texture->source_ = Source::EncodedBytes;
    // Keeps the encoded form rather than the decoded pixels; a reload pays for that by decoding
    // again.
    texture->kept_.assign(bytes, bytes + length);
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromText(const std::string& text, const std::string& font, float pixelSize,
                                 const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign) {
    auto* texture = new Texture;
    texture->source_ = Source::Text;
    // Stored first because `renderText` reads its input from here, both now and on a reload.
    texture->textSource_ = TextSource{text, font, pixelSize, dimensions, hAlign, vAlign};
    if (!texture->renderText()) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture* Texture::createRenderTarget(int pixelWidth, int pixelHeight, PixelFormat format) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto* texture = new Texture;
    // Must come before `uploadRaw`, which keeps an RGB target in RGB order by looking at the
    // source.
    texture->source_ = Source::RenderTarget;
    // Real zeros, because `uploadRaw` refuses a null buffer. For RGBA8888 its scan then records an
    // empty, uniform texture, which `forgetDrawnPixels` has to undo.
    std::vector<unsigned char> zeros(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) *
                                     bytesPerPixel(format));
    if (!texture->uploadRaw(zeros.data(), format, pixelWidth, pixelHeight)) {
        texture->release();
        return nullptr;
    }
    // Drawing fills it later.
    texture->forgetDrawnPixels();
    texture->autorelease();
    return texture;
}

void Texture::learnDrawnPixels(const unsigned char* rgba) {
    // Passes RGBA8888 whatever `format_` is, since the bytes handed in are RGBA; `format_` itself
    // stays as it was.
    if (source_ == Source::RenderTarget && rgba) findContentTexels(rgba, PixelFormat::RGBA8888);
}

void Texture::learnDrawnCopy(const Texture& source, const Rect& from, const Rect& to) {
    if (source_ != Source::RenderTarget) return;
    // Worked out in full before any member changes; the vectors can then be moved out of this
    // local.
    CopiedTexels copied(source, from, to, pixelWidth_, pixelHeight_);
    texelsRevision_ = ++g_texelsRevisions;
    uniform_ = false;
    opaque_ = copied.opaque;
    contentTexels_ = copied.contentTexels;
    opaqueRows_ = copied.opaqueRows;
    opaqueSlabs_ = std::move(copied.opaqueSlabs);
    contentSlabs_ = std::move(copied.contentSlabs);
    // Columns are not derived for a copy, so they read as not known.
    opaqueColumns_.clear();
}

// Falls back to what holds for any pixels: every texel may be set and none is promised opaque.
// That includes RGB targets, which an upload would have marked opaque.
void Texture::forgetDrawnPixels() {
    if (source_ != Source::RenderTarget) return;
    texelsRevision_ = ++g_texelsRevisions;
    uniform_ = false;
    opaque_ = false;
    opaqueRows_ = Rect();
    opaqueSlabs_.clear();
    opaqueColumns_.clear();
    contentTexels_ = Rect(0, 0, static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
    contentSlabs_.assign(1, contentTexels_);
}

bool Texture::renderText() {
    const TextSource& t = textSource_;
    std::unique_ptr<Image> image(TextRasterizer::render(t.text, t.font, t.pixelSize, t.dimensions, t.hAlign, t.vAlign));
    if (!image) return false;
    // The rasterizer's coverage is already premultiplied white.
    premultiplied_ = true;
    // Uses RGBA8888 regardless of the default alpha format, so text is scanned for its empty and
    // opaque parts.
    return uploadRaw(image->pixels().data(), PixelFormat::RGBA8888, image->width(), image->height());
}

void Texture::uploadPixels(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight) {
    if (!pixels || pixelWidth <= 0 || pixelHeight <= 0) return;
    if (!uploadRaw(pixels, format, pixelWidth, pixelHeight)) return;
    // Raw pixels are recorded as not premultiplied, even if the texture held a premultiplied image
    // before.
    premultiplied_ = false;
    source_ = Source::Pixels;
    // `reload` prefers a kept image over `kept_`, so an old one would bring back the replaced
    // picture.
    keptImage_.reset();
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    kept_.assign(bytes, bytes + static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) *
                                    bytesPerPixel(format));
}

void Texture::setFileSource(const std::string& fullPath) {
    source_ = Source::File;
    filePath_ = fullPath;
    kept_.clear();
    // `clear` alone leaves the capacity allocated, and `keptBytes` counts capacity.
    kept_.shrink_to_fit();
    keptImage_.reset();
}

// Remembered even without a GL name; the next `uploadRaw` applies it, so the choice also survives
// a reload.
void Texture::setFiltering(Filter filter) {
    filter_ = filter;
    if (!name_) return;
    GLState::bindTexture2D(name_);
    applyFiltering();
}

// Acts on whichever texture is bound, so callers bind theirs first.
void Texture::applyFiltering() {
    GLint mode = filter_ == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
}

bool Texture::reload() {
    // Cleared rather than passed to `deleteName`: the new context numbers its textures afresh, and
    // the same number may already belong to a texture reloaded earlier.
    name_ = 0;  // the old name died with the old context
    switch (source_) {
        case Source::File: {
            std::vector<unsigned char> bytes = Files::shared().getFileData(filePath_);
            std::unique_ptr<Image> image = Image::decode(bytes.data(), bytes.size());
            return image && uploadDecoded(*image);
        }
        case Source::EncodedBytes: {
            std::unique_ptr<Image> image = Image::decode(kept_.data(), kept_.size());
            return image && uploadDecoded(*image);
        }
        case Source::Text: return renderText();
        case Source::Pixels:
            if (keptImage_) return uploadImage(*keptImage_);
            // Raw pixels go up as they were kept, with the format and size recorded by their last
            // upload.
            return uploadRaw(kept_.data(), format_, pixelWidth_, pixelHeight_);
        case Source::RenderTarget:
        // `name_` stays 0, so `isValid` reports false.
        case Source::None: return false;
    }
    return false;
}

void Texture::reloadAll() {
    // Comes first, because the bindings tracked so far belong to the lost context.
    GLState::invalidate();
    // Walks a copy, so a texture created meanwhile cannot invalidate the loop by growing the list.
    std::vector<Texture*> textures = liveTextures();
    for (Texture* texture : textures) {
        // A render target is expected to fail, so it gets no warning.
        if (!texture->reload() && texture->source_ != Source::RenderTarget) {
            log(LogPriority::Warn, "texture %s could not be reloaded",
                texture->filePath_.empty() ? "(no file)" : texture->filePath_.c_str());
        }
    }
}

std::size_t Texture::liveCount() { return liveTextures().size(); }

std::size_t Texture::liveBytes() {
    std::size_t bytes = 0;
    for (const Texture* texture : liveTextures()) {
        // After a lost context a render target still has its sizes but no GL storage, so it must
        // not be counted.
        if (!texture->isValid()) continue;
        bytes += static_cast<std::size_t>(texture->pixelWidth_) * static_cast<std::size_t>(texture->pixelHeight_) *
                 bytesPerPixel(texture->format_);
    }
    return bytes;
}

std::size_t Texture::keptBytes() {
    std::size_t bytes = 0;
    for (const Texture* texture : liveTextures()) {
        // Capacity rather than size, as that is what the vector has allocated. File paths and text
        // are not counted.
        bytes += texture->kept_.capacity();
        if (texture->keptImage_) bytes += texture->keptImage_->pixels().capacity();
    }
    return bytes;
}

}  // namespace engine
