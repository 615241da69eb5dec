#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/SoundTypes.h"

/// The sound catalogue: sound ids (`SoundTypeNS::SoundType`) to ".wav" file names, music ids
/// (`MusicTypeNS::MusicType`) to ".mp3" file names, names back to ids for the timelines' sound
/// cues, and the table of stream ids that the battle keeps by slot. Main thread only.
class VyrSounds {
public:
    /// Slots of each table; valid ids are 0 to `MAX_ID`.
    static constexpr int SLOTS = 129;
    static constexpr int MAX_ID = 127;
    static constexpr int STREAM_SLOTS = 128;

    /// The catalogue, made and filled on first use.
    static VyrSounds* sharedSounds();
    /// Destroys the catalogue; the next `sharedSounds()` makes a new one.
    static void globalCleanup();

    VyrSounds() = default;
    virtual ~VyrSounds() = default;
    VyrSounds(const VyrSounds&) = delete;
    VyrSounds& operator=(const VyrSounds&) = delete;

    /// Clears `useReducedSet` and fills both tables from the built-in catalogue.
    virtual void init();

    /// Ids outside 0..127 change nothing (a development build with assertions stops).
    void addSound(int id, const std::string& name, bool inReducedSet);
    void addMusic(int id, const std::string& name);

    /// The id's file from the reduced set when it is chosen, else from the full set; empty for
    /// an id outside 0..127 or an unused one.
    static std::string getFileName(int soundType);
    /// The music id's file; empty outside 0..127 or for an unused id.
    static std::string getMusicFileName(int musicType);
    /// The name (without extension) of a catalogued id; empty when it has none.
    static std::string getSoundNameFromId(int id);
    static std::string getMusicNameFromId(int id);
    /// The id of a name; -1 when no id has it (a development build with assertions stops).
    static int getSoundIdFromName(const std::string& name);
    static int getMusicIdFromName(const std::string& name);

    /// The stream id kept in a slot; 0 for a slot outside 0..127.
    static int32_t GET_STREAM_ID(int index);
    /// Keeps a stream id in a slot; a slot outside 0..127 writes nothing.
    static void SET_STREAM_ID(int index, int32_t id);
    /// Every slot back to 0.
    static void clearStreamIds();

    bool getUseReducedSet() const { return useReducedSet; }

private:
    static const std::map<int, std::string>& soundNames();

    std::array<std::string, SLOTS> soundFiles;
    std::array<std::string, SLOTS> reducedSoundFiles;
    std::array<std::string, SLOTS> musicFiles;
    bool useReducedSet = false;

    static std::unique_ptr<VyrSounds> _instance;
    static std::map<int, std::string> _musicNames;
    static std::array<int32_t, STREAM_SLOTS> _STREAM_IDS;
};
