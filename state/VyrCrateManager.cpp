/*
 * Turns crates into prizes and keeps everything leading up to that: the balancing table parsed
 * from text, the timer and order of falling crates, and the price and state of the player's slots.
 * Opening runs as a chain: weighted draws become a raw reward, surplus shards are exchanged for
 * currency, the event is tracked, the prize is credited, and the reveal receiver is called last.
 * The crates in the slots live in VyrUserManager and the spawn count in VyrObjectivesManager, so
 * slot and spawn answers are worked out afresh from them. init has to fill the name table before
 * the balancing text is parsed, because sections are matched to kinds by name.
 */
#include "state/VyrCrateManager.h"

#include <algorithm>
#include <cmath>

#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/KFrequencyMachine.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

bool VyrCrateManager::DROP_RATES_SIMULATED = true;
const char* const VyrCrateManager::BALANCING_FILE = "gatcha_rates.csv";

namespace {

VyrCrateManager* g_instance = nullptr;
void (*g_reveal)(int, const CrateReward&) = nullptr;
int (*g_checkerCrate)() = nullptr;

// The kind the language checker stands in for a missing one; 0 outside the checker.
int checkerCrate() {
    // The pointer is tested first, so an unset checker is never called. All three conditions must
    // hold, otherwise callers see the ordinary "no crate" value.
    if (!g_checkerCrate || !DebugManager::DEBUG_ENABLED || !LanguageManager::LOGCSV) return CrateTypeNS::NONE;
    return g_checkerCrate();
}

// The published chance per draw (rows 0 to 3: 2 to 5 stars; 8 to 10: credits, diamonds, prestige
// points) and shards per card draw (rows 4 to 7: 2 to 5 stars) of each crate kind.
struct PublishedRates {
    int type;
    float rows[11];
};
// These numbers are constants that getDropRateInfo reads. They are not worked out from the
// balancing table, so an edit to the weights there does not change them.
const PublishedRates kPublishedRates[] = {
    {CrateTypeNS::WOODEN, {6.6f, 5.2f, 2.7f, 0.8f, 6, 5, 1, 0, 69.5f, 14.2f, 0}},
    {CrateTypeNS::STEEL, {11.1f, 9.0f, 4.5f, 1.6f, 6, 5, 1, 0, 43.2f, 29.6f, 0}},
    {CrateTypeNS::BOSS, {21.0f, 16.3f, 8.2f, 2.8f, 7, 5, 1, 0, 18.1f, 23.6f, 9.1f}},
    {CrateTypeNS::MASSIVE, {42.3f, 44.5f, 7.5f, 4.7f, 14, 14, 1, 0, 0, 0, 0}},
    {CrateTypeNS::ELITE, {90.8f, 5.9f, 1.4f, 0, 16, 0, 0, 0, 0.6f, 0, 0.3f}},
    {CrateTypeNS::COSMIC, {0, 32.1f, 50.8f, 16.2f, 0, 20, 18, 2, 0.6f, 0, 0.3f}},
};

// Gives 0 for a kind without an entry, such as DRONE. The row is not range-checked here;
// getDropRateInfo keeps it within 0 to 10.
float publishedRow(int type, int row) {
    for (const PublishedRates& rates : kPublishedRates) {
        if (rates.type == type) return rates.rows[row];
    }
    return 0.0f;
}

// The most credits one draw of a premium crate may give.
const char* creditLimit(int type) {
    switch (type) {
        case CrateTypeNS::ELITE: return "1B";
        case CrateTypeNS::MASSIVE: return "5B";
        case CrateTypeNS::COSMIC: return "10B";
        default: return nullptr;
    }
}

int uuidCharacterSum() {
    const std::string uuid = KUserManager::sharedManager()->getUserFileUUID();
    int sum = 0;
    // Sums at most the first four bytes, so a short or empty id also works. The unsigned cast
    // keeps the sum between 0 and 1020; "ab12" gives 97 + 98 + 49 + 50 = 294.
    for (std::size_t i = 0; i < uuid.size() && i < 4; ++i) sum += static_cast<unsigned char>(uuid[i]);
    return sum;
}

}  // namespace

VyrCrateManager* VyrCrateManager::sharedManager() {
    if (!g_instance) {
        // The pointer is set before init runs, so a call back to sharedManager during init gets
        // this object, still partly filled, instead of creating a second one.
        g_instance = new VyrCrateManager();
        g_instance->init();
    }
    return g_instance;
}

// The reveal receiver and the checker function are not reset; they carry over to the next
// instance.
void VyrCrateManager::destroyForTesting() {
    delete g_instance;
    g_instance = nullptr;
}

void VyrCrateManager::setRevealReceiver(void (*receiver)(int, const CrateReward&)) { g_reveal = receiver; }

void VyrCrateManager::setLanguageCheckerCrate(int (*crateType)()) { g_checkerCrate = crateType; }

void VyrCrateManager::init() {
    using namespace CrateTypeNS;
    // Must come before initBalancing, because parseBalancing resolves each section name through
    // this map. A kind missing here cannot be matched to its section.
    internalNames_ = {{WOODEN, "wooden"}, {STEEL, "steel"},     {BOSS, "boss"},    {DRONE, "drone"},  {QUIZ, "quiz"},
                      {MASSIVE, "massive"}, {ELITE, "elite"}, {COSMIC, "cosmic"}, {SHARDS, "shards"}};
    unlockable_ = {{WOODEN, true},   {STEEL, true},  {BOSS, true},    {DRONE, false}, {QUIZ, false},
                   {MASSIVE, false}, {ELITE, false}, {COSMIC, false}, {SHARDS, false}};
    initChoreography();
    initBalancing();
    // A negative timer makes the first update start a full wait, so no crate is due right after
    // start-up.
    spawnTimer_ = -1;
}

// ---- Kinds and names ----

std::string VyrCrateManager::getInternalNameByType(int type) const {
    auto it = internalNames_.find(type);
    if (it == internalNames_.end()) {
        DebugManager::check(false, "internal name of an unknown crate kind");
        return "unknown";
    }
    return it->second;
}

CrateTypeNS::CrateType VyrCrateManager::getTypeByInternalName(const std::string& name) const {
    for (const auto& entry : internalNames_) {
        if (entry.second == name) return static_cast<CrateTypeNS::CrateType>(entry.first);
    }
    return CrateTypeNS::NONE;
}

std::string VyrCrateManager::getIconFileNameByType(int type) const {
    auto it = internalNames_.find(type);
    // Looks the name up directly rather than through getInternalNameByType, so an unknown kind
    // yields "icon_unknown_crate.png" without tripping that method's check.
    return "icon_" + (it == internalNames_.end() ? std::string("unknown") : it->second) + "_crate.png";
}

bool VyrCrateManager::isUnlockableByType(int type) const {
    auto it = unlockable_.find(type);
    if (it == unlockable_.end()) {
        DebugManager::check(false, "unlockable flag of an unknown crate kind");
        return false;
    }
    return it->second;
}

LocalisationInfo VyrCrateManager::getNameByType(int type) const {
    // Only kind NONE is swapped, and only while the checker supplies a kind; real kinds keep their
    // own name.
    if (type == CrateTypeNS::NONE && checkerCrate() != CrateTypeNS::NONE) type = checkerCrate();
    static const std::map<int, const char*> names = {
        {CrateTypeNS::WOODEN, "Wooden Crate"},   {CrateTypeNS::STEEL, "Steel Crate"}, {CrateTypeNS::BOSS, "Boss Crate"},
        {CrateTypeNS::DRONE, "Drone"},           {CrateTypeNS::QUIZ, "Quiz Crate"},   {CrateTypeNS::MASSIVE, "Massive Crate"},
        {CrateTypeNS::ELITE, "Elite Crate"},     {CrateTypeNS::COSMIC, "Cosmic Crate"}};
    auto it = names.find(type);
    if (it == names.end()) {
        // SHARDS has an internal name but no display name, so it may land here without failing the
        // check. The returned text is the same for it and for an unknown kind.
        DebugManager::check(type == CrateTypeNS::SHARDS, "name of an unknown crate kind");
        return LocalisationInfo{"Unknown", "Unknown"};
    }
    // The number is padded to four digits, so kind 3 has the key "crateNames.0003".
    return LocalisationInfo{StringUtil::formatString("crateNames.%04d", type), it->second};
}

std::string VyrCrateManager::getStrForType(int type) {
    switch (type) {
        case CrateTypeNS::WOODEN: return "Wooden";
        case CrateTypeNS::STEEL: return "Steel";
        case CrateTypeNS::BOSS: return "Boss";
        case CrateTypeNS::MASSIVE: return "Massive";
        case CrateTypeNS::ELITE: return "Elite";
        case CrateTypeNS::COSMIC: return "Cosmic";
        default: return "not_implemented";
    }
}

std::vector<CrateTypeNS::CrateType> VyrCrateManager::getObjectivesCrateTypes() {
    // The same three kinds that init marks as unlockable, listed separately, so a change in one
    // place does not reach the other.
    return {CrateTypeNS::WOODEN, CrateTypeNS::STEEL, CrateTypeNS::BOSS};
}

// ---- Balancing table ----

void VyrCrateManager::initBalancing() {
    VyrContentManager* content = VyrContentManager::sharedManager();
    const std::string path = content->getPath(BALANCING_FILE);
    FileData data = FileUtil::getFileData(path.c_str(), "rb");
    // The check's answer does not decide anything here: the newest copy was already chosen by it.
    content->checkFileData(data.data(), data.size(), BALANCING_FILE, true);
    parseBalancing(data.toString());
}

// Reads line by line with at most one section open. A line such as "+wooden" closes the previous
// section and opens a new one, and the lines after it are passed to that section. Sections already
// in the table are not cleared here, so one that the new text lacks stays; reloadDropRates clears
// first.
void VyrCrateManager::parseBalancing(const std::string& text) {
    reviewed_ = false;
    const std::vector<std::string> lines = StringUtil::splitToStrings(text, '\n');
    std::unique_ptr<CrateBalancingInfo> open;
    for (const std::string& rawLine : lines) {
        // Without this, a file with Windows line ends would leave "\r" on the last cell, and
        // "TRUE\r" would not match "TRUE" below.
        const std::string line = StringUtil::replace(rawLine, "\r", "");
        const std::vector<std::string> cells = StringUtil::splitToStrings(line, ',');
        if (cells.empty()) continue;
        const std::string& first = cells[0];
        if (first.compare(0, 8, "_version") == 0) continue;
        if (first.compare(0, 15, "checked_by_tech") == 0) {
            // The match is exact, so "true" or a missing cell leaves the table unreviewed.
            if (cells.size() > 1 && cells[1] == "TRUE") reviewed_ = true;
            continue;
        }
        if (!first.empty() && first[0] == '+') {
            if (open) addBalancingInfo(std::move(open));
            open.reset(new CrateBalancingInfo());
            open->internalName = first.substr(1);
            open->type = getTypeByInternalName(open->internalName);
            DebugManager::check(open->type != CrateTypeNS::NONE,
                                StringUtil::formatString("unknown internal name: %s", open->internalName.c_str()).c_str());
            continue;
        }
        // Rows before the first "+" line have no section to belong to and are skipped.
        if (open) open->add(cells);
    }
    // The last section has no following "+" line to close it, so it is stored here.
    if (open) addBalancingInfo(std::move(open));
    DebugManager::check(reviewed_ && !lines.empty(), "the crate balancing file is not marked as reviewed");
}

void VyrCrateManager::reloadDropRates() {
    // This destroys the sections, so pointers obtained earlier from getBalancingInfo must not be
    // used afterwards.
    balancing_.clear();
    initBalancing();
}

void VyrCrateManager::addBalancingInfo(std::unique_ptr<CrateBalancingInfo> info) {
    if (!info) return;
    info->verify();
    const int type = info->type;
    // Takes ownership. A section already stored for the kind is destroyed, along with the validity
    // of pointers to it.
    balancing_[type] = std::move(info);
}

const CrateBalancingInfo* VyrCrateManager::getBalancingInfo(int type) const {
    auto it = balancing_.find(type);
    return it == balancing_.end() ? nullptr : it->second.get();
}

int VyrCrateManager::getDurationForCrateByType(int type) const {
    const CrateBalancingInfo* info = getBalancingInfo(type);
    if (!info) return -1;
    // The table holds minutes: 15 becomes 900 seconds. Zero and negative values pass through
    // unscaled, so callers test for a duration of at least 1.
    return info->time > 0 ? info->time * 60 : info->time;
}

int VyrCrateManager::getOriginalCostByType(int type) const {
    const CrateBalancingInfo* info = getBalancingInfo(type);
    return info ? info->cost : 0;
}

int VyrCrateManager::getDropsByType(int type) const {
    const CrateBalancingInfo* info = getBalancingInfo(type);
    return info ? info->drops : 1;
}

int VyrCrateManager::getDiamondsByType(int type) const { return getBalancingInfo(type) ? 0 : 1; }

// ---- Draws and opening ----

void VyrCrateManager::addDraw(CrateReward& reward, const CrateBalancingInfo& info, int position) {
    if (position < 0 || position >= static_cast<int>(info.items.size())) return;
    const std::string& item = info.items[position];
    const int quantity = position < static_cast<int>(info.quantities.size()) ? info.quantities[position] : 0;
    VyrBalancingManager* balance = VyrBalancingManager::sharedManager();
    if (item == "SC") {
        BigNumber* credits = balance->getCreditsForEnemy(EnemyTypeNS::NORMAL)->multiply(static_cast<float>(quantity));
        // The limit applies to this draw alone, before it is added, so several credit draws
        // together can exceed it.
        if (const char* limit = creditLimit(info.type)) credits = BigNumber::min(credits, BigNumber::create(limit));
        reward.credits = BigNumber::create(reward.credits)->add(credits)->toString();
        return;
    }
    if (item == "HC" || item == "PP") {
        const float stage = static_cast<float>(VyrBalancingManager::getMurkhulStage());
        // The quantity divides the stage, so a larger number in the table pays less. At stage 25
        // with quantity 10 the share is 2.5, which gives 3 diamonds (rounded up) or 2 prestige
        // points (rounded down).
        const float share = quantity < 1 ? 0.0f : stage / static_cast<float>(quantity);
        const float amount = item == "HC" ? std::ceil(share) : std::floor(share);
        // A draw pays at least 1. At stage 5 with quantity 10, prestige points round down to 0,
        // the check fails and 1 is paid.
        const int paid = DebugManager::check(quantity >= 1 && amount >= 1.0f, "currency draw below one")
                             ? NumberUtil::truncateSaturated<int>(amount)
                             : 1;
        (item == "HC" ? reward.diamonds : reward.prestige) += paid;
        return;
    }
    // Card items are written as a digit and a star, so "3*" is a 3-star card.
    if (item.size() >= 2 && item[1] == '*') {
        int stars = item[0] - '0';
        if (!DebugManager::check(stars >= 2 && stars <= 5, "card rarity outside 2 to 5")) stars = 2;
        VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
        std::vector<int> candidates = abilities->getAbilitiesByRarity(stars);
        // Keeps the list from being empty, which the index arithmetic below depends on.
        if (candidates.empty()) candidates.push_back(AbilityNS::EARTH_UPPERCUT);
        if (getIsPremium(info.type)) {
            // Premium crates prefer cards the player still lacks.
            std::vector<int> missing;
            for (int ability : candidates) {
                // A locked ability whose shards are already complete does not count as missing. If
                // nothing is missing, the full list of that rarity stays in use.
                if (abilities->getLevel(ability) < 1 && abilities->getShards(ability) < abilities->getShardsNeeded(ability)) {
                    missing.push_back(ability);
                }
            }
            if (!missing.empty()) candidates.swap(missing);
        }
        // The factor keeps the index below the size even for a random value of 1: with 4
        // candidates, 3.996 becomes 3. The std::min on the next line is a second bound.
        const int index = static_cast<int>(std::floor(MathUtil::random() * 0.999f * static_cast<float>(candidates.size())));
        reward.abilities.push_back(AbilityReward{candidates[std::min<std::size_t>(index, candidates.size() - 1)], quantity});
        return;
    }
    DebugManager::check(false, "unknown crate item");
}

// Only draws; nothing is credited and surplus shards are still included. The positions are all
// chosen first and resolved afterwards, so that the guaranteed item can replace one of them. The
// second parameter is ignored.
CrateReward VyrCrateManager::generateRewardByType(int type, bool) {
    CrateReward reward;
    const CrateBalancingInfo* info = getBalancingInfo(type);
    if (!DebugManager::check(info != nullptr, "crate kind without a balancing section")) return reward;
    KFrequencyMachine chooser;
    chooser.init();
    for (std::size_t i = 0; i < info->weights.size(); ++i) chooser.setFrequencyValue(static_cast<int>(i), info->weights[i]);
    std::vector<int> draws;
    for (int i = 0; i < info->drops; ++i) draws.push_back(chooser.getRandomIndex());
    // Every massive crate holds a 3-star draw and every cosmic crate a 4-star draw.
    const char* guaranteed = type == CrateTypeNS::MASSIVE ? "3*" : type == CrateTypeNS::COSMIC ? "4*" : nullptr;
    if (guaranteed && !draws.empty()) {
        auto it = std::find(info->items.begin(), info->items.end(), guaranteed);
        // The last draw is overwritten whatever the others gave, so with 4 drops 3 stay random and
        // the number of draws is unchanged. If the section lacks the item, the random draw stands.
        if (it != info->items.end()) draws.back() = static_cast<int>(it - info->items.begin());
    }
    for (int position : draws) addDraw(reward, *info, position);
    return reward;
}

// Merges cards of the same ability and exchanges shards the player has no room for. Suppose an
// ability needs 64 shards, the player holds 60 and two draws gave 5 each: 4 are kept and 6 are
// surplus. Above 3 stars the surplus becomes 6 prestige points (premium) or 6 diamonds; otherwise
// it becomes 60 times a normal enemy's credits.
CrateReward VyrCrateManager::sanitiseReward(const CrateReward& reward, bool premium) {
    CrateReward result = reward;
    result.abilities.clear();
    std::map<int, std::int64_t> totals;
    // The 64-bit sum keeps merged quantities from overflowing an int. The map also sorts by
    // ability, so the resulting cards no longer follow draw order.
    for (const AbilityReward& entry : reward.abilities) totals[entry.ability] += entry.quantity;
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (const auto& total : totals) {
        if (total.second <= 0) continue;
        const int ability = total.first;
        const bool locked = abilities->getLevel(ability) < 1;
        // An unlocked ability has no room, so all its shards are exchanged. For a locked one the
        // lower bound of 0 covers a player who already holds more than needed.
        const std::int64_t room =
            locked ? std::max<std::int64_t>(0, abilities->getShardsNeeded(ability) - abilities->getShards(ability)) : 0;
        std::int64_t kept = total.second;
        if (kept > room) {
            const std::int64_t excess = kept - room;
            kept = room;
            const int excessInt = NumberUtil::truncateSaturated<int>(static_cast<double>(excess));
            if (abilities->getStars(ability) > 3) {
                (premium ? result.prestige : result.diamonds) += excessInt;
            } else {
                BigNumber* credits = VyrBalancingManager::sharedManager()
                                         ->getCreditsForEnemy(EnemyTypeNS::NORMAL)
                                         ->multiply(static_cast<float>(excess * 10));
                result.credits = BigNumber::create(result.credits)->add(credits)->toString();
            }
        }
        if (kept > 0) result.abilities.push_back(AbilityReward{ability, static_cast<int>(kept)});
    }
    return result;
}

// Credits the amounts as given and does no exchange of its own, so surplus shards have to go
// through sanitiseReward beforehand.
void VyrCrateManager::applyReward(const CrateReward& reward, const std::string& source) {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (const AbilityReward& entry : reward.abilities) abilities->addShards(entry.ability, entry.quantity, source.empty());
    VyrUserManager* user = VyrUserManager::sharedManager();
    BigNumber* credits = BigNumber::create(reward.credits);
    if (!reward.credits.empty() && credits->isGreaterThanZero()) user->addToTotalCredits(credits, "");
    if (reward.diamonds > 0) user->addToTotalDiamonds(reward.diamonds, source);
    if (reward.prestige > 0) {
        // Matches the "crate_" prefix that convertCrateTypeToReward puts before the tracking name.
        // Changing that prefix would book the points under Other.
        const bool fromCrate = source.compare(0, 5, "crate") == 0;
        user->addToTotalPrestigePoints(reward.prestige, fromCrate ? TrackingSourceNS::Chests : TrackingSourceNS::Other);
    }
}

CrateReward VyrCrateManager::convertCrateTypeToReward(int type, long cost, bool instantUnlock, bool skipTracking) {
    CrateReward reward = generateRewardByType(type);
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const int booster = AbilityNS::WATER_SOLO_DPS_BOOST;
    // The steel crate gives its water booster until the player holds half of its shards.
    if (type == CrateTypeNS::STEEL && abilities->getLevel(booster) < 1 && abilities->getShards(booster) <= 31) {
        // Replaces only the cards; credits, diamonds and prestige points that were drawn stay in
        // the reward.
        reward.abilities = {AbilityReward{booster, 32}};
    }
    // Has to run before applyReward, because the room for shards is measured against what the
    // player holds at this moment.
    reward = sanitiseReward(reward, getIsPremium(type));
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    const std::string trackingName = tracking->getCrateNameForTracking(type);
    if (!skipTracking) {
        const long full = getOriginalCostByType(type);
        // The cost is used for tracking only; nothing here takes it from the player. With a full
        // price of 100 and a cost of 40, price_diff is 60, and spent is 40 for an instant unlock
        // or 0 otherwise.
        const long paid = cost < 1 ? full : cost;
        const int duration = getDurationForCrateByType(type);
        VyrEventTrackingManager::Parameters parameters;
        parameters["type"] = trackingName;
        // Reported in minutes, so 900 seconds become 15. A kind without a section has a duration
        // of -1 and is reported as 0.
        parameters["time"] = StringUtil::formatString("%ld", static_cast<long>(duration < 0 ? 0 : duration / 60));
        parameters["#_boxes"] = StringUtil::formatString("%d", static_cast<int>(VyrUserManager::sharedManager()->getCrates().size()));
        parameters["price_max"] = StringUtil::formatString("%ld", full);
        parameters["instant_unlock"] = instantUnlock ? "yes" : "no";
        parameters["spent"] = StringUtil::formatString("%ld", instantUnlock ? paid : 0L);
        parameters["price_diff"] = StringUtil::formatString("%ld", full - paid);
        tracking->trackEventWithParameters("crate_open", parameters);
    }
    // Skipping tracking also changes the crediting: with an empty source, shards are added without
    // the cap and prestige points are booked under Other.
    applyReward(reward, skipTracking ? std::string() : "crate_" + trackingName);
    KUserManager::sharedManager()->flushIfNecessary();
    // The last opening is stored before the receiver runs, so the receiver can already read it
    // through the getters.
    lastOpenedType_ = type;
    lastOpenedReward_ = reward;
    if (g_reveal) g_reveal(type, reward);
    return reward;
}

CrateReward VyrCrateManager::convertCrateToReward(int slot, bool instantUnlock, bool skipTracking) {
    // Kind and cost must be read before the crate is removed, because afterwards the slot no
    // longer refers to it. Slots count from 1 and the user's list from 0, hence the slot - 1.
    const int type = getTypeForSlot(slot);
    const int cost = getUnlockCostForSlot(slot);
    VyrUserManager::sharedManager()->removeCrate(slot - 1);
    CrateReward reward = convertCrateTypeToReward(type, cost, instantUnlock, skipTracking);
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    // Only openings from a slot are counted; a direct call to convertCrateTypeToReward leaves
    // these statistics alone.
    stats->addToValueForStat(1, StatTypeNS::CRATES_OPENED);
    stats->addToValueForStat(1, StatTypeNS::CRATES_OPENED_FOR_RUN);
    stats->addToValueForStat(1, StatTypeNS::member(StatTypeNS::CRATE_OPENED_BY_TYPE, type));
    return reward;
}

DropRateInfo VyrCrateManager::getDropRateInfo(int type, RewardInfo reward) const {
    DropRateInfo info;
    // Only the published rarities and currencies have a rate.
    if (reward.currency >= 1 && reward.currency <= 3) {
        if (reward.stars < -2 || reward.stars > 8) return info;
        // Currencies 1 to 3 map to rows 8 to 10, so currency 2 of a wooden crate reads 14.2. The
        // shard count keeps its default, as currencies have none.
        info.chance = publishedRow(type, 7 + reward.currency);
        return info;
    }
    if (reward.currency != 0 || reward.stars < 2 || reward.stars > 5) return info;
    // Stars 2 to 5 map to rows 0 to 3 for the chance and 4 to 7 for the shards: 3 stars in a
    // wooden crate give 5.2 and 5.
    info.chance = publishedRow(type, reward.stars - 2);
    info.shardsPerDraw = publishedRow(type, reward.stars + 2);
    return info;
}

// ---- Falling crates ----

void VyrCrateManager::update(float) {
    --spawnTimer_;
    if (spawnTimer_ > 0) return;
    if (spawnTimer_ == 0) {
        if (bag_.empty()) {
            // Three of each four expiries bring a crate. Drawing from a shuffled bag instead of
            // rolling each time limits a streak to two misses: the last of one bag and the first
            // of the next.
            bag_ = {1, 1, 1, 0};
            NumberUtil::shuffle(bag_, -1);
        }
        const int outcome = bag_.back();
        bag_.pop_back();
        // Returning with the timer at 0 is what signals the crate to getCurrentCrateType. A 0 from
        // the bag falls through and starts the next wait at once.
        if (outcome == 1) return;
        spawnTimer_ = -1;
    }
    // The wait is 3600 updates plus a random share of 1800, or a fixed 180 with the debug switch
    // on.
    spawnTimer_ = DebugManager::DEBUG_MORE_CRATES ? 180 : static_cast<int>(3600.0f + MathUtil::random() * 1800.0f);
}

// Reading does not use up the crate: repeated calls before the next update give the same kind
// until CRATES_SPAWNED changes.
int VyrCrateManager::getCurrentCrateType() {
    updateChoreographyIfNecessary();
    if (spawnTimer_ != 0) return 0;
    if (!DebugManager::check(!choreography_.empty(), "empty crate order")) return 0;
    const std::int64_t spawned = VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::CRATES_SPAWNED);
    const std::int64_t length = static_cast<std::int64_t>(choreography_.size());
    // The double remainder keeps the index valid even for a negative count. With a length of 10, a
    // count of 23 gives 3 and -3 gives 7.
    return choreography_[static_cast<std::size_t>(((spawned % length) + length) % length)];
}

void VyrCrateManager::initChoreography() {
    // The weights are exact counts per run, not chances: each 10 falling crates hold 2 wooden, 7
    // drones and 1 quiz. STEEL at 0 adds no entry.
    choreographyWeights_ = {{CrateTypeNS::WOODEN, 2}, {CrateTypeNS::STEEL, 0}, {CrateTypeNS::DRONE, 7}, {CrateTypeNS::QUIZ, 1}};
    choreographyLength_ = 0;
    for (const auto& entry : choreographyWeights_) choreographyLength_ += entry.second;
    // With a spawn count of 0 or more the seed is at least 1, so 0 never matches it and the order
    // is rebuilt even when init runs again.
    lastSeed_ = 0;
    updateChoreographyIfNecessary();
}

// Stays the same through one run of the order and goes up by 1 with the next. After 23 spawned
// crates and an id sum of 294 it is 2 + 1 + 294 = 297. It has no random part, so the same count
// and id lead to the same seed.
int VyrCrateManager::getSeed() {
    const std::int64_t spawned = VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::CRATES_SPAWNED);
    const std::int64_t runs = choreographyLength_ > 0 ? spawned / choreographyLength_ : 0;
    return static_cast<int>(runs + 1 + uuidCharacterSum());
}

void VyrCrateManager::updateChoreographyIfNecessary() {
    const int seed = getSeed();
    // Makes the call cheap enough to repeat: the list is rebuilt only when a new run begins or
    // none exists yet.
    if (seed == lastSeed_ && !choreography_.empty()) return;
    std::vector<int> list;
    for (const auto& entry : choreographyWeights_) list.insert(list.end(), static_cast<std::size_t>(entry.second), entry.first);
    NumberUtil::shuffle(list, seed);
    choreography_ = list;
    lastSeed_ = seed;
}

// ---- Slots ----

int VyrCrateManager::getTypeForSlot(int slot) {
    const std::vector<int> crates = VyrUserManager::sharedManager()->getCrates();
    // The checker's kind is shown only for empty slots 1 to SLOTS. getStateForSlot still reports
    // such a slot as empty.
    if (slot < 1 || slot > static_cast<int>(crates.size())) return slot >= 1 && slot <= SLOTS ? checkerCrate() : 0;
    return crates[static_cast<std::size_t>(slot - 1)];
}

int VyrCrateManager::getStateForSlot(int slot) {
    VyrUserManager* user = VyrUserManager::sharedManager();
    const std::vector<int> crates = user->getCrates();
    if (slot < 1 || slot > static_cast<int>(crates.size())) return 0;
    // A start time of -1 marks a crate whose unlocking has not begun; it must be tested before the
    // remaining time is looked at.
    if (user->getStartTimeForCrateByIndex(slot - 1) == -1) return 1;
    return user->getSecondsRemainingForCrateByIndex(slot - 1) <= 0 ? 3 : 2;
}

// Empty and ready slots cost nothing, and a waiting crate costs the full price. While unlocking,
// the price falls with the time left. At a full price of 100 and 3600 seconds, 900 seconds left
// cost 25, while 300 left would come to 8 and are raised to the minimum of 20.
int VyrCrateManager::getUnlockCostForSlot(int slot) {
    const int state = getStateForSlot(slot);
    if (state == 0 || state == 3) return 0;
    const int type = getTypeForSlot(slot);
    const int full = getOriginalCostByType(type);
    const int duration = getDurationForCrateByType(type);
    VyrUserManager* user = VyrUserManager::sharedManager();
    const std::int64_t start = user->getStartTimeForCrateByIndex(slot - 1);
    if (start >= 1 && duration >= 1) {
        const double remaining = static_cast<double>(std::max<std::int64_t>(0, user->getSecondsRemainingForCrateByIndex(slot - 1)));
        // The duration is at least 1 here, so the division is defined. The clamp takes its bounds
        // first and the value last.
        const double share = MathUtil::clamp(0.0, 1.0, remaining / duration);
        const double cost = std::round(full * share);
        const double low = std::max(1.0, full * 0.2);
        // For a full price of 0 the lower bound is 1, so the upper bound is lifted to match and
        // the clamp range is not reversed.
        const double high = std::max(static_cast<double>(full), low);
        return static_cast<int>(MathUtil::clamp(low, high, cost));
    }
    DebugManager::check(start < 1, "started crate without an unlock time");
    return full;
}

// Takes a quarter off the summed slot prices, after each has had its own minimum applied. Prices
// of 25, 100 and 60 add up to 185 and give 138.
int VyrCrateManager::getUnlockAllCratesCost() {
    const int count = static_cast<int>(VyrUserManager::sharedManager()->getCrates().size());
    long sum = 0;
    for (int slot = 1; slot <= count; ++slot) {
        const int cost = getUnlockCostForSlot(slot);
        if (cost > 0) sum += cost;
    }
    // No crates, or only ready ones, cost 0. Any other sum costs at least 1, since a sum of 1
    // would otherwise round down to 0.
    if (sum <= 0) return 0;
    return std::max(1, static_cast<int>(std::floor(sum * 0.75)));
}

// Discards the crate without a prize, tracking or statistics.
void VyrCrateManager::removeBySlot(int slot) { VyrUserManager::sharedManager()->removeCrate(slot - 1); }
