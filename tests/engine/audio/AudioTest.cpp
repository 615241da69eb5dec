/*
 * Checks the sound core's bookkeeping of stream ids, volumes, music position and its fixed number
 * of sources, and then the sample levels the decoder gives. Generated sounds reach the core by
 * name through a reader callback, so a test can add a track to the table just before it plays it.
 * Tests that need sources to be truly occupied or paused ask for a device first and return without
 * one. Settings such as pitch and pan are read back from the play log, which gains an entry at a
 * start and at a stop.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/SoundDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/engine/audio/SoundFixtures.h"
#include "tests/support/MissingEnvironment.h"

namespace {

using engine::Audio;

// One engine per test, reading from a table of files in memory.
class AudioCore : public ::testing::Test {
protected:
    // The lengths matter: long.wav lasts 20 seconds so that it is still playing when a test looks
    // at it, and music.wav is 6 seconds so that a seek to 100 falls past its end. The garbage
    // entry can be read but not decoded, which is a different failure from a missing name.
    void SetUp() override {
        files_["short.wav"] = makeWav(0.2);
        files_["long.wav"] = makeWav(20.0);
        files_["stereo.wav"] = makeWav(0.5, 44100, 2);
        files_["music.wav"] = makeWav(6.0, 22050, 2);
        files_["garbage.wav"] = std::vector<unsigned char>(1000, 0x5A);
        // The lookup happens at call time, so entries added after SetUp() are found too. Answering
        // false stands for a file that doesn't exist.
        audio_.setFileReader([this](const std::string& path, std::vector<unsigned char>& bytes) {
            auto found = files_.find(path);
            if (found == files_.end()) return false;
            bytes = found->second;
            return true;
        });
    }

    // The caller returns when this skipped or failed its test.
    void requireDevice() {
        if (!audio_.hasDevice()) SKIP_FOR_MISSING_ENVIRONMENT("no sound device, not even OpenAL Soft's null output");
    }

    // Declared before audio_ and therefore destroyed after it, so the table that the reader
    // callback uses outlives the engine holding the callback.
    std::map<std::string, std::vector<unsigned char>> files_;
    Audio audio_;
};

TEST_F(AudioCore, StreamIdsStartAtOneAndGrow) {
    int first = audio_.playEffect("short.wav", false, 1, 0, 1);
    int second = audio_.playEffect("short.wav", false, 1, 0, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(AudioCore, StreamIdsSkipTheReservedValue) {
    // The next number in line would be kInvalidId itself, which must not be handed out as a real
    // stream, so the count moves one further.
    audio_.restartStreamIdsAfter(Audio::kInvalidId - 1);
    EXPECT_EQ(audio_.playEffect("short.wav", false, 1, 0, 1), Audio::kInvalidId + 1);
}

TEST_F(AudioCore, StreamIdsWrapToOneNotZero) {
    // INT_MAX has no successor in an int. The count goes back to 1 and not to 0, because 0 is what
    // playEffect() answers on failure.
    audio_.restartStreamIdsAfter(INT_MAX);
    EXPECT_EQ(audio_.playEffect("short.wav", false, 1, 0, 1), 1);
}

TEST_F(AudioCore, MissingOrUndecodableFilesPlayAsZero) {
    EXPECT_EQ(audio_.playEffect("absent.wav", false, 1, 0, 1), 0);
    EXPECT_EQ(audio_.playEffect("garbage.wav", false, 1, 0, 1), 0);
    EXPECT_FALSE(audio_.preloadEffect("garbage.wav"));
    EXPECT_EQ(audio_.soundIdForFile("garbage.wav"), 0);
    // A play that fails leaves no trace in the log, so the log lists only streams that got an id.
    EXPECT_TRUE(audio_.playLog().empty());
}

// Sound ids name a loaded file, while stream ids name one playing of it. Preloading the same file
// again must keep its sound id, and 0 means the file isn't loaded.
TEST_F(AudioCore, PreloadGivesAStableSoundIdUntilUnloaded) {
    EXPECT_EQ(audio_.soundIdForFile("short.wav"), 0);
    ASSERT_TRUE(audio_.preloadEffect("short.wav"));
    ASSERT_TRUE(audio_.preloadEffect("stereo.wav"));
    int id = audio_.soundIdForFile("short.wav");
    EXPECT_GE(id, 1);
    EXPECT_NE(audio_.soundIdForFile("stereo.wav"), id);
    EXPECT_TRUE(audio_.preloadEffect("short.wav"));
    EXPECT_EQ(audio_.soundIdForFile("short.wav"), id);
    audio_.unloadEffect("short.wav");
    EXPECT_EQ(audio_.soundIdForFile("short.wav"), 0);
}

TEST_F(AudioCore, StreamVolumesAreKeptPerStream) {
    int a = audio_.playEffect("long.wav", false, 1, 0, 1);
    int b = audio_.playEffect("long.wav", false, 1, 0, 1);
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(a), 1.0f);
    audio_.setVolumeForEffect(a, 0.25f);
    // A volume above the range is cut to 1.0. Both streams play the same file, so reading back
    // 0.25 and 1.0 shows that the volume belongs to the stream and not to the sound.
    audio_.setVolumeForEffect(b, 7.0f);
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(a), 0.25f);
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(b), 1.0f);
    // An unknown id answers -1, which can't be mistaken for a silent stream at 0.
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(12345), -1.0f);
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(0), -1.0f);
}

TEST_F(AudioCore, PlayLogRecordsStartsAndStopsWithTheirSettings) {
    int id = audio_.playEffect("long.wav", true, 3.0f, -2.0f, 0.5f);
    audio_.stopEffect(id);
    auto log = audio_.playLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].path, "long.wav");
    EXPECT_EQ(log[0].id, id);
    EXPECT_TRUE(log[0].loop);
    EXPECT_FLOAT_EQ(log[0].pitch, 2.0f);  // clamped to the range
    EXPECT_FLOAT_EQ(log[0].pan, -1.0f);
    EXPECT_FLOAT_EQ(log[0].gain, 0.5f);
    EXPECT_FALSE(log[0].stop);
    EXPECT_TRUE(log[1].stop);
    EXPECT_EQ(log[1].id, id);
    // Less-or-equal, since a start and a stop this close together may get the same clock reading.
    EXPECT_LE(log[0].time, log[1].time);
}

TEST_F(AudioCore, PitchChangesReachThePlayingStreamOnly) {
    int id = audio_.playEffect("long.wav", false, 1.0f, 0, 1);
    // Below the range, so 0.1 is raised to 0.5. The entry logged at the stop carries the stream's
    // pitch at that moment, which is how the change is seen.
    audio_.setPitchForEffect(id, 0.1f);
    // No stream has this id. The call must neither add a log entry nor touch the stream that is
    // playing, or the 0.5 below would read 1.5.
    audio_.setPitchForEffect(999, 1.5f);
    audio_.stopEffect(id);
    auto log = audio_.playLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FLOAT_EQ(log[1].pitch, 0.5f);
}

TEST_F(AudioCore, UnsetStreamsIgnoreLaterCallsButStopAllStopsThem) {
    requireDevice();
    // A skip or a fatal failure inside requireDevice() leaves only that function, so the test body
    // has to check for both and return by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    int id = audio_.playEffect("long.wav", false, 1, 0, 1);
    // From here the id is unknown to the engine while the sound keeps its source. Only a call that
    // isn't made by id can still stop it.
    audio_.unsetSoundSourceIndexForSoundId(id);
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(id), -1.0f);
    audio_.stopEffect(id);
    EXPECT_EQ(audio_.playLog().size(), 1u);  // the stop by id did nothing
    audio_.stopAllEffects();
    auto log = audio_.playLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].stop);
}

TEST_F(AudioCore, AFullEngineTakesTheOldestUnlockedOneShot) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<int> ids;
    // Occupies each source with a one-shot that won't end during the test, so the next play has to
    // take a source from one of them.
    for (int i = 0; i < Audio::kSourceCount; ++i) ids.push_back(audio_.playEffect("long.wav", false, 1, 0, 1));
    // ids[0] is the oldest and would be taken first. Locking it moves the choice to ids[1], the
    // oldest one that is still free to take.
    audio_.lockSourceIndexForSoundId(ids[0]);
    int extra = audio_.playEffect("short.wav", false, 1, 0, 1);
    EXPECT_GE(extra, 1);
    EXPECT_TRUE(audio_.isEffectActive(ids[0]));
    EXPECT_FALSE(audio_.isEffectActive(ids[1]));
    // The stream that lost its source is forgotten, so its id now answers like one that was never
    // given out.
    EXPECT_FLOAT_EQ(audio_.volumeForEffect(ids[1]), -1.0f);
    EXPECT_TRUE(audio_.isEffectActive(ids[2]));
}

TEST_F(AudioCore, AFullEngineOfLoopsAndLocksAnswersZero) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<int> ids;
    for (int i = 0; i < Audio::kSourceCount; ++i) {
        // Even indexes loop and odd ones are locked one-shots, so neither kind may be taken and
        // the engine has to refuse.
        bool loop = i % 2 == 0;
        ids.push_back(audio_.playEffect("long.wav", loop, 1, 0, 1));
        if (!loop) audio_.lockSourceIndexForSoundId(ids.back());
    }
    EXPECT_EQ(audio_.playEffect("short.wav", false, 1, 0, 1), 0);
    // Unlocking frees only the one-shots, as loops stay protected without a lock. ids[0] is older
    // than ids[1] but loops, so ids[1] is the one that goes.
    audio_.unlockAllSources();
    int taken = audio_.playEffect("short.wav", false, 1, 0, 1);
    EXPECT_GE(taken, 1);
    EXPECT_FALSE(audio_.isEffectActive(ids[1]));  // the oldest one-shot
    EXPECT_TRUE(audio_.isEffectActive(ids[0]));
}

TEST_F(AudioCore, BackgroundResumesOnlyWhatWasPlaying) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    int playing = audio_.playEffect("long.wav", true, 1, 0, 1);
    int paused = audio_.playEffect("long.wav", true, 1, 0, 1);
    // Paused by the game before the app goes to the background. Resuming must leave this stream
    // paused, so the engine has to remember which streams the background pause itself stopped.
    audio_.pauseEffect(paused);
    ASSERT_TRUE(audio_.playMusic("music.wav", true));
    audio_.pauseForBackground();
    EXPECT_TRUE(audio_.isEffectPaused(playing));
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.resumeFromBackground();
    EXPECT_FALSE(audio_.isEffectPaused(playing));
    EXPECT_TRUE(audio_.isEffectPaused(paused));
    EXPECT_TRUE(audio_.isMusicPlaying());
}

TEST_F(AudioCore, MusicPlaysPausesAndStops) {
    EXPECT_FALSE(audio_.playMusic("absent.mp3", true));
    EXPECT_FALSE(audio_.isMusicPlaying());
    ASSERT_TRUE(audio_.playMusic("music.wav", false));
    EXPECT_TRUE(audio_.isMusicPlaying());
    audio_.pauseMusic();
    // Paused music also reads as not playing, so isMusicPlaying() alone doesn't tell a pause from
    // a stop.
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.resumeMusic();
    EXPECT_TRUE(audio_.isMusicPlaying());
    audio_.stopMusic();
    EXPECT_FALSE(audio_.isMusicPlaying());
    EXPECT_FLOAT_EQ(audio_.musicOffset(), 0.0f);
}

TEST_F(AudioCore, MusicOffsetFollowsASeekWithinOneBuffer) {
    ASSERT_TRUE(audio_.playMusic("music.wav", true));
    audio_.setMusicOffset(2.5f);
    audio_.update();
    float offset = audio_.musicOffset();
    EXPECT_GE(offset, 2.5f);
    // One buffer of 8192 frames at 22050 Hz lasts about 0.372 seconds, so after the seek the
    // offset may lie anywhere from 2.5 up to about 2.872.
    EXPECT_LT(offset, 2.5f + 8192.0f / 22050.0f);
    audio_.setMusicOffset(100.0f);  // past the end: clamped to the track
    EXPECT_LE(audio_.musicOffset(), 6.0f + 1e-3f);
}

// An MP3 track made with libsndfile's own encoder: the music formats the package ships.
std::vector<unsigned char> makeMp3(double seconds) {
    std::string path = ::testing::TempDir() + "solvane_track_" + std::to_string(getpid()) + ".mp3";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An empty result tells the caller that MP3 encoding isn't available. The test asserts on it
    // before it plays the track.
    if (!file) return {};
    // Two interleaved samples per frame: 12 seconds at 22050 Hz give 264,600 frames and 529,200
    // shorts.
    std::vector<short> frames(static_cast<size_t>(seconds * info.samplerate) * 2);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<short>(6000 * std::sin(i * 0.03));
    // The count is in frames and not in shorts, hence the division by the two channels.
    sf_writef_short(file, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
    // Closing finishes the encoding and writes out what is still buffered, so the file must be
    // closed before it is read back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

TEST_F(AudioCore, Mp3MusicPlaysAndSeeksInSeconds) {
    files_["theme.mp3"] = makeMp3(12.0);
    ASSERT_FALSE(files_["theme.mp3"].empty()) << "libsndfile could not encode MP3";
    ASSERT_TRUE(audio_.preloadMusic("theme.mp3"));
    ASSERT_TRUE(audio_.playMusic("theme.mp3", true));
    audio_.setMusicOffset(9.97f);
    audio_.update();
    float offset = audio_.musicOffset();
    // The seek may land slightly before the requested time, so a hundredth of a second is allowed
    // below. The upper bound of about 10.34 stays short of the 12 second end, so looping can't
    // disturb the result.
    EXPECT_GE(offset, 9.97f - 0.01f);
    EXPECT_LT(offset, 9.97f + 8192.0f / 22050.0f);
    EXPECT_TRUE(audio_.isMusicPlaying());
}

TEST_F(AudioCore, MutesKeepTheVolumes) {
    audio_.setEffectsVolume(0.4f);
    audio_.setMusicVolume(0.6f);
    // Muting is kept apart from the volume: the getters go on answering 0.4 and 0.6, so unmuting
    // needs no saved copy of the level.
    audio_.setEffectsMuted(true);
    audio_.setMusicMuted(true);
    EXPECT_TRUE(audio_.effectsMuted());
    EXPECT_TRUE(audio_.musicMuted());
    EXPECT_FLOAT_EQ(audio_.effectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio_.musicVolume(), 0.6f);
    audio_.setEffectsMuted(false);
    EXPECT_FALSE(audio_.effectsMuted());
}

}  // namespace

namespace {

// A mono 32-bit float WAV holding the given samples.
std::vector<unsigned char> floatWav(const std::vector<float>& samples) {
    std::vector<unsigned char> out;
    // Appends the lowest bytes of the value, low byte first, as WAV fields require: put(3, 2)
    // writes 03 00.
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 4);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 36 more header bytes and the data. Four
    // samples take 16 bytes, which gives 52 in a file of 60.
    put(36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(3, 2);  // IEEE float
    put(1, 2);
    put(22050, 4);
    put(22050 * 4, 4);
    put(4, 2);
    put(32, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(dataSize, 4);
    for (float sample : samples) {
        std::uint32_t bits = 0;
        // Copies the bit pattern of the float. A cast would convert the value, and reading it
        // through another pointer type would break the aliasing rules.
        std::memcpy(&bits, &sample, 4);
        put(bits, 4);
    }
    return out;
}

}  // namespace

// Levels must be scaled by a fixed factor and clipped, not fitted to the loudest sample. Fitting
// the first case to its peak of 2.0 would turn 1.0 into about 16384 instead of 32767, and the
// quiet case would be blown up to full scale.
TEST(SoundDecoderLevels, FloatFilesKeepTheirLevelAndClipBeyondFullScale) {
    struct Case {
        std::vector<float> samples;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1.75f, 1.0f, 0.5f, -2.0f}, {32767, 32767, 16384, -32768}},  // a loud file: 1.0 stays full scale
        {{0.1f, -0.1f, 0.0f, 0.05f}, {3277, -3277, 0, 1638}},         // a quiet file stays quiet
    };
    for (const Case& c : cases) {
        int rate = 0;
        std::vector<int16_t> got = engine::SoundDecoder::decodeMono(floatWav(c.samples), &rate);
        ASSERT_EQ(got.size(), c.expected.size());
        // The tolerance of 2 leaves room for rounding and for a scale of either 32767 or 32768:
        // 0.5 gives 16383.5 with one and 16384 with the other.
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 2) << i;
    }
}
