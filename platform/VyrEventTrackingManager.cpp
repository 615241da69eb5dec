/*
 * Sends player attributes and events to two analytics services, Braze and Amplitude, through the
 * Java bridge. Game values arrive as callbacks in the shared `_facts`, so nothing here reaches
 * into game code, and purchase, video and session totals come from the platform's key-value store.
 * `sharedManager` builds the one instance and its Braze name table; `firstRun` then sends a full
 * snapshot once per instance, starting with the session times. The typed update methods send each
 * value twice: Amplitude gets the attribute's own name, Braze the name picked by `brazeKey`. Facts
 * should be supplied before `firstRun`, since an unset callback counts as zero or empty text.
 */
#include "platform/VyrEventTrackingManager.h"

#include <cstdlib>

#include "foundation/DeepLinkingUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/PlatformHost.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrJniHelper.h"
#include "shell/DebugManager.h"

// These strings are both the names sent to Amplitude and the lookup keys of `brazeNames_`, so
// changing a value makes the services see a new attribute. They are built during static
// initialisation, so another file's static initialiser must not call `sharedManager`: the strings
// could still be unconstructed when `init` copies them.
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_ALLOWS_NOTIFICATIONS = "notifications";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_LAST_SESSION = "last_session";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_ACCOUNT_AGE = "account_age";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_FIRST_SESSION = "first_session";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_HARD_CURRENCY = "hard_currency";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_HARD_CURRENCY_SPENT = "hard_currency_spent";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_PRESTIGE = "prestige";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_SHIELD_LEVEL = "shield_level";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_CARBON_BANK = "carbon_bank";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_AREA_CURRENT = "area_current";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_AREA_HIGHEST = "area_highest";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_HIGHEST_IAP = "highest_iap";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_ISLAND_ITEMS_OWNED = "island_items_owned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_ISLAND_TOTAL_BONUS = "island_total_bonus";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_NUMBER_OF_PURCHASES = "purchases";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_SUM_OF_PURCHASES = "spend";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_NUMBER_OF_VIDEO_WATCHED = "videos";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_POINTS_EARNED = "lifetime_pp_earned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_STAGES_PRESTIGE_POINTS_EARNED = "lifetime_pp_earned_stages";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_MURKHUL_PRESTIGE_POINTS_EARNED = "lifetime_pp_earned_murkhul";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_CRATES_PRESTIGE_POINTS_EARNED = "lifetime_pp_earned_chests";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_BOSS_PRESTIGE_POINTS_EARNED = "lifetime_pp_earned_boss";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_OVERKILL_PRESTIGE_POINTS_EARNED = "lifetime_pp_overkill_earned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_LIFETIME_OVERKILL_BOSS_AMOUNT = "lifetime_overkill_bosses_killed";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_HIGHEST_OVERKILL_BOSS_AMOUNT = "lifetime_highest_overkill_boss_amount";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_LASTRUN = "lastrun_prestige_time";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_MIN = "lifetime_shortest_prestige_run_time";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TIME_PRESTIGE_MAX = "lifetime_longest_prestige_run_time";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_REFUNDS = "lifetime_refunds_done";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_1 = "lifetime_murkhul_reward_1_earned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_2 = "lifetime_murkhul_reward_2_earned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_MURKHUL_REWARD_3 = "lifetime_murkhul_reward_3_earned";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU = "pp_spent_SU";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_POWERS = "pp_spent_powers";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_CURRENT_PLAYER_SU_OPTIMISATION_SCORE = "player_optimisation";
const std::string VyrEventTrackingManager::USER_ATTRIBUTE_LIFETIME_REFUND_HARD_CURRENCY = "lifetime_refund_HC_spent";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_HARD_CURRENCY_REWARD_LIMIT_REACHED = "weekly_diamond_reward_limit_hit";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS_REWARD_LIMIT_REACHED = "weekly_folium_reward_limit_hit";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS = "folium_total";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_SOFT_CURRENCY = "planetoids total";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_READY = "prestige_ready";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_BOSS_FIGHT_READY = "boss_battle_ready";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_READY = "crate_ready_for_open";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_NOT_OPENED = "has_crate_not_started";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_EVENT_PROGRESS = "current_event_progress";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_EVENTS_STARTED = "events_competed_in";
const std::string VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_HAS_PURCHASED = "payer";

std::unique_ptr<VyrEventTrackingManager> VyrEventTrackingManager::_instance;
// Static rather than per instance, so facts can be set before the manager exists and outlive its
// destruction.
VyrEventTrackingManager::PlayerFacts VyrEventTrackingManager::_facts;

namespace {

// The stored session times and the current time are compared in seconds.
constexpr std::int64_t kSecondsPerDay = 86400;
// Gives day and month only, so 7 March becomes "07_03". The text is only compared for equality
// with the stored session day, which must therefore be in the same format.
constexpr const char* kDayKeyFormat = "%d_%m";
constexpr const char* kFirstSessionFormat = "%H:%M %d/%m/%y";

// Reward types of the in-app-message limits.
constexpr int kRewardDiamonds = 2;
constexpr int kRewardPrestigePoints = 3;

// Empty or non-numeric text gives 0, so a missing statistic needs no special case. Parsing stops
// at the first character that is not part of the number ("12.5" gives 12), and a value out of
// range is clamped to the nearest 64-bit limit.
std::int64_t parseInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

// Replaces the whole set: a callback left unset in the new facts is gone even if the previous set
// had it. Attributes already sent are not sent again.
void VyrEventTrackingManager::setPlayerFacts(PlayerFacts facts) { _facts = std::move(facts); }

// `init` runs inside the first call and already reads a statistic. There is no lock, so first use
// must not happen on two threads at once.
VyrEventTrackingManager* VyrEventTrackingManager::sharedManager() {
    if (!_instance) {
        _instance = std::make_unique<VyrEventTrackingManager>();
        _instance->init();
    }
    return _instance.get();
}

// Pointers handed out earlier dangle after this. The facts stay in place, and the next
// `sharedManager` call makes an instance whose `firstRun` can send again.
void VyrEventTrackingManager::destroyForTesting() { _instance.reset(); }

std::string VyrEventTrackingManager::statistic(int id) {
    return _facts.statisticText ? _facts.statisticText(id) : std::string();
}

void VyrEventTrackingManager::init() {
    firstRunDone_ = false;
    lastSessionDay_ = statistic(STATISTIC_SESSION_DAY);
    // Maps Amplitude names to Braze names: "hard_currency" goes to Braze as "diamonds_total".
    // Entries whose two names are equal, such as "area_current", are still needed, because a name
    // missing from the table resolves to empty text.
    brazeNames_ = {
        {USER_ATTRIBUTE_AREA_CURRENT, "area_current"},
        {USER_ATTRIBUTE_AREA_HIGHEST, "area_highest"},
        {USER_ATTRIBUTE_CARBON_BANK, "carbon_bank"},
        {USER_ATTRIBUTE_HARD_CURRENCY, "diamonds_total"},
        {USER_ATTRIBUTE_ISLAND_ITEMS_OWNED, "island_items_owned"},
        {USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU, "prestige_points_spent_SU"},
        {USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_POWERS, "prestige_points_spent_powers"},
        {USER_ATTRIBUTE_PRESTIGE, "total_prestiges"},
        {USER_ATTRIBUTE_NUMBER_OF_VIDEO_WATCHED, "total_videos_watched"},
        {USER_ATTRIBUTE_HIGHEST_IAP, "highest_value_iap_purchased"},
        {USER_ATTRIBUTE_NUMBER_OF_PURCHASES, "total_purchases"},
    };
}

// The flag is set before any sending, so a repeated or nested call returns at once.
void VyrEventTrackingManager::firstRun() {
    if (firstRunDone_) return;
    firstRunDone_ = true;
    // Read again because the facts may have been supplied after `init` ran. It has to come before
    // `updateSessionUserAttributes`, which compares this day with today and then overwrites it.
    lastSessionDay_ = statistic(STATISTIC_SESSION_DAY);

    PlatformHost* store = &PlatformHost::get();
    updateSessionUserAttributes();
    updateBoolUserAttribute(USER_ATTRIBUTE_ALLOWS_NOTIFICATIONS,
                            PlatformUtils::sharedUtils()->hasPermissionForLocalNotifications(), false);
    // This total is stored as text, unlike the purchase counters below, so it is parsed; a missing
    // value is sent as 0.
    updateIntegerUserAttribute(USER_ATTRIBUTE_HARD_CURRENCY_SPENT,
                               parseInt64(store->getStringValueForKey("lifetime_diamonds_spent")), false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_PRESTIGE, parseInt64(statistic(STATISTIC_PRESTIGE_COUNT)), false);
    // From here on, an unset callback sends 0 rather than leaving the attribute out.
    updateIntegerUserAttribute(USER_ATTRIBUTE_SHIELD_LEVEL, _facts.rank ? _facts.rank() : 0, false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_CARBON_BANK, _facts.carbonDiamonds ? _facts.carbonDiamonds() : 0, false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_AREA_CURRENT, _facts.stage ? _facts.stage() : 0, false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_AREA_HIGHEST, parseInt64(statistic(STATISTIC_AREA_HIGHEST)), false);
    // The stored price is in hundredths: 499 is sent as 4.99. Converting to float before dividing
    // keeps the fraction, which integer division would drop.
    updateFloatUserAttribute(USER_ATTRIBUTE_HIGHEST_IAP,
                             static_cast<float>(store->getLongValueForKey("highest_usd_cost")) / 100.0f, false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_ISLAND_ITEMS_OWNED, _facts.islandItemsOwned ? _facts.islandItemsOwned() : 0,
                               false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_ISLAND_TOTAL_BONUS, _facts.islandTotalBonus ? _facts.islandTotalBonus() : 0,
                               false);
    // Read once so that the count and the has-purchased flag come from the same value.
    const int purchases = store->getIntValueForKey("number_of_purchases");
    updateIntegerUserAttribute(USER_ATTRIBUTE_NUMBER_OF_PURCHASES, purchases, false);
    updateBoolUserAttribute(BRAZE_USER_ATTRIBUTE_HAS_PURCHASED, purchases > 0, false);
    updateFloatUserAttribute(USER_ATTRIBUTE_SUM_OF_PURCHASES,
                             static_cast<float>(store->getLongValueForKey("sum_of_purchases")) / 100.0f, false);
    updateIntegerUserAttribute(USER_ATTRIBUTE_NUMBER_OF_VIDEO_WATCHED, store->getIntValueForKey("number_video_watched"),
                               false);
}

// Reads the old session times, sends what follows from them and stores the new ones. On a very
// first session the start is set to now and there is no last session, so neither the days away nor
// the account age is sent.
void VyrEventTrackingManager::updateSessionUserAttributes() {
    PlatformHost* store = &PlatformHost::get();
    const std::int64_t now = NumberUtil::getCurrentTime();

    std::int64_t first = store->getLongValueForKey("first_session");
    // Zero or a negative value counts as never recorded. Once a valid start is stored it is not
    // changed here, so the account age keeps growing from it.
    if (first < 1) {
        first = now;
        store->setLongValueForKey(first, "first_session");
    }
    // Must be read before the current time is stored under the same key below, or the gap would
    // always be zero.
    const std::int64_t last = store->getLongValueForKey("last_session");
    // Sends the whole days since the last session: a gap of 200000 seconds gives 2, and exactly
    // 86400 gives 1. A shorter gap sends nothing, and neither does a clock that was moved back,
    // since the difference is then negative.
    if (last > 0 && now - last >= kSecondsPerDay) {
        updateIntegerUserAttribute(USER_ATTRIBUTE_LAST_SESSION, (now - last) / kSecondsPerDay, false);
    }
    store->setLongValueForKey(now, "last_session");

    // Same whole-day rounding as above; an account younger than one day has no age sent.
    if (first >= 1 && first <= now - kSecondsPerDay) {
        updateIntegerUserAttribute(USER_ATTRIBUTE_ACCOUNT_AGE, (now - first) / kSecondsPerDay, false);
    }
    if (first > 0) {
        const std::string when = NumberUtil::getDateFromTimestampWithFormat(first, kFirstSessionFormat);
        // A time that could not be formatted leaves the attribute untouched instead of overwriting
        // it with empty text.
        if (!when.empty()) updateStringUserAttribute(USER_ATTRIBUTE_FIRST_SESSION, when, false);
    }

    const std::string today = NumberUtil::getDateFromTimestampWithFormat(now, kDayKeyFormat);
    if (_facts.setStatisticText) {
        if (today == lastSessionDay_) {
            const std::int64_t streak = parseInt64(statistic(STATISTIC_SESSION_STREAK)) + 1;
            _facts.setStatisticText(STATISTIC_SESSION_STREAK, std::to_string(streak));
        } else {
            _facts.setStatisticText(STATISTIC_SESSION_STREAK, "0");
        }
    }
    lastSessionDay_ = today;
}

// Sends both flags on every call, false as well as true, so a flag set earlier is cleared once the
// total for the period drops below its limit. The names are forced because they are not in
// `brazeNames_` and would otherwise reach Braze empty.
void VyrEventTrackingManager::updatePeriodicBrazeAttributes() {
    int diamonds = 0;
    int prestigePoints = 0;
    // Without the callback both totals stay 0 and are still compared with the limits.
    if (_facts.iamRewardedByPeriodHrs) {
        diamonds = _facts.iamRewardedByPeriodHrs(kRewardDiamonds, WEEK_HOURS);
        prestigePoints = _facts.iamRewardedByPeriodHrs(kRewardPrestigePoints, WEEK_HOURS);
    }
    // The debug switch turns both flags off whatever the totals are. Otherwise reaching a limit
    // exactly already counts as hitting it.
    const bool noLimits = DebugManager::DEBUG_NO_REWARD_LIMITS;
    updateBoolUserAttribute(BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS_REWARD_LIMIT_REACHED,
                            !noLimits && prestigePoints >= WEEKLY_PRESTIGE_POINTS_LIMIT, true);
    updateBoolUserAttribute(BRAZE_USER_ATTRIBUTE_HARD_CURRENCY_REWARD_LIMIT_REACHED,
                            !noLimits && diamonds >= WEEKLY_DIAMONDS_LIMIT, true);
}

// Returns empty text for an unlisted name; `find` is used so that a lookup never adds an entry to
// the table.
std::string VyrEventTrackingManager::brazeNameFor(const std::string& name) const {
    auto it = brazeNames_.find(name);
    return it == brazeNames_.end() ? std::string() : it->second;
}

// An attribute Braze does not keep goes out with an empty name; the Java side decides.
std::string VyrEventTrackingManager::brazeKey(const std::string& name, bool forceBraze) const {
    // With `forceBraze` the caller's name is used as it stands, so it must already be the name
    // Braze knows.
    return forceBraze ? name : brazeNameFor(name);
}

// The two bridge calls take their arguments in opposite order, name first for Braze and value
// first for Amplitude. Amplitude gets the unmapped name whatever `forceBraze` says.
void VyrEventTrackingManager::updateBoolUserAttribute(const std::string& name, bool value, bool forceBraze) {
    VyrJniHelper::updateBrazeBoolUserAttributeJNI(brazeKey(name, forceBraze), value);
    VyrJniHelper::updateAmplitudeBoolUserAttributeForKeyJNI(value, name.c_str());
}

// Unlike the other types, integers pass a gate: if `dropRatesSimulated` is supplied and returns
// false, the value goes to neither service and is not queued for later. Without that callback
// every integer is sent.
void VyrEventTrackingManager::updateIntegerUserAttribute(const std::string& name, std::int64_t value, bool forceBraze) {
    if (_facts.dropRatesSimulated && !_facts.dropRatesSimulated()) return;
    VyrJniHelper::updateBrazeIntegerUserAttributeJNI(brazeKey(name, forceBraze), value);
    VyrJniHelper::updateAmplitudeUserAttributeForKeyJNI(value, name.c_str());
}

// Amplitude takes a double, so it receives the float's rounded value: 4.99 arrives as about
// 4.98999977.
void VyrEventTrackingManager::updateFloatUserAttribute(const std::string& name, float value, bool forceBraze) {
    VyrJniHelper::updateBrazeFloatUserAttributeJNI(brazeKey(name, forceBraze), value);
    VyrJniHelper::updateAmplitudeDoubleUserAttributeForKeyJNI(static_cast<double>(value), name.c_str());
}

void VyrEventTrackingManager::updateStringUserAttribute(const std::string& name, const std::string& text,
                                                        bool forceBraze) {
    VyrJniHelper::updateBrazeStringUserAttributeJNI(brazeKey(name, forceBraze), text);
    VyrJniHelper::updateAmplitudeStringUserAttributeForKeyJNI(text.c_str(), name.c_str());
}

void VyrEventTrackingManager::trackEventWithParameters(const std::string& name, const Parameters& parameters) {
    VyrJniHelper::trackAmplitudeEventWithParametersJNI(name, parameters);
}

// The event is dropped, not delayed, while a deep link path is held. Amplitude events and Braze
// purchases have no such condition.
void VyrEventTrackingManager::trackBrazeEventWithParameters(const std::string& name, const Parameters& parameters) {
    if (!DeepLinkingUtil::DEEP_LINK_URL_PATH.empty()) return;
    VyrJniHelper::trackBrazeEventWithParametersJNI(name, parameters);
}

void VyrEventTrackingManager::trackBrazePurchaseEvent(const std::string& productId) {
    VyrJniHelper::trackBrazePurchaseEventJNI(productId);
}

// A missing callback and a crate without a name both give "unknown", so the length check can only
// fail for a name of a single character.
std::string VyrEventTrackingManager::getCrateNameForTracking(int crateType) const {
    std::string name = _facts.crateInternalName ? _facts.crateInternalName(crateType) : std::string();
    if (name.empty()) name = "unknown";
    DebugManager::check(name.size() >= 2, "crate name for tracking is too short");
    return name;
}

// The table is built on the first call and matched exactly, including case. Several ids may share
// a name: "sunmere" and "islandEngine" are both reported as "sunmere".
std::string VyrEventTrackingManager::getPageNameForTracking(const std::string& pageId) {
    static const std::map<std::string, std::string> names = {
        {"crateRewardPopup", "rewards_page"},
        {"prestigeInfoPopup", "prestige_info_1"},
        {"prestigeInfoPopup2", "prestige_info_2"},
        {"settings", "settings"},
        {"powerGallery", "power_gallery"},
        {"sunmere", "sunmere"},
        {"crates", "crates"},
        {"shield", "quest_page"},
        {"shop", "shop"},
        {"abilityUpgradePage", "ability_activation"},
        {"engine", "main_game"},
        {"tapPalletEngine", "recycling"},
        {"islandEngine", "sunmere"},
    };
    auto it = names.find(pageId);
    if (it != names.end()) return it->second;
    // A new page needs an entry in the table above; without one the check fails, and if it
    // returns, the raw id is used as the name.
    DebugManager::check(false, "page id without an analytics name");
    return pageId;
}
