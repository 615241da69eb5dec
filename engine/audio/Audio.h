#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/SoundDecoder.h"

namespace engine {

/// One line of the play log: a start (`stop` false) or a stop of a stream.
struct PlayLogEntry {
    double time = 0;  // seconds since the sound engine started
    std::string path;
    int id = 0;
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    bool stop = false;
};

/// The engine's sound: effects on 32 OpenAL sources and one streamed background track.
///
/// Effects are decoded whole (mixed down to mono, so that pan works) and cached by path. Every
/// effect play answers a stream id: at least 1, never 0xFEEDBAB, 0 when nothing plays. When all
/// sources are busy a new effect takes the source of the oldest playing stream that is neither
/// looping nor locked; without one it answers 0. Music is decoded in small queued buffers that
/// `update()` refills, once per frame. Files are read through the engine's `Files` (package entries
/// and absolute paths alike), or through a reader function a test installs.
///
/// Without a sound device every call still answers consistently: ids, volumes, pitches, locks and
/// the play log are kept, effects end at once and music stands at its position. Thread-safe.
class Audio {
public:
    static constexpr int kSourceCount = 32;
    static constexpr int kInvalidId = 0xFEEDBAB;

    /// Reads a whole file into `bytes`; false when it cannot.
    using FileReader = std::function<bool(const std::string& path, std::vector<unsigned char>& bytes)>;

    /// The process's sound engine, made on first use and kept for the process.
    static Audio& shared();

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Replaces the file reader; an empty function goes back to `Files`.
    void setFileReader(FileReader reader);
    /// Whether a sound device (or OpenAL Soft's null output) was opened.
    bool hasDevice() const;

    // Effects.
    /// Decodes and caches an effect; false when the file is missing or not a sound.
    bool preloadEffect(const std::string& path);
    /// Stops the streams that use the effect and drops it from the cache.
    void unloadEffect(const std::string& path);
    /// Starts an effect (preloading it when needed). Pitch is clamped to 0.5..2, pan to -1..1, gain
    /// to 0 and above. Answers the stream id, 0 when the file cannot be played or no source is free.
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    /// Whether the stream is playing or paused; false for an unknown id.
    bool isEffectActive(int id) const;
    /// Whether the stream is paused (by the game or by the background).
    bool isEffectPaused(int id) const;
    /// The next stream id follows `id` (for tests of the id rules).
    void restartStreamIdsAfter(int id);
    /// Volume (0..1) applied to every effect, on top of each play's gain and stream volume.
    void setEffectsVolume(float volume);
    float effectsVolume() const;
    /// Changes the pitch of a stream while it plays; an unknown id does nothing.
    void setPitchForEffect(int id, float pitch);
    /// The stream's own volume (1 at the start); -1 for an unknown id.
    float volumeForEffect(int id) const;
    void setVolumeForEffect(int id, float volume);
    /// A locked stream's source is never taken by another effect.
    void lockSourceIndexForSoundId(int id);
    void unlockSourceIndexForSoundId(int id);
    void unlockAllSources();
    /// Forgets the stream: later calls with its id do nothing (the sound itself plays on).
    void unsetSoundSourceIndexForSoundId(int id);
    /// The cache id (at least 1) of a loaded effect; 0 when the file is not loaded.
    int soundIdForFile(const std::string& path) const;

    // Background music.
    /// Reads the track's bytes ahead of playing; false when the file is missing.
    bool preloadMusic(const std::string& path);
    /// Starts the track from its beginning, replacing any other; false when it cannot be decoded.
    bool playMusic(const std::string& path, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    /// Playing and not paused.
    bool isMusicPlaying() const;
    void setMusicVolume(float volume);
    float musicVolume() const;
    /// Position in the current track, in seconds; 0 without one.
    float musicOffset() const;
    /// Moves the current track to a position in seconds (clamped to the track); nothing without one.
    void setMusicOffset(float seconds);

    // Mutes: the volumes are kept and come back when the mute ends.
    void setMusicMuted(bool muted);
    bool musicMuted() const;
    void setEffectsMuted(bool muted);
    bool effectsMuted() const;

    /// Going to the background pauses what plays; coming back resumes only that.
    void pauseForBackground();
    void resumeFromBackground();

    /// Refills the music stream; called once per frame.
    void update();

    /// The starts and stops so far (the last 4096), oldest first.
    std::vector<PlayLogEntry> playLog() const;
    void clearPlayLog();

private:
    struct Effect {
        int bufferId = 0;
        ALuint buffer = 0;
    };
    struct Slot {
        ALuint source = 0;
        int streamId = 0;  // 0: the source is free
        bool linked = false;  // calls by id reach this stream
        std::string path;
        bool loop = false;
        bool locked = false;
        bool paused = false;
        bool pausedByBackground = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        float volume = 1;
        uint64_t order = 0;
    };
    struct QueuedBuffer {
        ALuint buffer = 0;
        int64_t start = 0;
        int64_t frames = 0;
    };
    struct Music {
        std::string path;
        SoundDecoder decoder;
        bool loop = false;
        bool active = false;  // started and not stopped or ended
        bool paused = false;
        bool pausedByBackground = false;
        bool decoderAtEnd = false;
        int64_t decodeFrame = 0;
        int64_t standingFrame = 0;  // the position without a device
        std::deque<QueuedBuffer> queued;
        std::vector<ALuint> idle;
    };

    bool readFile(const std::string& path, std::vector<unsigned char>& bytes) const;
    Effect* loadEffect(const std::string& path);
    Slot* slotFor(int id);
    const Slot* slotFor(int id) const;
    bool slotBusy(const Slot& slot) const;
    int pickSlot();
    int nextStreamId();
    void applyGain(Slot& slot);
    void applyPitchAndPan(Slot& slot);
    void stopSlot(Slot& slot, bool logStop);
    void logEntry(const Slot& slot, bool stop);
    double now() const;
    void applyMusicGain();
    void stopMusicLocked();
    void refillMusic(bool restartWhenStarved);
    bool fillBuffer(ALuint buffer);
    void requeueMusicFrom(int64_t frame);
    int64_t musicFrameLocked() const;

    mutable std::mutex mutex_;
    FileReader reader_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::array<Slot, kSourceCount> slots_;
    ALuint musicSource_ = 0;
    std::map<std::string, Effect> effects_;
    std::map<std::string, std::vector<unsigned char>> musicBytes_;
    Music music_;
    int lastId_ = 0;
    int lastBufferId_ = 0;
    uint64_t order_ = 0;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    bool effectsMuted_ = false;
    bool musicMuted_ = false;
    std::deque<PlayLogEntry> log_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
