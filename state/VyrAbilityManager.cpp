/*
 * Joins a fixed table of hero powers with their balancing numbers, their descriptions and the
 * player's saved levels, and answers what each power costs, shows and does. Start-up fills the
 * lookup tables in a set order, since both parsers find a power by its registered name. Starting a
 * power puts an entry with a value and an end frame into one of four boost tables, and the
 * multiplier queries add up the entries still running at the current frame. Levels are held here
 * and in the player store, shards and currencies only there. Id 0 means no power and hero 0 means
 * no owner or, in a boost, the whole team.
 */
#include "state/VyrAbilityManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/DebugManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

// The attack flag marks powers that have an attack of their own: hasPowerAttack() reads it, and
// createPowerAttack() refuses a power without it.
struct Registered {
    int id;
    const char* name;
    bool attack;
};

// Ascending id: the order of every list of all powers.
const Registered kPowers[] = {
    {101, "EarthCoinIncrease", false},    {102, "EarthDamageOverTime", true}, {103, "EarthSoloDPSBoost", false},
    {104, "EarthTapBoost", false},        {105, "EarthTeamDPSBoost", false},  {106, "EarthTeamDPSIncrease", false},
    {107, "EarthUppercut", true},         {199, "EarthX", false},             {201, "FireCoinBoost", false},
    {202, "FireCoinIncrease", false},     {203, "FireMeteor", true},          {204, "FireSoloDPSBoost", false},
    {205, "FireTapBoost", false},         {206, "FireTeamDPSBoost", false},   {207, "FireTeamDPSIncrease", false},
    {301, "WindCoinBoost", false},        {302, "WindCoinIncrease", false},   {303, "WindCooldownReset", false},
    {304, "WindCooldownShorten", false},  {305, "WindSoloDPSBoost", false},   {306, "WindTeamDPSBoost", false},
    {307, "WindWhirlwind", true},         {401, "WaterCooldownReset", false}, {402, "WaterCooldownShorten", false},
    {403, "WaterDamageOverTime", true},   {404, "WaterGeyser", true},         {405, "WaterSoloDPSBoost", false},
    {406, "WaterTapBoost", false},        {407, "WaterTeamDPSBoost", false},  {501, "HeartBirds", true},
    {502, "HeartCooldownReset", false},   {503, "HeartCooldownShorten", false}, {504, "HeartOctopus", true},
    {505, "HeartSoloDPSBoost", false},    {506, "HeartTeamDPSBoost", false},  {507, "HeartTeamDPSIncrease", false},
};

// The position in this list is the type number that getTypeByTypeName() returns, and it is
// compared with AbilityTypeNS values, so the order must follow that enum.
const char* const kTypeNames[] = {"Unknown",
                                  "InstantDamage",
                                  "InstantDamageBoost",
                                  "InstantTeamDamageBoost",
                                  "InstantCreditsBoost",
                                  "InstantTapDamageBoost",
                                  "InstantTeamRecharge",
                                  "PassiveCreditsBoost",
                                  "PassiveTeamDamageBoost",
                                  "PassiveTeamRecharge"};

// Used only to warn about an unexpected label while parsing; adding or removing an entry changes
// no behaviour outside development builds.
const char* const kBonusDescriptions[] = {"Planetoid Gain", "Damage Over Time", "Tavo's DPS",  "Team DPS",
                                          "Massive Damage", "Brant's DPS",      "Tap Damage",  "Skill Cooldown",
                                          "Pemo's DPS",     "Iru's DPS",        "Nessa's DPS"};

// At 60 frames a second this is 3 seconds, and the minimum cooldown below is 5 seconds.
constexpr int kInstantRunFrames = 180;
constexpr int kMinCooldownFrames = 300;
// Added to the running value of a passive team recharge only. The text shown to the player does
// not include it, because getValueToDisplay() works from the balancing row alone.
constexpr float kRechargeBonus = 0.25f;

// Never destroyed at exit: what the manager holds may reach tables that static destruction has
// already taken down; tests replace the instance through the slot.
std::unique_ptr<VyrAbilityManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<VyrAbilityManager>();
    return *slot;
}

// Kept outside the instance, as are the attack factories and the frame clock below, so they can be
// set before the first sharedManager() call and remain in place after destroyForTesting().
VyrAbilityManager::Links& links() {
    static VyrAbilityManager::Links instance;
    return instance;
}

std::map<int, VyrAbilityManager::PowerAttackFactory>& attackFactories() {
    static std::map<int, VyrAbilityManager::PowerAttackFactory> factories;
    return factories;
}

// Empty until setFrameClock() is called; now() then falls back to the director's frame count.
std::function<std::uint32_t()>& frameClock() {
    static std::function<std::uint32_t()> clock;
    return clock;
}

// A range test, so the passive types must stay next to each other in the enum, with the credits
// boost first and the team recharge last.
bool isPassiveType(int type) {
    return type >= AbilityTypeNS::PASSIVE_CREDITS_BOOST && type <= AbilityTypeNS::PASSIVE_TEAM_RECHARGE;
}

bool isAccepted(const std::string& value, std::initializer_list<const char*> accepted) {
    for (const char* candidate : accepted) {
        if (value == candidate) return true;
    }
    return false;
}

// An unaccepted value is reported in development builds and replaced by the list's fallback.
std::string checked(const std::string& value, std::initializer_list<const char*> accepted, const char* fallback) {
    if (isAccepted(value, accepted)) return value;
    if (DebugManager::DEBUG_ENABLED) engine::log(engine::LogPriority::Warn, "don't know what '%s' is", value.c_str());
    return fallback;
}

std::string fileText(const std::string& name) {
    return FileUtil::getFileData(FileUtil::fullPathFromRelativePath(name).c_str(), "rb").toString();
}

VyrUserManager* player() { return VyrUserManager::sharedManager(); }

}  // namespace

// ----- Creation -----

void VyrAbilityManager::setLinks(Links newLinks) { links() = std::move(newLinks); }

// A second factory for the same power replaces the first. Registering one is not enough for a
// power whose attack flag is off.
void VyrAbilityManager::setPowerAttackFactory(int ability, PowerAttackFactory factory) {
    attackFactories()[ability] = std::move(factory);
}

void VyrAbilityManager::setFrameClock(std::function<std::uint32_t()> clock) { frameClock() = std::move(clock); }

// The slot is filled before init() runs. Init calls into the player and hero managers, and a call
// back to sharedManager() from there would find this instance, still partly filled, instead of
// building another.
VyrAbilityManager* VyrAbilityManager::sharedManager() {
    std::unique_ptr<VyrAbilityManager>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new VyrAbilityManager());
        slot->init();
    }
    return slot.get();
}

// The next sharedManager() call builds a fresh instance, which reads the levels and both data
// files again.
void VyrAbilityManager::destroyForTesting() { instanceSlot().reset(); }

// Boost end frames are compared with this count, so the clock must not be exchanged while effects
// run: their end frames would belong to a different count.
std::uint32_t VyrAbilityManager::now() const {
    if (frameClock()) return frameClock()();
    return engine::Director::shared().totalFrames();
}

// The order matters. Names come first because both parsers look powers up by name, and balancing
// comes before the descriptions, which warn about a power without a row. Shards are repaired last:
// that step needs the levels for the limit and the owners, without which removeShards() does
// nothing.
void VyrAbilityManager::init() {
    for (const Registered& power : kPowers) names_[power.id] = power.name;
    for (const Registered& power : kPowers) levels_[power.id] = player()->getLevelForAbility(power.id);
    // Development builds look for three images per power, plus an archive for a power with an
    // attack, and log only the total number missing.
    if (DebugManager::DEBUG_ENABLED) {
        long missing = 0;
        for (const Registered& power : kPowers) {
            const std::string name = power.name;
            for (const std::string& file : {"powerRing_" + name + "_off.png", "powerCard_" + name + ".jpg",
                                            "logo_" + name + ".png"}) {
                if (!FileUtil::getHasFile(file)) ++missing;
            }
            if (power.attack && !FileUtil::getHasFile("VyrPowerAttack" + name + ".zip")) ++missing;
        }
        if (missing > 0) engine::log(engine::LogPriority::Warn, "missing %ld files", missing);
    }
    initBalancing();
    parseAbilities(fileText("abilities.json"));
    repairShards();
}

void VyrAbilityManager::initBalancing() { parseAbilitiesBalancing(fileText("ability-balancing.csv")); }

// The first line is a header and is skipped. A row holds the name, the cost, the duration and
// cooldown in seconds, then four decimal numbers for the effect. If a power appears twice, the
// later row wins.
void VyrAbilityManager::parseAbilitiesBalancing(const std::string& text) {
    std::vector<std::string> lines = StringUtil::splitToStrings(text, "\n");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        // With Windows line endings the last cell would keep a carriage return, and a closing
        // "TRUE" would no longer compare equal.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        const std::vector<std::string> cells = StringUtil::splitToStrings(line, ",");
        if (cells.empty()) continue;
        const std::string& first = cells[0];
        // Compares the first 15 characters only, so a longer cell with this beginning also counts.
        // It must come before the column test below, since this row may have fewer than 8 cells.
        if (first.compare(0, 15, "checked_by_tech") == 0) {
            if (cells.size() > 1 && cells[1] == "TRUE") balancingReviewed_ = true;
            continue;
        }
        // One name, three whole numbers and four decimals make 8 cells; a shorter row is dropped
        // whole rather than read in part.
        if (first.empty() || cells.size() < 8) continue;
        const int id = getAbilityByInternalName(first);
        if (id == 0) continue;
        Balancing row;
        row.initialCost = StringUtil::s2i(cells[1]);
        row.duration = StringUtil::s2i(cells[2]);
        row.cooldown = StringUtil::s2i(cells[3]);
        // Columns 5 to 8 of the row become cells 0 to 3. levelValue() takes cell 0 as a base, cell
        // 2 as the amount at level 1 and cell 3 as the gain per further level.
        for (int cell = 0; cell < 4; ++cell) row.cells[cell] = StringUtil::s2f(cells[4 + cell]);
        balancing_[id] = row;
    }
    DebugManager::check(!lines.empty() && balancingReviewed_, "ability-balancing.csv is empty or not reviewed");
}

// Text that is empty, is not a JSON object or has no "abilities" object leaves the tables as they
// were. Ids are appended to the heroes' lists, so parsing the same text twice on one instance
// would list a hero's powers twice.
void VyrAbilityManager::parseAbilities(const std::string& text) {
    if (text.empty()) return;
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromString(text));
    if (!root || !root->IsObject()) return;
    JSONObject* abilities = root->AsObject().objectValueForKey("abilities");
    if (!abilities) return;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (const auto& member : *abilities) {
        if (!member.second || !member.second->IsObject()) continue;
        const int id = getAbilityByInternalName(member.first);
        if (id == 0) continue;
        const JSONObject& fields = member.second->AsObject();
        Description entry;
        entry.name = fields.stringValueForKey("name");
        entry.desc = fields.stringValueForKey("desc");
        entry.element = fields.stringValueForKey("element");
        entry.stat1 = fields.stringValueForKey("stat1");
        entry.upgrade = fields.stringValueForKey("upgrade");
        entry.stars = fields.intValueForKey("stars");
        // A missing type becomes 1, "InstantDamage". A type text that is not in the list becomes 0
        // instead, which startAbility() does not start.
        if (fields.contains("type")) {
            entry.type = getTypeByTypeName(fields.stringValueForKey("type"));
        } else {
            DebugManager::check(false, "a power description without a type");
            entry.type = 1;
        }
        entry.bonusDesc = fields.stringValueForKey("bonus_desc");
        // An unlisted label is kept as read.
        const bool knownLabel = std::any_of(std::begin(kBonusDescriptions), std::end(kBonusDescriptions),
                                            [&](const char* label) { return entry.bonusDesc == label; });
        if (!knownLabel && DebugManager::DEBUG_ENABLED) {
            engine::log(engine::LogPriority::Warn, "don't know what '%s' is", entry.bonusDesc.c_str());
        }
        entry.duration = checked(fields.stringValueForKey("duration"), {"Passive", "Instant", "Time"}, "Instant");
        entry.format = checked(fields.stringValueForKey("format"), {"%", "none", "s"}, "none");
        entry.sign = checked(fields.stringValueForKey("sign"), {"+", "-"}, "+");
        // The hero is derived from the element, not read from the file. When no hero matches, the
        // description is still stored, but the power has no owner, and addShards() and
        // removeShards() then refuse it.
        const int owner = heroes->getGladionTypeByElement(heroes->getElementByInternalName(entry.element));
        descriptions_[id] = entry;
        if (owner != 0) {
            owners_[id] = owner;
            byHero_[owner].push_back(id);
        }
        // Only a warning, because the getters have fallbacks for a power without a row: a cost of
        // 1, a duration of 60 frames and the minimum cooldown.
        if (!balancing_.count(id) && DebugManager::DEBUG_ENABLED) {
            engine::log(engine::LogPriority::Warn, "%s is missing from ability-balancing.csv", member.first.c_str());
        }
    }
}

void VyrAbilityManager::repairShards() {
    // A locked power holds at most 64 shards, an unlocked one none; the excess becomes diamonds.
    for (const Registered& power : kPowers) {
        const int most = getLevel(power.id) > 0 ? 0 : SHARDS_NEEDED;
        // A locked power with 70 shards has an excess of 6, which is removed and paid as 6
        // diamonds. An unlocked power with 5 left over gives up all 5.
        const int excess = getShards(power.id) - most;
        if (excess <= 0) continue;
        removeShards(power.id, excess);
        player()->addToTotalDiamonds(excess, "");
    }
}

// ----- Registry -----

std::vector<int> VyrAbilityManager::getAllAbilities() const {
    std::vector<int> ids;
    for (const auto& entry : names_) ids.push_back(entry.first);
    return ids;
}

// The match is exact, including case. The result 0 stands for an unknown name, and both parsers
// skip an entry that gets it.
int VyrAbilityManager::getAbilityByInternalName(const std::string& name) const {
    for (const auto& entry : names_) {
        if (entry.second == name) return entry.first;
    }
    if (DebugManager::DEBUG_ENABLED) engine::log(engine::LogPriority::Warn, "don't know what '%s' is", name.c_str());
    return 0;
}

// Returns 0 both for "Unknown" and for a name not in the list; only the second case is logged.
int VyrAbilityManager::getTypeByTypeName(const std::string& name) const {
    for (int type = 0; type < static_cast<int>(sizeof(kTypeNames) / sizeof(kTypeNames[0])); ++type) {
        if (name == kTypeNames[type]) return type;
    }
    if (DebugManager::DEBUG_ENABLED) engine::log(engine::LogPriority::Warn, "unknown type '%s'", name.c_str());
    return 0;
}

// An unregistered id gives "unknown", so the file names and text keys built from it are still well
// formed.
std::string VyrAbilityManager::getInternalName(int ability) const {
    const auto found = names_.find(ability);
    return found == names_.end() ? "unknown" : found->second;
}

std::string VyrAbilityManager::getFileNameForCardById(int ability) const {
    return "powerCard_" + getInternalName(ability) + ".jpg";
}

bool VyrAbilityManager::hasPowerAttack(int ability) const {
    for (const Registered& power : kPowers) {
        if (power.id == ability) return power.attack;
    }
    return false;
}

// ----- Levels, shards and costs -----

int VyrAbilityManager::getLevel(int ability) const {
    // Reads the copy made at start-up, not the player store. A level written straight to the store
    // goes unnoticed here, so changes must go through setLevel(). An id without an entry counts as
    // locked.
    const auto found = levels_.find(ability);
    return found == levels_.end() ? 0 : found->second;
}

// Writes the level to the local copy and to the player store so that both agree. The copy has to
// be updated before a passive effect restarts, because startAbility() computes the value from
// getLevel(). A timed boost already running keeps the value it was started with.
void VyrAbilityManager::setLevel(int ability, int level) {
    level = std::clamp(level, 0, MAX_LEVEL);
    levels_[ability] = level;
    player()->setLevelForAbility(ability, level);
    // A running passive effect follows the new level; a power that is not equipped (or was just
    // locked again) gets none.
    if (!getIsPassive(ability)) return;
    if (level <= 0) {
        endAbility(ability);
    } else if (getIsActive(ability)) {
        startAbility(ability);
    }
}

// A negative stored count is read as 0. The key carries the id, so power 203 uses
// "ability_count_203".
int VyrAbilityManager::getShards(int ability) const {
    return std::max(0, player()->getIntValueForKey(StringUtil::formatString("ability_count_%d", ability)));
}

// With the cap, a locked power holding 60 shards that receives 10 ends at 64, and an unlocked one
// ends at 0. Uncapped, the first would hold 70, and repairShards() would turn the 6 extra into
// diamonds at the next start.
void VyrAbilityManager::addShards(int ability, int count, bool uncapped) {
    if (!DebugManager::check(getGladion(ability) != 0 && count > 0, "shards for an unknown power or a bad count")) return;
    // Added in 64 bits because the sum of two large ints could overflow; it is limited to the
    // largest int before it is stored.
    long long shards = static_cast<long long>(getShards(ability)) + count;
    if (!uncapped) {
        const int most = getLevel(ability) > 0 ? 0 : SHARDS_NEEDED;
        DebugManager::check(shards <= most, "shards beyond what the power can hold");
        shards = std::min<long long>(shards, most);
    }
    shards = std::min<long long>(shards, 0x7fffffff);
    player()->setIntValueForKey(static_cast<int>(shards), StringUtil::formatString("ability_count_%d", ability));
}

// A power without an owner, or a count of 0 or less, changes nothing. That makes it fine for
// activateAbility() to pass the whole held count even when it is 0. Removing more than is held
// leaves 0.
void VyrAbilityManager::removeShards(int ability, int count) {
    if (getGladion(ability) == 0 || count <= 0) return;
    int shards = getShards(ability) - count;
    if (!DebugManager::check(shards >= 0, "more shards removed than held")) shards = 0;
    player()->setIntValueForKey(shards, StringUtil::formatString("ability_count_%d", ability));
}

int VyrAbilityManager::getShardsNeeded(int /*ability*/) const { return SHARDS_NEEDED; }

// Falls back to 1 for a missing row or a cost that is not positive, so the result is at least 1.
int VyrAbilityManager::getInitialCost(int ability) const {
    const auto found = balancing_.find(ability);
    if (found == balancing_.end()) return 1;
    if (!DebugManager::check(found->second.initialCost > 0, "a power's initial cost is not positive")) return 1;
    return found->second.initialCost;
}

// False at the highest level whatever the player owns. Otherwise the price is held against
// prestige points, the currency upgradeAbility() takes.
bool VyrAbilityManager::getCanUpgradeAbility(int ability) const {
    if (getLevel(ability) > MAX_LEVEL - 1) return false;
    const std::int64_t cost = VyrBalancingManager::getCostOfUpgradeByAbility(ability, -1);
    return player()->getTotalPrestigePoints() >= cost;
}

// Only the step from locked to level 1 counts as a collected gem. At the highest level the call
// raises nothing, because setLevel() clamps.
void VyrAbilityManager::incrementAbility(int ability) {
    const int level = getLevel(ability);
    if (level <= 0) {
        VyrObjectivesManager::sharedManager()->addToValueForStat(1, StatTypeNS::POWER_GEMS_COLLECTED);
        setLevel(ability, 1);
    } else {
        setLevel(ability, level + 1);
    }
}

// Unlocks a locked power for diamonds. The price is read once, so the amount tested is the amount
// taken, and a power that is already unlocked is refused before anything changes.
void VyrAbilityManager::activateAbility(int ability) {
    const std::int64_t price = VyrBalancingManager::getCostOfActivateByAbility(ability);
    const bool affordable = player()->getTotalDiamonds() >= price;
    if (!DebugManager::check(affordable && getLevel(ability) <= 0, "activation unaffordable or repeated")) return;
    incrementAbility(ability);
    // The shards that filled the power are spent on it: left in place, the next start's repair would
    // pay them out again as diamonds.
    removeShards(ability, getShards(ability));
    player()->removeFromTotalDiamonds(price, "power_upgrade");
}

void VyrAbilityManager::upgradeAbility(int ability) {
    if (!DebugManager::check(getCanUpgradeAbility(ability), "upgrade refused")) return;
    // Read before the level goes up, so a price that depends on the level is the one
    // getCanUpgradeAbility() has just tested.
    const std::int64_t price = VyrBalancingManager::getCostOfUpgradeByAbility(ability, -1);
    incrementAbility(ability);
    player()->removeFromTotalPrestigePoints(price, TrackingSourceNS::PowerUpgrade);
}

void VyrAbilityManager::dontUpgradeAbility(int /*ability*/) {
    DebugManager::check(false, "the player declined an activation");
}

// ----- Descriptions -----

const VyrAbilityManager::Description* VyrAbilityManager::description(int ability) const {
    const auto found = descriptions_.find(ability);
    return found == descriptions_.end() ? nullptr : &found->second;
}

VyrAbilityManager::Balancing VyrAbilityManager::balancing(int ability) const {
    const auto found = balancing_.find(ability);
    return found == balancing_.end() ? Balancing() : found->second;
}

// 0 when the power is unknown or its element matched no hero; the shard methods use this as their
// test for a valid power.
int VyrAbilityManager::getGladion(int ability) const {
    const auto found = owners_.find(ability);
    return found == owners_.end() ? 0 : found->second;
}

int VyrAbilityManager::getElement(int ability) const {
    return VyrCharacterManager::sharedManager()->getElementTypeByGladion(
        static_cast<GladionNS::Gladion>(getGladion(ability)));
}

// Lists the powers in the order they were parsed, locked ones included. A hero without any
// described power is treated as unknown and gets an empty list.
std::vector<int> VyrAbilityManager::getAbilitiesByGladion(int hero) const {
    const auto found = byHero_.find(hero);
    if (found == byHero_.end()) {
        DebugManager::check(false, "powers asked for an unknown hero");
        return {};
    }
    return found->second;
}

// Hero 0 asks for the unlocked powers of all heroes, including those without an owner.
std::vector<int> VyrAbilityManager::getUnlockedAbilities(int hero) const {
    std::vector<int> unlocked;
    for (const auto& entry : names_) {
        if (getLevel(entry.first) <= 0) continue;
        if (hero == 0 || getGladion(entry.first) == hero) unlocked.push_back(entry.first);
    }
    return unlocked;
}

// Looks at described powers only. A power without a description is therefore not listed under one
// star, although getStars() returns 1 for it.
std::vector<int> VyrAbilityManager::getAbilitiesByRarity(int stars) const {
    std::vector<int> found;
    for (const auto& entry : descriptions_) {
        if (entry.second.stars == stars) found.push_back(entry.first);
    }
    return found;
}

int VyrAbilityManager::getType(int ability) const {
    const Description* entry = description(ability);
    return entry ? entry->type : 0;
}

bool VyrAbilityManager::getIsPassive(int ability) const { return isPassiveType(getType(ability)); }

int VyrAbilityManager::getStars(int ability) const {
    const Description* entry = description(ability);
    return entry ? entry->stars : 1;
}

// The name from the data file is returned as it is when not localised; otherwise it is the
// fallback for a key such as "gladionAbility.FireMeteor.name".
std::string VyrAbilityManager::getName(int ability, bool localised) const {
    const Description* entry = description(ability);
    if (!entry) return "???";
    if (!localised) return entry->name;
    return LanguageManager::sharedManager()->getText("gladionAbility." + getInternalName(ability) + ".name",
                                                     entry->name);
}

std::string VyrAbilityManager::getDescription(int ability) const {
    const Description* entry = description(ability);
    if (!entry) return "???";
    return LanguageManager::sharedManager()->getText("gladionAbility." + getInternalName(ability) + ".desc",
                                                     entry->desc);
}

// The parser allows only the three kinds tested here, so the last return serves a power without a
// description. A balancing duration of 8 is 480 frames and is shown as 8 seconds.
std::string VyrAbilityManager::getDurationString(int ability) const {
    const Description* entry = description(ability);
    const std::string kind = entry ? entry->duration : std::string();
    const int seconds = std::max(0, getDuration(ability) / 60);
    LanguageManager* language = LanguageManager::sharedManager();
    if (kind == "Passive") return language->getText("gladionAbility.passive", "Passive");
    if (kind == "Time") {
        return StringUtil::replace(language->getText("gladionAbility.time", "Duration: [x]s"), "[x]",
                                   std::to_string(seconds));
    }
    if (kind == "Instant") return language->getText("gladionAbility.instant", "Instant");
    return StringUtil::formatString("Duration: %ds", seconds);
}

// Level 0 is valued like level 1, so a locked power has a value too. With cells 0, 2 and 3 at 1,
// 0.5 and 0.25, level 3 gives 1 + 0.5 + 0.25 * 2 = 2.
float VyrAbilityManager::levelValue(int ability, int level) const {
    const Balancing row = balancing(ability);
    return row.cells[0] + row.cells[2] + row.cells[3] * static_cast<float>(std::max(1, level) - 1);
}

// The amount a boost adds on top of a multiplier's starting 1. A level value of 2 stays 2 for
// other types and becomes 2.25 for a passive team recharge.
float VyrAbilityManager::getRunningValue(int ability) const {
    float value = levelValue(ability, getLevel(ability));
    if (getType(ability) == AbilityTypeNS::PASSIVE_TEAM_RECHARGE) value += kRechargeBonus;
    DebugManager::check(value >= 0.0f, "a negative effect value");
    return value;
}

// A complete factor rather than an amount to add: a level value of 2 gives 3.
float VyrAbilityManager::getDamageMultiplierByAbility(int ability) const {
    return levelValue(ability, getLevel(ability)) + 1.0f;
}

// Leaves out cell 0, so the number shown can differ from the running value. With cell 2 at 0.5 and
// cell 3 at 0.25, level 3 gives 1, shown as 100 in percent format. The level is limited at both
// ends, unlike in levelValue().
float VyrAbilityManager::getValueToDisplay(int ability, int level) const {
    const Balancing row = balancing(ability);
    float value = row.cells[2] + row.cells[3] * static_cast<float>(std::clamp(level, 1, MAX_LEVEL) - 1);
    const Description* entry = description(ability);
    if (entry && entry->format == "%") value *= 100.0f;
    return value;
}

std::string VyrAbilityManager::getEffectDescription(int ability, int level, bool withSentence) const {
    // A negative level asks for the power's current one.
    if (level < 0) level = getLevel(ability);
    // The fraction is cut off, not rounded: 12.5 with a plus sign and percent format reads "+12%".
    const int value = static_cast<int>(getValueToDisplay(ability, level));
    const Description* entry = description(ability);
    const std::string sign = entry ? entry->sign : "+";
    const std::string format = entry ? entry->format : "none";
    const std::string unit = format == "%" ? "%" : format == "s" ? "s" : "";
    const std::string text = sign + std::to_string(value) + unit;
    if (!withSentence) return text;
    const std::string fallback = entry && !entry->bonusDesc.empty() ? entry->bonusDesc : "?";
    return LanguageManager::sharedManager()->getText("gladionAbility." + getInternalName(ability) + ".powerEffect",
                                                     fallback) +
           ": " + text;
}

// ----- Timing -----

int VyrAbilityManager::getDuration(int ability) const {
    // In frames, from seconds in the balancing row: 8 becomes 480. A power without a row gets 60
    // frames, one second.
    const auto found = balancing_.find(ability);
    return found == balancing_.end() ? 60 : found->second.duration * 60;
}

// In frames and at least 300, so a row with 3 seconds (180 frames) still gives 300. A value below
// the minimum is expected for a passive power and for id 0, so only other powers are reported.
int VyrAbilityManager::getAbilityCooldown(int ability) const {
    const auto found = balancing_.find(ability);
    const int frames = found == balancing_.end() ? 0 : found->second.cooldown * 60;
    if (frames >= kMinCooldownFrames) return frames;
    DebugManager::check(ability == 0 || getIsPassive(ability), "a cooldown below 5 seconds");
    return kMinCooldownFrames;
}

// The duration in frames plus one second for each level above the first: 5 seconds at level 3
// gives 300 + 120 = 420. A result of -1 means there is no balancing row.
int VyrAbilityManager::getAbilityCount(int ability) const {
    const auto found = balancing_.find(ability);
    if (found == balancing_.end()) return -1;
    return found->second.duration * 60 + 60 * std::max(0, getLevel(ability) - 1);
}

float VyrAbilityManager::getMultiplier(int ability) const {
    if (ability == AbilityNS::EARTH_UPPERCUT) return 10.0f;
    if (ability == AbilityNS::FIRE_METEOR) return 7.5f;
    return 1.0f;
}

int VyrAbilityManager::getAbilityActiveCount(int ability) const {
    const auto found = activeCounts_.find(ability);
    return found == activeCounts_.end() ? 0 : found->second;
}

// ----- Running effects -----

void VyrAbilityManager::startAbility(int ability) {
    // The type picks the table and whether the boost serves the owner or, with hero 0, the whole
    // team. Entries are keyed by power, so starting one again replaces its value and end frame
    // instead of stacking a second boost.
    const int type = getType(ability);
    const std::uint32_t frame = now();
    const int owner = getGladion(ability);
    BoostInfo entry;
    entry.value = getRunningValue(ability);
    // An 8 second boost started at frame 1000 ends at frame 1480. A passive effect has no end
    // frame of its own and stays until endAbility() removes it.
    entry.endFrame = isPassiveType(type) ? BoostInfo::FOREVER : frame + static_cast<std::uint32_t>(getDuration(ability));
    switch (type) {
        // With its value of 0 the entry is passed over by the damage multiplier and by
        // getHasInstantDamageBoost(), while getIsActive() still finds it.
        case AbilityTypeNS::INSTANT_DAMAGE:
        case AbilityTypeNS::INSTANT_TEAM_RECHARGE:
            // Marks the power as running for 3 s; it adds to no multiplier.
            boosts_[DAMAGE][ability] = BoostInfo{0.0f, frame + kInstantRunFrames, owner};
            break;
        case AbilityTypeNS::INSTANT_DAMAGE_BOOST:
            entry.hero = owner;
            boosts_[DAMAGE][ability] = entry;
            break;
        case AbilityTypeNS::INSTANT_TEAM_DAMAGE_BOOST:
        case AbilityTypeNS::PASSIVE_TEAM_DAMAGE_BOOST:
            entry.hero = 0;
            boosts_[DAMAGE][ability] = entry;
            break;
        case AbilityTypeNS::INSTANT_CREDITS_BOOST:
        case AbilityTypeNS::PASSIVE_CREDITS_BOOST:
            entry.hero = owner;
            boosts_[CREDITS][ability] = entry;
            break;
        case AbilityTypeNS::INSTANT_TAP_DAMAGE_BOOST:
            entry.hero = 0;
            boosts_[TAP][ability] = entry;
            break;
        case AbilityTypeNS::PASSIVE_TEAM_RECHARGE:
            entry.hero = 0;
            boosts_[COOLDOWN][ability] = entry;
            break;
        default:
            DebugManager::check(false, "a power without an effect kind was started");
            return;
    }
    const bool tapPower = ability == AbilityNS::EARTH_TAP_BOOST || ability == AbilityNS::FIRE_TAP_BOOST ||
                          ability == AbilityNS::WATER_TAP_BOOST;
    // Either link may be unset, so each is tested before it is called; the hint appears only
    // during a battle.
    if (tapPower && links().battleExists && links().battleExists() && links().showTapHint) {
        links().showTapHint(0.0f, 200.0f, ability);
    }
}

// Timed effects are left alone, since they run out at their end frame. The id is erased from all
// tables, which spares working out which one its type uses.
void VyrAbilityManager::endAbility(int ability) {
    if (!getIsPassive(ability)) return;
    for (auto& table : boosts_) table.erase(ability);
}

// Judges by the boost tables and the current frame. The flag behind getAbilityActive() is
// separate: only setAbilityActive() changes it, and starting or ending an effect does not touch
// it.
bool VyrAbilityManager::getIsActive(int ability) const {
    const std::uint32_t frame = now();
    for (const auto& table : boosts_) {
        const auto found = table.find(ability);
        if (found != table.end() && found->second.isRunningAt(frame)) return true;
    }
    return false;
}

// Counts at most one power per hero, the equipped one, and returns 0 outside a battle. The loop
// relies on the hero values from TAVO to PEMO being consecutive.
int VyrAbilityManager::getNumberOfActiveAbilities() const {
    if (!links().battleExists || !links().battleExists()) return 0;
    int count = 0;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
        const int equipped = heroes->getCurrentAbilityForGladion(static_cast<GladionNS::Gladion>(hero));
        if (equipped != 0 && getIsActive(equipped)) ++count;
    }
    return count;
}

bool VyrAbilityManager::getAbilityActive(int ability) const {
    const auto found = active_.find(ability);
    return found != active_.end() && found->second;
}

void VyrAbilityManager::setAbilityActive(int ability, bool active) { active_[ability] = active; }

bool VyrAbilityManager::getAbilityActiveForGladion(int hero) const {
    for (const auto& entry : active_) {
        if (entry.second && getGladion(entry.first) == hero) return true;
    }
    return false;
}

// An entry under id 0 belongs to no power and must not add to a sum, so the queries that total or
// test boosts call this first.
void VyrAbilityManager::dropUnknownEntries() {
    for (auto& table : boosts_) table.erase(0);
}

// Boosts add up instead of multiplying: 0.5 and 0.25 running together give 1.75, not 1.875.
// Expired damage entries are erased during the walk, which is why this method is not const.
float VyrAbilityManager::getActiveMultiplierByGladion(int hero) {
    dropUnknownEntries();
    const std::uint32_t frame = now();
    float multiplier = 1.0f;
    auto& table = boosts_[DAMAGE];
    for (auto it = table.begin(); it != table.end();) {
        if (!it->second.isRunningAt(frame)) {
            // erase() returns the next entry, so the loop must continue without the increment at
            // its end, or it would skip one.
            it = table.erase(it);
            continue;
        }
        if (it->second.value > 0.0f && (it->second.hero == hero || it->second.hero == 0)) {
            multiplier += it->second.value;
        }
        ++it;
    }
    return multiplier;
}

// Starts at 1, so with nothing running the result leaves an amount unchanged when multiplied.
// Boosts are summed whichever hero they carry, and expired entries are skipped but stay in the
// table.
float VyrAbilityManager::sumRunning(Table table, bool instant, bool passive) {
    dropUnknownEntries();
    const std::uint32_t frame = now();
    float sum = 1.0f;
    for (const auto& entry : boosts_[table]) {
        if (!entry.second.isRunningAt(frame)) continue;
        const bool isPassive = getIsPassive(entry.first);
        if ((isPassive && passive) || (!isPassive && instant)) sum += entry.second.value;
    }
    return sum;
}

float VyrAbilityManager::getActiveCreditsMultiplier(bool includePassive) {
    return sumRunning(CREDITS, true, includePassive);
}

float VyrAbilityManager::getPassiveCreditsMultiplier() { return sumRunning(CREDITS, false, true); }

float VyrAbilityManager::getActiveTapMultiplier() { return sumRunning(TAP, true, true); }

float VyrAbilityManager::getActiveCooldownMultiplier() { return sumRunning(COOLDOWN, true, true); }

// Passive effects do not count. The test for a positive value keeps out the entries that only mark
// an instant damage or recharge power as running.
bool VyrAbilityManager::getHasInstantDamageBoost(int hero) {
    dropUnknownEntries();
    const std::uint32_t frame = now();
    for (const auto& entry : boosts_[DAMAGE]) {
        const BoostInfo& boost = entry.second;
        if (boost.isRunningAt(frame) && !getIsPassive(entry.first) && boost.value > 0.0f &&
            (boost.hero == hero || boost.hero == 0)) {
            return true;
        }
    }
    return false;
}

// Needs no test of the value, unlike the damage query, because startAbility() puts its zero-value
// markers into the damage table only.
bool VyrAbilityManager::getHasInstantCreditBoost(int hero) {
    dropUnknownEntries();
    const std::uint32_t frame = now();
    for (const auto& entry : boosts_[CREDITS]) {
        const BoostInfo& boost = entry.second;
        if (boost.isRunningAt(frame) && !getIsPassive(entry.first) && (boost.hero == hero || boost.hero == 0)) {
            return true;
        }
    }
    return false;
}

// Needs both the attack flag and a registered, non-empty factory; otherwise the result is null,
// which callers must handle. The factory's pointer is passed on and not kept here.
AbstractPowerAttack* VyrAbilityManager::createPowerAttack(int ability) const {
    const auto found = attackFactories().find(ability);
    if (!hasPowerAttack(ability) || found == attackFactories().end() || !found->second) {
        if (DebugManager::DEBUG_ENABLED) {
            engine::log(engine::LogPriority::Warn, "missing VyrPowerAttack%s(%d)", getInternalName(ability).c_str(),
                        ability);
        }
        return nullptr;
    }
    return found->second(ability);
}
