// The package's media decoded the way the engine will read them: sounds through libsndfile's
// virtual I/O over memory, fonts through SDL2_ttf from memory, images through libpng and
// libjpeg. MP3 support in libsndfile is a known risk for the music, so it is pinned here.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <unzip.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Maps each asset's name, without its "assets/" prefix, to its bytes. A package that cannot be
// opened gives an empty map, and an entry that cannot be opened ends the walk with what was read
// so far; the counts the tests expect then fail.
std::map<std::string, std::string> readPackage() {
    std::map<std::string, std::string> assets;
    unzFile zip = unzOpen64(SOLVANE_PACKAGE_ZIP);
    if (!zip) return assets;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[512];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        std::string body(static_cast<size_t>(info.uncompressed_size), '\0');
        if (!body.empty()) unzReadCurrentFile(zip, body.data(), static_cast<unsigned>(body.size()));
        unzCloseCurrentFile(zip);
        if (std::strncmp(name, "assets/", 7) == 0) assets[name + 7] = body;
    }
    unzClose(zip);
    return assets;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The size test has to come first: for a text shorter than the suffix, the unsigned
    // subtraction would wrap and compare would throw.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// A read cursor over bytes in memory for libsndfile's virtual I/O.
struct MemoryFile {
    // Borrowed, so the string has to outlive the sound that reads from it.
    const std::string* bytes;
    // Seeking and reading keep this between 0 and the size, which read relies on for its pointer
    // arithmetic.
    sf_count_t at = 0;
};

// The callbacks capture nothing, as libsndfile takes plain function pointers. Their state arrives
// through the user pointer, the MemoryFile given to sf_open_virtual.
SF_VIRTUAL_IO memoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
        sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->at + offset : size + offset;
        // A target outside the data is clamped, not refused: in 100 bytes, seeking to 120 ends on
        // 100 and seeking to -5 ends on 0.
        file->at = std::max<sf_count_t>(0, std::min(target, size));
        return file->at;
    };
    io.read = [](void* out, sf_count_t count, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
        // A read near the end is cut short: with 100 bytes and the cursor on 96, a request for 10
        // copies 4, and the next one returns 0, which tells the decoder the data is over.
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - file->at));
        std::memcpy(out, file->bytes->data() + file->at, static_cast<size_t>(n));
        file->at += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
    io.tell = [](void* user) { return static_cast<MemoryFile*>(user)->at; };
    return io;
}

class PackageMedia : public ::testing::Test {
protected:
    // The package is unpacked once for the whole suite, and the tests share the resulting map.
    static void SetUpTestSuite() { assets_ = readPackage(); }
    static inline std::map<std::string, std::string> assets_;
};

TEST_F(PackageMedia, MusicDecodesFromMemoryAndSeeksPastFifteenSeconds) {
    int tracks = 0;
    for (const auto& [name, bytes] : assets_) {
        if (!endsWith(name, ".mp3")) continue;
        SCOPED_TRACE(name);
        ++tracks;
        MemoryFile file{&bytes};
        SF_VIRTUAL_IO io = memoryIo();
        SF_INFO info{};
        SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        // Without a handle, sf_strerror(nullptr) reports why the last open failed.
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        // At least 20 seconds of sound, so the seek to 15.7 seconds below lands inside the track.
        EXPECT_GE(info.frames, 20 * info.samplerate);
        // sf_seek returns the frame it reached, or -1. Both sides truncate the same product, so
        // rounding cannot make them differ.
        EXPECT_EQ(sf_seek(sound, static_cast<sf_count_t>(15.7 * info.samplerate), SEEK_SET),
                  static_cast<sf_count_t>(15.7 * info.samplerate));
        std::vector<short> samples(4096);
        // sf_read_short counts samples over all channels, so 4096 are 2048 frames in stereo.
        // Getting some proves that decoding goes on after the seek.
        EXPECT_GT(sf_read_short(sound, samples.data(), static_cast<sf_count_t>(samples.size())), 0);
        sf_close(sound);
    }
    EXPECT_EQ(tracks, 7);
}

TEST_F(PackageMedia, EffectsDecodeFromMemoryAsMonoPcm) {
    int effects = 0;
    for (const auto& [name, bytes] : assets_) {
        if (!endsWith(name, ".wav")) continue;
        SCOPED_TRACE(name);
        ++effects;
        MemoryFile file{&bytes};
        SF_VIRTUAL_IO io = memoryIo();
        SF_INFO info{};
        SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.channels, 1);
        // The whole format word is compared, so another container, sample width or an explicit
        // byte order fails too.
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_GT(info.frames, 0);
        sf_close(sound);
    }
    EXPECT_EQ(effects, 57);
}

TEST_F(PackageMedia, FontsOpenFromMemoryAndDrawText) {
    ASSERT_EQ(TTF_Init(), 0);
    const char* fonts[] = {"FuturaStd-CondensedBold.ttf", "Thonburi-Bold", "Orbitron-Black.ttf", "Menlo",
                           "HelveticaNeue", "AdobeDevanagari-Bold"};
    for (const char* name : fonts) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(assets_.count(name));
        const std::string& bytes = assets_[name];
        // SDL_RWFromConstMem does not copy, so the bytes in assets_ have to stay put until the
        // font is closed. The argument 1 hands the stream to SDL2_ttf, which frees it.
        TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 24);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        int width = 0, height = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, "Ag", &width, &height), 0);
        EXPECT_GT(width, 0);
        TTF_CloseFont(font);
    }
    // The override face draws every script the override languages use.
    const std::string& bytes = assets_["Thonburi-Bold"];
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 24);
    ASSERT_NE(font, nullptr);
    // One code point each for an accented Latin letter, the German sharp s, a Han character,
    // katakana and Hangul.
    for (Uint32 codepoint : {0x00E9u, 0x00DFu, 0x4F60u, 0x30D0u, 0xC571u}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, codepoint)) << std::hex << codepoint;
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

bool decodesAsPng(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // The format has to be set after the header is read and before PNG_IMAGE_SIZE, which computes
    // the buffer from it: four bytes per pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// libjpeg reports fatal errors through error_exit; jump back out instead of exiting.
struct JpegErrors {
    // Has to stay the first member: error_exit casts the pointer to the manager back to the whole
    // JpegErrors.
    jpeg_error_mgr manager;
    jmp_buf exit;
};

bool decodesAsJpeg(const std::string& bytes) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    std::vector<unsigned char> row;  // made before setjmp: nothing to unwind on a jump
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->exit, 1); };
    // Set before the first libjpeg call that can fail, so a fatal error in any later step comes
    // back here, frees the decoder and reports false.
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // Output width and components are known once jpeg_start_decompress has run, so the buffer is
    // sized after it. One row suffices, as the pixels are not kept.
    row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

TEST_F(PackageMedia, LooseImagesDecode) {
    int images = 0;
    for (const auto& [name, bytes] : assets_) {
        if (endsWith(name, ".png")) {
            EXPECT_TRUE(decodesAsPng(bytes)) << name;
            ++images;
        } else if (endsWith(name, ".jpg")) {
            EXPECT_TRUE(decodesAsJpeg(bytes)) << name;
            ++images;
        }
    }
    EXPECT_GE(images, 10);
}

// The planetoids have one picture: the shop, the popups and the power cards show the one the top
// bar counts.
TEST_F(PackageMedia, TheSoftCurrencyIconIsThePlanetoidEverywhere) {
    const auto planetoid = assets_.find("icon_planetoid.png");
    ASSERT_NE(planetoid, assets_.end());
    const auto soft = assets_.find("icon_currency_soft.png");
    ASSERT_NE(soft, assets_.end());
    // Compared inside EXPECT_TRUE, so a mismatch prints the message and not two binary images.
    EXPECT_TRUE(soft->second == planetoid->second) << "the shop's planetoid is another picture";
}

}  // namespace
