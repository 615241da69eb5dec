#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Decodes a sound file held in memory with libsndfile (WAV, OGG, FLAC, MP3 and the rest it reads)
/// into signed 16-bit samples, interleaved by channel.
///
/// The decoder keeps the bytes it was given; nothing is read from disk.
class SoundDecoder {
public:
    SoundDecoder() = default;
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    /// Takes the file's bytes and opens them; false (and the decoder closed) when libsndfile cannot
    /// read them or they hold no samples.
    bool open(std::vector<unsigned char> bytes);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    int channels() const { return info_.channels; }
    int sampleRate() const { return info_.samplerate; }
    /// Frames in the whole file; 0 when closed.
    int64_t frames() const { return file_ ? info_.frames : 0; }

    /// Reads up to `count` frames into `out` (channels() samples per frame); answers the frames read,
    /// 0 at the end or when closed.
    int64_t read(int16_t* out, int64_t count);
    /// Moves to a frame (clamped to the file); answers whether the decoder could seek.
    bool seek(int64_t frame);

    /// Decodes the whole file, mixed down to one channel. Empty when the bytes are not a sound.
    static std::vector<int16_t> decodeMono(std::vector<unsigned char> bytes, int* sampleRate);

private:
    struct Memory {
        std::vector<unsigned char> bytes;
        sf_count_t position = 0;
    };
    static sf_count_t length(void* user);
    static sf_count_t seekBytes(sf_count_t offset, int whence, void* user);
    static sf_count_t readBytes(void* out, sf_count_t count, void* user);
    static sf_count_t writeBytes(const void* in, sf_count_t count, void* user);
    static sf_count_t tell(void* user);

    std::unique_ptr<Memory> memory_;
    bool floatSource_ = false;
    std::vector<float> floatBuffer_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
};

}  // namespace engine
