/*
 * Feeds libsndfile from bytes in memory through a set of callbacks and turns what it decodes into
 * 16-bit samples. open() has to succeed first; read() and seek() then move through the sound until
 * close(), which open() also runs so a decoder can be reused. decodeMono() goes through that whole
 * sequence on a decoder of its own.
 */
#include "engine/audio/SoundDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

SoundDecoder::~SoundDecoder() { close(); }

sf_count_t SoundDecoder::length(void* user) {
    return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size());
}

sf_count_t SoundDecoder::seekBytes(sf_count_t offset, int whence, void* user) {
    auto* memory = static_cast<Memory*>(user);
    sf_count_t size = static_cast<sf_count_t>(memory->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? memory->position : whence == SEEK_END ? size : 0;
    sf_count_t target = base + offset;
    // A refused target leaves the position unchanged, so it stays within 0..size, which
    // readBytes() needs for its copy.
    if (target < 0 || target > size) return -1;
    memory->position = target;
    return target;
}

sf_count_t SoundDecoder::readBytes(void* out, sf_count_t count, void* user) {
    auto* memory = static_cast<Memory*>(user);
    sf_count_t size = static_cast<sf_count_t>(memory->bytes.size());
    // Near the end the count is cut short: with 100 bytes, position 90 and a request for 64, n is
    // 10, and the next call answers 0.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - memory->position));
    if (n > 0) std::memcpy(out, memory->bytes.data() + memory->position, static_cast<size_t>(n));
    memory->position += n;
    return n;
}

sf_count_t SoundDecoder::writeBytes(const void*, sf_count_t, void*) { return 0; }

sf_count_t SoundDecoder::tell(void* user) { return static_cast<Memory*>(user)->position; }

bool SoundDecoder::open(std::vector<unsigned char> bytes) {
    close();
    if (bytes.empty()) return false;
    // Held on the heap because libsndfile keeps this pointer and hands it to the callbacks as
    // `user` until sf_close().
    memory_ = std::make_unique<Memory>();
    memory_->bytes = std::move(bytes);
    SF_VIRTUAL_IO io{&SoundDecoder::length, &SoundDecoder::seekBytes, &SoundDecoder::readBytes,
                     &SoundDecoder::writeBytes, &SoundDecoder::tell};
    info_ = SF_INFO{};
    file_ = sf_open_virtual(&io, SFM_READ, &info_, memory_.get());
    // Guarantees at least one channel, which decodeMono() relies on when it divides by the channel
    // count.
    if (!file_ || info_.channels < 1 || info_.samplerate < 1 || info_.frames < 1) {
        close();
        return false;
    }
    const int sampleFormat = info_.format & SF_FORMAT_SUBMASK;
    floatSource_ = sampleFormat == SF_FORMAT_FLOAT || sampleFormat == SF_FORMAT_DOUBLE;
    return true;
}

void SoundDecoder::close() {
    // Must come before memory_.reset(), since libsndfile may still reach the bytes through the
    // callbacks while closing.
    if (file_) sf_close(file_);
    file_ = nullptr;
    floatSource_ = false;
    memory_.reset();
    info_ = SF_INFO{};
}

int64_t SoundDecoder::read(int16_t* out, int64_t count) {
    if (!file_ || !out || count <= 0) return 0;
    if (!floatSource_) {
        sf_count_t got = sf_readf_short(file_, out, count);
        return got > 0 ? got : 0;
    }
    // Float samples keep the file's level: 1.0 is full scale and louder samples clip. (Scaling
    // to the file's own peak would raise a quiet file and lower a loud one.)
    const std::size_t samples = static_cast<std::size_t>(count) * static_cast<std::size_t>(info_.channels);
    // Only ever grows, so repeated reads of one size allocate once.
    if (floatBuffer_.size() < samples) floatBuffer_.resize(samples);
    sf_count_t got = sf_readf_float(file_, floatBuffer_.data(), count);
    if (got <= 0) return 0;
    const std::size_t read = static_cast<std::size_t>(got) * static_cast<std::size_t>(info_.channels);
    for (std::size_t i = 0; i < read; ++i) {
        // NaN and infinities become silence. A sample of 1.5 clips to 1.0 and gives 32767, and
        // -1.0 gives -32767, so the cast below cannot overflow.
        const float sample = std::isfinite(floatBuffer_[i]) ? std::clamp(floatBuffer_[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<int16_t>(std::lrint(sample * 32767.0f));
    }
    return got;
}

bool SoundDecoder::seek(int64_t frame) {
    if (!file_) return false;
    // The end itself is allowed as a target; a read() from there answers 0.
    frame = std::clamp<int64_t>(frame, 0, info_.frames);
    return sf_seek(file_, frame, SEEK_SET) >= 0;
}

std::vector<int16_t> SoundDecoder::decodeMono(std::vector<unsigned char> bytes, int* sampleRate) {
    SoundDecoder decoder;
    if (sampleRate) *sampleRate = 0;
    if (!decoder.open(std::move(bytes))) return {};
    const int channels = decoder.channels();
    std::vector<int16_t> mono;
    mono.reserve(static_cast<size_t>(decoder.frames()));
    std::vector<int16_t> chunk(static_cast<size_t>(4096 * channels));
    for (;;) {
        int64_t got = decoder.read(chunk.data(), 4096);
        if (got <= 0) break;
        for (int64_t f = 0; f < got; ++f) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += chunk[static_cast<size_t>(f * channels + c)];
            // The int sum holds what int16_t cannot: two channels at 32767 add up to 65534 and
            // average back to 32767. The division rounds toward zero.
            mono.push_back(static_cast<int16_t>(sum / channels));
        }
    }
    // The rate stays 0 when no frame was decoded, matching the empty result.
    if (sampleRate && !mono.empty()) *sampleRate = decoder.sampleRate();
    return mono;
}

}  // namespace engine
