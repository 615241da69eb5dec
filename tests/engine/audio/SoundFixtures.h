/*
 * Builds a 44-byte WAV header followed by interleaved 16-bit samples, written low byte first, in a
 * buffer reserved at its final size.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// A PCM WAV file of a sine tone, made in memory for the sound tests.
inline std::vector<unsigned char> makeWav(double seconds, int rate = 22050, int channels = 1) {
    // The fraction of a frame is dropped. Half a second at 44100 Hz gives 22050 frames, and in
    // stereo 88,200 data bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // Counts the bytes after this field: the 44 header bytes less the first 8, plus the data.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (uint32_t f = 0; f < frames; ++f) {
        auto sample = static_cast<int16_t>(8000 * std::sin(f * 2 * M_PI * 440.0 / rate));
        // Each channel gets the same sample, so averaging the channels down to mono gives the tone
        // back unchanged.
        for (int c = 0; c < channels; ++c) put16(static_cast<uint16_t>(sample));
    }
    return out;
}
