#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

/// The single door to the two analytics services: Amplitude (product analytics) and Braze
/// (marketing). Sends events with text parameters, keeps user attributes on both services,
/// derives the session attributes, and names pages and crates for the analytics. Everything is
/// fire-and-forget through `VyrJniHelper`; main thread only.
class VyrEventTrackingManager {
public:
    using Parameters = std::map<std::string, std::string>;

    /// What the manager reads of the player state, which registers it once it exists. A missing
    /// function answers the neutral value: 0, an empty text, "unknown" for a crate name, and
    /// integer updates allowed (the crate manager's simulation flag starts set).
    struct PlayerFacts {
        std::function<std::string(int)> statisticText;
        std::function<void(int, const std::string&)> setStatisticText;
        std::function<int()> rank;
        std::function<std::int64_t()> carbonDiamonds;
        std::function<std::int64_t()> stage;
        std::function<int()> islandItemsOwned;
        std::function<int()> islandTotalBonus;
        std::function<int(int rewardType, int hours)> iamRewardedByPeriodHrs;
        std::function<std::string(int crateType)> crateInternalName;
        std::function<bool()> dropRatesSimulated;
        /// The saved store's values by key (`KUserManager`); missing: "" and 0, writes dropped.
        std::function<std::string(const std::string& key)> storedText;
        std::function<std::int64_t(const std::string& key)> storedLong;
        std::function<int(const std::string& key)> storedInt;
        std::function<void(const std::string& key, std::int64_t value)> setStoredLong;
    };
    static void setPlayerFacts(PlayerFacts facts);
    static const PlayerFacts& playerFacts() { return _facts; }

    static const std::string USER_ATTRIBUTE_ALLOWS_NOTIFICATIONS;
    static const std::string USER_ATTRIBUTE_LAST_SESSION;
    static const std::string USER_ATTRIBUTE_ACCOUNT_AGE;
    static const std::string USER_ATTRIBUTE_FIRST_SESSION;
    static const std::string USER_ATTRIBUTE_HARD_CURRENCY;
    static const std::string USER_ATTRIBUTE_HARD_CURRENCY_SPENT;
    static const std::string USER_ATTRIBUTE_PRESTIGE;
    static const std::string USER_ATTRIBUTE_SHIELD_LEVEL;
    static const std::string USER_ATTRIBUTE_CARBON_BANK;
    static const std::string USER_ATTRIBUTE_AREA_CURRENT;
    static const std::string USER_ATTRIBUTE_AREA_HIGHEST;
    static const std::string USER_ATTRIBUTE_HIGHEST_IAP;
    static const std::string USER_ATTRIBUTE_ISLAND_ITEMS_OWNED;
    static const std::string USER_ATTRIBUTE_ISLAND_TOTAL_BONUS;
    static const std::string USER_ATTRIBUTE_NUMBER_OF_PURCHASES;
    static const std::string USER_ATTRIBUTE_SUM_OF_PURCHASES;
    static const std::string USER_ATTRIBUTE_NUMBER_OF_VIDEO_WATCHED;
    static const std::string USER_ATTRIBUTE_TOTAL_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_STAGES_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_MURKHUL_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_CRATES_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_BOSS_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_OVERKILL_PRESTIGE_POINTS_EARNED;
    static const std::string USER_ATTRIBUTE_LIFETIME_OVERKILL_BOSS_AMOUNT;
    static const std::string USER_ATTRIBUTE_HIGHEST_OVERKILL_BOSS_AMOUNT;
    static const std::string USER_ATTRIBUTE_TIME_PRESTIGE_LASTRUN;
    static const std::string USER_ATTRIBUTE_TIME_PRESTIGE_MIN;
    static const std::string USER_ATTRIBUTE_TIME_PRESTIGE_MAX;
    static const std::string USER_ATTRIBUTE_TOTAL_REFUNDS;
    static const std::string USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_1;
    static const std::string USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_2;
    static const std::string USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_3;
    static const std::string USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU;
    static const std::string USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_POWERS;
    static const std::string USER_ATTRIBUTE_CURRENT_PLAYER_SU_OPTIMISATION_SCORE;
    static const std::string USER_ATTRIBUTE_LIFETIME_REFUND_HARD_CURRENCY;
    static const std::string BRAZE_USER_ATTRIBUTE_HARD_CURRENCY_REWARD_LIMIT_REACHED;
    static const std::string BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS_REWARD_LIMIT_REACHED;
    static const std::string BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS;
    static const std::string BRAZE_USER_ATTRIBUTE_SOFT_CURRENCY;
    static const std::string BRAZE_USER_ATTRIBUTE_PRESTIGE_READY;
    static const std::string BRAZE_USER_ATTRIBUTE_BOSS_FIGHT_READY;
    static const std::string BRAZE_USER_ATTRIBUTE_CRATE_READY;
    static const std::string BRAZE_USER_ATTRIBUTE_CRATE_NOT_OPENED;
    static const std::string BRAZE_USER_ATTRIBUTE_EVENT_PROGRESS;
    static const std::string BRAZE_USER_ATTRIBUTE_EVENTS_STARTED;
    static const std::string BRAZE_USER_ATTRIBUTE_HAS_PURCHASED;

    /// Statistics read and kept here: area highest, prestige count, same-day session streak and
    /// the day key it starts from.
    static constexpr int STATISTIC_AREA_HIGHEST = 1;
    static constexpr int STATISTIC_PRESTIGE_COUNT = 2;
    static constexpr int STATISTIC_SESSION_STREAK = 54;
    static constexpr int STATISTIC_SESSION_DAY = 55;
    static constexpr int WEEK_HOURS = 168;
    static constexpr int WEEKLY_PRESTIGE_POINTS_LIMIT = 50;
    static constexpr int WEEKLY_DIAMONDS_LIMIT = 300;
    /// The most diamonds and prestige points in-app messages may grant within a week.
    static constexpr std::int64_t BRAZE_WEEKLY_REWARD_LIMIT_DIAMONDS = WEEKLY_DIAMONDS_LIMIT;
    static constexpr std::int64_t BRAZE_WEEKLY_REWARD_LIMIT_PRESTIGE_POINTS = WEEKLY_PRESTIGE_POINTS_LIMIT;

    /// Created and initialised on first use.
    static VyrEventTrackingManager* sharedManager();
    static void destroyForTesting();

    /// Clears the flags, takes the session day from the statistics and fills the Braze names.
    void init();
    /// Once per process: the start-up attribute set.
    void firstRun();
    bool isFirstRunDone() const { return firstRunDone_; }
    void updateSessionUserAttributes();
    /// The weekly in-app-message reward limits, as Braze-only booleans.
    void updatePeriodicBrazeAttributes();

    /// Each update goes to Braze under the attribute's Braze name (empty when it has none; its
    /// own name when `forceBraze`) and to Amplitude under its own name.
    void updateBoolUserAttribute(const std::string& name, bool value, bool forceBraze);
    /// Sent only while the crate manager's simulation flag is set.
    void updateIntegerUserAttribute(const std::string& name, std::int64_t value, bool forceBraze);
    void updateFloatUserAttribute(const std::string& name, float value, bool forceBraze);
    void updateStringUserAttribute(const std::string& name, const std::string& text, bool forceBraze);

    void trackEventWithParameters(const std::string& name, const Parameters& parameters);
    /// Dropped while a deep link's path is pending.
    void trackBrazeEventWithParameters(const std::string& name, const Parameters& parameters);
    void trackBrazePurchaseEvent(const std::string& productId);

    /// The crate type's internal name; "unknown" for a type nobody knows.
    std::string getCrateNameForTracking(int crateType) const;
    /// The analytics name of a page id; an unknown id comes back unchanged.
    static std::string getPageNameForTracking(const std::string& pageId);

    /// The Braze name of an attribute; "" when Braze does not keep it under another name.
    std::string brazeNameFor(const std::string& name) const;
    const std::string& lastSessionDay() const { return lastSessionDay_; }

private:
    std::string brazeKey(const std::string& name, bool forceBraze) const;
    static std::string statistic(int id);

    bool firstRunDone_ = false;
    std::string lastSessionDay_;
    std::map<std::string, std::string> brazeNames_;

    static std::unique_ptr<VyrEventTrackingManager> _instance;
    static PlayerFacts _facts;
    static std::string storedText(const std::string& key);
    static std::int64_t storedLong(const std::string& key);
    static int storedInt(const std::string& key);
    static void setStoredLong(const std::string& key, std::int64_t value);
};
