#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "foundation/JSONObject.h"

/// The player's persistent key-value store: one JSON object in memory, loaded from "_user.json"
/// in the writable folder and written back whole, asynchronously, only at save points.
///
/// Every setter changes memory only and marks the store dirty (set the flag, then
/// `invalidateCaches()`); `flushIfNecessary()` is the save point that writes. The store also
/// owns the save's identities (user-file UUID with its check value, cloud UUID, Google Play id)
/// and the two salted MD5 marks of the game's integrity values.
///
/// One instance serves the process. The player state derives from this class and installs
/// itself with `setInstance` before the first load; everybody else reaches the store through
/// `sharedManager()`. All calls come from the main thread.
///
/// Ownership: the store owns every value it holds and their children. Pointers handed out by
/// `getObjectValueForKey` stay valid until that key is written or removed.
class KUserManager : public engine::Object {
public:
    /// The save file's name in the writable folder.
    static const char* const USER_FILE_NAME;
    /// Where an unreadable save file is kept before a save replaces it.
    static const char* const UNREADABLE_FILE_NAME;
    /// Characters of the per-index digits, digit 0 first.
    static const char* const DIGIT_ALPHABET;
    static constexpr int MAX_DIGIT_INDEX = 1024;
    static constexpr int MAX_DIGIT_VALUE = 64;

    /// Whether writing the file is allowed at all; nothing in the game changes it.
    static bool IS_ALLOWED_TO_FLUSH;
    /// Set by the boot page right after the first-run migration; the account-id callback waits
    /// for it.
    static bool READY;

    KUserManager();
    ~KUserManager() override;

    // Life cycle.
    /// The single store: a plain `KUserManager` is made on first use when none was installed.
    /// Tries to load the file on every call (at once a no-op once loaded).
    static KUserManager* sharedManager();
    /// The installed store as it is, without loading it; null before the first install.
    static KUserManager* peekInstance();
    /// Installs `instance` as the single store and takes over the reference of a fresh `new`.
    /// Null or the current instance changes nothing. An installed other instance is first saved
    /// through its `flush()` when dirty, then released.
    static void setInstance(KUserManager* instance);
    /// Loads "_user.json" once. A missing or empty file loads as an empty store. A file that does
    /// not parse to a JSON object leaves the store as it is and unloaded, so the next call tries
    /// again; its bytes are kept as "_user.json.unreadable" before any save overwrites them.
    void initJSON();
    /// Checks the save's identity and brings "version" up to date; runs after each load.
    void onLoadJSON();
    /// The upgrade step from `version` to the next; versions 0 and 1 need none. Any other version
    /// has no step: nothing changes (a development build with assertions stops).
    void performUpgradeOnVersion(int version);
    /// Clears the loaded flag and destroys every value; the store is left empty.
    void closeJSON();
    /// Reads the file again from disk and writes it back at once, bypassing `flush()`'s checks;
    /// leaves the store clean.
    void reload();
    /// As `reload`, from a text in memory instead of the disk: a downloaded save that the caller
    /// has in hand. Accepted only when the text is a JSON object: then it replaces the store,
    /// runs the load steps and is written through the serial writer after any pending write.
    /// Otherwise false, and nothing changes.
    bool reloadFromText(const std::string& text);
    bool isLoaded() const { return loaded_; }
    bool isDirty() const { return dirty_; }

    // Virtual operations the player state overrides.
    /// Whether a store purchase may start; the base says yes.
    virtual bool getCanPurchaseProduct(const std::string& productId);
    /// The save step of `flushIfNecessary`: writes the file when `IS_ALLOWED_TO_FLUSH` is set.
    /// A save held back marks the store dirty again, so the next save point after the hold
    /// writes it. Overrides that hold a save back must do the same.
    virtual void flush();
    /// Called after every change and after loading; the base keeps no caches.
    virtual void invalidateCaches();

    // Typed accessors; the encodings are those of the save file and must not change.
    /// A JSON number truncated; a text's leading decimal integer; 0 when absent.
    int getIntValueForKey(const std::string& key) const;
    /// Removes the key, then stores the number unless it is 0 and `force` is false (so storing 0
    /// deletes the key). Always marks dirty.
    void setIntValueForKey(int value, const std::string& key, bool force = false);
    /// Stored as decimal text so that no digit is lost; 0 when absent or not a number.
    std::int64_t getLongValueForKey(const std::string& key) const;
    void setLongValueForKey(std::int64_t value, const std::string& key);
    /// True only for a stored JSON true.
    bool getBoolValueForKey(const std::string& key) const;
    /// Writes nothing (and stays clean) when the value read already equals `value`.
    void setBoolValueForKey(bool value, const std::string& key);
    /// A text as stored; a number or bool as its JSON text; "" when absent.
    std::string getStringValueForKey(const std::string& key) const;
    /// Writes nothing (and stays clean) when the text read already equals `value`.
    void setStringValueForKey(const std::string& value, const std::string& key);
    /// The nested object stored under the key, owned by the store; null when absent or not an
    /// object.
    JSONObject* getObjectValueForKey(const std::string& key) const;
    /// Stores an object holding `object`'s entries: the store owns those child values from now on.
    /// Children of the old value that the new object does not hold are destroyed, so an object
    /// copied from the stored one and changed can be stored back safely. Marks dirty.
    void setObjectValueForKey(const std::string& key, JSONObject object);
    /// The digit (0 to 63) at `index` of the text under `key`; 0 outside the text or for a
    /// character outside the alphabet.
    int getHasCollectedSpecificThing(const std::string& key, int index) const;
    /// Sets the digit at `index`, padding the text with digit 0. An index from 1024 on or a value
    /// from 64 on (both taken as unsigned) writes nothing (a development build stops).
    void setHasCollectedSpecificThing(const std::string& key, int index, int value);

    bool contains(const std::string& key) const;
    bool getValueExistsForKey(const std::string& key) const;
    /// Destroys the value with its children; marks dirty, also when the key was absent.
    void removeValueForKey(const std::string& key);
    /// Erases `key` from `object` (the store or a nested object) without destroying the
    /// children of its value, for a caller that holds a copy of them. Null or absent: nothing.
    static void safeRemoveValue(const std::string& key, JSONObject* object);
    // Saving.
    void setNeedsFlush();
    /// The save point: when dirty, clears the flag and calls `flush()`.
    void flushIfNecessary();
    /// Serialises the store and hands it to the asynchronous writer. Held back (the store marked
    /// dirty again) while the writable folder is not set or while an unreadable file could not
    /// be kept first.
    void _flush();
    /// The text `_flush` writes.
    std::string getUserFileJSONString() const;

    // Identities and marks.
    /// The save's UUID, kept while "thumb6" matches it; otherwise a new one is made and stored
    /// with its check value and "version" 1. The rest of the save is never reset.
    std::string getUserFileUUID();
    /// This device's cloud-save UUID: the stored one when it has 36 characters and `regenerate`
    /// is false, otherwise a new one, stored.
    std::string getCloudUUID(bool regenerate);
    std::string getGoogleUUID() const;
    /// Stores the Google Play id unless the save has already adopted the stored one.
    void setGoogleUUID(const std::string& id);
    /// With `allowed`, a stored Google Play id of the UUID's length but other text becomes the
    /// save's UUID, with a matching "thumb6".
    void mergeGoogleAndUserUUID(bool allowed);
    /// 32 lower-case hex digits: the salted mark that "thumb6" holds.
    std::string monkify_simplify(const std::string& text) const;
    /// 32 lower-case hex digits: the mark bound to this save's UUID.
    std::string monkify(const std::string& text);

    /// The save file's full path.
    static std::string getUserFilePath();
    /// The platform's writer could not write a file: when it is the saved player file, the store
    /// counts as changed again, so the next flush writes it once more.
    static void onAsyncWriteFailed(const std::string& path);

    /// Drops the instance without saving and resets the statics, as at process start (tests only).
    static void resetForTesting();

protected:
    /// The store itself, for the player state's owners of nested objects.
    JSONObject* getStore() { return &store_; }

private:
    static void install(KUserManager* instance);
    void markDirty();
    void takeEntriesOf(JSONObject& entries);
    void afterLoad();
    /// Keeps an unreadable save file under a free ".unreadable" name; true when the file may be
    /// overwritten now.
    bool keepUnreadableFile(const std::string& path);

    JSONObject store_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool unreadableReported_ = false;
};
