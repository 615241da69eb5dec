/*
 * Schedules the reminders shown while the game is closed and records when each is due.
 * scheduleReminders is the main path: it checks permission, cancels what is pending, then
 * schedules one crate reminder and two reward reminders. Each passes through scheduleNotification,
 * which gives the platform a delay and the store an absolute time. Changes stay in memory and set
 * needsFlush_; they reach the disk only through flush or flushIfNecessary, so a caller must follow
 * up with one of them.
 */
#include "platform/VyrNotificationsManager.h"

#include <cstdlib>

#include "foundation/DebugManager.h"
#include "foundation/FileData.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"
#include "foundation/StringUtil.h"
#include "platform/PlatformUtils.h"

const char* const VyrNotificationsManager::FILE_NAME = "_notifications.json";
const char* const VyrNotificationsManager::CRATE_READY_REMINDER = "crate_ready_reminder";
const char* const VyrNotificationsManager::FIRST_REWARD_REMINDER = "first_reward_reminder";
const char* const VyrNotificationsManager::SECOND_REWARD_REMINDER = "second_reward_reminder";
const char* const VyrNotificationsManager::CRATE_READY_TEXT =
    "You have crates ready and waiting.  Open to collect your rewards now!";
const char* const VyrNotificationsManager::FIRST_REWARD_TEXT =
    "The Gladions are waiting for you!  Return to the fight and claim your reward.";
const char* const VyrNotificationsManager::SECOND_REWARD_TEXT =
    "Take action now and claim your reward!  The gladions urgently need your help!";

// Once scheduleReminders has seen the permission it sets this and no longer asks, so a permission
// withdrawn later in the same run is not noticed there.
bool VyrNotificationsManager::READY = false;
std::unique_ptr<VyrNotificationsManager> VyrNotificationsManager::_instance;
VyrNotificationsManager::CrateTimesSource VyrNotificationsManager::_crateTimes;

// Replaces any earlier source. An empty function is allowed: scheduleReminders tests it before
// calling.
void VyrNotificationsManager::setCrateTimesSource(CrateTimesSource source) { _crateTimes = std::move(source); }

VyrNotificationsManager::~VyrNotificationsManager() { clearValues(); }

// The returned pointer belongs to _instance, so callers must not delete it or keep it past
// destroyForTesting.
VyrNotificationsManager* VyrNotificationsManager::sharedManager() {
    if (!_instance) _instance = std::make_unique<VyrNotificationsManager>();
    if (!_instance->loaded_) _instance->load();
    return _instance.get();
}

// Drops changes that were not flushed. READY and the crate source are static and survive.
void VyrNotificationsManager::destroyForTesting() { _instance.reset(); }

std::string VyrNotificationsManager::filePath() { return FileUtil::getWritablePath(true) + FILE_NAME; }

void VyrNotificationsManager::clearValues() { JSONUtil::deleteJSONObjectAndChildren(this); }

void VyrNotificationsManager::load() {
    FileData data = FileUtil::getLocalFileData(filePath(), MAX_FILE_BYTES);
    if (data.empty()) {
        loaded_ = true;
        return;
    }
    std::unique_ptr<JSONValue> parsed(SimpleJSON::Parse(data.toString().c_str()));
    // Returns before clearValues, so a damaged file cannot wipe values already in memory.
    if (!parsed || !parsed->IsObject()) return;
    clearValues();
    // The parsed children move into this store; the emptied shell is deleted alone.
    JSONObject& entries = parsed->AsObject();
    // Calls the base setter directly, so needsFlush_ is not raised for values that came from the
    // file.
    for (auto it = entries.begin(); it != entries.end(); ++it) JSONObject::setValueForKey(it->second, it->first);
    parsed->SetRecursiveDestroy(false);
    loaded_ = true;
}

// The id serves three purposes: part of the translation key (notifications.crate_ready_reminder),
// the platform's id and the key in the store.
void VyrNotificationsManager::scheduleNotification(const std::string& text, const std::string& id, long delaySeconds) {
    const std::string shown = LanguageManager::sharedManager()->getText("notifications." + id, text);
    PlatformUtils::sharedUtils()->scheduleNotification(shown, id, delaySeconds);
    setNotificationTimestamp(id, delaySeconds);
}

// Stores a point in time, not the delay: at 1700000000 a delay of 21600 is kept as 1700021600.
void VyrNotificationsManager::setNotificationTimestamp(const std::string& id, long delaySeconds) {
    setLongValueForKey(NumberUtil::getCurrentTime() + delaySeconds, id);
}

void VyrNotificationsManager::clearNotifications() {
    PlatformUtils::sharedUtils()->clearNotifications();
    clearAllNotificationTimestamps();
}

void VyrNotificationsManager::scheduleReminders() {
    if (!READY) {
        if (!PlatformUtils::sharedUtils()->hasPermissionForLocalNotifications()) return;
        READY = true;
    }
    // Cancelling comes first, so reminders from an earlier run of this method do not pile up
    // beside the new ones.
    clearNotifications();
    const std::vector<long> crates = _crateTimes ? _crateTimes() : std::vector<long>();
    // Takes the first slot in order that has more than 15 seconds left, not the shortest wait: 10,
    // 15, 4000, 900 gives one reminder after 4000 seconds. The loop stops there because crate
    // reminders share one id.
    for (long secondsLeft : crates) {
        if (secondsLeft <= CRATE_MIN_SECONDS) continue;
        scheduleNotification(CRATE_READY_TEXT, CRATE_READY_REMINDER, secondsLeft);
        break;
    }
    // With dev tools on, the first reward reminder comes after one minute instead of six hours;
    // the second keeps its three days.
    const long firstDelay = DebugManager::DEBUG_SHOW_DEV_TOOLS ? FIRST_REWARD_DELAY_DEV_TOOLS : FIRST_REWARD_DELAY;
    scheduleNotification(FIRST_REWARD_TEXT, FIRST_REWARD_REMINDER, firstDelay);
    scheduleNotification(SECOND_REWARD_TEXT, SECOND_REWARD_REMINDER, SECOND_REWARD_DELAY);
}

// The list is empty, so the loops over it do nothing. It is built once and lives until the program
// ends, which keeps the returned reference valid.
const std::vector<std::string>& VyrNotificationsManager::trackedIds() {
    static const std::vector<std::string> ids;
    return ids;
}

void VyrNotificationsManager::clearAllNotificationTimestamps() {
    for (const std::string& id : trackedIds()) removeValueForKey(id);
}

std::vector<std::pair<std::string, std::int64_t>> VyrNotificationsManager::getAllNotificationTimestamps() const {
    std::vector<std::pair<std::string, std::int64_t>> result;
    for (const std::string& id : trackedIds()) result.emplace_back(id, getLongValueForKey(id));
    return result;
}

// With now at 1000 and due times 900, 950 and 1200, the id due at 950 wins: 1200 is still ahead.
// On a tie the earlier id in the list stays, because the comparison is strict.
std::string VyrNotificationsManager::getLastNotificationData() const {
    const std::int64_t now = NumberUtil::getCurrentTime();
    std::string latestId;
    std::int64_t latest = 0;
    for (const auto& entry : getAllNotificationTimestamps()) {
        if (entry.second > 0 && entry.second <= now && entry.second > latest) {
            latest = entry.second;
            latestId = entry.first;
        }
    }
    return latestId;
}

void VyrNotificationsManager::handleLocalNotification(const std::string& id) { (void)id; }

void VyrNotificationsManager::askPermission() { PlatformUtils::sharedUtils()->registerForLocalNotifications(); }

bool VyrNotificationsManager::hasPermissionBeenAsked() const { return PlatformUtils::sharedUtils()->getHasSeenPermissions(); }

void VyrNotificationsManager::setLongValueForKey(std::int64_t value, const std::string& key) {
    setStringValueForKey(StringUtil::formatString("%ld", static_cast<long>(value)), key);
}

// atol gives 0 for text that does not start with a number, so such an entry reads like a missing
// one.
std::int64_t VyrNotificationsManager::getLongValueForKey(const std::string& key) const {
    return std::atol(stringValueForKey(key).c_str());
}

void VyrNotificationsManager::setStringValueForKey(const std::string& value, const std::string& key) {
    JSONValue* current = valueForKey(key);
    // Equal text returns early and leaves needsFlush_ alone, which spares a needless write.
    // IsString comes first so that AsString is used only on a string.
    if (current && current->IsString() && current->AsString() == value) return;
    JSONObject::setValueForKey(new JSONValue(value), key);
    needsFlush_ = true;
}

// Marks the store as changed even when the key was absent.
void VyrNotificationsManager::removeValueForKey(const std::string& key) {
    JSONObject::removeValueForKey(key);
    needsFlush_ = true;
}

bool VyrNotificationsManager::flush() {
    // A view sharing this store's values: it must not destroy them.
    JSONValue view(static_cast<const JSONObject&>(*this));
    // Must precede the early return below, since the view is destroyed on every way out.
    view.SetRecursiveDestroy(false);
    const std::string text = view.Stringify();
    if (!FileUtil::writeFileDataToDiskAtomically(filePath(), text.data(), static_cast<long>(text.size()))) return false;
    // Cleared only after a successful write, so a failed one is tried again by the next
    // flushIfNecessary.
    needsFlush_ = false;
    return true;
}

// Having nothing to write counts as success, so false always means a failed write.
bool VyrNotificationsManager::flushIfNecessary() { return needsFlush_ ? flush() : true; }
