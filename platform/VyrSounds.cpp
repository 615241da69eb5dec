/*
 * Turns sound and music ids into file names and back. init() copies the two constant tables into
 * arrays indexed by id, while soundNames() builds its map straight from kSounds, so looking up a
 * sound by name needs no instance. Music names sit in a static map that only addMusic() fills, so
 * the music lookups create the catalogue first. The stream ids are a separate static table that
 * neither init() nor globalCleanup() touches.
 */
#include "platform/VyrSounds.h"

#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"

std::unique_ptr<VyrSounds> VyrSounds::_instance;
std::map<int, std::string> VyrSounds::_musicNames;
std::array<int32_t, VyrSounds::STREAM_SLOTS> VyrSounds::_STREAM_IDS{};

namespace {

// An entry with `reduced` false, such as id 6, leaves its slot in the reduced table empty.
struct SoundEntry {
    int id;
    const char* name;
    bool reduced;
};

// The packaged effects; the files are these names followed by ".wav".
constexpr SoundEntry kSounds[] = {
    {0, "missing", true},
    {1, "laserstrike", true},
    {2, "explode3", true},
    {3, "boss_announce", true},
    {4, "low_boss_loop", true},
    {5, "grabbard_laugh", true},
    {6, "metal_rattle_short_03_edit_w_diesel", false},
    {7, "explosion_massive_boss", true},
    {8, "fanfare1", true},
    {9, "fanfare8", true},
    {10, "upgrade3", true},
    {11, "coin_magic", true},
    {12, "whooshup3", false},
    {13, "short_whoosh2", false},
    {14, "blip8", true},
    {15, "blip5_down", true},
    {16, "ui_positive1b", true},
    {17, "large_zap1_crate_open", true},
    {18, "fanfare7", true},
    {19, "reward1", true},
    {20, "bells1f", false},
    {21, "high_bip_short", true},
    {22, "bells1e", true},
    {23, "incorrect_1", true},
    {24, "fanfare6", true},
    {25, "large_zap1_crate_open", true},
    {26, "glitchloop_lofi2", true},
    {27, "negative3b", true},
    {28, "levelup_full", true},
    {29, "high_bip_short2", false},
    {30, "special_attack_button", true},
    {31, "explosion_earth", true},
    {32, "explosion_fire", true},
    {33, "explosion_heart", true},
    {34, "explosion_wind", true},
    {35, "explosion_water", true},
    {36, "big_woosh2", true},
    {37, "bomb_whistle06", true},
    {38, "wind_lightning", true},
    {39, "tidal_full", true},
    {40, "wind_loop", true},
    {41, "geyser", true},
    {42, "kale_loop", true},
    {43, "explode3b", true},
    {44, "many_racoons_loop", true},
    {45, "racoon_swoosh", false},
    {46, "octopus_8", true},
    {47, "bird_wings_flap_01_loop", true},
    {48, "bird_attack1", true},
    {49, "bird_attack2", true},
    {50, "bird_attack3", true},
    {51, "flameloop_long", true},
    {52, "inspire", true},
    {53, "standard_attack", true},
    {54, "foot_steps", false},
    {55, "all_ecobikes", false},
    {56, "prestige_charge", true},
    {57, "Vyr_punch", true},
    {58, "card_tap", true},
};

// Indexed by music id. init() reads each index from THEME_INSTRUMENTAL up to MUSIC_TYPE_COUNT - 1,
// so a new music type needs its entry here. The null in slot 0 must not reach addMusic(), which
// would build a std::string from it.
constexpr const char* kMusic[] = {
    nullptr, "theme_instrumental", "theme", "VyrDarkstep_1B", "blue_planet_60_loop", "dnb", "electro", "orchestral",
};

// Negative ids must be refused before the casts to size_t, which would turn them into huge
// indexes.
bool validId(int id) { return id >= 0 && id <= VyrSounds::MAX_ID; }

// Scans in ascending id order, so a name shared by several ids answers the lowest:
// "large_zap1_crate_open" belongs to 17 and 25 and gives 17.
int idOfName(const std::map<int, std::string>& names, const std::string& name, const char* what) {
    for (const auto& [id, entry] : names) {
        if (entry == name) return id;
    }
    DebugManager::check(false, StringUtil::formatString("%s: unknown name '%s'", what, name.c_str()).c_str());
    return -1;
}

std::string nameOfId(const std::map<int, std::string>& names, int id) {
    auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
}

}  // namespace

// The pointer is stored before init() runs, so a call back into sharedSounds() during the filling
// would get this object instead of starting a second one.
VyrSounds* VyrSounds::sharedSounds() {
    if (!_instance) {
        _instance = std::make_unique<VyrSounds>();
        _instance->init();
    }
    return _instance.get();
}

// Pointers obtained from sharedSounds() dangle after this. The static music names stay, and the
// next init() writes the same ids over them.
void VyrSounds::globalCleanup() { _instance.reset(); }

void VyrSounds::init() {
    useReducedSet = false;
    for (const SoundEntry& sound : kSounds) addSound(sound.id, sound.name, sound.reduced);
    for (int id = MusicTypeNS::THEME_INSTRUMENTAL; id < MusicTypeNS::MUSIC_TYPE_COUNT; ++id) addMusic(id, kMusic[id]);
}

// Replaces whatever the slot held. With inReducedSet false an earlier reduced entry for the id
// stays as it was.
void VyrSounds::addSound(int id, const std::string& name, bool inReducedSet) {
    if (!DebugManager::check(validId(id), "VyrSounds::addSound: id out of bounds")) return;
    soundFiles[static_cast<size_t>(id)] = name + ".wav";
    if (inReducedSet) reducedSoundFiles[static_cast<size_t>(id)] = name + ".wav";
}

void VyrSounds::addMusic(int id, const std::string& name) {
    if (!DebugManager::check(validId(id), "VyrSounds::addMusic: id out of bounds")) return;
    musicFiles[static_cast<size_t>(id)] = name + ".mp3";
    _musicNames[id] = name;
}

std::string VyrSounds::getFileName(int soundType) {
    // Checked before sharedSounds(), so a bad id does not create the catalogue.
    if (!validId(soundType)) return std::string();
    const VyrSounds* sounds = sharedSounds();
    const auto& files = sounds->useReducedSet ? sounds->reducedSoundFiles : sounds->soundFiles;
    return files[static_cast<size_t>(soundType)];
}

std::string VyrSounds::getMusicFileName(int musicType) {
    if (!validId(musicType)) return std::string();
    return sharedSounds()->musicFiles[static_cast<size_t>(musicType)];
}

// The map comes from kSounds alone and is built once, so a sound added later through addSound()
// has a file but cannot be found by name.
const std::map<int, std::string>& VyrSounds::soundNames() {
    // Built on the first lookup by name; id 0 is no sound a timeline may ask for.
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> made;
        for (const SoundEntry& sound : kSounds) {
            // Leaving this id out makes its name lookup answer an empty string, and a search for
            // "missing" answer -1.
            if (sound.id != SoundTypeNS::MISSING) made[sound.id] = sound.name;
        }
        return made;
    }();
    return names;
}

std::string VyrSounds::getSoundNameFromId(int id) { return nameOfId(soundNames(), id); }

std::string VyrSounds::getMusicNameFromId(int id) {
    // Called only for its side effect: making the catalogue fills _musicNames, which would
    // otherwise be empty on an early lookup.
    sharedSounds();
    return nameOfId(_musicNames, id);
}

int VyrSounds::getSoundIdFromName(const std::string& name) {
    return idOfName(soundNames(), name, "VyrSounds::getSoundIdFromName");
}

int VyrSounds::getMusicIdFromName(const std::string& name) {
    sharedSounds();
    return idOfName(_musicNames, name, "VyrSounds::getMusicIdFromName");
}

int32_t VyrSounds::GET_STREAM_ID(int index) {
    // 0 is also what an unset or cleared slot holds, so a caller cannot tell a bad index from an
    // empty slot.
    if (index < 0 || index >= STREAM_SLOTS) return 0;
    return _STREAM_IDS[static_cast<size_t>(index)];
}

void VyrSounds::SET_STREAM_ID(int index, int32_t id) {
    if (index < 0 || index >= STREAM_SLOTS) {
        DebugManager::check(
            false, StringUtil::formatString("VyrSounds::SET_STREAM_ID: index out of bounds: %d, %d", index, id).c_str());
        // Still needed after the failed check, because execution goes on where assertions do not
        // stop the program.
        return;
    }
    _STREAM_IDS[static_cast<size_t>(index)] = id;
}

void VyrSounds::clearStreamIds() { _STREAM_IDS.fill(0); }
