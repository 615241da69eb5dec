/*
 * Drives the player's save store through real files in fresh folders and checks what it holds,
 * what it writes and when. A test typically puts text in the save file, asks sharedManager() for
 * the store, which loads that file, then changes values and calls flushIfNecessary(), which writes
 * a dirty store back. Results are read from the store, from the raw file, or from a second load
 * after resetForTesting(). A file that does not parse to an object leaves the store unloaded, and
 * its bytes are copied aside before a save replaces it. The instance, the clock and the folder
 * paths are shared by the whole process, so the fixture resets the store and clock around a test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONDocument.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "state/KUserManager.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// The clock is pinned to this value, and a new store's start_time is expected to be its decimal
// text. The fresh install test spells out "1700000000", so the two must change together.
constexpr std::int64_t kNow = 1700000000;

// A store that counts what the player state would see.
class CountingStore : public KUserManager {
public:
    // Counts the call and then runs the real save, so a test can check both the number of saves
    // and the file they leave.
    void flush() override {
        ++flushes;
        KUserManager::flush();
    }
    // Replaces the base method without calling it; the count is the whole effect here.
    void invalidateCaches() override { ++invalidations; }
    using KUserManager::getStore;
    // Both counts begin at zero and are not reset, so a test compares against a known start or a
    // value it took earlier.
    int flushes = 0;
    int invalidations = 0;
};

// Counts matches that may overlap, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa". It ends when find() reports npos.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Base of the tests here, including the parameterised ones. Its folders exist before SetUp() and
// outlive TearDown(), because members are built before the first and destroyed after the second.
class UserStore : public ::testing::Test {
protected:
    // Drops any instance an earlier test left, so the first sharedManager() call in the test body
    // loads from this test's folder.
    void SetUp() override {
        KUserManager::resetForTesting();
        // Written here and at once, so the file can be read back straight after a save.
        FileUtil::setAsyncWriter(nullptr);
        // Fixed before any store exists, because the start time is taken from the clock when the
        // store loads.
        NumberUtil::setFixedTime(kNow);
    }
    // The store goes first, while the folders and the fixed clock are still in place.
    void TearDown() override {
        KUserManager::resetForTesting();
        NumberUtil::useRealTime();
    }

    // The folder and name are joined with no separator, so writable has to end with its own.
    std::string userFile() const { return folders_.writable + "_user.json"; }
    // The plain name is the first kept copy. The suffixes used below are ".2" to ".99" for later
    // copies and ".latest" once those names are taken.
    std::string unreadableFile(const std::string& suffix = "") const {
        return folders_.writable + "_user.json.unreadable" + suffix;
    }
    // Writes behind the store's back. A store that has loaded does not notice, so tests call this
    // before the first access, before a reset, or before reload(); a store that failed to load
    // tries the file again on the next access.
    void writeSave(const std::string& text) { writeWholeFile(userFile(), text); }
    // The saved file parsed; an empty object when it is missing or unreadable.
    JSONObject savedObject() {
        // Parses the file on its own, without the store, so a mistake in the store's memory cannot
        // hide one on disk.
        JSONDocument root = JSONDocument::parse(readWholeFile(userFile()));
        JSONObject copy;
        if (root.object()) {
            // The keys are appended in the object's order and never cleared. A test that compares
            // keys_ must call savedObject() once, or the names appear twice.
            for (const auto& entry : *root.object()) keys_.push_back(entry.first);
            copy = *root.object();
            // The copied object shares its values with the parsed document, so the document is
            // kept in the fixture instead of dying here. Use a returned object before the next
            // call replaces the document.
            saved_ = std::move(root);
        }
        return copy;
    }
    // Works out the expected mark independently of the store: the MD5 text of the salt, the given
    // text and the decimal number, in that order.
    static std::string mark(const std::string& text) {
        return StringUtil::toMD5(std::string(SOLVANE_SAVE_MARK_SALT) + text + std::to_string(SOLVANE_SAVE_MARK_NUMBER));
    }

    FreshFolders folders_;
    // Owns the tree behind the object savedObject() last returned.
    JSONDocument saved_;
    std::vector<std::string> keys_;
};

// ----- Loading -----

TEST_F(UserStore, AFreshInstallLoadsWithOnlyTheStartTime) {
    // Loading adds the start time alone. The identity, its mark and the version appear together at
    // the first getUserFileUUID() call, which is why their absence is checked before it.
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_TRUE(store->contains("start_time"));
    EXPECT_EQ(store->getStringValueForKey("start_time"), "1700000000");
    EXPECT_FALSE(store->contains("user_uuid"));
    EXPECT_FALSE(store->contains("version"));
    EXPECT_FALSE(fileExists(userFile()));  // the store never writes on its own

    const std::string uuid = store->getUserFileUUID();
    // A UUID in text form has 32 hex digits and four hyphens, 36 characters.
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(store->getStringValueForKey("user_uuid"), uuid);
    EXPECT_EQ(store->getStringValueForKey("thumb6"), mark(uuid));
    EXPECT_EQ(store->getIntValueForKey("version"), 1);
    EXPECT_EQ(store->getUserFileUUID(), uuid);  // stable once made
}

TEST_F(UserStore, AnEmptyFileLoadsAsANewPlayer) {
    // No text at all counts as a new player, not as damage: the store reports itself loaded. The
    // same empty text is refused by reloadFromText().
    writeSave("");
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->getLongValueForKey("start_time"), kNow);
}

TEST_F(UserStore, AStoredStartTimeIsKept) {
    // The stored time is older than the fixed clock, so a load that stamped the time again would
    // show 1700000000 instead.
    writeSave("{\"start_time\":\"1500000000\",\"credits\":\"12\"}");
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_EQ(store->getLongValueForKey("start_time"), 1500000000);
    EXPECT_EQ(store->getStringValueForKey("credits"), "12");
}

TEST_F(UserStore, EveryAccessorTypeSurvivesASaveAndALoad) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(-42, "count");
    // The force flag keeps the key with the value 0; without it a zero would remove the key and
    // contains() would fail after the restart.
    store->setIntValueForKey(0, "zero_forced", true);
    store->setLongValueForKey(4102444800LL, "far_time");  // past the 32-bit wrap
    // This number is 2^53 + 1, the first whole number a double cannot hold. It survives because it
    // is stored as text.
    store->setStringValueForKey(StringUtil::formatString("%lld", 9007199254740993LL), "diamonds");
    store->setBoolValueForKey(true, "GDPR_opted_in");
    store->setStringValueForKey("caf\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\"\n", "name");
    // The key is absent, so three "A" digits pad the text before the digit for 63: "AAA/".
    store->setHasCollectedSpecificThing("event_state", 3, 63);
    JSONObject nested;
    nested.setIntValueForKey(7, "level_1");
    nested.setStringValueForKey("x", "tag");
    store->setObjectValueForKey("achievements", nested);
    store->flushIfNecessary();
    ASSERT_TRUE(fileExists(userFile()));
    EXPECT_EQ(readWholeFile(userFile()), store->getUserFileJSONString());

    // Dropping the instance is what makes this a test of the file; without it the values would
    // come from memory.
    KUserManager::resetForTesting();
    KUserManager* loaded = KUserManager::sharedManager();
    EXPECT_EQ(loaded->getIntValueForKey("count"), -42);
    EXPECT_TRUE(loaded->contains("zero_forced"));
    EXPECT_EQ(loaded->getIntValueForKey("zero_forced"), 0);
    EXPECT_EQ(loaded->getLongValueForKey("far_time"), 4102444800LL);
    // Parsed from the text with strtoll, since passing through a double would give
    // 9007199254740992.
    EXPECT_EQ(std::strtoll(loaded->getStringValueForKey("diamonds").c_str(), nullptr, 10), 9007199254740993LL);
    EXPECT_TRUE(loaded->getBoolValueForKey("GDPR_opted_in"));
    EXPECT_EQ(loaded->getStringValueForKey("name"), "caf\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\"\n");
    EXPECT_EQ(loaded->getHasCollectedSpecificThing("event_state", 3), 63);
    JSONObject* achievements = loaded->getObjectValueForKey("achievements");
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->intValueForKey("level_1"), 7);
    EXPECT_EQ(achievements->stringValueForKey("tag"), "x");
}

// Counts and totals past a million, and every other number, keep every digit across a restart.
TEST_F(UserStore, NumbersComeBackExactlyAfterARestart) {
    // Chosen where number handling tends to slip: 16777217 is one past what a float holds exactly,
    // 2147483648 is one past the int range, 4294967296 is 2^32, and 9007199254740991 is 2^53 - 1.
    // The fractions and the limits of double need up to 17 significant digits to come back.
    const double values[] = {0, 1, -1, 0.5, 100, 123456, 1234567, 98765432, 16777217, 2147483648.0,
                             -2147483648.0, 4294967296.0, 9007199254740991.0, 0.1, 1e-7, 123456.789,
                             3.141592653589793, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), 1e21};
    const int counts[] = {1, -1, 100, 123456, 1234567, 98765432, 16777217, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max()};
    KUserManager* store = KUserManager::sharedManager();
    JSONObject numbers;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        numbers.setValueForKey(new JSONValue(values[i]), "n_" + std::to_string(i));
    }
    store->setObjectValueForKey("numbers", numbers);
    for (std::size_t i = 0; i < std::size(counts); ++i) store->setIntValueForKey(counts[i], "count_" + std::to_string(i));
    store->flushIfNecessary();

    KUserManager::resetForTesting();
    KUserManager* loaded = KUserManager::sharedManager();
    const JSONObject* back = loaded->getObjectValueForKey("numbers");
    ASSERT_NE(back, nullptr);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const JSONValue* value = back->valueForKey("n_" + std::to_string(i));
        ASSERT_TRUE(value && value->IsNumber()) << i;
        // Compared for exact equality and not nearness, so losing the last digit of the text fails
        // the test.
        EXPECT_EQ(value->AsNumber(), values[i]) << value->Stringify();
    }
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(loaded->getIntValueForKey("count_" + std::to_string(i)), counts[i]);
    }
}

TEST_F(UserStore, AFileWithoutVersionButAValidIdentityIsUpgradedInOneStep) {
    // The mark below is made from this same id, so the identity passes its check and only the
    // version is filled in.
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    writeSave("{\"user_uuid\":\"" + uuid + "\",\"thumb6\":\"" + mark(uuid) + "\",\"stage\":12}");
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_EQ(store->getIntValueForKey("version"), 1);
    EXPECT_EQ(store->getUserFileUUID(), uuid);
    EXPECT_EQ(store->getIntValueForKey("stage"), 12);
}

TEST_F(UserStore, VersionsAreUpgradedUpToOneAndLaterOnesLeftAlone) {
    struct Case {
        const char* stored;
        int expected;
    };
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // The stored part is spliced in before the closing brace. An absent version and -3 are both
    // raised to 1, while 1 and 5 stay as they are, so a save with a higher version is not lowered.
    for (const Case& c : {Case{"", 1}, Case{",\"version\":-3", 1}, Case{",\"version\":1", 1}, Case{",\"version\":5", 5}}) {
        // Reset in every pass, or sharedManager() would hand back the store loaded from the
        // previous case.
        KUserManager::resetForTesting();
        writeSave("{\"user_uuid\":\"" + uuid + "\",\"thumb6\":\"" + mark(uuid) + "\"" + c.stored + "}");
        EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("version"), c.expected) << c.stored;
    }
}

TEST_F(UserStore, AnEditedIdentityIsRenewedAndTheProgressStays) {
    // The two ids differ in their first digit. The file pairs the edited id with the mark of the
    // original, so the check on the identity fails.
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string edited = "1f8fad5b-d9cb-469f-a165-70867728950e";
    writeSave("{\"user_uuid\":\"" + edited + "\",\"thumb6\":\"" + mark(uuid) +
              "\",\"version\":1,\"credits\":\"5.5e3\",\"stage\":40}");
    KUserManager* store = KUserManager::sharedManager();
    const std::string renewed = store->getUserFileUUID();
    EXPECT_NE(renewed, edited);
    EXPECT_EQ(renewed.size(), 36u);
    // The new id must come with its own mark, or the next check would renew it once more.
    EXPECT_EQ(store->getStringValueForKey("thumb6"), mark(renewed));
    // The credits text comes back as written, not normalised to 5500, and renewal touches no
    // progress.
    EXPECT_EQ(store->getStringValueForKey("credits"), "5.5e3");
    EXPECT_EQ(store->getIntValueForKey("stage"), 40);
}

// ----- Unreadable files -----

class UnreadableSave : public UserStore, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableSave, IsNotLoadedAndIsKeptBeforeASaveReplacesIt) {
    const std::string bad = GetParam();
    writeSave(bad);
    KUserManager* store = KUserManager::sharedManager();
    // An unreadable file leaves the store unloaded and without a start time, so it is not mistaken
    // for a new player. It still accepts changes in memory.
    EXPECT_FALSE(store->isLoaded());
    EXPECT_FALSE(store->contains("start_time"));
    store->setIntValueForKey(3, "stage");
    // Each sharedManager() call on an unloaded store tries the file again. That failed attempt
    // must keep the change made in memory: stage 3 is still there when the save is written.
    EXPECT_FALSE(KUserManager::sharedManager()->isLoaded());  // tried again, still unreadable
    EXPECT_EQ(readWholeFile(userFile()), bad);                // left alone

    store->setNeedsFlush();
    store->flushIfNecessary();
    // The bytes are kept exactly as found, so the copy can be compared with the input text.
    EXPECT_EQ(readWholeFile(unreadableFile()), bad);
    JSONObject saved = savedObject();
    EXPECT_EQ(saved.intValueForKey("stage"), 3);
    // The start time missing above is filled in by the time the save is written, so the new file
    // loads as an ordinary one.
    EXPECT_TRUE(saved.contains("start_time"));
}

// Three kinds of failure: an object cut off in the middle, valid JSON that is not an object, and
// an object followed by other text.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableSave,
                         ::testing::Values("{\"stage\":12,\"credits\":\"1", "[1,2,3]", "\"text\"", "17", "null",
                                           "{\"a\":1} trailing"));

TEST_F(UserStore, AFileThatBecomesReadableIsLoadedOnTheNextAccess) {
    writeSave("{\"stage\":");
    EXPECT_FALSE(KUserManager::sharedManager()->isLoaded());
    // The instance is not reset here. The retry on the next access has to pick up the new text by
    // itself.
    writeSave("{\"stage\":12}");
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->getIntValueForKey("stage"), 12);
}

TEST_F(UserStore, ChangesAfterSavingOverAnUnreadableFileAreNotDroppedByARead) {
    writeSave("[]");
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(1, "stage");
    // This save replaces the unreadable file, after which the store has to count as loaded.
    // Otherwise the next sharedManager() would read the file again and bring back stage 1 in place
    // of the unsaved 2.
    store->flushIfNecessary();
    store->setIntValueForKey(2, "stage");
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 2);
}

TEST_F(UserStore, AnEarlierKeptFileIsNeverReplaced) {
    // The first name is already taken by different bytes, so the new damage has to go to ".2".
    writeWholeFile(unreadableFile(), "older damage");
    writeSave("{\"newer");
    KUserManager* store = KUserManager::sharedManager();
    store->setNeedsFlush();
    store->flushIfNecessary();
    EXPECT_EQ(readWholeFile(unreadableFile()), "older damage");
    EXPECT_EQ(readWholeFile(unreadableFile(".2")), "{\"newer");

    // The same damaged bytes are kept once only.
    KUserManager::resetForTesting();
    // The same bytes already lie in ".2", so this second save finds its copy there and does not
    // start a ".3".
    writeSave("{\"newer");
    KUserManager::sharedManager()->setNeedsFlush();
    KUserManager::sharedManager()->flushIfNecessary();
    EXPECT_FALSE(fileExists(unreadableFile(".3")));
}

TEST_F(UserStore, WhenEveryNumberedCopyIsTakenTheNewestIsKeptUnderAFixedName) {
    writeWholeFile(unreadableFile(), "kept 1");
    // Together with the plain name this fills 99 names, which leaves no number free.
    for (int copy = 2; copy <= 99; ++copy) writeWholeFile(unreadableFile("." + std::to_string(copy)), "kept");
    // Two rounds with different damage: the second shows that ".latest" is overwritten, unlike the
    // numbered copies.
    for (const char* damage : {"{\"stage\":", "{\"stage\":{"}) {
        SCOPED_TRACE(damage);
        KUserManager::resetForTesting();
        writeSave(damage);
        KUserManager* store = KUserManager::sharedManager();
        store->setIntValueForKey(2, "stage");
        store->flushIfNecessary();
        // Running out of numbers must not block the save itself; the store ends up written and no
        // longer dirty.
        EXPECT_FALSE(store->isDirty());
        EXPECT_EQ(readWholeFile(unreadableFile(".latest")), damage);
        EXPECT_EQ(savedObject().intValueForKey("stage"), 2);
    }
    EXPECT_EQ(readWholeFile(unreadableFile(".99")), "kept");
    EXPECT_FALSE(fileExists(unreadableFile(".100")));
}

TEST_F(UserStore, AFailedWriteLeavesTheStoreChangedAndIsLoggedOncePerCause) {
    writeSave("{\"stage\":1}");
    KUserManager* store = KUserManager::sharedManager();
    ASSERT_EQ(store->getIntValueForKey("stage"), 1);
    // The write goes through a temporary file beside the save; a folder in its place makes every
    // write fail the same way, as a full disk does.
    ASSERT_EQ(0, mkdir((userFile() + ".tmp").c_str(), 0755));
    // Captured after the load, so the log holds what the three failing saves print.
    testing::internal::CaptureStderr();
    for (int stage = 2; stage <= 4; ++stage) {
        store->setIntValueForKey(stage, "stage");
        store->flushIfNecessary();
        // A failed write must leave the dirty flag set, as that flag is what makes the next save
        // point try again.
        EXPECT_TRUE(store->isDirty());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, countOf(log, "write of"));
    // The failure happens at the temporary file, so the earlier save is still complete.
    EXPECT_EQ(readWholeFile(userFile()), "{\"stage\":1}");
    ASSERT_EQ(0, rmdir((userFile() + ".tmp").c_str()));
    // Nothing is changed between removing the folder and this call. The flag left by the failures
    // is enough to write stage 4.
    store->flushIfNecessary();
    EXPECT_FALSE(store->isDirty());
    EXPECT_EQ(savedObject().intValueForKey("stage"), 4);
}

TEST_F(UserStore, AReadableFileLeavesNoKeptCopy) {
    writeSave("{\"stage\":4}");
    KUserManager* store = KUserManager::sharedManager();
    store->setNeedsFlush();
    store->flushIfNecessary();
    EXPECT_FALSE(fileExists(unreadableFile()));
}

// ----- Encodings -----

TEST_F(UserStore, IntegersZeroRemovesTheKeyUnlessForced) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(5, "k");
    // An unforced zero removes a key that holds 5, because an absent key reads as 0 anyway. The
    // forced zero below creates it again.
    store->setIntValueForKey(0, "k", false);
    EXPECT_FALSE(store->contains("k"));
    store->setIntValueForKey(0, "k", true);
    EXPECT_TRUE(store->contains("k"));
    // A number is not turned into an object: asking for one gives null.
    EXPECT_TRUE(store->getObjectValueForKey("k") == nullptr);
    EXPECT_EQ(store->getStringValueForKey("k"), "0");
}

TEST_F(UserStore, IntegersAlwaysMarkTheStoreDirty) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(5, "k");
    store->flushIfNecessary();
    ASSERT_FALSE(store->isDirty());
    // An integer marks the store dirty without comparing it with the stored value, and so does a
    // zero for an absent key below. Bools and texts do compare first.
    store->setIntValueForKey(5, "k");
    EXPECT_TRUE(store->isDirty());
    store->flushIfNecessary();
    store->setIntValueForKey(0, "absent");
    EXPECT_TRUE(store->isDirty());
}

TEST_F(UserStore, ReadersConvertOtherStoredTypes) {
    // The integer readers take the leading digits of a text, so "12abc" gives 12, and cut a
    // fraction towards zero, so 7.9 gives 7. An absent key reads as 0 or empty text, with no error
    // to tell it from a stored one.
    writeSave("{\"text_int\":\"12abc\",\"num\":7.9,\"flag\":true,\"num_flag\":1,\"text_flag\":\"true\",\"neg\":\"-15\"}");
    KUserManager* store = KUserManager::sharedManager();
    EXPECT_EQ(store->getIntValueForKey("text_int"), 12);
    EXPECT_EQ(store->getIntValueForKey("num"), 7);
    EXPECT_EQ(store->getLongValueForKey("neg"), -15);
    EXPECT_EQ(store->getLongValueForKey("num"), 7);
    EXPECT_EQ(store->getStringValueForKey("num"), "7.9");
    EXPECT_EQ(store->getStringValueForKey("flag"), "true");
    EXPECT_TRUE(store->getBoolValueForKey("flag"));
    EXPECT_FALSE(store->getBoolValueForKey("num_flag"));   // only a JSON true reads as true
    EXPECT_FALSE(store->getBoolValueForKey("text_flag"));
    EXPECT_EQ(store->getIntValueForKey("absent"), 0);
    EXPECT_EQ(store->getLongValueForKey("absent"), 0);
    EXPECT_EQ(store->getStringValueForKey("absent"), "");
    EXPECT_EQ(store->getObjectValueForKey("num"), nullptr);
}

TEST_F(UserStore, LongsAreStoredAsDecimalText) {
    KUserManager* store = KUserManager::sharedManager();
    store->setLongValueForKey(12, "key");
    EXPECT_EQ(store->getStringValueForKey("key"), "12");
    EXPECT_EQ(store->getIntValueForKey("key"), 12);
    // Written as a subtraction because the literal 9223372036854775808 does not fit a long long
    // before the minus sign is applied.
    store->setLongValueForKey(-9223372036854775807LL - 1, "min");
    EXPECT_EQ(store->getLongValueForKey("min"), -9223372036854775807LL - 1);
    // A large count stored as a number elsewhere still reads whole.
    store->setIntValueForKey(1234567, "count");
    // Reading the number by way of a six-digit text such as 1.23457e+06 would stop at the point
    // and give 1.
    EXPECT_EQ(store->getLongValueForKey("count"), 1234567);
}

TEST_F(UserStore, BoolsAndTextsThatChangeNothingLeaveTheStoreClean) {
    KUserManager* store = KUserManager::sharedManager();
    // A new store is dirty from its start time, so it is saved first to give the checks a clean
    // baseline.
    store->flushIfNecessary();  // the start time
    ASSERT_FALSE(store->isDirty());
    // False and empty text are what an absent key reads as, so neither creates a key.
    store->setBoolValueForKey(false, "flag");
    store->setStringValueForKey("", "text");
    EXPECT_FALSE(store->contains("flag"));
    EXPECT_FALSE(store->contains("text"));
    EXPECT_FALSE(store->isDirty());

    store->setBoolValueForKey(true, "flag");
    store->setStringValueForKey("a", "text");
    EXPECT_TRUE(store->isDirty());
    store->flushIfNecessary();
    store->setBoolValueForKey(true, "flag");
    store->setStringValueForKey("a", "text");
    EXPECT_FALSE(store->isDirty());

    // Once the key exists, false is stored as a value and the key stays, unlike an integer zero,
    // which removes it.
    store->setBoolValueForKey(false, "flag");
    EXPECT_TRUE(store->contains("flag"));
    EXPECT_FALSE(store->getBoolValueForKey("flag"));
    EXPECT_TRUE(store->isDirty());
}

TEST_F(UserStore, ATextOverANumberWithTheSameJSONTextChangesNothing) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(12, "k");
    store->flushIfNecessary();
    // The stored number 12 already reads as the text "12". The comparison is made on the text, not
    // on the type, so the store stays clean.
    store->setStringValueForKey("12", "k");
    EXPECT_FALSE(store->isDirty());
}

TEST_F(UserStore, RemovingMarksDirtyEvenWhenAbsent) {
    KUserManager* store = KUserManager::sharedManager();
    store->flushIfNecessary();
    // A removal is not compared with what is there: the flag is set even though nothing was
    // removed.
    store->removeValueForKey("absent");
    EXPECT_TRUE(store->isDirty());
    store->setIntValueForKey(3, "k");
    store->removeValueForKey("k");
    EXPECT_FALSE(store->getValueExistsForKey("k"));
}

TEST_F(UserStore, AChangedCopyOfAStoredObjectCanBeStoredBack) {
    KUserManager* store = KUserManager::sharedManager();
    JSONObject first;
    first.setIntValueForKey(1, "a");
    first.setIntValueForKey(2, "b");
    store->setObjectValueForKey("obj", first);
    // The copy shares "a" and "b" with the store; "b" is replaced and "c" added.
    JSONObject copy = *store->getObjectValueForKey("obj");
    // Storing the copy back drops the old object while the copy still uses its "a". Only what the
    // copy no longer holds may go, here the old "b".
    copy.erase(copy.find("b"));
    copy.setIntValueForKey(3, "c");
    store->setObjectValueForKey("obj", copy);
    JSONObject* stored = store->getObjectValueForKey("obj");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->intValueForKey("a"), 1);
    EXPECT_FALSE(stored->contains("b"));
    EXPECT_EQ(stored->intValueForKey("c"), 3);
    // The stored object itself handed back is kept whole.
    store->setObjectValueForKey("obj", *store->getObjectValueForKey("obj"));
    EXPECT_EQ(store->getObjectValueForKey("obj")->intValueForKey("a"), 1);
    // Checks the exact text: "b" is gone and nothing is left over from the replacement.
    EXPECT_NE(store->getUserFileJSONString().find("\"obj\":{\"a\":1,\"c\":3}"), std::string::npos);
}

TEST_F(UserStore, AnObjectReplacesAValueOfAnotherType) {
    KUserManager* store = KUserManager::sharedManager();
    store->setStringValueForKey("text", "k");
    JSONObject object;
    object.setStringValueForKey("v", "inner");
    store->setObjectValueForKey("k", object);
    ASSERT_NE(store->getObjectValueForKey("k"), nullptr);
    EXPECT_EQ(store->getObjectValueForKey("k")->stringValueForKey("inner"), "v");
    // An empty object is kept as an object with no entries, so the lookup still returns a pointer
    // and not null.
    store->setObjectValueForKey("k", JSONObject());
    EXPECT_EQ(store->getObjectValueForKey("k")->size(), 0u);
}

TEST_F(UserStore, SafeRemovalLeavesTheChildrenForTheCopyThatIsStoredBack) {
    CountingStore* store = new CountingStore();
    // The test keeps using this pointer but never deletes it; the instance slot looks after it.
    KUserManager::setInstance(store);
    JSONObject inner;
    inner.setIntValueForKey(9, "x");
    store->setObjectValueForKey("achievements", inner);
    store->flushIfNecessary();

    JSONObject copy = *store->getObjectValueForKey("achievements");
    // Takes the entry out of the map but leaves its children alive, because the copy made just
    // before still points at them. An ordinary removal would not suit a caller that stores such a
    // copy back.
    KUserManager::safeRemoveValue("achievements", store->getStore());
    EXPECT_FALSE(store->contains("achievements"));
    EXPECT_EQ(copy.intValueForKey("x"), 9);
    JSONUtil::setObjectValueForKey(copy, "achievements", store->getStore());
    EXPECT_EQ(store->getObjectValueForKey("achievements")->intValueForKey("x"), 9);

    KUserManager::safeRemoveValue("absent", store->getStore());
    // An absent key and a null map are both accepted and do nothing.
    KUserManager::safeRemoveValue("x", nullptr);
    // Working on the map from getStore() goes round the store's setters, so the dirty flag stays
    // as the last save left it.
    EXPECT_FALSE(store->isDirty());  // the caller decides when this is a change
}

// One write of a digit: index is the zero-based position in the text and value the digit, with 0
// to 63 covered by one character.
struct DigitCase {
    const char* stored;  // null: absent
    int index;
    int value;
    const char* expected;  // null: key stays absent
};

class DigitWrites : public UserStore, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(DigitWrites, PadWithZeroDigitsAndRefuseOutOfRange) {
    const DigitCase& c = GetParam();
    KUserManager* store = KUserManager::sharedManager();
    if (c.stored) store->setStringValueForKey(c.stored, "event_state");
    store->setHasCollectedSpecificThing("event_state", c.index, c.value);
    // A null expectation means the write is refused. The key then stays absent if it was absent,
    // and otherwise keeps its text, as "BCD" does.
    if (c.expected) {
        EXPECT_EQ(store->getStringValueForKey("event_state"), c.expected);
        EXPECT_EQ(store->getHasCollectedSpecificThing("event_state", c.index), c.value);
    } else {
        EXPECT_EQ(store->contains("event_state"), c.stored != nullptr);
        EXPECT_EQ(store->getStringValueForKey("event_state"), c.stored ? c.stored : "");
    }
}

// Digits run A to Z for 0 to 25, a to z for 26 to 51, 0 to 9 for 52 to 61, then + and /. Index 5
// on an absent key pads with five "A" and adds "C" for 2. Index 4 on "BCD" pads position 3 with
// "A" and puts "+" for 62 at the end. Index 1024, value 64 and negative numbers are refused.
INSTANTIATE_TEST_SUITE_P(Cases, DigitWrites,
                         ::testing::Values(DigitCase{nullptr, 5, 2, "AAAAAC"}, DigitCase{nullptr, 0, 63, "/"},
                                           DigitCase{"BCD", 1, 26, "BaD"}, DigitCase{"BCD", 4, 62, "BCDA+"},
                                           DigitCase{nullptr, 1024, 1, nullptr}, DigitCase{nullptr, 3, 64, nullptr},
                                           DigitCase{"BCD", -1, 1, nullptr}, DigitCase{"BCD", 1, -1, nullptr}));

TEST_F(UserStore, DigitReadsOutsideTheTextOrAlphabetAreZero) {
    KUserManager* store = KUserManager::sharedManager();
    // "B" is 1, "z" is 26 + 25 = 51 and "9" is 52 + 9 = 61. "#" is not in the alphabet and reads
    // as 0, as do positions outside the four characters.
    store->setStringValueForKey("Bz9#", "s");
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", 0), 1);
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", 1), 51);
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", 2), 61);
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", 3), 0);
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", 4), 0);
    EXPECT_EQ(store->getHasCollectedSpecificThing("s", -1), 0);
    EXPECT_EQ(store->getHasCollectedSpecificThing("absent", 0), 0);
    // The length is given so that the zero byte stays inside the text. A lookup with strchr would
    // match the alphabet's own terminator and return 64, so the zero byte needs its own check.
    std::string withZero("A\0B", 3);
    store->setStringValueForKey(withZero, "z");
    EXPECT_EQ(store->getHasCollectedSpecificThing("z", 1), 0);
}

TEST_F(UserStore, RewritingTheSameDigitWritesNothing) {
    KUserManager* store = KUserManager::sharedManager();
    store->setHasCollectedSpecificThing("e", 2, 5);
    store->flushIfNecessary();
    // The text is already "AAF", so the write changes nothing and, unlike an integer, leaves the
    // store clean.
    store->setHasCollectedSpecificThing("e", 2, 5);
    EXPECT_FALSE(store->isDirty());
}

// ----- Saving -----

TEST_F(UserStore, TheSavePointWritesOnlyWhenDirty) {
    CountingStore* store = new CountingStore();
    KUserManager::setInstance(store);
    // Asked for through sharedManager() so that the store loads; the start time it adds is what
    // makes this first save happen.
    KUserManager::sharedManager()->flushIfNecessary();  // the start time
    EXPECT_EQ(store->flushes, 1);
    store->flushIfNecessary();
    EXPECT_EQ(store->flushes, 1);
    // Taken now because loading and saving may already have counted; the check is that one
    // setNeedsFlush() adds exactly one.
    const int before = store->invalidations;
    store->setNeedsFlush();
    EXPECT_EQ(store->invalidations, before + 1);
    store->flushIfNecessary();
    EXPECT_EQ(store->flushes, 2);
    EXPECT_FALSE(store->isDirty());
}

TEST_F(UserStore, AHeldBackSaveIsWrittenAtTheFirstSavePointAfterTheHold) {
    KUserManager* store = KUserManager::sharedManager();
    // A static switch, so it reaches past this store. While it is false a save point writes
    // nothing and leaves the dirty flag set, which lets the later save happen without another
    // change.
    KUserManager::IS_ALLOWED_TO_FLUSH = false;
    store->setIntValueForKey(8, "stage");
    store->flushIfNecessary();
    EXPECT_FALSE(fileExists(userFile()));
    EXPECT_TRUE(store->isDirty());

    KUserManager::IS_ALLOWED_TO_FLUSH = true;
    store->flushIfNecessary();
    EXPECT_EQ(savedObject().intValueForKey("stage"), 8);
    EXPECT_FALSE(store->isDirty());
}

TEST_F(UserStore, NothingIsWrittenWhileTheFoldersAreNotSet) {
    KUserManager* store = KUserManager::sharedManager();
    // The change goes in while the folders are still set, so the store has loaded and has
    // something to write when they vanish.
    store->setIntValueForKey(8, "stage");
    FileUtil::resetForTesting();
    store->flushIfNecessary();
    EXPECT_TRUE(store->isDirty());
    // With an empty folder path a careless join would aim at the root of the file system.
    EXPECT_FALSE(fileExists("/_user.json"));
    // Both paths are put back so that the store, which stayed dirty, can save at the next call.
    FileUtil::setWriteablePath(folders_.writable);
    FileUtil::setCachePath(folders_.cache);
    store->flushIfNecessary();
    EXPECT_EQ(savedObject().intValueForKey("stage"), 8);
}

TEST_F(UserStore, ASaveIsTheWholeStoreWrittenAtomically) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(1, "a");
    store->setStringValueForKey("b", "b");
    store->flushIfNecessary();
    // Called for the keys it collects; the returned object is not needed.
    savedObject();
    // The start time was added at load, before "a" and "b", yet comes last: the file lists keys in
    // sorted order, not in the order they were set.
    EXPECT_EQ(keys_, (std::vector<std::string>{"a", "b", "start_time"}));
    EXPECT_FALSE(fileExists(userFile() + ".tmp"));
    // The text handed out for the cloud copy is the same serialisation.
    EXPECT_EQ(store->getUserFileJSONString(), readWholeFile(userFile()));
}

TEST_F(UserStore, ReplacingTheInstanceSavesTheDirtyOneFirst) {
    KUserManager* first = KUserManager::sharedManager();
    first->setIntValueForKey(6, "stage");
    CountingStore* second = new CountingStore();
    // The outgoing store is saved before the new one takes its place, or the unsaved stage 6 would
    // be lost with it.
    KUserManager::setInstance(second);
    EXPECT_EQ(savedObject().intValueForKey("stage"), 6);
    EXPECT_EQ(KUserManager::sharedManager(), second);
    EXPECT_EQ(second->getIntValueForKey("stage"), 6);  // it loads the file just written
    // Neither a null nor the instance already in place may destroy second, which is used again
    // straight after.
    KUserManager::setInstance(nullptr);
    KUserManager::setInstance(second);
    EXPECT_EQ(KUserManager::sharedManager(), second);
}

TEST_F(UserStore, ReloadReadsTheDiskAndWritesItBackAtOnce) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(1, "stage");
    // The file changes while the store holds an unsaved stage 1. reload() takes the disk's 30 and
    // drops the change in memory.
    writeSave("{\"stage\":30,\"start_time\":\"99\"}");
    store->reload();
    EXPECT_FALSE(store->isDirty());
    EXPECT_EQ(store->getIntValueForKey("stage"), 30);
    // The text had neither a version nor an identity. Both are filled in during the reload and are
    // in the file when it returns, with no separate save point.
    EXPECT_EQ(store->getIntValueForKey("version"), 1);
    JSONObject saved = savedObject();
    EXPECT_EQ(saved.intValueForKey("stage"), 30);
    EXPECT_TRUE(saved.contains("user_uuid"));
}

TEST_F(UserStore, ARestoreFromTextAcceptsOnlyAnObject) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(4, "stage");
    store->flushIfNecessary();
    // A refused text must leave both the store and the file as they were, so the text has to be
    // parsed before anything is replaced.
    for (const char* bad : {"[1]", "", "{\"stage\":", "3"}) {
        EXPECT_FALSE(store->reloadFromText(bad)) << bad;
        EXPECT_EQ(store->getIntValueForKey("stage"), 4);
    }
    EXPECT_EQ(savedObject().intValueForKey("stage"), 4);
    ASSERT_TRUE(store->reloadFromText("{\"stage\":77,\"start_time\":\"5\"}"));
    EXPECT_EQ(store->getIntValueForKey("stage"), 77);
    // A successful restore is written at once; no flushIfNecessary() is called here.
    EXPECT_FALSE(store->isDirty());
    EXPECT_EQ(savedObject().intValueForKey("stage"), 77);
}

// ----- Identities and marks -----

TEST_F(UserStore, TheCloudIdentityIsKeptUnlessRenewed) {
    KUserManager* store = KUserManager::sharedManager();
    const std::string cloud = store->getCloudUUID(false);
    ASSERT_EQ(cloud.size(), 36u);
    EXPECT_EQ(store->getCloudUUID(false), cloud);
    // Saved first so that the dirty flag checked below can come only from the renewal.
    store->flushIfNecessary();
    const std::string renewed = store->getCloudUUID(true);
    EXPECT_NE(renewed, cloud);
    EXPECT_EQ(store->getStringValueForKey("cloud_uuid"), renewed);
    EXPECT_TRUE(store->isDirty());
    // A stored id of another length than 36 is replaced even when no renewal is asked for.
    store->setStringValueForKey("short", "cloud_uuid");
    EXPECT_EQ(store->getCloudUUID(false).size(), 36u);
}

TEST_F(UserStore, TheGooglePlayIdIsAdoptedOnceAndThenFixed) {
    KUserManager* store = KUserManager::sharedManager();
    const std::string google = "a1b2c3d4-0000-4000-8000-00000000abcd";
    store->setGoogleUUID(google);
    EXPECT_EQ(store->getGoogleUUID(), google);
    // With false nothing is adopted, and the next line makes the store create an id of its own.
    store->mergeGoogleAndUserUUID(false);
    EXPECT_NE(store->getUserFileUUID(), google);

    // Adoption must replace the mark together with the id. If the old mark stayed,
    // getUserFileUUID() would find the pair invalid and renew it.
    store->mergeGoogleAndUserUUID(true);
    EXPECT_EQ(store->getStringValueForKey("user_uuid"), google);
    EXPECT_EQ(store->getStringValueForKey("thumb6"), mark(google));
    EXPECT_EQ(store->getUserFileUUID(), google);  // passes its check

    // Once an id is stored, a later one is ignored, so the first still comes back.
    store->setGoogleUUID("ffffffff-0000-4000-8000-00000000ffff");
    EXPECT_EQ(store->getGoogleUUID(), google);
}

TEST_F(UserStore, AGooglePlayIdOfAnotherLengthIsStoredButNeverMerged) {
    KUserManager* store = KUserManager::sharedManager();
    const std::string user = store->getUserFileUUID();
    // This id has 35 characters, one short of a UUID. It can be stored, but a merge leaves the
    // player's own id alone.
    const std::string google = "g0123456789012345678901234567890123";
    store->setGoogleUUID(google);
    EXPECT_EQ(store->getGoogleUUID(), google);
    store->mergeGoogleAndUserUUID(true);
    EXPECT_EQ(store->getUserFileUUID(), user);
}

TEST_F(UserStore, TheMarksAreSaltedDigestsAndTheSecondIsBoundToTheSave) {
    KUserManager* store = KUserManager::sharedManager();
    // Fetched first so that the identity exists: monkify() mixes it in, which ties its result to
    // this save, while monkify_simplify() uses the text alone.
    const std::string uuid = store->getUserFileUUID();
    EXPECT_EQ(store->monkify_simplify("abc"), mark("abc"));
    EXPECT_EQ(store->monkify("abc"),
              StringUtil::toMD5(std::string(SOLVANE_SAVE_MARK_PREFIX) + uuid + "abc" +
                                std::to_string(SOLVANE_SAVE_MARK_NUMBER)));
    EXPECT_NE(store->monkify("abc"), store->monkify("abd"));
    EXPECT_EQ(store->monkify("abc").size(), 32u);
    EXPECT_EQ(store->monkify("abc").find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(UserStore, TheMarksConstantsNeverReachTheLog) {
    // The debug flag is static, so its value is remembered and put back before the checks.
    const bool development = DebugManager::DEBUG_ENABLED;
    DebugManager::DEBUG_ENABLED = true;
    ::testing::internal::CaptureStderr();
    // The id and mark do not match, so the load and merge run through the handling of a failed
    // identity, where a log line might print the values compared.
    writeSave(R"({"user_uuid":"edited","thumb6":"0"})");
    KUserManager* store = KUserManager::sharedManager();
    store->monkify("purchase");
    store->mergeGoogleAndUserUUID(true);
    store->setNeedsFlush();
    store->flushIfNecessary();
    writeSave("[1,2]");
    // A new instance has to load the array just written, which adds the unreadable path to what is
    // logged.
    KUserManager::resetForTesting();
    KUserManager::sharedManager()->monkify_simplify("x");
    const std::string logged = ::testing::internal::GetCapturedStderr();
    DebugManager::DEBUG_ENABLED = development;
    EXPECT_EQ(logged.find(SOLVANE_SAVE_MARK_SALT), std::string::npos) << logged;
    EXPECT_EQ(logged.find(SOLVANE_SAVE_MARK_PREFIX), std::string::npos) << logged;
}

TEST_F(UserStore, AStorePurchaseMayStartByDefault) {
    // Asked on a new store with nothing set beforehand, so this covers the default answer alone.
    EXPECT_TRUE(KUserManager::sharedManager()->getCanPurchaseProduct("com.halvard.solvane.starterpack"));
}

}  // namespace
