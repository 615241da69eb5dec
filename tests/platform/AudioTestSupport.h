/*
 * Sets up sound tests so that the audio manager plays generated WAV data instead of files on disk.
 * The fixture replaces the shared core's file reader with one that looks in its own map and counts
 * each successful read. The core, the manager and the settings are shared by the whole process, so
 * the constructor resets them and the destructor resets them again. Two of these fixtures should
 * not be alive at once.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrSounds.h"
#include "tests/engine/audio/SoundFixtures.h"
#include "tests/foundation/FileTestSupport.h"

/// A fresh audio manager over the engine's shared sound core, with sound and music switched on
/// and files served from memory by their file name (so bare names and full paths both find them).
class AudioManagerFixture {
public:
    AudioManagerFixture() {
        soundWas_ = GameConfig::SOUND_ENABLED;
        musicWas_ = GameConfig::BACKGROUND_MUSIC_ENABLED;
        GameConfig::SOUND_ENABLED = true;
        GameConfig::BACKGROUND_MUSIC_ENABLED = true;
        VyrAudioManager::destroyForTesting();
        VyrAudioManager::setEffectsUnmutedListener(nullptr);
        VyrSounds::clearStreamIds();
        // The contents are WAV data whatever the extension says.
        files["laserstrike.wav"] = makeWav(0.5);
        files["coin_magic.wav"] = makeWav(0.5);
        files["wind_loop.wav"] = makeWav(1.0);
        files["dnb.mp3"] = makeWav(6.0, 22050, 2);
        files["theme.mp3"] = makeWav(6.0, 22050, 2);
        // The reader captures this fixture, so it has to be removed before the fixture goes away;
        // the destructor does that.
        audio().setFileReader([this](const std::string& path, std::vector<unsigned char>& bytes) {
            auto found = files.find(FileUtil::fileNameOf(path));
            if (found == files.end()) return false;
            // Counted only when the file is found, so a test can tell a cached sound from one read
            // again.
            ++reads[found->first];
            bytes = found->second;
            return true;
        });
        resetCore();
    }
    ~AudioManagerFixture() {
        // Playback is stopped before the effects are unloaded, so none is still in use.
        resetCore();
        for (const auto& file : files) audio().unloadEffect(FileUtil::fullPathFromRelativePath(file.first));
        audio().setFileReader({});
        VyrAudioManager::destroyForTesting();
        VyrAudioManager::setEffectsUnmutedListener(nullptr);
        VyrSounds::clearStreamIds();
        GameConfig::SOUND_ENABLED = soundWas_;
        GameConfig::BACKGROUND_MUSIC_ENABLED = musicWas_;
    }

    static engine::Audio& audio() { return engine::Audio::shared(); }
    static VyrAudioManager& manager() { return *VyrAudioManager::sharedManager(); }

    FreshFolders folders;
    std::map<std::string, std::vector<unsigned char>> files;
    std::map<std::string, int> reads;

private:
    static void resetCore() {
        audio().stopAllEffects();
        audio().unlockAllSources();
        audio().stopMusic();
        audio().setEffectsVolume(1.0f);
        audio().setMusicVolume(1.0f);
        audio().clearPlayLog();
    }

    // Overwritten by the constructor with the settings found there.
    bool soundWas_ = false;
    bool musicWas_ = true;
};
