/*
 * Plays short effects on a fixed set of OpenAL sources and streams one music track through a few
 * reused buffers on a source of its own. Effects are decoded whole and cached by path, while music
 * is decoded piece by piece, so update must be called regularly to keep it fed. Methods that lock
 * mutex_ must not call one another, because it is a std::mutex; shared work sits in helpers that
 * run with the lock already held. Without a device the ids, flags and play log still work,
 * silently.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/Files.h"

namespace engine {

namespace {
constexpr size_t kLogCapacity = 4096;
constexpr int kMusicBuffers = 4;
// Counted in frames, not samples. Four full buffers hold 32768 frames, about 0.74 s at 44100 Hz,
// which is how long the music can go without an update.
constexpr int64_t kMusicChunkFrames = 8192;

// std::clamp passes NaN through, so non-finite input is replaced first, here by normal pitch.
float clampPitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, 0.5f, 2.0f) : 1.0f; }
float clampPan(float pan) { return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; }
float clampUnit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }
// Has no upper limit, unlike the volumes, which clampUnit keeps within 0..1.
float clampGain(float gain) { return std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f; }
}  // namespace

Audio& Audio::shared() {
    // Destroyed at exit, before OpenAL itself unloads, so the device is closed properly.
    static Audio audio;
    return audio;
}

Audio::Audio() : start_(std::chrono::steady_clock::now()) {
    // Null asks for the default device. Every failure from here on ends with context_ null, which
    // is the test for silent mode in the rest of the class.
    device_ = alcOpenDevice(nullptr);
    if (device_) {
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            context_ = nullptr;
        }
    }
    if (context_) {
        // Clears any earlier error, so the check after the generating calls reports on them alone.
        alGetError();
        for (Slot& slot : slots_) alGenSources(1, &slot.source);
        alGenSources(1, &musicSource_);
        music_.idle.resize(kMusicBuffers);
        alGenBuffers(kMusicBuffers, music_.idle.data());
        if (alGetError() != AL_NO_ERROR) {
            log(LogPriority::Warn, "Audio: could not make the sound sources; playing silently");
            for (Slot& slot : slots_) slot.source = 0;
            musicSource_ = 0;
            music_.idle.clear();
            // A context has to be made non-current before it is destroyed. With context_ null, the
            // block below then closes the device too.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
            context_ = nullptr;
        }
    }
    if (!context_) {
        if (device_) alcCloseDevice(device_);
        device_ = nullptr;
        log(LogPriority::Warn, "Audio: no sound device; playing silently");
    }
}

Audio::~Audio() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!context_) return;
    // Must come first: it moves the queued music buffers back to the idle list, from which they
    // are deleted below.
    stopMusicLocked();
    for (Slot& slot : slots_) {
        alSourceStop(slot.source);
        // Detaches the buffer, since OpenAL refuses to delete one that a source still uses.
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteSources(1, &slot.source);
    }
    alDeleteSources(1, &musicSource_);
    if (!music_.idle.empty()) alDeleteBuffers(static_cast<ALsizei>(music_.idle.size()), music_.idle.data());
    for (auto& entry : effects_) alDeleteBuffers(1, &entry.second.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void Audio::setFileReader(FileReader reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty reader sends readFile back to Files.
    reader_ = std::move(reader);
}

bool Audio::hasDevice() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return context_ != nullptr;
}

bool Audio::readFile(const std::string& path, std::vector<unsigned char>& bytes) const {
    bytes.clear();
    if (path.empty()) return false;
    // The reader runs while mutex_ is held, so it must not call back into this class. An empty
    // file counts as a failure.
    if (reader_) return reader_(path, bytes) && !bytes.empty();
    bytes = Files::shared().getFileData(path, "rb");
    return !bytes.empty();
}

double Audio::now() const {
    // Uses the steady clock, so changes to the system time do not disturb the order of log times.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Audio::logEntry(const Slot& slot, bool stop) {
    PlayLogEntry entry;
    entry.time = now();
    entry.path = slot.path;
    entry.id = slot.streamId;
    entry.loop = slot.loop;
    entry.pitch = slot.pitch;
    entry.pan = slot.pan;
    entry.gain = slot.gain;
    entry.stop = stop;
    log_.push_back(std::move(entry));
    // Drops the oldest entry, so the log holds the latest 4096 events at most.
    if (log_.size() > kLogCapacity) log_.pop_front();
}

// ----- effects -----

Audio::Effect* Audio::loadEffect(const std::string& path) {
    auto found = effects_.find(path);
    // The pointer stays good until unloadEffect erases the entry. Failed loads are not cached, so
    // the next call tries the file again.
    if (found != effects_.end()) return &found->second;
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        log(LogPriority::Warn, "Audio: cannot read '%s'", path.c_str());
        return nullptr;
    }
    int rate = 0;
    std::vector<int16_t> samples = SoundDecoder::decodeMono(std::move(bytes), &rate);
    if (samples.empty()) {
        log(LogPriority::Warn, "Audio: '%s' is not a sound this engine can decode", path.c_str());
        return nullptr;
    }
    Effect effect;
    // Without a device the samples are dropped, but the entry is still cached and gets an id, so
    // preloading succeeds and soundIdForFile works.
    if (context_) {
        alGetError();
        alGenBuffers(1, &effect.buffer);
        alBufferData(effect.buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &effect.buffer);
            log(LogPriority::Warn, "Audio: could not load '%s' into a sound buffer", path.c_str());
            return nullptr;
        }
    }
    effect.bufferId = ++lastBufferId_;
    return &effects_.emplace(path, effect).first->second;
}

bool Audio::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return loadEffect(path) != nullptr;
}

void Audio::unloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = effects_.find(path);
    if (found == effects_.end()) return;
    for (Slot& slot : slots_) {
        // Matching by path also catches unlinked sounds and finished ones whose source still holds
        // the buffer; all must let go of it before it is deleted.
        if (slot.streamId != 0 && slot.path == path) stopSlot(slot, true);
    }
    if (context_) alDeleteBuffers(1, &found->second.buffer);
    effects_.erase(found);
}

bool Audio::slotBusy(const Slot& slot) const {
    if (slot.streamId == 0) return false;
    if (!context_) return false;  // without a device a sound ends as it starts
    ALint state = AL_STOPPED;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    // A paused sound still owns its source, so it counts as busy.
    return state == AL_PLAYING || state == AL_PAUSED;
}

int Audio::pickSlot() {
    int best = -1;
    for (int i = 0; i < kSourceCount; ++i) {
        // First choice is an idle source, the one used longest ago. A finished sound keeps its
        // stream id until its slot is reused here or stopped.
        if (slotBusy(slots_[i])) continue;
        if (best < 0 || slots_[i].order < slots_[best].order) best = i;
    }
    if (best >= 0) return best;
    for (int i = 0; i < kSourceCount; ++i) {
        const Slot& slot = slots_[i];
        // With every source busy, the oldest sound that is neither locked nor looping is cut off.
        // If there is none, the result is −1 and the new sound is not played.
        if (slot.locked || slot.loop) continue;
        if (best < 0 || slot.order < slots_[best].order) best = i;
    }
    if (best >= 0) stopSlot(slots_[best], true);
    return best;
}

int Audio::nextStreamId() {
    do {
        // Wraps to 1 instead of overflowing, so ids stay positive and 0 can mean both a free slot
        // and a failed play.
        lastId_ = lastId_ >= INT_MAX ? 1 : lastId_ + 1;
    } while (lastId_ == kInvalidId);
    return lastId_;
}

Audio::Slot* Audio::slotFor(int id) {
    // Free slots carry stream id 0, so looking up 0 would otherwise be able to match one.
    if (id <= 0) return nullptr;
    for (Slot& slot : slots_) {
        if (slot.streamId == id && slot.linked) return &slot;
    }
    return nullptr;
}

const Audio::Slot* Audio::slotFor(int id) const { return const_cast<Audio*>(this)->slotFor(id); }

void Audio::applyGain(Slot& slot) {
    if (!context_) return;
    // The three factors multiply: gain 0.5, effects volume 0.8 and own volume 0.5 give 0.2. Muting
    // leaves them untouched, so unmuting restores the same level.
    alSourcef(slot.source, AL_GAIN, effectsMuted_ ? 0.0f : slot.gain * effectsVolume_ * slot.volume);
}

void Audio::applyPitchAndPan(Slot& slot) {
    if (!context_) return;
    alSourcef(slot.source, AL_PITCH, slot.pitch);
    // A mono source placed on a half circle around the listener pans without changing loudness.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Pan 0.6 gives the position (0.6, 0, −0.8), which is still at distance 1.
    alSource3f(slot.source, AL_POSITION, slot.pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - slot.pan * slot.pan)));
}

void Audio::stopSlot(Slot& slot, bool logStop) {
    // Makes stopping a free slot harmless, so callers can loop over all slots without logging
    // false stops.
    if (slot.streamId == 0) return;
    if (context_) {
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
    }
    // Has to come before the reset, because the entry copies the slot's stream id.
    if (logStop) logEntry(slot, true);
    slot.streamId = 0;
    slot.linked = false;
    slot.locked = false;
    slot.paused = false;
    slot.pausedByBackground = false;
}

int Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::lock_guard<std::mutex> lock(mutex_);
    Effect* effect = loadEffect(path);
    // 0 means nothing was played, either because the file failed to load or because no source
    // could be had.
    if (!effect) return 0;
    int index = pickSlot();
    if (index < 0) return 0;
    Slot& slot = slots_[index];
    slot.streamId = nextStreamId();
    slot.linked = true;
    slot.path = path;
    slot.loop = loop;
    // Resets what the slot's previous sound left behind; lock, pauses and own volume do not carry
    // over.
    slot.locked = false;
    slot.paused = false;
    slot.pausedByBackground = false;
    slot.pitch = clampPitch(pitch);
    slot.pan = clampPan(pan);
    slot.gain = clampGain(gain);
    slot.volume = 1;
    // A growing number that marks the age of the sound for pickSlot.
    slot.order = ++order_;
    if (context_) {
        // OpenAL rejects a new buffer on a source that is playing or paused, so it is stopped
        // first.
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(effect->buffer));
        alSourcei(slot.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        applyPitchAndPan(slot);
        applyGain(slot);
        alSourcePlay(slot.source);
    }
    // Runs with or without a device, so the log shows what was asked for even when nothing is
    // heard.
    logEntry(slot, false);
    return slot.streamId;
}

void Audio::stopEffect(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Slot* slot = slotFor(id)) stopSlot(*slot, true);
}

void Audio::pauseEffect(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = slotFor(id);
    // slotBusy is false without a device, so the OpenAL call below needs no check of its own.
    if (!slot || slot->paused || !slotBusy(*slot)) return;
    alSourcePause(slot->source);
    slot->paused = true;
}

void Audio::resumeEffect(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = slotFor(id);
    // Playing a source that is already playing would restart it from the beginning, so only paused
    // ones go on.
    if (!slot || !slot->paused) return;
    if (context_) alSourcePlay(slot->source);
    slot->paused = false;
    // Cleared so that a later resumeFromBackground does not start the sound a second time.
    slot->pausedByBackground = false;
}

void Audio::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Goes by slot rather than by id, so locked and unlinked sounds stop too.
    for (Slot& slot : slots_) stopSlot(slot, true);
}

void Audio::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        if (slot.paused || !slotBusy(slot)) continue;
        alSourcePause(slot.source);
        slot.paused = true;
    }
}

void Audio::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        if (!slot.paused) continue;
        if (context_) alSourcePlay(slot.source);
        slot.paused = false;
        slot.pausedByBackground = false;
    }
}

bool Audio::isEffectPaused(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot* slot = slotFor(id);
    return slot && slot->paused;
}

void Audio::restartStreamIdsAfter(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The next sound gets the following number: after 5 comes 6, unless that is kInvalidId, which
    // is skipped. Negative input counts as 0.
    lastId_ = id < 0 ? 0 : id;
}

bool Audio::isEffectActive(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot* slot = slotFor(id);
    return slot && slotBusy(*slot);
}

void Audio::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsVolume_ = clampUnit(volume);
    for (Slot& slot : slots_) {
        // Free slots need no update, as playEffect sets the gain afresh.
        if (slot.streamId != 0) applyGain(slot);
    }
}

float Audio::effectsVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsVolume_;
}

void Audio::setPitchForEffect(int id, float pitch) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = slotFor(id);
    if (!slot) return;
    slot->pitch = clampPitch(pitch);
    applyPitchAndPan(*slot);
}

float Audio::volumeForEffect(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot* slot = slotFor(id);
    // −1 marks an id that no slot answers to. A finished sound still answers until its slot is
    // reused or stopped.
    return slot ? slot->volume : -1.0f;
}

void Audio::setVolumeForEffect(int id, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = slotFor(id);
    if (!slot) return;
    slot->volume = clampUnit(volume);
    applyGain(*slot);
}

void Audio::lockSourceIndexForSoundId(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Protects a playing sound from being cut off by pickSlot. Once it ends, its source can be
    // taken despite the lock.
    if (Slot* slot = slotFor(id)) slot->locked = true;
}

void Audio::unlockSourceIndexForSoundId(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Slot* slot = slotFor(id)) slot->locked = false;
}

void Audio::unlockAllSources() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) slot.locked = false;
}

void Audio::unsetSoundSourceIndexForSoundId(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sound plays on, but calls by id no longer find it. Those that walk the slots, such as
    // stopAllEffects and setEffectsVolume, still do.
    if (Slot* slot = slotFor(id)) slot->linked = false;
}

int Audio::soundIdForFile(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = effects_.find(path);
    // This number belongs to the loaded file and is counted apart from the stream ids that
    // playEffect returns. 0 means not loaded.
    return found == effects_.end() ? 0 : found->second.bufferId;
}

// ----- music -----

bool Audio::preloadMusic(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (musicBytes_.count(path)) return true;
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        log(LogPriority::Warn, "Audio: cannot read '%s'", path.c_str());
        return false;
    }
    // Keeps the undecoded file bytes; whether they can be decoded shows up in playMusic.
    musicBytes_[path] = std::move(bytes);
    return true;
}

bool Audio::playMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The old track ends before the new one is read, so a failure below leaves no music playing.
    stopMusicLocked();
    std::vector<unsigned char> bytes;
    auto cached = musicBytes_.find(path);
    if (cached != musicBytes_.end()) {
        // Copied, because the decoder takes its bytes over and the cache must serve later plays.
        bytes = cached->second;
    } else if (!readFile(path, bytes)) {
        log(LogPriority::Warn, "Audio: cannot read '%s'", path.c_str());
        return false;
    }
    if (!music_.decoder.open(std::move(bytes))) {
        log(LogPriority::Warn, "Audio: '%s' is not a sound this engine can decode", path.c_str());
        return false;
    }
    music_.path = path;
    music_.loop = loop;
    music_.active = true;
    music_.paused = false;
    music_.pausedByBackground = false;
    music_.decoderAtEnd = false;
    music_.decodeFrame = 0;
    music_.standingFrame = 0;
    if (context_) {
        alSourcei(musicSource_, AL_SOURCE_RELATIVE, AL_TRUE);
        // Looping is done in fillBuffer by rewinding the decoder; looping the source would repeat
        // just the queued buffers.
        alSourcei(musicSource_, AL_LOOPING, AL_FALSE);
        applyMusicGain();
        // Buffers must be queued before the source starts, or it would stop at once for lack of
        // data.
        refillMusic(false);
        alSourcePlay(musicSource_);
    }
    Slot entry;
    entry.path = path;
    entry.loop = loop;
    entry.gain = musicVolume_;
    logEntry(entry, false);
    return true;
}

void Audio::stopMusicLocked() {
    // A track that ran to its end is inactive but still open, so this tests the decoder and not
    // the active flag.
    if (!music_.decoder.isOpen()) return;
    if (context_) {
        alSourceStop(musicSource_);
        alSourcei(musicSource_, AL_BUFFER, 0);
        // Detaching buffer 0 released the whole queue, so its buffers can be filled again.
        for (const QueuedBuffer& queued : music_.queued) music_.idle.push_back(queued.buffer);
    }
    music_.queued.clear();
    // A track that ended by itself was logged in refillMusic, so this avoids a second stop entry.
    if (music_.active) {
        Slot entry;
        entry.path = music_.path;
        entry.loop = music_.loop;
        entry.gain = musicVolume_;
        logEntry(entry, true);
    }
    music_.decoder.close();
    music_.active = false;
    music_.paused = false;
    music_.pausedByBackground = false;
}

void Audio::stopMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopMusicLocked();
}

void Audio::pauseMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!music_.active || music_.paused) return;
    if (context_) alSourcePause(musicSource_);
    music_.paused = true;
}

void Audio::resumeMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!music_.active || !music_.paused) return;
    music_.paused = false;
    music_.pausedByBackground = false;
    if (context_) alSourcePlay(musicSource_);
}

bool Audio::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Goes by the flags, not the source state, so a short gap in the stream still counts as
    // playing. Without a device it stays true until the music is paused or stopped.
    return music_.active && !music_.paused;
}

void Audio::applyMusicGain() {
    if (context_) alSourcef(musicSource_, AL_GAIN, musicMuted_ ? 0.0f : musicVolume_);
}

void Audio::setMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicVolume_ = clampUnit(volume);
    applyMusicGain();
}

float Audio::musicVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

bool Audio::fillBuffer(ALuint buffer) {
    SoundDecoder& decoder = music_.decoder;
    const int channels = decoder.channels();
    std::vector<int16_t> samples(static_cast<size_t>(kMusicChunkFrames * channels));
    int64_t got = decoder.read(samples.data(), kMusicChunkFrames);
    // At the end of a looping track, rewinds and reads again. The decodeFrame test leaves out a
    // track that gave nothing from frame 0.
    if (got <= 0 && music_.loop && music_.decodeFrame > 0) {
        // A buffer never spans the loop point, so each one maps to one stretch of the track.
        decoder.seek(0);
        music_.decodeFrame = 0;
        // If each read is filled as far as the track allows, a looping track of 10000 frames
        // yields buffers of 8192, 1808, 8192 and 1808 frames.
        got = decoder.read(samples.data(), kMusicChunkFrames);
    }
    if (got <= 0) {
        music_.decoderAtEnd = true;
        return false;
    }
    ALenum format = AL_FORMAT_MONO16;
    std::vector<int16_t> mixed;
    const int16_t* data = samples.data();
    if (channels == 2) {
        format = AL_FORMAT_STEREO16;
    } else if (channels > 2) {
        mixed.resize(static_cast<size_t>(got));
        for (int64_t f = 0; f < got; ++f) {
            // Tracks with more than two channels are averaged to mono. The sum is an int because
            // it can exceed 16 bits: six samples of 30000 make 180000, averaging 30000.
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += samples[static_cast<size_t>(f * channels + c)];
            mixed[static_cast<size_t>(f)] = static_cast<int16_t>(sum / channels);
        }
        data = mixed.data();
    }
    const int outChannels = channels == 2 ? 2 : 1;
    alBufferData(buffer, format, data, static_cast<ALsizei>(got * outChannels * sizeof(int16_t)), decoder.sampleRate());
    // Records which stretch of the track the buffer holds, so musicFrameLocked can turn a queue
    // position into a track position.
    music_.queued.push_back(QueuedBuffer{buffer, music_.decodeFrame, got});
    music_.decodeFrame += got;
    return true;
}

void Audio::refillMusic(bool restartWhenStarved) {
    if (!context_ || !music_.decoder.isOpen()) return;
    ALint processed = 0;
    alGetSourcei(musicSource_, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL hands buffers back in the order they were queued, so dropping the front record keeps
    // music_.queued in step with the source.
    while (processed-- > 0 && !music_.queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(musicSource_, 1, &buffer);
        music_.queued.pop_front();
        music_.idle.push_back(buffer);
    }
    while (!music_.idle.empty() && !music_.decoderAtEnd) {
        ALuint buffer = music_.idle.back();
        if (!fillBuffer(buffer)) break;
        // Taken off the idle list after a successful fill, so a failed one does not lose the
        // buffer.
        music_.idle.pop_back();
        alSourceQueueBuffers(musicSource_, 1, &buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(musicSource_, AL_SOURCE_STATE, &state);
    if (music_.queued.empty() || (music_.decoderAtEnd && state == AL_STOPPED)) {
        if (music_.active) {
            // The source position is lost once playback ends, so the track length is kept for
            // musicOffset. The decoder stays open for it and for a later seek.
            music_.standingFrame = music_.decoder.frames();
            Slot entry;
            entry.path = music_.path;
            entry.loop = music_.loop;
            entry.gain = musicVolume_;
            logEntry(entry, true);
        }
        music_.active = false;
        return;
    }
    // A frame late enough to drain the queue stops the source; it picks up where it stood.
    if (restartWhenStarved && music_.active && !music_.paused && state == AL_STOPPED) alSourcePlay(musicSource_);
}

void Audio::update() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Also runs while the music is paused, but refillMusic does not restart a paused source.
    if (music_.active) refillMusic(true);
}

int64_t Audio::musicFrameLocked() const {
    if (!context_) return music_.standingFrame;
    if (music_.queued.empty()) return music_.active ? music_.decodeFrame : music_.standingFrame;
    ALint offset = 0;
    // The offset counts from the start of the whole queue, including played buffers not yet taken
    // off.
    alGetSourcei(musicSource_, AL_SAMPLE_OFFSET, &offset);
    int64_t remaining = std::max<ALint>(offset, 0);
    for (const QueuedBuffer& queued : music_.queued) {
        // With buffers starting at 8192 and 16384, each 8192 long, an offset of 10000 leaves 1808
        // in the second, so the frame is 18192.
        if (remaining < queued.frames) return queued.start + remaining;
        remaining -= queued.frames;
    }
    return music_.queued.back().start + music_.queued.back().frames;
}

float Audio::musicOffset() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!music_.decoder.isOpen() || music_.decoder.sampleRate() <= 0) return 0.0f;
    // Divides in double and narrows last, because a float cannot hold large frame numbers exactly.
    return static_cast<float>(static_cast<double>(musicFrameLocked()) / music_.decoder.sampleRate());
}

void Audio::requeueMusicFrom(int64_t frame) {
    if (context_) {
        alSourceStop(musicSource_);
        alSourcei(musicSource_, AL_BUFFER, 0);
        // Decoded audio from the old position is thrown away by freeing its buffers; otherwise it
        // would be heard before the new position.
        for (const QueuedBuffer& queued : music_.queued) music_.idle.push_back(queued.buffer);
    }
    music_.queued.clear();
    music_.decoder.seek(frame);
    music_.decodeFrame = frame;
    music_.standingFrame = frame;
    music_.decoderAtEnd = false;
    // For a track that has ended, or without a device, a seek just records the position and does
    // not start playback.
    if (!context_ || !music_.active) return;
    refillMusic(false);
    // A paused track stays paused; its new buffers wait for resumeMusic.
    if (music_.active && !music_.paused) alSourcePlay(musicSource_);
}

void Audio::setMusicOffset(float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!music_.decoder.isOpen() || !std::isfinite(seconds)) return;
    // Negative times become 0, and 1.5 s at 44100 Hz becomes frame 66150. The next line caps the
    // result at the track's length.
    int64_t frame = static_cast<int64_t>(std::llround(std::max(0.0, static_cast<double>(seconds)) * music_.decoder.sampleRate()));
    requeueMusicFrom(std::min(frame, music_.decoder.frames()));
}

// ----- mutes and background -----

void Audio::setMusicMuted(bool muted) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicMuted_ = muted;
    applyMusicGain();
}

bool Audio::musicMuted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicMuted_;
}

void Audio::setEffectsMuted(bool muted) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsMuted_ = muted;
    for (Slot& slot : slots_) {
        // Each slot keeps its own gain and volume, so muting just recomputes what the source is
        // told.
        if (slot.streamId != 0) applyGain(slot);
    }
}

bool Audio::effectsMuted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsMuted_;
}

void Audio::pauseForBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        // Sounds the game had already paused are not marked, so they stay paused when the app
        // returns.
        if (slot.paused || !slotBusy(slot)) continue;
        alSourcePause(slot.source);
        slot.paused = true;
        slot.pausedByBackground = true;
    }
    if (music_.active && !music_.paused) {
        if (context_) alSourcePause(musicSource_);
        music_.paused = true;
        music_.pausedByBackground = true;
    }
}

void Audio::resumeFromBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        // Anything resumed by hand in the meantime has lost its mark and is not started again.
        if (!slot.pausedByBackground) continue;
        if (context_) alSourcePlay(slot.source);
        slot.paused = false;
        slot.pausedByBackground = false;
    }
    if (music_.pausedByBackground) {
        music_.paused = false;
        music_.pausedByBackground = false;
        if (context_ && music_.active) alSourcePlay(musicSource_);
    }
}

std::vector<PlayLogEntry> Audio::playLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller can read it without the lock while new entries arrive.
    return std::vector<PlayLogEntry>(log_.begin(), log_.end());
}

void Audio::clearPlayLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

}  // namespace engine
