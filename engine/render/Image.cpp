/*
 * Turns PNG or JPEG bytes into tightly packed RGB or RGBA rows, and such rows back into a PNG.
 * decode picks the decoder by signature; the decoder fills the size, the alpha flag and pixels_,
 * and decode drops the whole object if it fails. Both libraries leave on a fatal error by longjmp,
 * so each codec routine sets its jump target before it reads or writes image data, and releases
 * the library's structs there.
 */
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A read cursor over the caller's bytes, which it does not own. offset moves forward only after a
// full copy.
struct PngReadSource {
    const unsigned char* bytes;
    std::size_t length;
    std::size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngReadSource*>(png_get_io_ptr(png));
    if (source->offset + count > source->length) {
        // png_error does not return: it jumps to the setjmp in decodePNG. libpng has no notion of
        // a short read, so the callback must deliver all of count or fail.
        png_error(png, "truncated PNG");
        return;
    }
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

void pngWarning(png_structp, png_const_charp) {}

constexpr png_uint_32 kPngMaxSide = 16384;
constexpr png_alloc_size_t kPngChunkSlack = 1024 * 1024;
constexpr png_uint_32 kPngChunkCacheMax = 1000;

// libpng reserves a chunk's claimed length before reading it, so every claim is checked against
// the bytes that are really there first: a chunk running past the end is refused.
bool pngChunksFit(const unsigned char* bytes, std::size_t length) {
    // The first chunk follows the 8-byte signature. Around its data each chunk has 12 bytes:
    // length, type and CRC, 4 each. An IHDR with 13 data bytes at 8 puts the next chunk at 8 + 12
    // + 13 = 33.
    std::size_t at = 8;
    while (at + 12 <= length) {
        const std::size_t claimed = (std::size_t(bytes[at]) << 24) | (std::size_t(bytes[at + 1]) << 16) |
                                    (std::size_t(bytes[at + 2]) << 8) | std::size_t(bytes[at + 3]);
        // The loop condition keeps length - at - 12 from going below zero, while adding claimed to
        // at could wrap where size_t has 32 bits.
        if (claimed > length - at - 12) return false;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        at += 12 + claimed;
    }
    // The data ended without an IEND chunk, so a file cut exactly between two chunks is refused
    // too.
    return false;
}

void pngWriteToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered here, but the function is needed: given null, libpng would use its stdio
// flush and take the vector for a FILE.
void pngFlush(png_structp) {}

// manager must stay the first member: jpegFail gets a pointer to it and casts that back to the
// whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. An error_exit handler must not
// return, hence the jump into decodeJPEG.
void jpegFail(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log(LogPriority::Warn, "JPEG decode failed: %s", message);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Drops warnings and trace messages. libjpeg carries on after a warning, so a damaged JPEG may
// still decode.
void jpegQuiet(j_common_ptr, int) {}

}  // namespace

bool Image::isPNG(const unsigned char* bytes, std::size_t length) {
    return bytes && length >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool Image::isJPEG(const unsigned char* bytes, std::size_t length) {
    return bytes && length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::unique_ptr<Image> Image::decode(const unsigned char* bytes, std::size_t length) {
    // The constructor is private, out of reach of std::make_unique. Null or empty input matches no
    // branch below and gives null without a log line.
    std::unique_ptr<Image> image(new Image);
    bool ok = false;
    if (isPNG(bytes, length)) {
        ok = image->decodePNG(bytes, length);
    } else if (isJPEG(bytes, length)) {
        ok = image->decodeJPEG(bytes, length);
    } else if (bytes && length) {
        log(LogPriority::Warn, "image data is neither PNG nor JPEG (%zu bytes)", length);
    }
    if (!ok) return nullptr;
    return image;
}

std::unique_ptr<Image> Image::createWithPixels(const unsigned char* pixels, int width, int height, bool hasAlpha) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Image> image(new Image);
    image->width_ = width;
    image->height_ = height;
    image->hasAlpha_ = hasAlpha;
    // Widening before the product matters: 30000 x 30000 x 4 is 3.6 billion, beyond a 32-bit int.
    // The caller's buffer must hold this many bytes.
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (hasAlpha ? 4u : 3u);
    image->pixels_.assign(pixels, pixels + size);
    return image;
}

bool Image::decodePNG(const unsigned char* bytes, std::size_t length) {
    if (!pngChunksFit(bytes, length)) {
        log(LogPriority::Warn, "PNG decode failed: a chunk runs past the end of the data");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // source and rows exist before setjmp, so a jump back does not skip the destructor of a vector
    // created after it.
    PngReadSource source{bytes, length, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        log(LogPriority::Warn, "PNG decode failed");
        png_destroy_read_struct(&png, &info, nullptr);
        pixels_.clear();
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    // Compressed text and profiles may not inflate beyond the file's size plus a small bound.
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(length) + kPngChunkSlack);
    png_set_chunk_cache_max(png, kPngChunkCacheMax);
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
#ifdef PNG_IGNORE_ADLER32
    // Each chunk's CRC, still checked, covers the compressed pixels already: the stream's own
    // checksum would be a second pass over every decoded byte.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // Raising a libpng error here reuses the cleanup in the setjmp branch above.
    if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide) png_error(png, "unsupported PNG size");

    // These requests bring every colour type to 8-bit RGB or RGBA. They test the type and depth of
    // the file, read before any change: a 4-bit grey image with a tRNS chunk is widened to 8 bits,
    // gains alpha, then becomes RGB, ending with 4 channels.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // Applies the requests to info. The channel count and row size below describe the output only
    // after this call.
    png_read_update_info(png, info);

    int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) png_error(png, "unexpected PNG channel count");
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    hasAlpha_ = channels == 4;
    std::size_t rowBytes = png_get_rowbytes(png, info);
    // At the side limit with alpha this is 16384 x 4 x 16384 bytes, 1 GiB, which still fits a
    // 32-bit size_t.
    pixels_.resize(rowBytes * height);
    rows.resize(height);
    // The row pointers lead into pixels_, so it must not be resized until png_read_image is done.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels_.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to IEND; an error raised there still fails the decode, although the pixels are
    // complete.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Image::decodeJPEG(const unsigned char* bytes, std::size_t length) {
    jpeg_decompress_struct info;
    JpegError error;
    // Fills in the default handlers, so the two replacements must come after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        pixels_.clear();
        return false;
    }
    // info.err has to be set by now: this call can already report errors, and it keeps err while
    // clearing the rest of the struct.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // libjpeg has no conversion from these spaces to RGB, so they are turned away before
    // decompression starts.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        log(LogPriority::Warn, "CMYK JPEG images are not supported");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must stand between jpeg_read_header, which sets a default, and jpeg_start_decompress, which
    // acts on it. Grey sources come out as three equal components.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0 ||
        info.output_width > 16384 || info.output_height > 16384) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    width_ = static_cast<int>(info.output_width);
    height_ = static_cast<int>(info.output_height);
    hasAlpha_ = false;
    std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    pixels_.resize(rowBytes * static_cast<std::size_t>(height_));
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which ends the loop. With a width of 100,
        // row 2 starts at byte 600.
        JSAMPROW row = pixels_.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Nothing records that this has run, and a second call multiplies again: 200 at alpha 128 becomes
// 100, then 50.
void Image::premultiplyAlpha() {
    if (hasAlpha_) premultiply(pixels_.data(), pixels_.size() / 4);
}

void Image::premultiply(unsigned char* rgba, std::size_t pixelCount) {
    if (!rgba) return;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = rgba + i * 4;
        const unsigned a = p[3];
        // Most texels of a picture are solid, which premultiplying leaves, or clear.
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // Adding 127 rounds to the nearest value: 3 at alpha 128 gives 511 / 255 = 2, where plain
        // division would give 1.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * a + 127) / 255);
    }
}

// Writes the pixels as they are held, so after premultiplyAlpha the file contains premultiplied
// colour.
std::vector<unsigned char> Image::encodePNG() const {
    std::vector<unsigned char> out;
    if (width_ <= 0 || height_ <= 0 || pixels_.empty()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, pngWriteToVector, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 hasAlpha_ ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // pixels_ must hold height_ rows of this size; callers can change the vector through pixels(),
    // and nothing here checks it.
    std::size_t rowBytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(bytesPerPixel());
    for (int y = 0; y < height_; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels_.data() + static_cast<std::size_t>(y) * rowBytes));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool Image::savePNG(const std::string& path) const {
    // Encoding comes before fopen, so a failed encode leaves an existing file untouched.
    std::vector<unsigned char> bytes = encodePNG();
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log(LogPriority::Warn, "cannot write %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may only reach the disk here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace engine
