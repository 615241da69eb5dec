/*
 * Checks how images are decoded, premultiplied and written back as PNG. The good inputs are made
 * in memory: the encoders drive libpng and libjpeg into byte vectors, which the tests hand to the
 * decoder before comparing pixels. Inputs to be refused are cut or altered copies of such files,
 * plain text, a header without data, or a file built chunk by chunk with a false length. A refusal
 * shows as a null image. The address space test needs a process of its own, since the peak it
 * reads never falls.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/render/Image.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The write callback for libpng, which may call it many times for one file; the io pointer is the
// vector given to png_set_write_fn, so the pieces join up there in order.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Encodes a 4×2 PNG in any colour type and depth; samples are given per channel, 16-bit ones big-endian.
Bytes encodePng(int colorType, int depth, bool interlaced, const Bytes& rows, const png_color* palette = nullptr,
                int paletteSize = 0, const png_byte* trns = nullptr, int trnsCount = 0) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, 4, 2, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes the chunks
    // that precede the pixels.
    if (palette) png_set_PLTE(png, info, palette, paletteSize);
    if (trns) png_set_tRNS(png, info, trns, trnsCount, nullptr);
    png_write_info(png, info);
    // The height is fixed at 2, so half the bytes are one row whatever the format: 32 bytes of
    // 8-bit RGBA give 16 a row, 2 bytes of 1-bit indices give 1.
    const size_t rowBytes = rows.size() / 2;
    std::vector<png_bytep> pointers = {const_cast<png_bytep>(rows.data()), const_cast<png_bytep>(rows.data() + rowBytes)};
    // Takes whole rows even for an interlaced file; libpng splits them into the Adam7 passes
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes an 8×8 JPEG of one flat colour: the first component is 40 and any others are 200. A flat
// picture loses almost nothing to the compression, so the decoded values can be checked closely.
Bytes encodeJpeg(int components, J_COLOR_SPACE space) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults are derived from the input colour space, so that must be set first; the quality
    // then adjusts the tables made here.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(8 * components), 200);
    for (int c = 0; c < 8 * components; c += components) row[static_cast<size_t>(c)] = 40;
    while (info.next_scanline < 8) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The library allocates the buffer with malloc, and its address and size are final only after
    // jpeg_finish_compress. The bytes are copied out, and the buffer is freed here because
    // destroying the compressor leaves it to the caller.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// One encoded file and what its decoded first pixel must be. The fourth component is compared only
// when the image has four bytes per pixel, so the 0 in the cases without alpha is a filler.
struct PngCase {
    const char* name;
    Bytes png;
    bool alpha;
    unsigned char firstPixel[4];
};

TEST(ImageDecode, ExpandsEveryPngKindToEightBitsPerComponent) {
    const png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
    const png_byte trns[2] = {255, 0};
    Bytes rgba(4 * 2 * 4, 0);
    rgba[0] = 1; rgba[1] = 2; rgba[2] = 3; rgba[3] = 128;
    Bytes grey(4 * 2, 77);
    Bytes grey16(4 * 2 * 2, 0);
    // A 16-bit sample of 0xABCD must come out as 0xAB. In the RGB rows below, the high bytes sit
    // at offsets 0, 2 and 4 and the low ones stay zero.
    grey16[0] = 0xAB; grey16[1] = 0xCD;
    Bytes rgb16(4 * 2 * 6, 0);
    rgb16[0] = 0x12; rgb16[2] = 0x34; rgb16[4] = 0x56;
    Bytes greyAlpha(4 * 2 * 2, 0);
    greyAlpha[0] = 90; greyAlpha[1] = 60;
    std::vector<PngCase> cases;
    cases.push_back({"rgba", encodePng(PNG_COLOR_TYPE_RGBA, 8, false, rgba), true, {1, 2, 3, 128}});
    cases.push_back({"interlaced rgba", encodePng(PNG_COLOR_TYPE_RGBA, 8, true, rgba), true, {1, 2, 3, 128}});
    cases.push_back({"grey", encodePng(PNG_COLOR_TYPE_GRAY, 8, false, grey), false, {77, 77, 77, 0}});
    cases.push_back({"grey 16-bit", encodePng(PNG_COLOR_TYPE_GRAY, 16, false, grey16), false, {0xAB, 0xAB, 0xAB, 0}});
    cases.push_back({"rgb 16-bit", encodePng(PNG_COLOR_TYPE_RGB, 16, false, rgb16), false, {0x12, 0x34, 0x56, 0}});
    cases.push_back({"grey+alpha", encodePng(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, greyAlpha), true, {90, 90, 90, 60}});
    Bytes paletteRows = {0x40, 0x00};  // 1-bit indices, one byte a row: 0,1,0,0 then 0,0,0,0
    cases.push_back({"palette + tRNS", encodePng(PNG_COLOR_TYPE_PALETTE, 1, false, paletteRows, palette, 2, trns, 2),
                     true, {10, 20, 30, 255}});
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::Image> image = engine::Image::decode(c.png.data(), c.png.size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 4);
        EXPECT_EQ(image->height(), 2);
        EXPECT_EQ(image->hasAlpha(), c.alpha);
        const unsigned char* p = image->pixels().data();
        for (int k = 0; k < image->bytesPerPixel(); ++k) EXPECT_EQ(p[k], c.firstPixel[k]) << "component " << k;
    }
}

// 0x40 is 01000000 in bits, so the second pixel has index 1, whose tRNS entry is 0. Its red must
// still read 200: decoding leaves the colour of a clear pixel as it was, not multiplied by its
// alpha.
TEST(ImageDecode, ReadsPaletteIndicesAndTheirTransparency) {
    const png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
    const png_byte trns[2] = {255, 0};
    Bytes rows = {0x40, 0x00};
    Bytes png = encodePng(PNG_COLOR_TYPE_PALETTE, 1, false, rows, palette, 2, trns, 2);
    auto image = engine::Image::decode(png.data(), png.size());
    ASSERT_NE(image, nullptr);
    const unsigned char* second = image->pixels().data() + 4;
    EXPECT_EQ(second[0], 200);
    EXPECT_EQ(second[3], 0);
}

TEST(ImageDecode, ReadsRgbAndGreyJpegsAndRefusesCmyk) {
    Bytes rgb = encodeJpeg(3, JCS_RGB);
    auto image = engine::Image::decode(rgb.data(), rgb.size());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(image->width(), 8);
    // The trip through YCbCr and quantisation rounds, hence the tolerance of 6.
    EXPECT_NEAR(image->pixels()[0], 40, 6);
    EXPECT_NEAR(image->pixels()[1], 200, 6);

    Bytes grey = encodeJpeg(1, JCS_GRAYSCALE);
    auto greyImage = engine::Image::decode(grey.data(), grey.size());
    ASSERT_NE(greyImage, nullptr);
    // Grey is widened to three equal-sized components, so callers see the same layout as for an
    // RGB JPEG.
    EXPECT_EQ(greyImage->bytesPerPixel(), 3);

    Bytes cmyk = encodeJpeg(4, JCS_CMYK);
    EXPECT_EQ(engine::Image::decode(cmyk.data(), cmyk.size()), nullptr);
}

TEST(ImageDecode, BadDataGivesNull) {
    Bytes png = gltest::solidPNG(4, 4, 1, 2, 3, 4);
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes text = {'h', 'e', 'l', 'l', 'o'};
    Bytes jpeg = encodeJpeg(3, JCS_RGB);
    // Twenty bytes hold just the start marker and the JFIF header, so the file is recognisable as
    // a JPEG but has no tables, frame or pixels.
    Bytes brokenJpeg(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_EQ(engine::Image::decode(nullptr, 0), nullptr);
    EXPECT_EQ(engine::Image::decode(truncated.data(), truncated.size()), nullptr);
    EXPECT_EQ(engine::Image::decode(text.data(), text.size()), nullptr);
    EXPECT_EQ(engine::Image::decode(brokenJpeg.data(), brokenJpeg.size()), nullptr);
}

TEST(ImageDecode, RefusesImagesBeyondTheTextureLimit) {
    // A valid header claiming 20000 × 20000 pixels (1.6 GB decoded) and no data.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, 20000, 20000, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // This writes the signature and the header chunk; the writer is then destroyed without any
    // rows or end chunk.
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    EXPECT_EQ(engine::Image::decode(out.data(), out.size()), nullptr);
}

TEST(ImagePng, SavedFilesDecodeToTheSamePixels) {
    gltest::TempFolder folder;
    // Straight-alpha pixels, one of them clear yet blue and one nearly clear, so a save that
    // multiplied or dropped colour under low alpha would not give the same bytes back.
    Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6};
    auto image = engine::Image::createWithPixels(pixels.data(), 2, 2, true);
    ASSERT_NE(image, nullptr);
    std::string path = folder.file("out.png");
    ASSERT_TRUE(image->savePNG(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Bytes bytes(4096);
    // Cuts the vector down to the bytes actually read; a 2×2 PNG is far smaller than the 4096
    // allowed for.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    auto back = engine::Image::decode(bytes.data(), bytes.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels(), pixels);
    EXPECT_FALSE(image->savePNG("/nonexistent-folder/x.png"));
}

TEST(ImagePremultiply, ScalesColourByAlpha) {
    Bytes pixels = {255, 128, 0, 128, 200, 200, 200, 0};
    auto image = engine::Image::createWithPixels(pixels.data(), 2, 1, true);
    image->premultiplyAlpha();
    // At alpha 128, 255 becomes 128, and 128 becomes 128 × 128 / 255 = 64.25, so 64. At alpha 0
    // every component becomes 0.
    EXPECT_EQ(image->pixels(), (Bytes{128, 64, 0, 128, 0, 0, 0, 0}));
}

// Every colour at every alpha, the solid and the clear ones among them, rounds to nearest.
TEST(ImagePremultiply, EveryColourAtEveryAlphaRoundsToNearest) {
    Bytes pixels;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            pixels.insert(pixels.end(), {static_cast<unsigned char>(c), 7, 250, static_cast<unsigned char>(a)});
        }
    }
    // The count is in pixels, not bytes: 65536 of them, with alpha a and red c at index a × 256 +
    // c.
    engine::Image::premultiply(pixels.data(), pixels.size() / 4);
    int wrong = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            const unsigned char* p = &pixels[(a * 256 + c) * 4];
            // Adding 127 before the division rounds to nearest, and as 255 is odd there are no
            // ties. For example 3 × 128 = 384 is 1.506 of 255, and (384 + 127) / 255 gives 2.
            const auto scaled = [a](unsigned v) { return static_cast<unsigned char>((v * a + 127) / 255); };
            // Mismatches are counted and checked once at the end, so a broken formula reports one
            // failure and not thousands.
            wrong += p[0] != scaled(c) || p[1] != scaled(7) || p[2] != scaled(250) || p[3] != a;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A PNG whose pixel chunk was changed on the way is refused, even where the change leaves the
// deflated rows whole: its last byte, in the stream's own checksum, which is not read; the
// chunk's CRC is.
TEST(ImageDecode, APngWithAChangedPixelChunkIsRefused) {
    Bytes rows;
    for (int i = 0; i < 4 * 2; ++i) rows.insert(rows.end(), {static_cast<unsigned char>(i * 30), 40, 90, 255});
    Bytes png = encodePng(PNG_COLOR_TYPE_RGBA, 8, false, rows);
    // The untouched file must decode first, or the refusal at the end would prove nothing about
    // the change.
    ASSERT_NE(engine::Image::decode(png.data(), png.size()), nullptr);
    const unsigned char tag[] = {'I', 'D', 'A', 'T'};
    const auto at = std::search(png.begin(), png.end(), tag, tag + 4);
    ASSERT_NE(at, png.end());
    ASSERT_GE(at - png.begin(), 4);
    // A PNG chunk is a big-endian length, the four-letter type, the data and a CRC, so the length
    // lies in the four bytes before the tag.
    const std::size_t length = static_cast<std::size_t>(at[-4]) << 24 | static_cast<std::size_t>(at[-3]) << 16 |
                               static_cast<std::size_t>(at[-2]) << 8 | static_cast<std::size_t>(at[-1]);
    // The deflated stream ends in a four-byte checksum, so a longer chunk has row data in front of
    // the byte to be changed. The next check keeps that byte inside the file.
    ASSERT_GT(length, 4u);
    ASSERT_LT(static_cast<std::size_t>(at - png.begin()) + 4 + length, png.size());
    at[4 + static_cast<std::ptrdiff_t>(length) - 1] ^= 0x10;
    EXPECT_EQ(engine::Image::decode(png.data(), png.size()), nullptr);
}

}  // namespace

namespace {

// The process's peak of address space, in bytes, from /proc.
std::size_t peakAddressSpace() {
    // Returns 0 where the file or its VmPeak line can't be read, which the caller has to rule out
    // before comparing.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    std::size_t kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmPeak: %zu kB", &kilobytes) == 1) break;
    }
    std::fclose(status);
    return kilobytes * 1024;
}

// Appends a chunk whose length field is the claimed value, whatever the data really holds. The CRC
// covers the type and the real data, so a chunk with an honest claim is valid.
void appendChunk(std::vector<unsigned char>& png, const char* type, std::uint32_t claimed,
                 const std::vector<unsigned char>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(claimed >> shift));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(crc >> shift));
}

}  // namespace

TEST(ImageLimits, AChunkClaimingMoreThanTheFileIsRefusedWithoutReservingIt) {
    // A 1x1 image followed by a text chunk that claims 1.2 GB and holds a few bytes.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width 1, height 1, 8 bits a component, colour type 6 for RGBA, then the default compression
    // and filter and no interlacing: 13 bytes, as claimed.
    appendChunk(png, "IHDR", 13, {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    appendChunk(png, "tEXt", 0x48000000u, {'k', 0, 'v'});
    ASSERT_LT(png.size(), 64u);
    const std::size_t before = peakAddressSpace();
    ASSERT_GT(before, 0u);
    EXPECT_EQ(engine::Image::decode(png.data(), png.size()), nullptr);
    // Each test runs in a process of its own under ctest, so the peak is this decode's.
    EXPECT_LT(peakAddressSpace() - before, 64u * 1024 * 1024);
}
