/*
 * Reads a binary PPM into memory, checks its header and pixel count, and passes the RGB rows to
 * libjpeg one by one. The header helpers share a read position that moves forward only, so width,
 * height and maxval must be read in that order.
 */
#include "JpegWriter.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <fstream>
#include <iterator>

namespace contentbake {

namespace {

// Skips white space and '#' comments between the fields of a PPM header.
void skipSeparators(const std::vector<uint8_t>& bytes, size_t& at) {
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
        } else if (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t') {
            ++at;
        } else {
            return;
        }
    }
}

// Answers -1 when no digit follows the separators, which the caller's checks reject. On "640 " the
// value goes 6, 64, 640 and the position stops at the space.
long readNumber(const std::vector<uint8_t>& bytes, size_t& at) {
    skipSeparators(bytes, at);
    long value = -1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        value = (value < 0 ? 0 : value * 10) + (bytes[at] - '0');
        ++at;
    }
    return value;
}

}  // namespace

bool JpegWriter::convertPpm(const std::string& ppmPath, const std::string& jpegPath, int quality) {
    std::ifstream in(ppmPath, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return false;
    size_t at = 2;
    const long width = readNumber(bytes, at);
    const long height = readNumber(bytes, at);
    const long maxval = readNumber(bytes, at);
    if (width <= 0 || height <= 0 || maxval != 255 || at >= bytes.size()) return false;
    // Exactly one byte is skipped, not a run of separators: the first pixel byte may itself have
    // the value of a space or '#'.
    ++at;  // the single separator after maxval
    const size_t size = static_cast<size_t>(width) * height * 3;
    // Too few pixel bytes are refused; extra bytes after the picture are ignored.
    if (bytes.size() - at < size) return false;
    std::vector<uint8_t> rgb(bytes.begin() + at, bytes.begin() + at + size);
    return write(jpegPath, static_cast<int>(width), static_cast<int>(height), rgb, quality);
}

bool JpegWriter::write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                       int quality) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality
    // tables, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);  // writes the JFIF marker
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both selects the row and ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, though the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

}  // namespace contentbake
