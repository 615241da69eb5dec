/*
 * Checks the catalogue that turns sound and music ids into packaged file names and back, together
 * with the small table of stream ids kept beside it. Two hand-written tables state the expected
 * pairs, and the tests walk them in both directions. The catalogue is one shared object that is
 * built on first use and dropped by globalCleanup(), so the fixture drops it around each test to
 * keep an added or changed entry from reaching the next one. When a package path is compiled in, a
 * last test also looks up and decodes the real files behind the ids.
 */
#include "platform/VyrSounds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "foundation/FileUtil.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// One expected pair. The name has no extension: the sound tests append ".wav" and the music tests
// ".mp3".
struct CatalogueRow {
    int id;
    const char* name;
};

// The packaged effects by id, as the timelines and the battle name them.
const CatalogueRow kSoundRows[] = {
    {SoundTypeNS::MISSING, "missing"},
    {SoundTypeNS::LASERSTRIKE, "laserstrike"},
    {SoundTypeNS::EXPLODE3, "explode3"},
    {SoundTypeNS::BOSS_ANNOUNCE, "boss_announce"},
    {SoundTypeNS::LOW_BOSS_LOOP, "low_boss_loop"},
    {SoundTypeNS::GRABBARD_LAUGH, "grabbard_laugh"},
    {SoundTypeNS::METAL_RATTLE, "metal_rattle_short_03_edit_w_diesel"},
    {SoundTypeNS::EXPLOSION_MASSIVE_BOSS, "explosion_massive_boss"},
    {SoundTypeNS::FANFARE1, "fanfare1"},
    {SoundTypeNS::FANFARE8, "fanfare8"},
    {SoundTypeNS::UPGRADE3, "upgrade3"},
    {SoundTypeNS::COIN_MAGIC, "coin_magic"},
    {SoundTypeNS::WHOOSHUP3, "whooshup3"},
    {SoundTypeNS::SHORT_WHOOSH2, "short_whoosh2"},
    {SoundTypeNS::BLIP8, "blip8"},
    {SoundTypeNS::BLIP5_DOWN, "blip5_down"},
    {SoundTypeNS::UI_POSITIVE1B, "ui_positive1b"},
    {SoundTypeNS::LARGE_ZAP1_CRATE_OPEN, "large_zap1_crate_open"},
    {SoundTypeNS::FANFARE7, "fanfare7"},
    {SoundTypeNS::REWARD1, "reward1"},
    {SoundTypeNS::BELLS1F, "bells1f"},
    {SoundTypeNS::HIGH_BIP_SHORT, "high_bip_short"},
    {SoundTypeNS::BELLS1E, "bells1e"},
    {SoundTypeNS::INCORRECT_1, "incorrect_1"},
    {SoundTypeNS::FANFARE6, "fanfare6"},
    {SoundTypeNS::LARGE_ZAP1_CRATE_OPEN_2, "large_zap1_crate_open"},
    {SoundTypeNS::GLITCHLOOP_LOFI2, "glitchloop_lofi2"},
    {SoundTypeNS::NEGATIVE3B, "negative3b"},
    {SoundTypeNS::LEVELUP_FULL, "levelup_full"},
    {SoundTypeNS::HIGH_BIP_SHORT2, "high_bip_short2"},
    {SoundTypeNS::SPECIAL_ATTACK_BUTTON, "special_attack_button"},
    {SoundTypeNS::EXPLOSION_EARTH, "explosion_earth"},
    {SoundTypeNS::EXPLOSION_FIRE, "explosion_fire"},
    {SoundTypeNS::EXPLOSION_HEART, "explosion_heart"},
    {SoundTypeNS::EXPLOSION_WIND, "explosion_wind"},
    {SoundTypeNS::EXPLOSION_WATER, "explosion_water"},
    {SoundTypeNS::BIG_WOOSH2, "big_woosh2"},
    {SoundTypeNS::BOMB_WHISTLE06, "bomb_whistle06"},
    {SoundTypeNS::WIND_LIGHTNING, "wind_lightning"},
    {SoundTypeNS::TIDAL_FULL, "tidal_full"},
    {SoundTypeNS::WIND_LOOP, "wind_loop"},
    {SoundTypeNS::GEYSER, "geyser"},
    {SoundTypeNS::KALE_LOOP, "kale_loop"},
    {SoundTypeNS::EXPLODE3B, "explode3b"},
    {SoundTypeNS::MANY_RACOONS_LOOP, "many_racoons_loop"},
    {SoundTypeNS::RACOON_SWOOSH, "racoon_swoosh"},
    {SoundTypeNS::OCTOPUS_8, "octopus_8"},
    {SoundTypeNS::BIRD_WINGS_FLAP_LOOP, "bird_wings_flap_01_loop"},
    {SoundTypeNS::BIRD_ATTACK1, "bird_attack1"},
    {SoundTypeNS::BIRD_ATTACK2, "bird_attack2"},
    {SoundTypeNS::BIRD_ATTACK3, "bird_attack3"},
    {SoundTypeNS::FLAMELOOP_LONG, "flameloop_long"},
    {SoundTypeNS::INSPIRE, "inspire"},
    {SoundTypeNS::STANDARD_ATTACK, "standard_attack"},
    {SoundTypeNS::FOOT_STEPS, "foot_steps"},
    {SoundTypeNS::ALL_ECOBIKES, "all_ecobikes"},
    {SoundTypeNS::PRESTIGE_CHARGE, "prestige_charge"},
    {SoundTypeNS::VYR_PUNCH, "Vyr_punch"},
    {SoundTypeNS::CARD_TAP, "card_tap"},
};

// MusicTypeNS::NONE has no row because it has no file; its empty file name is checked separately.
// Unlike the sound table, this one is not compared with a count, so a new track without a row here
// goes unnoticed.
const CatalogueRow kMusicRows[] = {
    {MusicTypeNS::THEME_INSTRUMENTAL, "theme_instrumental"},
    {MusicTypeNS::THEME, "theme"},
    {MusicTypeNS::VYR_DARKSTEP_1B, "VyrDarkstep_1B"},
    {MusicTypeNS::BLUE_PLANET_60_LOOP, "blue_planet_60_loop"},
    {MusicTypeNS::DNB, "dnb"},
    {MusicTypeNS::ELECTRO, "electro"},
    {MusicTypeNS::ORCHESTRAL, "orchestral"},
};

// The catalogue and the stream ids are static state that outlives a test, so the fixture resets
// both.
class SoundCatalogue : public ::testing::Test {
protected:
    void SetUp() override { VyrSounds::globalCleanup(); }
    // Stream ids are cleared here and not in SetUp, so the test that expects zeros at its start
    // relies on the tests before it having passed through this method.
    void TearDown() override {
        VyrSounds::globalCleanup();
        VyrSounds::clearStreamIds();
    }
};

// Ties the row table to the enum. With 59 rows, adding an id without adding a row stops the test
// at the size check, before the loop can pass on an incomplete table.
TEST_F(SoundCatalogue, EverySoundIdNamesItsWavFile) {
    ASSERT_EQ(sizeof kSoundRows / sizeof kSoundRows[0], static_cast<size_t>(SoundTypeNS::SOUND_TYPE_COUNT));
    for (const CatalogueRow& row : kSoundRows) {
        EXPECT_EQ(VyrSounds::getFileName(row.id), std::string(row.name) + ".wav") << row.id;
    }
    // A freshly built catalogue starts with the full set.
    EXPECT_FALSE(VyrSounds::sharedSounds()->getUseReducedSet());
}

// Runs the round trip from id to name and from name to id. It breaks in two places: id zero gives
// no name, and two ids share the crate-opening file, so a search by that name can return just one
// of them.
TEST_F(SoundCatalogue, EveryNameOtherThanMissingLeadsBackToItsId) {
    for (const CatalogueRow& row : kSoundRows) {
        if (row.id == SoundTypeNS::MISSING) continue;
        EXPECT_EQ(VyrSounds::getSoundNameFromId(row.id), row.name) << row.id;
        // The shared crate-opening file names the first of its two ids.
        int expected = row.id == SoundTypeNS::LARGE_ZAP1_CRATE_OPEN_2 ? SoundTypeNS::LARGE_ZAP1_CRATE_OPEN : row.id;
        EXPECT_EQ(VyrSounds::getSoundIdFromName(row.name), expected) << row.name;
    }
    // Pins the number itself, not just the constant, so inserting an id ahead of this one fails
    // here even if the enum and the table still agree.
    EXPECT_EQ(VyrSounds::getSoundIdFromName("Vyr_punch"), 57);
}

// MISSING is half an entry: it can be turned into a file name, yet it is hidden from both name
// lookups. Code that searches by name therefore gets -1 and not 0.
TEST_F(SoundCatalogue, IdZeroHasAFileButNoName) {
    EXPECT_EQ(VyrSounds::getFileName(SoundTypeNS::MISSING), "missing.wav");
    EXPECT_EQ(VyrSounds::getSoundNameFromId(SoundTypeNS::MISSING), "");
    EXPECT_EQ(VyrSounds::getSoundIdFromName("missing"), -1);
}

TEST_F(SoundCatalogue, UnknownIdsGiveEmptyTextsAndUnknownNamesMinusOne) {
    // 59 is the first id after the last row, 127 the highest slot of the table, and 128, 200 and
    // -1 lie outside it. An empty slot and an id out of range must give the same answer.
    for (int id : {59, 127, 128, 200, -1}) {
        EXPECT_EQ(VyrSounds::getFileName(id), "") << id;
        EXPECT_EQ(VyrSounds::getSoundNameFromId(id), "") << id;
        EXPECT_EQ(VyrSounds::getMusicFileName(id), "") << id;
        EXPECT_EQ(VyrSounds::getMusicNameFromId(id), "") << id;
    }
    EXPECT_EQ(VyrSounds::getSoundIdFromName("vyr_punch"), -1);  // names are exact
    EXPECT_EQ(VyrSounds::getSoundIdFromName(""), -1);
    // The two kinds have separate names: a valid sound name is unknown to the music lookup.
    EXPECT_EQ(VyrSounds::getMusicIdFromName("laserstrike"), -1);
}

TEST_F(SoundCatalogue, EveryMusicIdNamesItsMp3File) {
    EXPECT_EQ(VyrSounds::getMusicFileName(MusicTypeNS::NONE), "");
    for (const CatalogueRow& row : kMusicRows) {
        EXPECT_EQ(VyrSounds::getMusicFileName(row.id), std::string(row.name) + ".mp3") << row.id;
        EXPECT_EQ(VyrSounds::getMusicNameFromId(row.id), row.name);
        EXPECT_EQ(VyrSounds::getMusicIdFromName(row.name), row.id);
    }
}

// Writes past either end are dropped silently, so a caller gets no sign that its entry was
// refused. The last two lines show the contrast: id 100 is unused but inside the table, so it is
// taken.
TEST_F(SoundCatalogue, AddingOutsideTheTablesChangesNothing) {
    VyrSounds* sounds = VyrSounds::sharedSounds();
    sounds->addSound(128, "overflow", true);
    sounds->addSound(-1, "underflow", true);
    sounds->addMusic(128, "overflow");
    EXPECT_EQ(VyrSounds::getFileName(128), "");
    EXPECT_EQ(VyrSounds::getMusicIdFromName("overflow"), -1);
    sounds->addSound(100, "extra", false);
    EXPECT_EQ(VyrSounds::getFileName(100), "extra.wav");
}

// Adding to an id already in use replaces its name. After a cleanup the next lookup builds the
// standard entries again, which is what lets the fixture undo such changes.
TEST_F(SoundCatalogue, CleanupGivesAFreshCatalogueOnNextUse) {
    VyrSounds::sharedSounds()->addSound(SoundTypeNS::LASERSTRIKE, "changed", true);
    EXPECT_EQ(VyrSounds::getFileName(SoundTypeNS::LASERSTRIKE), "changed.wav");
    VyrSounds::globalCleanup();
    EXPECT_EQ(VyrSounds::getFileName(SoundTypeNS::LASERSTRIKE), "laserstrike.wav");
}

TEST_F(SoundCatalogue, StreamIdSlotsHoldWhatIsSetAndIgnoreSlotsOutside) {
    // Zero stands for an unset slot, which is also what a read outside the table returns.
    for (int slot = 0; slot < VyrSounds::STREAM_SLOTS; ++slot) EXPECT_EQ(VyrSounds::GET_STREAM_ID(slot), 0);
    VyrSounds::SET_STREAM_ID(0, 11);
    // The last valid slot, followed by the first index beyond each end of the table.
    VyrSounds::SET_STREAM_ID(127, 22);
    VyrSounds::SET_STREAM_ID(128, 33);
    VyrSounds::SET_STREAM_ID(-1, 44);
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(0), 11);
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(127), 22);
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(128), 0);
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(-1), 0);
    VyrSounds::clearStreamIds();
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(127), 0);
}

#ifdef SOLVANE_PACKAGE_ZIP
// Every catalogued file is in the game's package and decodes, so no catalogued sound is silent.
TEST_F(SoundCatalogue, ThePackageHoldsEveryCataloguedFileAndEachDecodes) {
    FreshFolders folders;
    FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
    // Drops entries cached earlier, so the lookups below are answered from the package path just
    // set.
    FileUtil::purgeCachedEntries();
    engine::Audio audio;
    audio.setFileReader({});
    // A set, so the file shared by two ids is looked up and decoded once.
    std::set<std::string> files;
    for (const CatalogueRow& row : kSoundRows) {
        if (row.id != SoundTypeNS::MISSING) files.insert(VyrSounds::getFileName(row.id));
    }
    // 59 rows less the missing entry leave 58 ids, and the shared crate-opening file brings that
    // down to 57 files.
    EXPECT_EQ(files.size(), 57u);
    for (const std::string& file : files) {
        // Presence and decoding are checked apart, so a failure tells an absent file from one that
        // cannot be read.
        EXPECT_TRUE(FileUtil::getHasFile(file)) << file;
        EXPECT_TRUE(audio.preloadEffect(FileUtil::fullPathFromRelativePath(file))) << file;
    }
    for (const CatalogueRow& row : kMusicRows) {
        std::string file = VyrSounds::getMusicFileName(row.id);
        EXPECT_TRUE(audio.preloadMusic(FileUtil::fullPathFromRelativePath(file))) << file;
    }
}
#endif

}  // namespace
