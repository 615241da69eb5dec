#include "state/KUserManager.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONDocument.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/MappedFile.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"

// The marks' constants are build settings (state/CMakeLists.txt): every build that must read
// existing saves uses the same values, and nothing at run time can change them. Never log them.
#ifndef SOLVANE_SAVE_MARK_SALT
#error "SOLVANE_SAVE_MARK_SALT must be set by the build"
#endif
#ifndef SOLVANE_SAVE_MARK_PREFIX
#error "SOLVANE_SAVE_MARK_PREFIX must be set by the build"
#endif
#ifndef SOLVANE_SAVE_MARK_NUMBER
#error "SOLVANE_SAVE_MARK_NUMBER must be set by the build"
#endif

const char* const KUserManager::USER_FILE_NAME = "_user.json";
const char* const KUserManager::UNREADABLE_FILE_NAME = "_user.json.unreadable";
const char* const KUserManager::DIGIT_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool KUserManager::IS_ALLOWED_TO_FLUSH = true;
bool KUserManager::READY = false;

namespace {

const char* const kVersionKey = "version";
const char* const kUserUUIDKey = "user_uuid";
const char* const kThumbKey = "thumb6";
const char* const kCloudUUIDKey = "cloud_uuid";
const char* const kGoogleUUIDKey = "google_uuid";
const char* const kStartTimeKey = "start_time";
constexpr std::size_t kUUIDLength = 36;
// Later unreadable files go to numbered names, so no kept copy is ever replaced; once all are
// taken the newest goes to one fixed name, replaced each time, so a save is never held back.
constexpr int kMaxUnreadableCopies = 99;
const char* const kNewestUnreadableSuffix = ".latest";

// The store holds one reference of the single instance for the whole process.
engine::RefPtr<KUserManager>& instanceSlot() {
    static auto* slot = new engine::RefPtr<KUserManager>();
    return *slot;
}

// The whole file straight from disk: the file layer's miss cache must not hide a save that
// another writer has just put there.
bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Taken at its size at once: a growing text would hold up to twice the save while loading.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0) out.reserve(static_cast<std::size_t>(size));
        std::rewind(file);
    }
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool fileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

std::string markPrefix() { return std::string(SOLVANE_SAVE_MARK_PREFIX); }

std::string markNumber() { return StringUtil::formatString("%d", SOLVANE_SAVE_MARK_NUMBER); }

}  // namespace

KUserManager::KUserManager() = default;

KUserManager::~KUserManager() { JSONUtil::deleteJSONObjectAndChildren(&store_); }

// ----- Life cycle -----

KUserManager* KUserManager::sharedManager() {
    engine::RefPtr<KUserManager>& slot = instanceSlot();
    if (!slot) install(new KUserManager());
    KUserManager* instance = slot.get();
    instance->initJSON();
    return instance;
}

KUserManager* KUserManager::peekInstance() { return instanceSlot().get(); }

void KUserManager::setInstance(KUserManager* instance) {
    engine::RefPtr<KUserManager>& slot = instanceSlot();
    if (!instance || instance == slot.get()) return;
    if (slot && slot->dirty_) {
        slot->dirty_ = false;
        slot->flush();
    }
    install(instance);
}

void KUserManager::install(KUserManager* instance) {
    instanceSlot() = engine::RefPtr<KUserManager>::adopt(instance);
}

void KUserManager::resetForTesting() {
    instanceSlot().reset();
    IS_ALLOWED_TO_FLUSH = true;
    READY = false;
}

std::string KUserManager::getUserFilePath() { return FileUtil::getWritablePath(true) + USER_FILE_NAME; }

void KUserManager::initJSON() {
    if (loaded_) return;
    // Mapped, not read: the pages of text the reader has passed go back while the rest is read,
    // so a large save is not held twice (as text and as tree) at the load's peak.
    MappedFile file(getUserFilePath());
    if (!file.readable() || file.empty()) {
        loaded_ = true;
    } else {
        JSONDocument root = JSONDocument::parse(file);
        if (root.object()) {
            takeEntriesOf(*root.object());
            loaded_ = true;
            onLoadJSON();
        } else {
            // Every access tries again: say so once, not at every call.
            if (!unreadableReported_) {
                engine::log(engine::LogPriority::Warn, "%s does not hold a JSON object; it is left as it is", USER_FILE_NAME);
            }
            unreadableReported_ = true;
        }
    }
    afterLoad();
}

void KUserManager::takeEntriesOf(JSONObject& entries) {
    JSONUtil::deleteJSONObjectAndChildren(&store_);
    // Swapped, not copied: a saved state has thousands of entries.
    store_.swap(entries);
}

void KUserManager::afterLoad() {
    if (loaded_ && !store_.contains(kStartTimeKey)) setLongValueForKey(NumberUtil::getCurrentTime(), kStartTimeKey);
    invalidateCaches();
}

void KUserManager::onLoadJSON() {
    getUserFileUUID();
    const int version = getIntValueForKey(kVersionKey);
    if (version > 0) return;
    for (int i = 0; i < 256; ++i) {
        performUpgradeOnVersion(version + i);
        setIntValueForKey(version + i + 1, kVersionKey);
        if (version + i >= 0) break;
    }
}

void KUserManager::performUpgradeOnVersion(int version) {
    // Version 0 is a file written before versions existed: its layout is that of version 1.
    if (version == 0 || version == 1) return;
    DebugManager::check(false, "no upgrade step for this save version");
}

void KUserManager::closeJSON() {
    loaded_ = false;
    JSONUtil::deleteJSONObjectAndChildren(&store_);
}

void KUserManager::reload() {
    closeJSON();
    initJSON();
    dirty_ = false;
    _flush();
    invalidateCaches();
}

bool KUserManager::reloadFromText(const std::string& text) {
    JSONDocument root = JSONDocument::parse(text);
    if (!root.object()) return false;
    closeJSON();
    takeEntriesOf(*root.object());
    loaded_ = true;
    onLoadJSON();
    afterLoad();
    dirty_ = false;
    _flush();
    invalidateCaches();
    return true;
}

// ----- Virtual operations -----

bool KUserManager::getCanPurchaseProduct(const std::string&) { return true; }

void KUserManager::flush() {
    if (!IS_ALLOWED_TO_FLUSH) {
        markDirty();
        return;
    }
    _flush();
}

void KUserManager::invalidateCaches() {}

// ----- Accessors -----

void KUserManager::markDirty() {
    dirty_ = true;
    invalidateCaches();
}

int KUserManager::getIntValueForKey(const std::string& key) const { return store_.intValueForKey(key); }

void KUserManager::setIntValueForKey(int value, const std::string& key, bool force) {
    store_.removeValueForKey(key);
    if (value != 0 || force) store_.setIntValueForKey(value, key);
    markDirty();
}

std::int64_t KUserManager::getLongValueForKey(const std::string& key) const {
    // A number read through its JSON text would lose all but six digits: read it as a number.
    return static_cast<std::int64_t>(store_.longValueForKey(key));
}

void KUserManager::setLongValueForKey(std::int64_t value, const std::string& key) {
    setStringValueForKey(StringUtil::formatString("%" PRId64, value), key);
}

bool KUserManager::getBoolValueForKey(const std::string& key) const { return JSONUtil::boolValueForKey(key.c_str(), &store_); }

void KUserManager::setBoolValueForKey(bool value, const std::string& key) {
    if (getBoolValueForKey(key) == value) return;
    store_.setValueForKey(new JSONValue(value), key);
    markDirty();
}

std::string KUserManager::getStringValueForKey(const std::string& key) const { return store_.stringValueForKey(key); }

void KUserManager::setStringValueForKey(const std::string& value, const std::string& key) {
    if (getStringValueForKey(key) == value) return;
    store_.setStringValueForKey(value, key);
    markDirty();
}

JSONObject* KUserManager::getObjectValueForKey(const std::string& key) const { return store_.objectValueForKey(key); }

void KUserManager::setObjectValueForKey(const std::string& key, JSONObject object) {
    if (JSONValue* old = store_.valueForKey(key)) {
        if (old->IsObject()) {
            // The new object may share children with the old one (a changed copy stored back).
            std::set<const JSONValue*> kept;
            for (const auto& entry : object) kept.insert(entry.second);
            for (auto& entry : old->AsObject()) {
                if (!kept.count(entry.second)) delete entry.second;
            }
            old->SetRecursiveDestroy(false);
        }
        store_.removeValueForKey(key);
    }
    store_.setValueForKey(new JSONValue(object), key);
    markDirty();
}

int KUserManager::getHasCollectedSpecificThing(const std::string& key, int index) const {
    const std::string text = getStringValueForKey(key);
    if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return 0;
    const char* found = std::strchr(DIGIT_ALPHABET, text[static_cast<std::size_t>(index)]);
    if (!found || *found == 0) return 0;
    return static_cast<int>(found - DIGIT_ALPHABET);
}

void KUserManager::setHasCollectedSpecificThing(const std::string& key, int index, int value) {
    if (!DebugManager::check(static_cast<unsigned>(index) < static_cast<unsigned>(MAX_DIGIT_INDEX), "digit index out of range")) {
        return;
    }
    if (!DebugManager::check(static_cast<unsigned>(value) < static_cast<unsigned>(MAX_DIGIT_VALUE), "digit value out of range")) {
        return;
    }
    std::string text = getStringValueForKey(key);
    const auto position = static_cast<std::size_t>(index);
    if (text.size() <= position) text.resize(position + 1, DIGIT_ALPHABET[0]);
    text[position] = DIGIT_ALPHABET[value];
    setStringValueForKey(text, key);
}

bool KUserManager::contains(const std::string& key) const { return store_.contains(key); }

bool KUserManager::getValueExistsForKey(const std::string& key) const { return store_.contains(key); }

void KUserManager::removeValueForKey(const std::string& key) {
    store_.removeValueForKey(key);
    markDirty();
}

void KUserManager::safeRemoveValue(const std::string& key, JSONObject* object) { JSONUtil::safeRemoveValue(key.c_str(), object); }

// ----- Saving -----

void KUserManager::setNeedsFlush() { markDirty(); }

void KUserManager::flushIfNecessary() {
    if (!dirty_) return;
    dirty_ = false;
    flush();
}

std::string KUserManager::getUserFileJSONString() const {
    // A holder that shares the store's values, so nothing is copied deeply or destroyed.
    JSONValue holder(store_);
    holder.SetRecursiveDestroy(false);
    return holder.Stringify();
}

void KUserManager::_flush() {
    const std::string path = getUserFilePath();
    if (!FileUtil::mayWrite(path.c_str())) {
        markDirty();
        return;
    }
    if (!loaded_) {
        if (!keepUnreadableFile(path)) {
            engine::log(engine::LogPriority::Error, "%s could not be kept; the save is held back", USER_FILE_NAME);
            markDirty();
            return;
        }
        // From this write on the file holds this store: reading it back would only drop the
        // changes made after it.
        const bool wasDirty = dirty_;
        loaded_ = true;
        afterLoad();
        dirty_ = wasDirty;
    }
    const std::string text = getUserFileJSONString();
    // A write that failed (a full disk) leaves the store changed, so the next flush tries again.
    if (!FileUtil::writeFileDataToDiskAsync(path, text.data(), static_cast<long>(text.size()))) markDirty();
}

void KUserManager::onAsyncWriteFailed(const std::string& path) {
    KUserManager* store = peekInstance();
    if (store && path == getUserFilePath()) store->markDirty();
}

namespace {

bool keepCopy(const std::string& target, const std::string& bytes) {
    if (!FileUtil::writeFileDataToDiskAtomically(target, bytes.data(), static_cast<long>(bytes.size()))) return false;
    engine::log(engine::LogPriority::Warn, "the unreadable save is kept as %s", FileUtil::fileNameOf(target).c_str());
    return true;
}

}  // namespace

bool KUserManager::keepUnreadableFile(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes) || bytes.empty()) return true;
    if (JSONDocument::parse(bytes).object()) return true;
    const std::string base = FileUtil::getWritablePath(true) + UNREADABLE_FILE_NAME;
    for (int copy = 1; copy <= kMaxUnreadableCopies; ++copy) {
        const std::string target = copy == 1 ? base : base + "." + std::to_string(copy);
        if (fileExists(target)) {
            std::string kept;
            if (readWholeFile(target, kept) && kept == bytes) return true;
            continue;
        }
        return keepCopy(target, bytes);
    }
    const std::string newest = base + kNewestUnreadableSuffix;
    std::string kept;
    if (readWholeFile(newest, kept) && kept == bytes) return true;
    return keepCopy(newest, bytes);
}

// ----- Identities and marks -----

std::string KUserManager::getUserFileUUID() {
    const std::string uuid = getStringValueForKey(kUserUUIDKey);
    if (uuid.size() == kUUIDLength && getStringValueForKey(kThumbKey) == monkify_simplify(uuid)) return uuid;
    // A save whose identity fails its check keeps its progress and only gets a new identity.
    const std::string fresh = NumberUtil::generateUUID();
    setStringValueForKey(fresh, kUserUUIDKey);
    setStringValueForKey(monkify_simplify(fresh), kThumbKey);
    setIntValueForKey(1, kVersionKey);
    return fresh;
}

std::string KUserManager::getCloudUUID(bool regenerate) {
    const std::string stored = getStringValueForKey(kCloudUUIDKey);
    if (stored.size() == kUUIDLength && !regenerate) return stored;
    const std::string fresh = NumberUtil::generateUUID();
    setStringValueForKey(fresh, kCloudUUIDKey);
    if (regenerate) setNeedsFlush();
    return fresh;
}

std::string KUserManager::getGoogleUUID() const { return getStringValueForKey(kGoogleUUIDKey); }

void KUserManager::setGoogleUUID(const std::string& id) {
    // Once merged, the save's identity is the Google Play id and must stay linked to it.
    if (getUserFileUUID() == getGoogleUUID()) return;
    setStringValueForKey(id, kGoogleUUIDKey);
}

void KUserManager::mergeGoogleAndUserUUID(bool allowed) {
    if (!allowed) return;
    const std::string google = getGoogleUUID();
    const std::string user = getUserFileUUID();
    if (google.size() != user.size() || google == user) return;
    setStringValueForKey(google, kUserUUIDKey);
    setStringValueForKey(monkify_simplify(google), kThumbKey);
}

std::string KUserManager::monkify_simplify(const std::string& text) const {
    return StringUtil::toMD5(SOLVANE_SAVE_MARK_SALT + text + markNumber());
}

std::string KUserManager::monkify(const std::string& text) {
    return StringUtil::toMD5(markPrefix() + getUserFileUUID() + text + markNumber());
}
