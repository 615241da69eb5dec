#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <memory>
#include <string>
#include <cstdint>
#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/Object.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace engine {

/// Pixel formats a texture can hold on the GPU.
enum class PixelFormat { RGBA8888, RGB888, RGB565, A8, RGBA4444, RGB5A1 };

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Center, Bottom };

/// A 2D GL texture: clamp-to-edge, no mipmaps, any size, linear filtering unless changed.
///
/// Images with alpha are premultiplied at load. Every texture remembers where its pixels came
/// from (a file, encoded bytes, text, raw pixels) so `reloadAll()` can rebuild it after the
/// context is lost; a render target's texture cannot be rebuilt and reports `isValid()` false.
/// Sizes: pixels, and the content size in points (pixels ÷ the content scale factor).
class Texture : public Object {
public:
    enum class Filter { Linear, Nearest };
    enum class Source { None, File, EncodedBytes, Text, Pixels, RenderTarget };

    /// Uploads a decoded image (premultiplying a copy when it has alpha) and keeps a copy for a
    /// reload; null for a null image.
    static Texture* create(const Image* image);
    /// Uploads an image decoded from the file `fullPath`, premultiplying it in place, and keeps
    /// nothing of it: a reload decodes the file again. Null for a null image.
    static Texture* createFromFile(std::unique_ptr<Image> image, const std::string& fullPath);
    /// Raw pixels already in `format`, the first row at texture coordinate 0 (the image's top);
    /// null on a null buffer or bad sizes.
    /// `contentSize` in points; a zero size means pixels ÷ the content scale factor.
    static Texture* create(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight,
                           const Size& contentSize = Size());
    /// Decodes encoded bytes (PNG/JPEG) and keeps them for a reload; null when they do not decode.
    static Texture* createFromEncoded(const unsigned char* bytes, std::size_t length);
    /// Renders text through the font cache as white premultiplied coverage; null on failure.
    /// `dimensions` in pixels: width 0 = one line per `\n`, height 0 = unbounded.
    static Texture* createFromText(const std::string& text, const std::string& font, float pixelSize,
                                   const Size& dimensions = Size(), TextAlignH hAlign = TextAlignH::Center,
                                   TextAlignV vAlign = TextAlignV::Top);
    /// An empty texture a render texture draws into.
    static Texture* createRenderTarget(int pixelWidth, int pixelHeight, PixelFormat format);

    ~Texture() override;

    GLuint name() const { return name_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const Size& contentSize() const { return contentSize_; }
    PixelFormat format() const { return format_; }
    bool premultiplied() const { return premultiplied_; }
    bool hasAlpha() const;
    Source source() const { return source_; }
    bool isValid() const { return name_ != 0; }
    /// The box of texels (pixels, from the top-left corner) outside which every texel is zero,
    /// widened by a texel on each side so linear filtering never reaches past it; the whole
    /// texture when the pixels are not known (render targets, 16-bit and 24-bit formats).
    const Rect& contentTexels() const { return contentTexels_; }
    /// True when every texel is the same (then `uniformTexel` is it, premultiplied as uploaded);
    /// false when the pixels are not known.
    bool isUniform() const { return uniform_; }
    const Color4B& uniformTexel() const { return uniformTexel_; }
    /// True when every texel is fully opaque; false when the pixels are not known.
    bool isOpaque() const { return opaque_; }
    /// The longest run of whole rows (texels, from the top) in which every texel is fully opaque,
    /// as a box across the texture's width; the whole texture when it is opaque, empty when no
    /// row is or the pixels are not known.
    const Rect& opaqueRows() const { return opaqueRows_; }
    /// The texture's columns in slabs `kOpaqueSlab` texels wide, each with the longest run of rows
    /// in which its texels and the two columns either side are fully opaque: a box of texels (from
    /// the top) that a linearly filtered sample anywhere across the slab's width and half a texel
    /// past its sides reads opaque, so the slabs overlap where they meet. Ragged
    /// art (a hill's curved top) keeps most of its solid part this way where few whole rows are.
    /// Slabs without such a row are left out; the whole texture when it is opaque, none when the
    /// pixels are not known.
    static constexpr int kOpaqueSlab = 16;
    const std::vector<Rect>& opaqueSlabs() const { return opaqueSlabs_; }
    /// The same slabs, each with the rows outside which its texels and the columns beside it are
    /// all zero, widened by a texel as `contentTexels` is: a sample across the slab outside them
    /// reads zero. A render target's drawn pixels (`learnDrawnPixels`) may give a slab several boxes,
    /// apart where `kOpaqueSlab` clear rows or more part them. Slabs of zero texels are left out; one
    /// box of the whole texture when the pixels
    /// are not known.
    const std::vector<Rect>& contentSlabs() const { return contentSlabs_; }
    /// Each column's longest run of fully opaque texels, as the rows [first, end) from the top
    /// (an empty run where it has none); none at all when the pixels are not known or the
    /// texture is opaque. What a copy drawn from this texture at another scale holds solid is
    /// worked out from it (`learnDrawnCopy`).
    struct Run {
        std::uint16_t first = 0, end = 0;
    };
    const std::vector<Run>& opaqueColumns() const { return opaqueColumns_; }

    /// Changes whenever what the texture knows of its texels (sizes, content, opaque parts) does,
    /// and differs from every other texture's: what was worked out from them may be kept under it.
    unsigned texelsRevision() const { return texelsRevision_; }

    /// For a render target: takes its pixels as now drawn (RGBA, rows from texture coordinate 0),
    /// so the content, opaque and uniform properties above hold for them until `forgetDrawnPixels`.
    void learnDrawnPixels(const unsigned char* rgba);
    /// For a render target holding only the texels `from` of `source` drawn upright and filtered
    /// into its pixels `to` over a clear target: what it knows of them, worked out from the
    /// source's own (`CopiedTexels`), holds until `forgetDrawnPixels`. Its slabs are then the
    /// source's mapped onto it, as wide as they show there.
    void learnDrawnCopy(const Texture& source, const Rect& from, const Rect& to);
    /// For a render target: its pixels are not known again (drawing changes them).
    void forgetDrawnPixels();

    void setFiltering(Filter filter);
    Filter filtering() const { return filter_; }

    /// Replaces the whole texture with raw pixels in `format` (the size may change); the pixels
    /// are kept for a reload. Ignored for a null buffer or bad sizes.
    void uploadPixels(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight);

    /// Marks this texture as a file texture (the cache does this), so a reload re-reads the file.
    void setFileSource(const std::string& fullPath);
    const std::string& filePath() const { return filePath_; }

    /// Rebuilds this texture from its source in the current context; a render target's texture
    /// comes back invalid. False when the source cannot be read any more.
    bool reload();
    /// Reloads every live texture, in creation order; call after a new context is made.
    static void reloadAll();
    static std::size_t liveCount();
    /// The GPU bytes of every live texture (width x height x its format's bytes a pixel).
    static std::size_t liveBytes();
    /// The CPU bytes live textures keep for a reload.
    static std::size_t keptBytes();

    /// The default GPU format for images with alpha (RGBA8888 unless changed). With a 16-bit
    /// default, images without alpha upload as RGB565, else as RGB888.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat defaultAlphaPixelFormat();

    /// GL_MAX_TEXTURE_SIZE of the current context.
    static int maxTextureSize();
    static std::size_t bytesPerPixel(PixelFormat format);

    /// Converts 8-bit RGBA or RGB pixels into `format`; rows stay in their order.
    static std::vector<unsigned char> convertPixels(const unsigned char* pixels, bool hasAlpha, int width,
                                                    int height, PixelFormat format);

private:
    Texture();
    bool uploadImage(const Image& image);
    /// `uploadImage` of an image the texture may use up: its pixels are premultiplied in place.
    bool uploadDecoded(Image& image);
    /// Uploads an image whose pixels with alpha are already premultiplied.
    bool uploadPremultiplied(const Image& image);
    bool uploadRaw(const void* pixels, PixelFormat format, int pixelWidth, int pixelHeight);
    bool renderText();
    void findContentTexels(const void* pixels, PixelFormat format);
    void findOpaqueRows(const unsigned char* rgba);
    /// The longest run of rows in which texels x0..x1 (inclusive) are all fully opaque.
    void longestOpaqueRun(const unsigned char* rgba, int x0, int x1, int& first, int& count) const;
    void findOpaqueSlabs(const unsigned char* rgba);
    void findContentSlabs(const unsigned char* rgba);
    void findOpaqueColumns(const unsigned char* rgba);
    void applyFiltering();
    void deleteName();

    GLuint name_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    Size contentSize_;
    bool fixedContentSize_ = false;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultiplied_ = false;
    Filter filter_ = Filter::Linear;
    Source source_ = Source::None;
    Rect contentTexels_;
    Rect opaqueRows_;
    std::vector<Rect> opaqueSlabs_;
    std::vector<Rect> contentSlabs_;
    std::vector<Run> opaqueColumns_;
    unsigned texelsRevision_ = 0;
    bool uniform_ = false;
    bool opaque_ = false;
    Color4B uniformTexel_;

    // What a reload needs, by source.
    std::string filePath_;
    std::vector<unsigned char> kept_;
    std::unique_ptr<Image> keptImage_;
    struct TextSource {
        std::string text;
        std::string font;
        float pixelSize = 0;
        Size dimensions;
        TextAlignH hAlign = TextAlignH::Center;
        TextAlignV vAlign = TextAlignV::Top;
    } textSource_;
};

}  // namespace engine
