/*
 * Keeps the player's saved state as named values in the key-value store inherited from
 * KUserManager, and wraps them in typed accessors, many of which turn damaged values into usable
 * ones on reading. A change goes into the store first; then the hooks in Links, the statistics and
 * the event tracking are told, so that they find the new value. Writing to the file is a separate
 * step: flush() holds it back while a flush reason is set or a purchase is half granted.
 * Purchases, the balancing reset in firstRun() and doPrestige() are built from these accessors and
 * depend on their order of steps. Server replies arrive later through onHttpRequestCompleted(), so
 * getServerTime() returns the last stored time and at most asks for a newer one.
 */
#include "state/VyrUserManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/base/Log.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "foundation/SimpleJSON.h"
#include "foundation/StringUtil.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"
#include "state/CrateReward.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrObjectivesManager.h"

#ifndef SOLVANE_CONSENT_TOKEN
// A build may define this and the purpose below itself. Both must be string literals and are
// pasted into the consent body unescaped.
#define SOLVANE_CONSENT_TOKEN ""
#endif
#ifndef SOLVANE_CONSENT_PURPOSE
#define SOLVANE_CONSENT_PURPOSE ""
#endif

// Until this is true, onEnterBackground() and onEnterForeground() return at once, so no session
// gap is measured there and no server time is requested.
bool VyrUserManager::IS_READY_TO_PLAY = false;
// The tags route a reply to its handling and also index lastRequestTime_. A new tag needs at least
// two characters, because the reply handler drops shorter ones.
const char* const VyrUserManager::SERVER_TIME_TAG = "server_time";
const char* const VyrUserManager::CONSENT_TAG = "trust_consent";

namespace {

// afterPrefix() cuts this off, and the product tables below hold what remains. The two constants
// after it are compared as whole ids instead.
const char* const kProductPrefix = "com.halvard.solvane.";
const char* const kStarterPack = "com.halvard.solvane.starterpack";
const char* const kCarbonBank = "com.halvard.solvane.carbonbank";

// Statistics this class feeds or reads.
constexpr int kStatPrestigeCount = 2;
constexpr int kStatCratesCollected = 3;
constexpr int kStatXPCollected = 11;
constexpr int kStatPrestigePointsSpent = 13;
constexpr int kStatRunCombo = 24;
constexpr int kStatRunCratesOpened = 26;
constexpr int kStatPPIAMRewarded = 58;
constexpr int kStatHCIAMRewarded = 59;
constexpr int kStatHCIAMPeriod = 60;
constexpr int kStatPPIAMPeriod = 61;
// Base of a family of statistics: the crate type is added to it, so a crate of type 3 counts under
// 20003.
constexpr int kStatCratesCollectedByType = 20000;

constexpr int kMaxJunk = 100;
// Written as the pile size when no junk value is stored, which is also the case after a prestige.
constexpr int kStartJunk = 5;
// At ten carbon for a diamond, a full bank is worth 500 diamonds.
constexpr int kMaxCarbon = 5000;
// Bounds the loop in addXP(), which would otherwise run on for as long as the stored experience
// covers the next rank.
constexpr int kRanksPerCall = 16;
// Seconds, 48 hours, counted from the first time the expiry date is asked for.
constexpr std::int64_t kStarterPackWindow = 172800;
// Stands in as the inception of a file that has a last save but no inception of its own.
constexpr std::int64_t kLegacyInception = 1534161600;
// A hero level beyond this comes only from a damaged file; the DPS steps stop at 1025 anyway.
constexpr std::int64_t kMaxHeroLevel = 1000000;
// Server times outside this range (before 1970-01-01 00:00:01 or after the year 9999) are garbage.
constexpr double kMaxServerTime = 253402300799.0;

// Balance changes that a damaged file could push past the 64-bit range stop at its ends.
std::int64_t raised(std::int64_t balance, std::int64_t amount) {
    // The builtin reports overflow instead of running into the undefined behaviour of a signed
    // addition. A sum can overflow only when both numbers have the same sign, so the sign of the
    // amount tells which end was passed: the maximum plus 1 stays the maximum, the minimum plus -1
    // stays the minimum.
    std::int64_t result = 0;
    if (!__builtin_add_overflow(balance, amount, &result)) return result;
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The mirror of raised(), with the ends swapped, since taking away a positive amount can only
// overflow downwards. Calling raised() with the negated amount would not do: the lowest 64-bit
// value has no positive counterpart.
std::int64_t lowered(std::int64_t balance, std::int64_t amount) {
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(balance, amount, &result)) return result;
    return amount > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// Every power but 104, 205, 306, 406 and 503: the ones the version-2 balancing reset to locked.
const int kPowersResetFromVersion2[] = {101, 102, 103, 105, 106, 107, 201, 202, 203, 204, 206, 207, 301, 302, 303,
                                        304, 305, 307, 401, 402, 403, 404, 405, 407, 501, 502, 504, 505, 506, 507};

// The repeatable products: everything in the store but the starter pack.
const char* const kRepeatableProducts[] = {
    "tricklediamonds", "tricklediamondssale", "streamdiamonds",  "streamdiamondssale", "eruptiondiamonds",
    "eruptiondiamondssale", "oceandiamonds", "oceandiamondssale", "dualpowerpack", "blazingheart",
    "stormyseas", "forestdefenders", "primalrage", "heartofthestorm", "furiousfrost", "flameandice", "carbonbank"};

// These products pay out two powers. They also stand in the repeatable list above, and a new pack
// has to be entered in both, plus in the table below unless the fallback pair suits it.
const char* const kDailyPacks[] = {"dualpowerpack", "blazingheart",    "stormyseas",   "forestdefenders",
                                   "primalrage",    "heartofthestorm", "furiousfrost", "flameandice"};

// The name is the product id without its prefix; the two numbers are power ids, of which a
// purchase grants 64 each.
struct DailyPack {
    const char* name;
    int first;
    int second;
};
const DailyPack kDailyPackPowers[] = {{"blazingheart", 507, 205},   {"stormyseas", 401, 305},
                                      {"forestdefenders", 102, 502}, {"primalrage", 204, 504},
                                      {"heartofthestorm", 506, 101}, {"furiousfrost", 307, 403},
                                      {"flameandice", 201, 407}};

// Keys the prestige reset removes, in this order.
const char* const kRunKeys[] = {"user_credits", "thumb27", "last_save_timestamp", "stage", "sequence",
                                "enemy_index", "current_enemy", "enemy_remaining_health", "current_location",
                                "bonuses_applied", "crates", "junk", "objectives"};
// Prefixes, completed with the hero numbers 0 to 5 when a run is wiped.
const char* const kHeroRunKeys[] = {"gladion_level_", "gladion_unlocked_order_", "gladion_dps_", "gladion_prev_dps_",
                                    "gladion_ttu_index_"};

// A local static is built on first use, so the hooks can be set before the manager exists and
// outlive a replacement of the instance.
VyrUserManager::Links& links() {
    static VyrUserManager::Links instance;
    return instance;
}

// For example, "gladion_level_" and 3 give "gladion_level_3". The results are keys of saved files,
// so another format would lose the values already stored.
std::string withIndex(const char* prefix, long long index) { return prefix + std::to_string(index); }

// "com.halvard.solvane.carbonbank" gives "carbonbank". An id with another prefix gives an empty
// string, and so does the bare prefix, which is why the list searches test for an empty name.
std::string afterPrefix(const std::string& productId) {
    const std::string prefix = kProductPrefix;
    return productId.compare(0, prefix.size(), prefix) == 0 ? productId.substr(prefix.size()) : std::string();
}

// A diamond or prestige change is tracked unless its source is too short to name anything or is
// the tutorial's.
bool isTrackedSource(const std::string& source) { return source.size() >= 2 && source != "tutorial"; }

VyrObjectivesManager* objectives() { return VyrObjectivesManager::sharedManager(); }

VyrEventTrackingManager* tracking() { return VyrEventTrackingManager::sharedManager(); }

// Asks the character manager, not the store. Code that resets a hero therefore has to set the
// level in both places, as firstRun() and doPrestige() do.
std::int64_t heroLevel(int hero) {
    return VyrCharacterManager::sharedManager()->getLevelForGladion(static_cast<GladionNS::Gladion>(hero));
}

// The statistics take an int, so a 64-bit amount is narrowed here rather than by an implicit
// conversion at each caller.
void addToStat(std::int64_t amount, int stat) {
    objectives()->addToValueForStat(NumberUtil::truncateSaturated<int>(static_cast<double>(amount)),
                                    static_cast<StatTypeNS::StatType>(stat));
}

// The in-app-message tallies overwrite their statistic (their period resets them to 0), so a grant
// is added to the stored value and written back whole.
void addToTally(std::int64_t amount, int stat) {
    // A tally never shrinks through this function; it goes back to 0 when
    // getIAMRewardedByPeriodHrs() finds its period over.
    if (amount <= 0) return;
    const auto id = static_cast<StatTypeNS::StatType>(stat);
    BigNumber* tally = objectives()->getValueForStat(id);
    tally->add(BigNumber::create(std::to_string(amount)));
    objectives()->setCurrentValueForStat(tally, id);
}

// A large number that a damaged file may have made negative or not finite reads as zero.
BigNumber* nonNegative(BigNumber* number) {
    // Judged by the mantissa: a balance past the range of a double is still a balance.
    if (!std::isfinite(number->mantissa) || !(number->mantissa > 0.0)) number->setValue(0.0);
    // The number passed in is itself changed and handed back. removeFromTotalCredits() depends on
    // that and ignores the result. NaN fails both tests above and becomes zero too.
    return number;
}

}  // namespace

// ----- Set-up -----

void VyrUserManager::setLinks(Links newLinks) { links() = std::move(newLinks); }

// The reference is to the shared instance, so a later setLinks() shows through it.
const VyrUserManager::Links& VyrUserManager::getLinks() { return links(); }

VyrUserManager* VyrUserManager::sharedManager() {
    // The cast gives null both when there is no instance yet and when the instance is a plain
    // KUserManager, so both cases lead to the creation below.
    auto* player = dynamic_cast<VyrUserManager*>(KUserManager::peekInstance());
    if (!player) {
        // The store is the player state's from now on; a plain one made before is saved and dropped.
        player = new VyrUserManager();
        KUserManager::setInstance(player);
    }
    KUserManager::sharedManager();
    return player;
}

VyrUserManager::VyrUserManager() = default;

VyrUserManager::~VyrUserManager() = default;

// ----- Store operations -----

bool VyrUserManager::getCanPurchaseProduct(const std::string& productId) {
    // Products outside the repeatable list can be bought once, judged by their has-bought flag.
    const std::string name = afterPrefix(productId);
    for (const char* repeatable : kRepeatableProducts) {
        if (!name.empty() && name == repeatable) return true;
    }
    return !getHasBoughtIAPByProductId(productId);
}

void VyrUserManager::flush() {
    // Two independent holds: the reasons set through disableFlush(), and the grant that addIAP()
    // is in the middle of.
    if (isFlushDisabled() != FlushReasonNS::None || grantInProgress_) {
        // Held back: the changes stay marked, so the first save point after the hold writes them.
        setNeedsFlush();
        return;
    }
    KUserManager::flush();
    // Reached only past the holds, so the cloud copy is not declared stale for changes that are
    // still waiting.
    if (links().cloudSaveInvalidate) links().cloudSaveInvalidate();
}

void VyrUserManager::invalidateCaches() {}

// ----- Shared encodings -----

BigNumber* VyrUserManager::getBigNumberForKey(const std::string& key) {
    // Parses a new number out of the stored text. Changing it leaves the store as it was until
    // setBigNumberForKey() writes it back.
    return BigNumber::createWithString(getStringValueForKey(key));
}

void VyrUserManager::setBigNumberForKey(BigNumber* value, const std::string& key) {
    // Null leaves the stored value as it is; it does not clear the key.
    if (!value) return;
    setStringValueForKey(value->toString(), key);
}

std::int64_t VyrUserManager::getNonNegativeLong(const std::string& key) {
    // A negative value reads as 0, but the store is not repaired by the read.
    return std::max<std::int64_t>(0, getLongValueForKey(key));
}

// Starts from the clamped value, so a counter damaged to -7 goes to 1 and not to -6.
void VyrUserManager::incrementCounter(const char* key) { setLongValueForKey(getNonNegativeLong(key) + 1, key); }

// ----- Credits -----

BigNumber* VyrUserManager::getTotalCredits() { return nonNegative(getBigNumberForKey("user_credits")); }

// A price may exceed the balance by up to 0.49, which forgives fractions that a rounded display
// hides. With 10 credits, 10.4 is affordable (10.4 <= 10.49) and 10.6 is not. The slack goes onto
// a freshly parsed balance and never reaches the store. A null price counts as free.
bool VyrUserManager::getCanAffordCredits(BigNumber* price) {
    if (!price) return true;
    BigNumber* balance = getTotalCredits();
    BigNumber* slack = BigNumber::create();
    slack->setValue(0.49);
    balance->add(slack);
    return price->isLessThanOrEqualTo(balance);
}

void VyrUserManager::addToTotalCredits(BigNumber* amount, const std::string& /*source*/) {
    // A null, zero or negative amount is refused before anything changes. The null test has to
    // come first, as the comparison dereferences the amount.
    if (!DebugManager::check(amount && amount->isGreaterThan(BigNumber::create()), "credits to add must be positive"))
        return;
    BigNumber* balance = getTotalCredits();
    balance->add(amount);
    // Stored before the hooks run, so a listener that reads the balance sees the new one.
    setBigNumberForKey(balance, "user_credits");
    if (links().creditsChanged) links().creditsChanged();
    if (links().creditsEarned) links().creditsEarned(amount);
    objectives()->setHighestValueForStat(balance, StatTypeNS::HIGHEST_CREDITS);
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_SOFT_CURRENCY,
                                           balance->getValueAsLongLong(), true);
}

void VyrUserManager::removeFromTotalCredits(BigNumber* amount) {
    // Callers are expected to have asked getCanAffordCredits(); this method takes the amount even
    // when the balance is short.
    if (!amount) return;
    BigNumber* balance = getTotalCredits();
    balance->subtract(amount);
    BigNumber* floor = BigNumber::create();
    // The slack allowed when affording a price can leave a small negative rest: 10 credits minus
    // 10.4 is -0.4. That passes this check and becomes zero below; -1 is the last value that still
    // counts as rounding.
    floor->setValue(-1.0);
    // The result is ignored on purpose of flow: the spend is still stored and announced, with the
    // balance ending at zero.
    DebugManager::check(!balance->isLessThan(floor), "credits spent beyond the balance");
    nonNegative(balance);
    setBigNumberForKey(balance, "user_credits");
    if (links().creditsChanged) links().creditsChanged();
    if (links().creditsSpent) links().creditsSpent(amount);
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_SOFT_CURRENCY,
                                           balance->getValueAsLongLong(), true);
}

BigNumber* VyrUserManager::getTotalCreditsSynced() { return nonNegative(getBigNumberForKey("user_credits_synced")); }

// Copies the present balance to a second key, which stays put while the live balance moves on. The
// diamonds, prestige points and rank have the same pair of keys.
void VyrUserManager::updateTotalCreditsSynced() { setBigNumberForKey(getTotalCredits(), "user_credits_synced"); }

// ----- Diamonds -----

std::int64_t VyrUserManager::getTotalDiamonds() {
    // The balance may be a debt: the version-2 claw-back takes diamonds the player no longer has.
    const std::int64_t balance = getLongValueForKey("user_diamonds");
    // Reading also reports, but only when the value differs from the one reported last, so
    // frequent reads cause no repeated updates.
    if (balance != lastReportedDiamonds_) {
        lastReportedDiamonds_ = balance;
        tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_HARD_CURRENCY, balance, false);
    }
    return balance;
}

// Reads the key directly, so a price check does not trigger a report. A player in debt can afford
// nothing: at -400, even a price of 0 is refused.
bool VyrUserManager::getCanAffordDiamonds(std::int64_t amount) { return getLongValueForKey("user_diamonds") >= amount; }

void VyrUserManager::addToTotalDiamonds(std::int64_t amount, const std::string& source) {
    // The balance changes for every source and for amounts of any sign; the return below skips
    // only the tracking. addIAP() passes an empty source, so purchased diamonds raise no
    // gain_diamonds event.
    setLongValueForKey(raised(getLongValueForKey("user_diamonds"), amount), "user_diamonds");
    if (!isTrackedSource(source) || amount <= 0) return;
    // Called for its side effect, reporting the new balance. The same goes for the call in
    // removeFromTotalDiamonds().
    getTotalDiamonds();
    // This source also counts towards the tally that getIAMRewardedByPeriodHrs() returns for
    // reward type 2.
    if (source == "IAM.reward") addToTally(amount, kStatHCIAMRewarded);
    tracking()->trackEventWithParameters("gain_diamonds", {{"source", source}, {"amount", std::to_string(amount)}});
}

void VyrUserManager::removeFromTotalDiamonds(std::int64_t amount, const std::string& source) {
    // Callers check first; what is taken beyond the balance stays owed.
    setLongValueForKey(lowered(getLongValueForKey("user_diamonds"), amount), "user_diamonds");
    if (amount <= 0) return;
    if (isTrackedSource(source)) {
        // Untracked sources stay out of the lifetime total, which keeps the claw-back in
        // firstRun() from counting as spending.
        const std::int64_t spent = getNonNegativeLong("lifetime_diamonds_spent") + amount;
        setLongValueForKey(spent, "lifetime_diamonds_spent");
        tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_HARD_CURRENCY_SPENT, spent,
                                               false);
        getTotalDiamonds();
        tracking()->trackEventWithParameters("spend_diamonds", {{"item", source}, {"amount", std::to_string(amount)}});
    }
    tracking()->updatePeriodicBrazeAttributes();
}

std::int64_t VyrUserManager::getTotalDiamondsSynced() { return getLongValueForKey("user_diamonds_synced"); }

void VyrUserManager::updateTotalDiamondsSynced() {
    // Reads the key directly to avoid the report in getTotalDiamonds(). A debt is copied as it is,
    // so the synced value can be negative as well.
    setLongValueForKey(getLongValueForKey("user_diamonds"), "user_diamonds_synced");
}

std::int64_t VyrUserManager::getLifetimeDiamondsSpent() { return getNonNegativeLong("lifetime_diamonds_spent"); }

// ----- Prestige points -----

std::int64_t VyrUserManager::getTotalPrestigePoints() { return getLongValueForKey("user_prestige"); }

void VyrUserManager::addToTotalPrestigePoints(std::int64_t amount, int trackingSource) {
    // Anything below 1 is refused whole: no balance change, no tracking.
    if (!DebugManager::check(amount >= 1, "prestige points to add must be positive")) return;
    const std::int64_t balance = raised(getTotalPrestigePoints(), amount);
    setLongValueForKey(balance, "user_prestige");
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS, balance, true);
    // Sources up to Other change the balance and the user attribute but send no pp_earned event.
    if (trackingSource <= TrackingSourceNS::Other) return;
    VyrEventTrackingManager::Parameters parameters;
    const std::string text = std::to_string(amount);
    // The source selects the name of the parameter that carries the amount. An in-app message adds
    // to its tally instead, and its event goes out without an amount, as it does for sources not
    // listed.
    switch (trackingSource) {
        case TrackingSourceNS::Stages: parameters["amount_pp_stages"] = text; break;
        case TrackingSourceNS::Boss: parameters["amount_pp_boss"] = text; break;
        case TrackingSourceNS::Chests: parameters["amount_pp_chests"] = text; break;
        case TrackingSourceNS::Murkhul: parameters["amount_pp_Murkhul"] = text; break;
        case TrackingSourceNS::InAppMessage: addToTally(amount, kStatPPIAMRewarded); break;
        default: break;
    }
    tracking()->trackEventWithParameters("pp_earned", parameters);
}

void VyrUserManager::removeFromTotalPrestigePoints(std::int64_t amount, int trackingSource) {
    if (!DebugManager::check(amount >= 1, "prestige points to remove must be positive")) return;
    // Not clamped: like diamonds, the points may be owed.
    const std::int64_t balance = lowered(getTotalPrestigePoints(), amount);
    setLongValueForKey(balance, "user_prestige");
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS, balance, true);
    if (trackingSource > TrackingSourceNS::Other) {
        VyrEventTrackingManager::Parameters parameters;
        if (trackingSource == TrackingSourceNS::SunmereItem || trackingSource == TrackingSourceNS::PowerUpgrade) {
            parameters["spent_on"] = std::to_string(amount);
        }
        // The hold that disableFlush() sets for a prestige doubles as the sign that one is under
        // way, so setting or releasing it at another moment changes what is tracked here.
        parameters["game_state"] = flushReasons_.count(FlushReasonNS::Prestige) ? "prestige" : "run";
        tracking()->trackEventWithParameters("pp_spent", parameters);
    }
    // Counted for every source, including those that send no event.
    addToStat(amount, kStatPrestigePointsSpent);
}

std::int64_t VyrUserManager::getTotalPrestigePointsSynced() { return getLongValueForKey("user_prestige_synced"); }

void VyrUserManager::updateTotalPrestigePointsSynced() {
    setLongValueForKey(getTotalPrestigePoints(), "user_prestige_synced");
}

// ----- Purchases -----

void VyrUserManager::addIAP(const std::string& productId, const std::string& transactionId, std::int64_t diamonds) {
    // A second starter pack is credited as a plain pack of diamonds: its one-time reward is not
    // paid again, but the player keeps what the store charged for.
    const bool starterPack = productId == kStarterPack && !getHasBoughtIAPByProductId(productId);
    // Two records mark a transaction as done, and either one blocks a second grant. The "nest_"
    // record exists only when the purchase carried diamonds; the "egg_" record is written for
    // every grant and covers the rest.
    const bool eligible =
        getIntValueForKey("nest_" + transactionId) < 1 && !getHasTransactionAlreadyBeenHandled(transactionId);
    if (eligible) {
        // Nothing of the grant reaches the file before its records do: a restart in the middle
        // finds either the whole grant or none of it, and the store delivers it again.
        grantInProgress_ = true;
        // Also the amount that getIAPShards() adds up later.
        if (diamonds != 0) setIntValueForKey(NumberUtil::truncateSaturated<int>(static_cast<double>(diamonds)),
                                             "nest_" + transactionId);
        const int index = productIndex(productId);
        // Reports an unknown product without stopping: the player has paid, so the grant
        // continues.
        DebugManager::check(index >= 1, "purchase of a product the store table does not hold");
        // Has to be asked before setHasBoughtIAP() below, since the bonus is 0 once the product is
        // marked as bought.
        const int bonus = getFirstPurchaseBonusForIAP(productId);
        // The bonus is the total a first purchase should yield, not an extra on top. With a bonus
        // of 1650 and a purchase of 1500, 150 are added here and the 1500 follow below.
        if (bonus > diamonds) addToTotalDiamonds(bonus - diamonds, "");
        // Taken after the bonus, so that the comparison further down sees only what the hook and
        // the reward credit.
        const std::int64_t before = getTotalDiamonds();
        if (links().purchaseComplete) links().purchaseComplete(productId);
        // Empties the bank after the hook has run, so the hook can still read the carbon that was
        // sold.
        if (productId == kCarbonBank) removeValueForKey("carbon");
        if (starterPack || getIsDailyPackIdentifier(productId)) {
            CrateReward reward = starterPack ? getStarterPackReward() : getDailyPackRewardFromProductId(productId);
            // The purchased diamonds travel inside the reward, so that the crate display shows
            // them together with the powers.
            reward.diamonds += NumberUtil::truncateSaturated<int>(static_cast<double>(diamonds));
            if (starterPack) {
                // Set on the finished reward, after getStarterPackReward() has passed it through
                // sanitiseReward().
                reward.prestige = 100;
            } else {
                const std::string credits = links().productCredits ? links().productCredits(productId) : std::string();
                if (!credits.empty()) {
                    // Credits are kept as text in the reward, so the sum is made with BigNumber
                    // and turned back into text.
                    BigNumber* total = BigNumber::createWithString(reward.credits);
                    total->add(BigNumber::createWithString(credits));
                    reward.credits = total->toString();
                }
            }
            VyrCrateManager::sharedManager()->applyReward(reward, productId);
            if (links().showCrateReward) links().showCrateReward(10, reward);
        }
        const std::int64_t after = getTotalDiamonds();
        // Pays the diamonds only if neither the hook nor the reward has moved the balance. From
        // 200 with a purchase of 1500: if the balance still reads 200, 1500 are added; if it
        // already reads 1700, nothing is.
        if (diamonds >= 1 && after == before) addToTotalDiamonds(diamonds, "");
        setHasBoughtIAP(index, true);
        // Later checks test only that this text is not empty. Writing it last among the records
        // closes the grant.
        setStringValueForKey(monkify(transactionId + std::to_string(diamonds)), "egg_" + transactionId);
        if (links().shopPurchaseComplete) links().shopPurchaseComplete();
        // Must be cleared before flushIfNecessary() below, because flush() merely marks the state
        // while this is true.
        grantInProgress_ = false;
    }
    // A purchase outranks every hold: the reasons are dropped so the records get written now.
    // Whoever set a reason no longer has it afterwards; releasing it later is harmless, since
    // erasing an absent reason does nothing.
    if (isDirty()) flushReasons_.clear();
    flushIfNecessary();
    // Outside a battle no upload is started from here.
    if (eligible && links().battleExists && links().battleExists() && links().uploadNow) links().uploadNow();
}

bool VyrUserManager::getHasTransactionAlreadyBeenHandled(const std::string& transactionId) {
    return !getStringValueForKey("egg_" + transactionId).empty();
}

std::int64_t VyrUserManager::getIAPShards() {
    std::int64_t total = 0;
    // Sums the diamonds over the records addIAP() leaves per transaction: 500 and 1650 give 2150.
    // The keys are found by prefix, so no other value may have a name beginning with "nest".
    // Negative records count as 0.
    for (const auto& entry : *getStore()) {
        if (entry.first.compare(0, 4, "nest") != 0) continue;
        total += std::max<std::int64_t>(0, getLongValueForKey(entry.first));
    }
    return total;
}

int VyrUserManager::getFirstPurchaseBonusForIAP(const std::string& productId) {
    // The names below are compared whole, so the sale variants, such as "streamdiamondssale", get
    // no bonus.
    if (getHasBoughtIAP(productIndex(productId))) return 0;
    const std::string name = afterPrefix(productId);
    if (name == "streamdiamonds") return 625;
    if (name == "eruptiondiamonds") return 1650;
    if (name == "oceandiamonds") return 4875;
    return 0;
}

bool VyrUserManager::getHasBoughtIAP(int index) { return getBoolValueForKey(withIndex("has_bought_iap_", index)); }

void VyrUserManager::setHasBoughtIAP(int index, bool bought) {
    setBoolValueForKey(bought, withIndex("has_bought_iap_", index));
}

bool VyrUserManager::getHasBoughtIAPByProductId(const std::string& productId) {
    return getHasBoughtIAP(productIndex(productId));
}

int VyrUserManager::productIndex(const std::string& productId) {
    // Without the hook every product maps to -1 and they all share one has-bought flag, so the
    // hook has to be set before purchases are handled.
    return links().productIndex ? links().productIndex(productId) : -1;
}

CrateReward VyrUserManager::getStarterPackReward() {
    CrateReward reward;
    // Only the powers are filled in here; addIAP() adds the diamonds and the prestige points.
    for (int power : {306, 104, 203}) reward.abilities.push_back({power, 64});
    return VyrCrateManager::sharedManager()->sanitiseReward(reward, true);
}

bool VyrUserManager::getIsDailyPackIdentifier(const std::string& productId) {
    const std::string name = afterPrefix(productId);
    for (const char* pack : kDailyPacks) {
        if (!name.empty() && name == pack) return true;
    }
    return false;
}

CrateReward VyrUserManager::getDailyPackRewardFromProductId(const std::string& productId) {
    const std::string name = afterPrefix(productId);
    int first = 107;
    int second = 203;
    bool known = false;
    // "stormyseas", for instance, yields 64 each of powers 401 and 305. The names in the table are
    // distinct, so running on after a match changes nothing.
    for (const DailyPack& pack : kDailyPackPowers) {
        if (name != pack.name) continue;
        first = pack.first;
        second = pack.second;
        known = true;
    }
    // The dual-power pack and unknown ids share the fallback pair.
    DebugManager::check(known || name == "dualpowerpack", "daily pack without its powers");
    CrateReward reward;
    reward.abilities.push_back({first, 64});
    reward.abilities.push_back({second, 64});
    return VyrCrateManager::sharedManager()->sanitiseReward(reward, true);
}

std::int64_t VyrUserManager::getStarterPackExpireDate() {
    // The window opens with the first request for the date, not with the installation: asked at
    // second 1000, it ends at 173800 and stays there. A stored value of 0 or less opens it anew.
    std::int64_t expiry = getLongValueForKey("starter_pack_expire_date");
    if (expiry <= 0) {
        expiry = NumberUtil::getCurrentTime() + kStarterPackWindow;
        setLongValueForKey(expiry, "starter_pack_expire_date");
    }
    return expiry;
}

std::int64_t VyrUserManager::getCurrentTimeForUser() { return NumberUtil::getCurrentTime(); }

bool VyrUserManager::getCanShowStarterPack() {
    // The date is evaluated before the has-bought flag, so a first call here starts the window
    // even for a player who already owns the pack.
    return NumberUtil::getCurrentTime() <= getStarterPackExpireDate() && !getHasBoughtIAPByProductId(kStarterPack);
}

// ----- First run -----

void VyrUserManager::firstRun() {
    // The reset runs when the stored version differs in either direction, and writing the version
    // at the end keeps it from running again.
    const int version = getIntValueForKey("balancing_version");
    if (version != BALANCING_VERSION) {
        for (int hero = 0; hero <= 5; ++hero) {
            const std::string levelKey = withIndex("gladion_level_", hero);
            std::int64_t level = 0;
            // Heroes that were unlocked stay unlocked at level 1; the others lose their key.
            if (getLevelForGladion(hero) < 1) {
                removeValueForKey(levelKey);
            } else {
                setLevelForGladion(hero, 1);
                level = 1;
            }
            removeValueForKey(withIndex("gladion_unlocked_order_", hero));
            // With its cached DPS removed, a hero gets it rebuilt from the new level by
            // getBaseDPSForGladion(). Left in place, the old figure would survive the reset.
            removeValueForKey(withIndex("gladion_dps_", hero));
            removeValueForKey(withIndex("gladion_ttu_index_", hero));
            // The character manager has its own copy of the level, and heroLevel() reads that one.
            VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), level);
        }
        removeValueForKey("stage_dps");
        removeValueForKey("stage_dps_level");
        if (version == 2) {
            VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
            for (int power : kPowersResetFromVersion2) {
                if (getLevelForAbility(power) <= 0) continue;
                powers->setLevel(power, 0);
                const int hero = powers->getGladion(power);
                // A hero must not keep a locked power equipped, so the slot is emptied if it holds
                // the one just reset.
                if (hero != 0 && getGladionAbility(hero) == power) {
                    setIntValueForKey(0, withIndex("gladion_ability_", hero));
                }
            }
            // Bought diamonds count towards the threshold even if they are spent, so this can end
            // in debt: a balance of 100 with 450 bought passes (550 >= 500) and leaves -400. The
            // empty source keeps the deduction out of the events and the lifetime total.
            if (raised(getTotalDiamonds(), getIAPShards()) >= 500) removeFromTotalDiamonds(500, "");
        }
        setIntValueForKey(BALANCING_VERSION, "balancing_version");
    }
    // Written once and then left alone. A last save without an inception means the player had
    // already played, so the present time would be wrong for them.
    if (!contains("inception")) {
        setLongValueForKey(contains("last_save_timestamp") ? kLegacyInception : NumberUtil::getCurrentTime(),
                           "inception");
    }
}

// ----- Heroes and powers -----

std::int64_t VyrUserManager::getLevelForGladion(int hero) {
    // Limits the level to between 0 and 1000000, whatever the file holds.
    return std::min(kMaxHeroLevel, getNonNegativeLong(withIndex("gladion_level_", hero)));
}

void VyrUserManager::setLevelForGladion(int hero, std::int64_t level) {
    setLongValueForKey(level, withIndex("gladion_level_", hero));
}

int VyrUserManager::getLevelForAbility(int power) {
    return std::clamp(getIntValueForKey(withIndex("ability_level_", power)), 0, VyrAbilityManager::MAX_LEVEL);
}

void VyrUserManager::setLevelForAbility(int power, int level) {
    const std::string key = withIndex("ability_level_", power);
    // Skips writes that change nothing, so that the store is not touched for them. A locked power
    // without a key stays without one.
    if (contains(key) && getIntValueForKey(key) == level) return;
    if (!contains(key) && level == 0) return;
    setIntValueForKey(level, key);
}

int VyrUserManager::getGladionAbility(int hero) {
    const std::string key = withIndex("gladion_ability_", hero);
    JSONObject* store = getStore();
    JSONValue* value = store->valueForKey(key);
    // The slot can hold a power's internal name as text or its number; the text is looked up, the
    // number returned as it is. No value means no power.
    if (!value) return 0;
    if (value->IsString()) return VyrAbilityManager::sharedManager()->getAbilityByInternalName(value->AsString());
    return getIntValueForKey(key);
}

int VyrUserManager::getUnlockedOrderForGladion(int hero) {
    return getIntValueForKey(withIndex("gladion_unlocked_order_", hero));
}

void VyrUserManager::setUnlockedOrderForGladion(int hero, int order) {
    setIntValueForKey(order, withIndex("gladion_unlocked_order_", hero));
}

BigNumber* VyrUserManager::getBaseDPSForGladion(int hero) {
    const std::string key = withIndex("gladion_dps_", hero);
    // The stored figure wins. The calculation below runs only after the key was removed, or before
    // it was first written.
    if (contains(key)) return nonNegative(getBigNumberForKey(key));
    const std::int64_t level = heroLevel(hero);
    // Zero is returned without being stored, so the figure is worked out properly once the hero
    // has a level.
    if (level <= 0) return BigNumber::create();
    // References are held because each round of the loop creates a new number and still needs the
    // two before it.
    engine::RefPtr<BigNumber> current(BigNumber::create());
    current->setValue(static_cast<double>(VyrBalancingManager::getStartDPS()));
    engine::RefPtr<BigNumber> previous(BigNumber::create());
    // Level 1 takes no step and has the start DPS. Level 3 takes steps 1 and 2, after which
    // previous holds the DPS of level 2.
    std::int64_t steps = level - 1;
    if (!DebugManager::check(steps <= 1024, "hero level beyond the DPS table")) steps = 1024;
    for (long i = 1; i <= steps; ++i) {
        engine::RefPtr<BigNumber> next(VyrBalancingManager::incrementDPS(current.get(), i, previous.get()));
        previous = current;
        current = next;
    }
    // Both figures are stored because the next increment needs the current and the previous one.
    setBigNumberForKey(current.get(), key);
    setBigNumberForKey(previous.get(), withIndex("gladion_prev_dps_", hero));
    // A separate number is returned, since the reference held on current ends with this method.
    return BigNumber::create(current.get());
}

BigNumber* VyrUserManager::getPrevDPSForGladion(int hero) {
    return nonNegative(getBigNumberForKey(withIndex("gladion_prev_dps_", hero)));
}

void VyrUserManager::incrementDPSForGladion(int hero) {
    // The level serves as the step number. In getBaseDPSForGladion() step 1 leads from level 1 to
    // level 2, so the two agree when this is called while the hero still has the level being left.
    const std::int64_t level = heroLevel(hero);
    if (level < 1) return;
    BigNumber* previous = getPrevDPSForGladion(hero);
    BigNumber* base = getBaseDPSForGladion(hero);
    BigNumber* next = VyrBalancingManager::incrementDPS(base, static_cast<long>(level), previous);
    setBigNumberForKey(next, withIndex("gladion_dps_", hero));
    // The old DPS moves into the previous slot, ready for the next step.
    setBigNumberForKey(base, withIndex("gladion_prev_dps_", hero));
}

// ----- Settings and flags -----

bool VyrUserManager::getMute() { return getBoolValueForKey("mute"); }

void VyrUserManager::setMute(bool muted) {
    // Stores one setting and applies it to music and effects alike.
    setBoolValueForKey(muted, "mute");
    VyrAudioManager::sharedManager()->setBackgroundMusicMute(muted);
    VyrAudioManager::sharedManager()->setEffectsMute(muted);
}

bool VyrUserManager::hasPrivacyPopupTriggered() { return getBoolValueForKey("privacy_popup_trigger"); }

void VyrUserManager::setPrivacyPopupTriggered() { setBoolValueForKey(true, "privacy_popup_trigger"); }

// Clears the flag, after which hasPrivacyPopupTriggered() answers false again.
void VyrUserManager::triggerPrivacyPopup() { setBoolValueForKey(false, "privacy_popup_trigger"); }

bool VyrUserManager::acceptedPrivacyPerformance() { return getBoolValueForKey("privacy_setting_performance"); }

void VyrUserManager::setPrivacySettingPerformance(bool accepted) {
    setBoolValueForKey(accepted, "privacy_setting_performance");
}

bool VyrUserManager::acceptedPrivacyTargetedAds() { return getBoolValueForKey("privacy_setting_advertisement"); }

void VyrUserManager::setPrivacySettingTargetedAds(bool accepted) {
    setBoolValueForKey(accepted, "privacy_setting_advertisement");
}

bool VyrUserManager::hasSeenPrivacySettingsMenu() { return getBoolValueForKey("privacy_settings_menu"); }

void VyrUserManager::setSeenPrivacySettingsMenu() { setBoolValueForKey(true, "privacy_settings_menu"); }

bool VyrUserManager::isGDPROptedIn() { return getBoolValueForKey("GDPR_opted_in"); }

void VyrUserManager::setGDPROptedIn(bool optedIn) {
    setBoolValueForKey(optedIn, "GDPR_opted_in");
    // The hook gets the two privacy settings as they are stored now, so they have to be saved
    // before this is called.
    if (links().gdprOptedIn) links().gdprOptedIn(optedIn, acceptedPrivacyPerformance(), acceptedPrivacyTargetedAds());
}

void VyrUserManager::setLastDetectedCountry(const std::string& code) {
    // An unknown or overlong code is ignored and the country detected earlier stays.
    if (code == "--" || code.size() > MAX_COUNTRY_CODE_SIZE) return;
    setStringValueForKey(code, "detected_country");
}

std::string VyrUserManager::getLastDetectedCountry() {
    // A saved code of any length would be upper-cased and compared on every start.
    std::string code = getStringValueForKey("detected_country");
    return code.size() > MAX_COUNTRY_CODE_SIZE ? std::string() : code;
}

bool VyrUserManager::isLastDetectedCountryValid() {
    const std::string code = getLastDetectedCountry();
    return code.size() == 2 && code != "--";
}

bool VyrUserManager::isCloudSaveAccepted() { return getBoolValueForKey("cloud_save_popup_accepted"); }

void VyrUserManager::setCloudSaveAccepted() { setBoolValueForKey(true, "cloud_save_popup_accepted"); }

bool VyrUserManager::getCloudSaveEnabled() {
    if (contains("disabled_cloud_save")) {
        setBoolValueForKey(true, "enabled_cloud_save");
        removeValueForKey("disabled_cloud_save");
    }
    return getBoolValueForKey("enabled_cloud_save");
}

void VyrUserManager::setCloudSaveEnabled(bool enabled) { setBoolValueForKey(enabled, "enabled_cloud_save"); }

void VyrUserManager::triggerCloudSave() { setBoolValueForKey(false, "cloud_save_popup_trigger"); }

void VyrUserManager::resetCloudSaveSynced() { setBoolValueForKey(false, "cloud_save_synced_popup_trigger"); }

bool VyrUserManager::getHasSeenTutorial(int step) {
    // With the debug switch on, every step counts as seen and the store is not asked.
    return DebugManager::DEBUG_NO_TUTORIAL || getBoolValueForKey(withIndex("tutorial_", step));
}

void VyrUserManager::setHasSeenTutorial(bool seen, int step) { setBoolValueForKey(seen, withIndex("tutorial_", step)); }

std::int64_t VyrUserManager::getProgressAmount() { return getLongValueForKey("progress_amount"); }

void VyrUserManager::setProgressAmount(std::int64_t amount) { setLongValueForKey(amount, "progress_amount"); }

// ----- Rank and experience -----

std::int64_t VyrUserManager::getRank() { return std::max<std::int64_t>(1, getLongValueForKey("level")); }

std::int64_t VyrUserManager::getCurrentXP() { return getNonNegativeLong("current_xp"); }

void VyrUserManager::addXP(std::int64_t xp) {
    std::int64_t total = getCurrentXP() + xp;
    std::int64_t rank = getRank();
    const std::int64_t startRank = rank;
    for (int i = 0; i < kRanksPerCall; ++i) {
        // The cost is that of the next rank alone, and the stored experience is what is left after
        // paying it. If ranks 4 and 5 cost 100 and 120, rank 3 with 250 points ends at rank 5 with
        // 30. When the loop reaches its bound, the surplus is stored and the next call carries on
        // from there.
        const std::int64_t need = VyrBalancingManager::getXPToRank(static_cast<long>(rank + 1));
        if (total < need) break;
        total -= need;
        rank += 1;
    }
    setLongValueForKey(rank, "level");
    setLongValueForKey(total, "current_xp");
    // Fired after the rank is stored, and once per call however many ranks were gained.
    if (rank > startRank && links().battleExists && links().battleExists() && links().rankUp) links().rankUp();
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_SHIELD_LEVEL, rank, false);
    if (xp > 0) addToStat(xp, kStatXPCollected);
}

void VyrUserManager::updateRankSynced() { setLongValueForKey(getRank(), "level_synced"); }

std::int64_t VyrUserManager::getRankSynced() { return std::max<std::int64_t>(1, getLongValueForKey("level_synced")); }

// ----- Consent and server requests -----

void VyrUserManager::sendRequest(const std::string& url, const std::string& tag, const std::string* body,
                                 int connectTimeout, int readTimeout) {
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    // The presence of a body decides the method: with one it is a POST, without one a GET.
    request->setRequestType(body ? HttpRequest::kHttpPost : HttpRequest::kHttpGet);
    if (body) {
        request->setRequestData(body->data(), body->size());
        request->setHeaders({"content-type:  application/json"});
    }
    request->setTimeoutForConnect(connectTimeout);
    request->setTimeoutForRead(readTimeout);
    request->setResponseCallback(this, httpresponse_selector(VyrUserManager::onHttpRequestCompleted));
    // Noted on sending, not on reply, so a request that fails still makes getServerTime() wait
    // before the next.
    lastRequestTime_[tag] = NumberUtil::getCurrentTime();
    // Counted before sending, so the matching decrement cannot come first.
    ++pendingRequests_;
    HttpClient::sharedManager()->send(request);
}

std::string VyrUserManager::getConsentReceiptBody() {
    // Written by hand: the JSON writer sorts the keys, and the service expects this order. The UUID,
    // the token (base64url parts and dots) and the purpose id need no escaping; the token is longer
    // than the formatter's limit.
    return std::string("{\"identifier\":\"") + getUserFileUUID() + "\",\"requestInformation\":\"" +
           SOLVANE_CONSENT_TOKEN + "\",\"purposes\":[{\"Id\":\"" + SOLVANE_CONSENT_PURPOSE + "\"}],\"test\":false}";
}

void VyrUserManager::trustSetConsent() {
    // Setting and withdrawing share one tag. A successful reply to either changes nothing in the
    // store.
    const std::string body = getConsentReceiptBody();
    sendRequest(ServerConfig::TRUST_STORE_CONSENT, CONSENT_TAG, &body, 5, 10);
}

void VyrUserManager::trustWithdrawConsent() {
    sendRequest(ServerConfig::TRUST_WITHDRAW_CONSENT + "userID=" + getUserFileUUID(), CONSENT_TAG, nullptr, 5, 10);
}

void VyrUserManager::onHttpRequestCompleted(HttpClient* /*client*/, HttpResponse* response) {
    // Done ahead of every early return, so failed requests leave the count as well.
    pendingRequests_ = std::max(0, pendingRequests_ - 1);
    if (!response || !response->getHttpRequest()) return;
    const std::string tag = response->getHttpRequest()->getTag();
    const std::vector<char>& data = response->getResponseData();
    // A body of seven bytes or fewer has no room for a result of "success".
    if (response->getResponseCode() != 200 || !response->isSucceed() || tag.size() < 2 || data.size() <= 7) return;
    // The bytes are copied into a string because the parser needs a terminating zero, which the
    // vector does not have. The tree is owned by root, and reply below is a reference into it.
    std::unique_ptr<JSONValue> root(SimpleJSON::Parse(std::string(data.begin(), data.end()).c_str()));
    if (!root || !root->IsObject()) return;
    const JSONObject& reply = root->AsObject();
    if (StringUtil::toLowerCase(reply.stringValueForKey("result")) != "success") return;
    if (tag == SERVER_TIME_TAG) {
        const std::int64_t timestamp = readServerTimestamp(reply.valueForKey("timestamp"));
        // A rejected time is only logged; the one stored before stays in use.
        if (timestamp >= 1) {
            setLongValueForKey(timestamp, "server_time");
        } else {
            engine::log(engine::LogPriority::Warn, "bad server time: %lld", static_cast<long long>(timestamp));
        }
    } else if (tag != CONSENT_TAG) {
        DebugManager::check(false, "reply to a request the player state did not send");
    }
}

std::int64_t VyrUserManager::readServerTimestamp(const JSONValue* value) {
    // Only a whole number of seconds in a plausible range moves the clock; anything else is garbage.
    if (!value) return 0;
    double seconds = 0.0;
    if (value->IsNumber()) {
        seconds = value->AsNumber();
    } else if (value->IsString()) {
        const std::string& text = value->AsString();
        // Digits only, at most 15 of them: "12345" is accepted, while "-5", "1e5" and " 12" give
        // 0. Numbers of that length are exact in a double, so the conversion loses nothing.
        if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
        seconds = std::strtod(text.c_str(), nullptr);
    } else {
        return 0;
    }
    // Tested before the cast, because converting a double outside the integer's range is
    // undefined. A fraction within the range is cut off, so 12.9 gives 12.
    if (!std::isfinite(seconds) || seconds < 1.0 || seconds > kMaxServerTime) return 0;
    return static_cast<std::int64_t>(seconds);
}

// ----- Achievements record -----

void VyrUserManager::addAchievement(const std::string& id) {
    JSONObject* stored = getObjectValueForKey("achievements");
    if (stored) {
        JSONValue* value = stored->valueForKey(id);
        // An achievement already stored as true causes no write. Any other form, such as false or
        // a text, is replaced by true below.
        if (value && value->IsBool() && value->AsBool()) return;
    }
    // The copy shares the stored children: the replaced value is dropped from the copy without
    // being destroyed, and the store destroys it when the copy is stored.
    JSONObject achievements = getAchievements();
    const auto previous = achievements.find(id);
    if (previous != achievements.end()) achievements.erase(previous);
    achievements.setValueForKey(new JSONValue(true), id);
    setObjectValueForKey("achievements", achievements);
}

bool VyrUserManager::hasAchievement(const std::string& id) {
    JSONObject* stored = getObjectValueForKey("achievements");
    if (!stored) return false;
    JSONValue* value = stored->valueForKey(id);
    if (!value) return false;
    // A text counts as achieved if it is longer than two characters; a number or any other type
    // does not count.
    if (value->IsBool()) return value->AsBool();
    return value->IsString() && value->AsString().size() > 2;
}

JSONObject VyrUserManager::getAchievements() {
    // A missing record gives an empty object. In a copy, the children still belong to the store,
    // so a caller must not delete them.
    JSONObject* stored = getObjectValueForKey("achievements");
    return stored ? *stored : JSONObject();
}

// ----- Start time and timestamps -----

void VyrUserManager::setPlayerStartTime(std::int64_t seconds) { setLongValueForKey(seconds, "start_time"); }

std::int64_t VyrUserManager::getPlayerStartTime() {
    // -1 means never set, which keeps a missing value apart from a stored 0. The two timestamps
    // below follow the same rule.
    return contains("start_time") ? getLongValueForKey("start_time") : -1;
}

void VyrUserManager::updateLastSaveTimestamp() {
    // More than a time: the presence of this key tells getStage() that there is a run to resume
    // and firstRun() that the player is not new.
    setLongValueForKey(NumberUtil::getCurrentTime(), "last_save_timestamp");
}

std::int64_t VyrUserManager::getLastSaveTimestamp() {
    return contains("last_save_timestamp") ? getLongValueForKey("last_save_timestamp") : -1;
}

void VyrUserManager::updateLastCloudSaveTimestamp() {
    setLongValueForKey(NumberUtil::getCurrentTime(), "last_cloud_save_timestamp");
}

std::int64_t VyrUserManager::getLastCloudSaveTimestamp() {
    return contains("last_cloud_save_timestamp") ? getLongValueForKey("last_cloud_save_timestamp") : -1;
}

// ----- Crate slots -----

std::vector<int> VyrUserManager::getCrates() {
    std::vector<int> crates;
    const std::string text = getStringValueForKey("crates");
    if (text.empty()) return crates;
    for (const std::string& cell : StringUtil::splitToStrings(text, ",")) {
        // Entries beyond the number of slots are ignored. Dropped entries leave no gap: "2,0,3"
        // reads as crates 2 and 3.
        if (static_cast<int>(crates.size()) >= VyrCrateManager::SLOTS) break;
        const int type = StringUtil::s2i(cell);
        // A damaged entry is dropped rather than shown as a crate nobody knows.
        if (type > 0) crates.push_back(type);
    }
    return crates;
}

void VyrUserManager::setCrates(const std::vector<int>& crates) {
    setStringValueForKey(StringUtil::joinToString(crates), "crates");
}

int VyrUserManager::addCrate(int type) {
    std::vector<int> crates = getCrates();
    // Returns -1 when the slots are full, otherwise the slot the crate went into. The timer of
    // that slot is left for the caller to start.
    if (static_cast<int>(crates.size()) >= VyrCrateManager::SLOTS) return -1;
    crates.push_back(type);
    setCrates(crates);
    addToStat(1, kStatCratesCollected);
    // Each crate counts twice, once in the overall statistic and once under its type.
    addToStat(1, kStatCratesCollectedByType + type);
    return static_cast<int>(crates.size()) - 1;
}

void VyrUserManager::removeCrate(int index) {
    std::vector<int> crates = getCrates();
    const int count = static_cast<int>(crates.size());
    if (index < 0 || index >= count) return;
    crates.erase(crates.begin() + index);
    setCrates(crates);
    // The start times are stored per slot, so they have to move up with the crates. Removing slot
    // 0 of three gives slots 0 and 1 the times of 1 and 2. A timer that was not running is copied
    // as -1, which reads the same as a missing one.
    for (int slot = index; slot <= count - 2; ++slot) {
        setStartTimeForCrateByIndex(slot, getStartTimeForCrateByIndex(slot + 1));
    }
    // Without this the last slot would keep its old time, and the next crate placed there would
    // inherit it.
    clearStartTimeForCrateByIndex(count - 1);
}

std::int64_t VyrUserManager::getStartTimeForCrateByIndex(int index) {
    const std::string key = withIndex("crate_start_timestamp_", index);
    return contains(key) ? getLongValueForKey(key) : -1;
}

void VyrUserManager::setStartTimeForCrateByIndex(int index, std::int64_t seconds) {
    setLongValueForKey(seconds, withIndex("crate_start_timestamp_", index));
}

void VyrUserManager::clearStartTimeForCrateByIndex(int index) {
    removeValueForKey(withIndex("crate_start_timestamp_", index));
}

std::int64_t VyrUserManager::getSecondsRemainingForCrateByIndex(int index) {
    const std::vector<int> crates = getCrates();
    // A slot without a crate has nothing to wait for.
    if (index < 0 || index >= static_cast<int>(crates.size())) return 0;
    const std::int64_t duration = VyrCrateManager::sharedManager()->getDurationForCrateByType(crates[index]);
    // Started at 1000 with a duration of 3600, a crate has 2600 seconds left at 2000. The result
    // is not clamped and turns negative once the crate is due. It means something only for a
    // started crate, as the start time is -1 otherwise.
    return getStartTimeForCrateByIndex(index) + duration - NumberUtil::getCurrentTime();
}

// One hour for type 2, three hours for type 3 and half an hour for the others.
int VyrUserManager::getSkipTimeForCrateInSeconds(int type) {
    if (type == 2) return 3600;
    if (type == 3) return 10800;
    return 1800;
}

void VyrUserManager::skipTimeForCrateByIndex(int index) {
    const std::vector<int> crates = getCrates();
    const int type = index >= 0 && index < static_cast<int>(crates.size()) ? crates[index] : 1;
    // The wait is shortened by moving the start into the past: a start of 10000 becomes 8200 for a
    // skip of 1800, and the remaining time falls by the same 1800.
    setStartTimeForCrateByIndex(index, getStartTimeForCrateByIndex(index) - getSkipTimeForCrateInSeconds(type));
}

// ----- Run position -----

BigNumber* VyrUserManager::getStage() {
    BigNumber* stage = BigNumber::create();
    stage->setValue(1.0);
    // Without a last save there is no run to resume, so the stage is 1. doPrestige() removes that
    // key together with the stage.
    if (!contains("last_save_timestamp")) return stage;
    BigNumber* stored = getBigNumberForKey("stage");
    const double value = stored->getApproximateValue();
    // Written as a negated comparison so that NaN is caught too. Anything below 1 or not finite
    // restarts at stage 1.
    if (!std::isfinite(value) || !(value >= 1.0)) return stage;
    return stored;
}

void VyrUserManager::setStage(BigNumber* stage) { setBigNumberForKey(stage, "stage"); }

std::vector<int> VyrUserManager::getSequence() {
    std::vector<int> kinds;
    const std::string text = getStringValueForKey("sequence");
    if (text.empty()) return kinds;
    for (const std::string& cell : StringUtil::splitToStrings(text, ",")) {
        const int kind = StringUtil::s2i(cell);
        // A saved stage resumes with junk only.
        kinds.push_back(kind >= 101 && kind <= 108 ? kind : 102);
    }
    return kinds;
}

void VyrUserManager::setSequence(const std::vector<int>& kinds) {
    setStringValueForKey(StringUtil::joinToString(kinds), "sequence");
}

// A negative index would point before the start of the sequence, so it reads as 0.
int VyrUserManager::getEnemyIndex() { return std::max(0, getIntValueForKey("enemy_index")); }

void VyrUserManager::setEnemyIndex(int index) { setIntValueForKey(index, "enemy_index"); }

int VyrUserManager::getCurrentEnemy() { return getIntValueForKey("current_enemy"); }

void VyrUserManager::setCurrentEnemy(int kind) { setIntValueForKey(kind, "current_enemy"); }

BigNumber* VyrUserManager::getRemainingHealthForEnemy() {
    return nonNegative(getBigNumberForKey("enemy_remaining_health"));
}

void VyrUserManager::setRemainingHealthForEnemy(BigNumber* health) {
    setBigNumberForKey(health, "enemy_remaining_health");
}

int VyrUserManager::getCurrentLocation() { return std::max(0, getIntValueForKey("current_location")); }

void VyrUserManager::setCurrentLocation(int location) { setIntValueForKey(location, "current_location"); }

// ----- Other run values -----

void VyrUserManager::removeValuesWithPrefix(const std::string& prefix) {
    // The keys are collected first, because removing entries from the store while walking through
    // it would invalidate the iteration.
    std::vector<std::string> keys;
    for (const auto& entry : *getStore()) {
        if (entry.first.compare(0, prefix.size(), prefix) == 0) keys.push_back(entry.first);
    }
    for (const std::string& key : keys) removeValueForKey(key);
}

void VyrUserManager::doPrestige() {
    VyrObjectivesManager* stats = objectives();
    addToStat(1, kStatPrestigeCount);
    stats->invalidate();
    // With these keys gone the getters fall back to their starting values, such as stage 1 and 5
    // junk. Diamonds, prestige points and power levels are not in the list and carry over.
    for (const char* key : kRunKeys) removeValueForKey(key);
    for (int stat : {kStatRunCombo, kStatRunCratesOpened}) removeValueForKey(withIndex("stat_", stat));
    for (int hero = 0; hero <= 5; ++hero) {
        for (const char* prefix : kHeroRunKeys) removeValueForKey(withIndex(prefix, hero));
        // The stored level is gone, but heroLevel() would still see the old one in the character
        // manager.
        VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 0);
    }
    tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_PRESTIGE,
                                           stats->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT), false);
    // Still subject to the holds in flush(): under a prestige hold the changes stay marked and are
    // written at a later save point.
    flushIfNecessary();
}

int VyrUserManager::getSpecialOfferId() { return getIntValueForKey("special_offer_id"); }

void VyrUserManager::setSpecialOfferId(int id) { setIntValueForKey(id, "special_offer_id"); }

std::int64_t VyrUserManager::getSpecialOfferExpireDate() { return getLongValueForKey("special_offer_expire_date"); }

void VyrUserManager::setSpecialOfferExpireDate(std::int64_t seconds) {
    setLongValueForKey(seconds, "special_offer_expire_date");
}

int VyrUserManager::getJunkCount() {
    // The first read stores the starting pile, so a missing key and an empty pile are different
    // states.
    if (!contains("junk")) setIntValueForKey(kStartJunk, "junk");
    return std::clamp(getIntValueForKey("junk"), 0, kMaxJunk);
}

void VyrUserManager::incrementJunkCount() { setIntValueForKey(std::min(getJunkCount() + 1, kMaxJunk), "junk"); }

void VyrUserManager::decrementJunkCount() {
    // Forced, so that an empty pile stays empty instead of reading as a fresh 5.
    setIntValueForKey(std::max(getJunkCount() - 1, 0), "junk", true);
}

int VyrUserManager::getCarbonCount() {
    const int carbon = getIntValueForKey("carbon");
    // A negative count is repaired in the store, while one above the limit is only capped in the
    // result.
    if (carbon < 0) {
        setIntValueForKey(0, "carbon");
        return 0;
    }
    return std::min(carbon, kMaxCarbon);
}

void VyrUserManager::incrementCarbonCount() {
    const int carbon = std::min(getCarbonCount() + 1, kMaxCarbon);
    setIntValueForKey(carbon, "carbon");
    // Reported in steps of ten: going from 29 to 30 sends 3, and 31 to 39 send nothing.
    if (carbon / 10 != lastReportedCarbonTens_) {
        lastReportedCarbonTens_ = carbon / 10;
        tracking()->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_CARBON_BANK, carbon / 10, false);
    }
}

// Whole diamonds only: 57 carbon gives 5.
int VyrUserManager::getCarbonDiamonds() { return std::min(getCarbonCount(), kMaxCarbon) / 10; }

int VyrUserManager::getAB() {
    const int group = getIntValueForKey("ab");
    if (group == 1 || group == 2) return group;
    // The first question settles the group by the parity of the current second, even for 1 and odd
    // for 2. Storing it keeps the player in that group from then on.
    const int chosen = static_cast<int>(NumberUtil::getCurrentTime() % 2) + 1;
    setIntValueForKey(chosen, "ab");
    return chosen;
}

// Group 1 becomes 2; anything else, including a group not chosen yet, becomes 1.
void VyrUserManager::devToggleAB() { setIntValueForKey(getIntValueForKey("ab") == 1 ? 2 : 1, "ab"); }

// ----- Sessions and server time -----

void VyrUserManager::onEnterBackground() {
    if (IS_READY_TO_PLAY) backgroundTime_ = NumberUtil::getCurrentTime();
}

void VyrUserManager::onEnterForeground() {
    if (!IS_READY_TO_PLAY) return;
    // Zero means no background stretch was noted, as on a return without a matching
    // onEnterBackground().
    if (backgroundTime_ >= 1) {
        // Only an absence longer than the gap starts a new session; one of exactly that length
        // continues the old one.
        if (NumberUtil::getCurrentTime() - backgroundTime_ > SESSION_GAP_SECONDS) {
            tracking()->updateSessionUserAttributes();
            videosThisSession_ = 0;
        }
        // Cleared so that another call does not measure the same absence twice.
        backgroundTime_ = 0;
    }
    tracking()->updateBoolUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_ALLOWS_NOTIFICATIONS,
                                        PlatformUtils::sharedUtils()->hasPermissionForLocalNotifications(), false);
    // Asks right away on every return, without the waiting time that getServerTime() observes.
    doRequestServerTime();
}

void VyrUserManager::doRequestServerTime() {
    sendRequest(ServerConfig::SERVER_URL + "api/get-server-timestamp.json", SERVER_TIME_TAG, nullptr, 10, 20);
}

std::int64_t VyrUserManager::getServerTime() {
    // The value is the time of the last good reply and does not advance by itself. A request sent
    // below is answered later, so its result benefits a later call and not this one.
    const std::int64_t stored = contains("server_time") ? getLongValueForKey("server_time") : -1;
    const std::int64_t now = NumberUtil::getCurrentTime();
    const auto found = lastRequestTime_.find(SERVER_TIME_TAG);
    const std::int64_t lastRequest = found == lastRequestTime_.end() ? 0 : found->second;
    // Unsigned, so that a clock set back counts as a long wait.
    const std::uint64_t elapsed = static_cast<std::uint64_t>(now - lastRequest);
    const bool agrees = stored >= 1 && now >= 1 && std::llabs(now - stored) <= MAX_CLOCK_DRIFT_SECONDS;
    // While device and server agree, asking every five minutes is enough; otherwise it is every
    // minute. With 100 seconds gone, a disagreeing clock triggers a request and an agreeing one
    // waits.
    if (elapsed > (agrees ? 300u : 60u)) doRequestServerTime();
    return stored;
}

bool VyrUserManager::isTimeValid() {
    const std::int64_t server = getServerTime();
    // Without a server time nothing can be confirmed, so the answer is false. The call above may
    // have sent a request, so asking again later can give another answer.
    if (server < 1) return false;
    return std::llabs(NumberUtil::getCurrentTime() - server) <= MAX_CLOCK_DRIFT_SECONDS;
}

std::int64_t VyrUserManager::getInception() { return getLongValueForKey("inception"); }

// ----- Flush gating -----

void VyrUserManager::disableFlush(int reason, bool on) {
    if (on) {
        // The reasons form a set: setting one twice still takes a single release, and different
        // reasons hold independently.
        flushReasons_.insert(reason);
    } else {
        // Releasing does not write anything by itself; the marked changes wait for the next
        // flush().
        flushReasons_.erase(reason);
    }
}

FlushReasonNS::FlushReason VyrUserManager::isFlushDisabled() const {
    for (int reason : flushReasons_) {
        // An entry of None does not hold anything back and is skipped. With several reasons set,
        // the first in the set's order is returned.
        if (reason != FlushReasonNS::None) return static_cast<FlushReasonNS::FlushReason>(reason);
    }
    return FlushReasonNS::None;
}

// ----- Event states and tallies -----

int VyrUserManager::getEventState(int index) {
    // Only a text holds digits; any other value is damage and reads as unseen.
    const JSONValue* stored = getStore()->valueForKey("event_state");
    if (!stored || !stored->IsString()) return 0;
    return getHasCollectedSpecificThing("event_state", index);
}

void VyrUserManager::setEventState(int index, int state) {
    // A state has to be higher than the stored one; repeating the same state is refused too. As
    // unseen reads as 0, the first state to record is at least 1.
    if (!DebugManager::check(state > getEventState(index), "an event's state never goes back")) return;
    setHasCollectedSpecificThing("event_state", index, state);
}

BigNumber* VyrUserManager::getIAMRewardedByPeriodHrs(int rewardType, int hours) {
    int tallyStat = 0;
    int periodStat = 0;
    // Type 2 reads the tally of diamonds and type 3 that of prestige points, both filled through
    // addToTally(). Other types give zero.
    if (rewardType == 2) {
        tallyStat = kStatHCIAMRewarded;
        periodStat = kStatHCIAMPeriod;
    } else if (rewardType == 3) {
        tallyStat = kStatPPIAMRewarded;
        periodStat = kStatPPIAMPeriod;
    } else {
        return BigNumber::create();
    }
    VyrObjectivesManager* stats = objectives();
    const std::int64_t now = NumberUtil::getCurrentTime();
    // Widened before the multiplication, so that a large number of hours does not overflow an int.
    const std::int64_t period = static_cast<std::int64_t>(hours) * 3600;
    const auto tally = static_cast<StatTypeNS::StatType>(tallyStat);
    const auto periodStart = static_cast<StatTypeNS::StatType>(periodStat);
    // The period ends only when somebody asks, so this getter also writes. With 24 hours the limit
    // is 86400 seconds: at 86400 the tally still stands, at 86401 it goes back to 0 and a new
    // period starts now.
    if (now - stats->getLongValueForStat(periodStart) > period) {
        stats->setCurrentValueForStat(BigNumber::create(), tally);
        BigNumber* start = BigNumber::create();
        start->setValue(static_cast<double>(now));
        stats->setCurrentValueForStat(start, periodStart);
        return BigNumber::create();
    }
    return stats->getValueForStat(tally);
}

// ----- Achievement counters -----

void VyrUserManager::incAchievementKeyThingsRecycled() { incrementCounter("achievement_things_recycled"); }

std::int64_t VyrUserManager::getAchievementKeyThingsRecycled() {
    return getNonNegativeLong("achievement_things_recycled");
}

void VyrUserManager::incAchievementKeyBossesBeaten() { incrementCounter("achievement_bosses_beaten"); }

std::int64_t VyrUserManager::getAchievementKeyBossesBeaten() { return getNonNegativeLong("achievement_bosses_beaten"); }

void VyrUserManager::incAchievementKeyPSACount() { incrementCounter("achievement_psa_count"); }

std::int64_t VyrUserManager::getAchievementKeyPSACount() { return getNonNegativeLong("achievement_psa_count"); }

void VyrUserManager::incAchievementKeyQuizesAnsweredCorrect() {
    incrementCounter("achievement_quizes_answered_correct");
}

std::int64_t VyrUserManager::getAchievementKeyQuizesAnsweredCorrect() {
    return getNonNegativeLong("achievement_quizes_answered_correct");
}

// Only counts. Whether the ten seconds were kept is for the caller to measure, and the same goes
// for the five seconds of the boss counter below.
void VyrUserManager::incAchievementKeyClearJunkInUnder10Seconds() {
    incrementCounter("achievement_clear_junk_in_under_10_seconds");
}

std::int64_t VyrUserManager::getAchievementKeyClearJunkInUnder10Seconds() {
    return getNonNegativeLong("achievement_clear_junk_in_under_10_seconds");
}

void VyrUserManager::incAchievementKeyDefeatBossInUnder5Seconds() {
    incrementCounter("achievement_defeat_boss_in_under_5_seconds");
}

std::int64_t VyrUserManager::getAchievementKeyDefeatBossInUnder5Seconds() {
    return getNonNegativeLong("achievement_defeat_boss_in_under_5_seconds");
}
