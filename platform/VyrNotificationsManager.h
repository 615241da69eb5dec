#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/JSONObject.h"

/// The reminders the device shows while the game is closed: a crate about to unlock and two
/// call-backs a quarter of a day and three days after leaving. The manager is itself the small
/// key-value store of their due times (id -> Unix seconds as "%ld" text), kept in
/// "_notifications.json" in the writable folder, and schedules and cancels through
/// `PlatformUtils`. Main thread only.
///
/// Ownership: the manager owns every value it holds; the singleton lives until
/// `destroyForTesting` or the end of the process.
class VyrNotificationsManager final : public JSONObject {
public:
    static const char* const FILE_NAME;
    /// The store holds a due time for each of a few reminders; a longer file is set aside.
    static constexpr std::size_t MAX_FILE_BYTES = 64u * 1024u;
    static const char* const CRATE_READY_REMINDER;
    static const char* const FIRST_REWARD_REMINDER;
    static const char* const SECOND_REWARD_REMINDER;
    /// English defaults of the reminders' texts (also the defaults of "notifications." + id).
    static const char* const CRATE_READY_TEXT;
    static const char* const FIRST_REWARD_TEXT;
    static const char* const SECOND_REWARD_TEXT;
    static constexpr long FIRST_REWARD_DELAY = 21600;
    static constexpr long FIRST_REWARD_DELAY_DEV_TOOLS = 60;
    static constexpr long SECOND_REWARD_DELAY = 259200;
    /// A crate slot with this many seconds left or fewer gets no reminder.
    static constexpr long CRATE_MIN_SECONDS = 15;

    /// Reminders may be scheduled: notification permission has been reported.
    static bool READY;

    /// Seconds left on each crate slot, in slot order. The player state registers it; without one
    /// there are no crates to remind of.
    using CrateTimesSource = std::function<std::vector<long>()>;
    static void setCrateTimesSource(CrateTimesSource source);

    VyrNotificationsManager() = default;
    ~VyrNotificationsManager();
    VyrNotificationsManager(const VyrNotificationsManager&) = delete;
    VyrNotificationsManager& operator=(const VyrNotificationsManager&) = delete;

    /// The single manager; every call first loads the store file unless it is loaded.
    static VyrNotificationsManager* sharedManager();
    static void destroyForTesting();

    /// Reads the store file. A missing or empty file counts as loaded and empty; a file that is
    /// not a JSON object leaves the store as it is and unloaded, so the next access reads again.
    void load();
    bool isLoaded() const { return loaded_; }
    bool needsFlush() const { return needsFlush_; }

    /// Translates the text ("notifications." + id, `text` the English default), schedules it on
    /// the Java side and records id -> now + delay.
    void scheduleNotification(const std::string& text, const std::string& id, long delaySeconds);
    void setNotificationTimestamp(const std::string& id, long delaySeconds);
    /// Cancels every scheduled notification on the Java side, then clears the listed due times.
    void clearNotifications();

    /// The background / second-and-later foreground step: without permission (and `READY` clear)
    /// nothing is cleared or scheduled; otherwise everything is cleared and the reminders are
    /// scheduled again.
    void scheduleReminders();

    /// Ids of the due times that the following operations cover. None of the reminders is among
    /// them, so clearing keeps their due times and a tapped reminder only opens the app.
    static const std::vector<std::string>& trackedIds();
    void clearAllNotificationTimestamps();
    /// Each tracked id with its due time (0 when missing).
    std::vector<std::pair<std::string, std::int64_t>> getAllNotificationTimestamps() const;
    /// The tracked id with the latest due time that is above 0 and already past; "" when none.
    std::string getLastNotificationData() const;
    /// A tapped notification changes nothing: the app opening is the whole effect.
    void handleLocalNotification(const std::string& id);

    void askPermission();
    bool hasPermissionBeenAsked() const;

    void setLongValueForKey(std::int64_t value, const std::string& key);
    /// 0 when missing.
    std::int64_t getLongValueForKey(const std::string& key) const;
    /// Changes nothing when the key already holds that text.
    void setStringValueForKey(const std::string& value, const std::string& key);
    void removeValueForKey(const std::string& key);

    /// Writes the whole store; false (logged) when the write fails, and `needsFlush` stays set.
    bool flush();
    /// Writes only when changed since the last write.
    bool flushIfNecessary();

private:
    static std::string filePath();
    void clearValues();

    bool loaded_ = false;
    bool needsFlush_ = false;
    static std::unique_ptr<VyrNotificationsManager> _instance;
    static CrateTimesSource _crateTimes;
};
