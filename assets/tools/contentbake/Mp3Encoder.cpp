/*
 * Loads a whole WAV as 16-bit samples, has libsndfile encode them into a temporary file beside the
 * output, then writes the ID3 tag followed by the encoded bytes. The temporary file must be closed
 * before it is read back, and it is removed both after reading and when the encoder takes too few
 * frames.
 */
#include "Mp3Encoder.h"

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace contentbake {

namespace {

// One ID3v2.3 tag holding a TIT2 (title) frame in ISO-8859-1.
std::vector<char> id3Tag(const std::string& title) {
    std::vector<char> frameBody;
    frameBody.push_back('\0');  // text encoding: ISO-8859-1
    frameBody.insert(frameBody.end(), title.begin(), title.end());
    std::vector<char> frame = {'T', 'I', 'T', '2'};
    // The frame size counts the encoding byte but not the frame header, and in version 2.3 it is a
    // plain big-endian number: a 5-byte title gives 00 00 00 06.
    const uint32_t bodySize = static_cast<uint32_t>(frameBody.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((bodySize >> shift) & 0xFF));
    // Two flag bytes, none set, end the frame header.
    frame.push_back('\0');
    frame.push_back('\0');
    frame.insert(frame.end(), frameBody.begin(), frameBody.end());

    std::vector<char> tag = {'I', 'D', '3', 3, 0, 0};
    const uint32_t size = static_cast<uint32_t>(frame.size());  // sync-safe: 7 bits per byte
    // The size leaves out the tag's own 10-byte header. A frame of 200 bytes is stored as 00 00 01
    // 48, since 200 = 1 * 128 + 72.
    for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<char>((size >> shift) & 0x7F));
    tag.insert(tag.end(), frame.begin(), frame.end());
    return tag;
}

}  // namespace

bool Mp3Encoder::encode(const std::string& wavPath, const std::string& mp3Path, const std::string& title) {
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(wavPath.c_str(), SFM_READ, &inInfo);
    if (!in) return false;
    // A frame holds one sample per channel, so the buffer needs frames times channels.
    std::vector<short> samples(static_cast<size_t>(inInfo.frames) * inInfo.channels);
    const sf_count_t read = sf_readf_short(in, samples.data(), inInfo.frames);
    sf_close(in);
    if (read != inInfo.frames) return false;

    const std::string rawPath = mp3Path + ".raw";
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = inInfo.channels;
    outInfo.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open(rawPath.c_str(), SFM_WRITE, &outInfo);
    if (!out) return false;
    const sf_count_t written = sf_writef_short(out, samples.data(), inInfo.frames);
    // Closing lets the encoder write out what it still holds, so the file is complete only after
    // this.
    sf_close(out);
    if (written != inInfo.frames) {
        std::remove(rawPath.c_str());
        return false;
    }

    std::ifstream raw(rawPath, std::ios::binary);
    std::vector<char> body((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    raw.close();
    std::remove(rawPath.c_str());
    if (body.empty()) return false;
    std::ofstream result(mp3Path, std::ios::binary | std::ios::trunc);
    const std::vector<char> tag = id3Tag(title);
    result.write(tag.data(), static_cast<std::streamsize>(tag.size()));
    result.write(body.data(), static_cast<std::streamsize>(body.size()));
    return static_cast<bool>(result.flush());
}

}  // namespace contentbake
