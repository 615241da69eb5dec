/*
 * Turns Base64 text into a texture by decoding it, inflating the result if it is compressed, and
 * passing the bytes to the image loader. Failed steps yield an empty vector, which `texture` turns
 * into null.
 */
#include "engine/particles/EmbeddedImage.h"

#include <zlib.h>

#include "engine/render/Texture.h"

namespace engine {

std::vector<unsigned char> EmbeddedImage::decodeBase64(const std::string& text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        int value;
        if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
        else if (ch == '+' || ch == '-') value = 62;
        else if (ch == '/' || ch == '_') value = 63;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else break;  // '=' padding or garbage
        // Bits already written shift out at the top, and only the low `bits` still count. For
        // "TWFu", T and W are 19 and 22, making 1238; shifted right by 4 that is 77, the letter
        // "M".
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

std::vector<unsigned char> EmbeddedImage::inflate(const std::vector<unsigned char>& bytes) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    // A zlib header names method 8 and is a multiple of 31 as a big-endian number: 78 9C is 30876,
    // or 31 * 996. PNG and JPEG data start with 89 and FF, so they pass through.
    const bool zlib = bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) return bytes;
    constexpr std::size_t kLimit = 64u << 20;
    std::vector<unsigned char> out;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return out;  // +32: detect gzip or zlib
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    unsigned char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > kLimit) {
            status = Z_MEM_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    // Truncated input ends the loop without `Z_STREAM_END`, so partial output is discarded too.
    if (status != Z_STREAM_END) out.clear();
    return out;
}

Texture* EmbeddedImage::texture(const std::string& base64) {
    std::vector<unsigned char> image = inflate(decodeBase64(base64));
    if (image.empty()) return nullptr;
    return Texture::createFromEncoded(image.data(), image.size());
}

}  // namespace engine
