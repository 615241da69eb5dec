/*
 * Answers what level, equipped power and attack interval each hero has, and builds the runner node
 * that carries a hero through a location. Levels are loaded from VyrUserManager when the singleton
 * is first requested, while powers are loaded one hero at a time on first use. A level change is
 * passed on to the statistics and to the price cache of VyrBalancingManager, and a power change
 * ends and starts powers in VyrAbilityManager. Runner creation goes from location to kind to a
 * registered pair of functions, so a kind has to be registered before a runner of it can be made.
 */
#include "state/VyrCharacterManager.h"

#include <cstdlib>

#include "engine/core/Node.h"
#include "foundation/BigNumber.h"
#include "foundation/StringUtil.h"
#include "foundation/DebugManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

VyrCharacterManager* g_instance = nullptr;
// The map is created on the first call, so a registration made during static initialisation finds
// it ready. It lives outside the singleton, so destroyForTesting leaves the registered kinds in
// place.
std::map<int, VyrCharacterManager::RunnerKind>& runnerKinds() {
    static std::map<int, VyrCharacterManager::RunnerKind> kinds;
    return kinds;
}
void (*g_gladionsUpdated)() = nullptr;

// All three name tables are indexed by id - 1, so their order has to follow the enum values, and
// an id must pass isHero before it is used as an index.
const char* const kInternalNames[] = {"tavo", "brant", "nessa", "iru", "pemo"};
const char* const kEnglishNames[] = {"Tavo", "Brant", "Nessa", "Iru", "Pemo"};
const char* const kElementNames[] = {"Earth", "Fire", "Wind", "Water", "Heart"};

// Also used for element ids: heroes and elements share the same range, and element n belongs to
// hero n.
bool isHero(int hero) { return hero >= GladionNS::TAVO && hero <= GladionNS::PEMO; }

// Each part must be within 0 to 255, or it spills into the next byte. For example pack(255, 90,
// 30) gives 0x1E5AFF.
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

VyrCharacterManager* VyrCharacterManager::sharedManager() {
    if (!g_instance) {
        // The pointer is set before init runs, so a nested sharedManager call during init gets
        // this object instead of starting a second construction.
        g_instance = new VyrCharacterManager();
        g_instance->init();
    }
    return g_instance;
}

void VyrCharacterManager::destroyForTesting() {
    delete g_instance;
    g_instance = nullptr;
}

void VyrCharacterManager::registerCharacter(CharacterNS::Character kind, RunnerKind runner) {
    // Registering a kind again replaces its earlier functions.
    runnerKinds()[kind] = runner;
}

void VyrCharacterManager::setGladionsUpdatedReceiver(void (*receiver)()) { g_gladionsUpdated = receiver; }

void VyrCharacterManager::init() {
    using namespace LocationNS;
    using namespace CharacterNS;
    // The whole map is assigned, so running init again leaves no old entries behind. LOW_GRASS has
    // no entry, which getCharacterByLocation accepts.
    kindsByLocation_ = {{HORIZONTAL_GRASS, HORIZONTAL_RUNNING},  {VERTICAL_DIRT, VERTICAL_ECOBIKE},
                        {VERTICAL_DESERT, VERTICAL_RUNNING},     {FALLING_HOLE, FALLING},
                        {ROCKING_BOAT, STANDING},                {HORIZONTAL_JUNGLE, HORIZONTAL_RUNNING},
                        {HORIZONTAL_CITY, HORIZONTAL_ECOBIKE},   {VERTICAL_DOWN_DESERT, VERTICAL_DOWN_RUNNING},
                        {FALLING_SEWER, FALLING},                {HORIZONTAL_ARCTIC, HORIZONTAL_RUNNING},
                        {HORIZONTAL_LAIR, HORIZONTAL_RUNNING},   {VERTICAL_LAIR, VERTICAL_RUNNING},
                        {ROCKING_LAIR, STANDING}};
    VyrUserManager* user = VyrUserManager::sharedManager();
    levels_.clear();
    for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
        const std::int64_t level = user->getLevelForGladion(hero);
        // 0 is the locked value that the counting, total and ranking methods test for.
        levels_[hero] = level < 1 ? 0 : level;
        speeds_[hero] = 1.0f;
    }
    // Maps a rate index to an attack interval: a higher index means a longer interval, hence a
    // slower hero.
    rates_ = {{1, 2.5f}, {2, 4.0f}, {3, 5.0f}, {4, 6.5f}, {5, 9.0f}};
}

std::vector<GladionNS::Gladion> VyrCharacterManager::getGladionSequence() const {
    return {GladionNS::TAVO, GladionNS::BRANT, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO};
}

GladionNS::Gladion VyrCharacterManager::getGladionFromInternalName(const std::string& name) {
    // The lookup table is built on the first call and kept, since the names never change.
    if (heroesByName_.empty()) {
        for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
            heroesByName_[kInternalNames[hero - 1]] = static_cast<GladionNS::Gladion>(hero);
        }
    }
    auto it = heroesByName_.find(name);
    return it == heroesByName_.end() ? GladionNS::NONE : it->second;
}

std::string VyrCharacterManager::getGladionInternalName(GladionNS::Gladion hero) const {
    return isHero(hero) ? kInternalNames[hero - 1] : "unknown";
}

std::string VyrCharacterManager::getElementInternalName(ElementNS::Element element) const {
    return isHero(element) ? kElementNames[element - 1] : "unknown";
}

std::string VyrCharacterManager::getElementName(ElementNS::Element element) const {
    return isHero(element) ? kElementNames[element - 1] : "Unknown";
}

int VyrCharacterManager::getElementByInternalName(const std::string& name) const {
    for (int element = ElementNS::EARTH; element <= ElementNS::HEART; ++element) {
        // The comparison is exact, including case: "Fire" is found, "fire" is not.
        if (name == kElementNames[element - 1]) return element;
    }
    DebugManager::check(false, "unknown element name");
    return -1;
}

GladionNS::Gladion VyrCharacterManager::getGladionTypeByElement(int element) const {
    return isHero(element) ? static_cast<GladionNS::Gladion>(element) : GladionNS::NONE;
}

int VyrCharacterManager::getElementTypeByGladion(GladionNS::Gladion hero) const { return isHero(hero) ? hero : -1; }

LocalisationInfo VyrCharacterManager::getName(GladionNS::Gladion hero) const {
    if (!isHero(hero)) {
        DebugManager::check(false, "name of an unknown hero");
        return LocalisationInfo{"unknown", "unknown"};
    }
    // Hero 3 gives the key "gladionNames.0003" and the text "Nessa".
    return LocalisationInfo{StringUtil::formatString("gladionNames.%04d", static_cast<int>(hero)), kEnglishNames[hero - 1]};
}

std::int64_t VyrCharacterManager::getLevelForGladion(GladionNS::Gladion hero) const {
    auto it = levels_.find(hero);
    // The fallback of 1 makes an id outside the cache count as unlocked, so isGladionHidden
    // answers false for it.
    return it == levels_.end() ? 1 : it->second;
}

void VyrCharacterManager::setLevelForGladion(GladionNS::Gladion hero, std::int64_t level) {
    auto it = levels_.find(hero);
    // Only existing entries are updated, so an unknown id never enters the cache.
    if (it != levels_.end()) it->second = level;
    if (isHero(hero)) {
        VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
        BigNumber* value = BigNumber::create();
        value->setValue(static_cast<double>(level));
        // Each hero has its own block of statistic ids: hero 3 uses 301 for the highest level and
        // 302 for the current one.
        stats->setHighestValueForStat(value, static_cast<StatTypeNS::StatType>(hero * 100 + 1));
        stats->setCurrentValueForStat(value, static_cast<StatTypeNS::StatType>(hero * 100 + 2));
    }
    // Done after the new level is stored, so a price computed from here on sees the new level.
    VyrBalancingManager::sharedManager()->invalidateGladion(hero);
}

int VyrCharacterManager::getGladionCount() const {
    int count = 0;
    for (GladionNS::Gladion hero : getGladionSequence()) {
        if (getLevelForGladion(hero) > 0) ++count;
    }
    return count;
}

std::int64_t VyrCharacterManager::getGladionsTotalLevel(bool includeLocked) const {
    std::int64_t total = 0;
    for (GladionNS::Gladion hero : getGladionSequence()) {
        const std::int64_t level = getLevelForGladion(hero);
        if (level > 0) {
            total += level;
        } else if (includeLocked) {
            // With levels 10, 4, 0, 0 and 0 the total is 14, or 17 when the three locked heroes
            // are included.
            total += VyrBalancingManager::getGladionLevelAtUnlock(hero);
        }
    }
    return total;
}

void VyrCharacterManager::reset() {
    // The entries are set to 0 rather than erased: without them getLevelForGladion would answer 1,
    // and setLevelForGladion would have nothing to update.
    for (auto& entry : levels_) entry.second = 0;
    abilities_.clear();
}

float VyrCharacterManager::getSpeedForGladion(GladionNS::Gladion hero) const {
    auto it = speeds_.find(hero);
    return it == speeds_.end() ? 1.0f : it->second;
}

void VyrCharacterManager::setAttackRateIndexByInternalName(const std::string& name, const std::string& index) {
    const GladionNS::Gladion hero = getGladionFromInternalName(name);
    if (hero == GladionNS::NONE) return;
    // Any number is stored, even one missing from the rate table; the lookup then falls back to
    // 1.0.
    rateIndices_[hero] = std::atoi(index.c_str());
}

float VyrCharacterManager::getUnadjustedRateForGladion(GladionNS::Gladion hero) const {
    auto own = rateIndices_.find(hero);
    const int index = own == rateIndices_.end() ? 5 : own->second;
    auto rate = rates_.find(index);
    return rate == rates_.end() ? 1.0f : rate->second;
}

float VyrCharacterManager::getRateForGladion(GladionNS::Gladion hero) const {
    auto ownEntry = rateIndices_.find(hero);
    const int own = ownEntry == rateIndices_.end() ? 5 : ownEntry->second;
    // The unlocked heroes ranked by index; of two with the same index the later one stays.
    std::map<int, int> ranking;
    for (GladionNS::Gladion h : getGladionSequence()) {
        if (getLevelForGladion(h) < 1) continue;
        auto entry = rateIndices_.find(h);
        ranking[entry == rateIndices_.end() ? 1 : entry->second] = h;
    }
    // Counts distinct indices, not heroes, because heroes with the same index share one entry.
    const std::size_t count = ranking.size();
    int index = own;
    if (count == 1) {
        index = 1;
    } else if (count >= 2 && count <= 4) {
        // The map is sorted by index, so position is the hero's place from fastest to slowest, and
        // the result is shifted up by one. Three unlocked heroes with indices 1, 3 and 5 get 2, 3
        // and 4, that is 4.0, 5.0 and 6.5. A hero absent from the ranking, being locked or
        // displaced by a later one with the same index, keeps its own index.
        int position = 1;
        for (const auto& entry : ranking) {
            if (entry.second == hero) {
                index = position + 1;
                break;
            }
            ++position;
        }
    }
    auto rate = rates_.find(index);
    return rate == rates_.end() ? 1.0f : rate->second;
}

// Uses the unadjusted rates of all five heroes, locked ones included, so unlocking a hero does not
// move the others' ratios. With rates from 2.5 to 9.0, a hero at 5.0 gets 1 - 2.5 / 6.5, about
// 0.62; the fastest gets 1 and the slowest 0.
float VyrCharacterManager::getSpeedRatioForGladion(GladionNS::Gladion hero) const {
    float lowest = 0.0f;
    float highest = 0.0f;
    bool first = true;
    for (GladionNS::Gladion h : getGladionSequence()) {
        const float rate = getUnadjustedRateForGladion(h);
        if (first || rate < lowest) lowest = rate;
        if (first || rate > highest) highest = rate;
        first = false;
    }
    // Equal rates leave no spread to place the hero in: every hero counts as the fastest.
    if (highest - lowest <= 0.0f) return 1.0f;
    return 1.0f - (getUnadjustedRateForGladion(hero) - lowest) / (highest - lowest);
}

AbilityNS::Ability VyrCharacterManager::getCurrentAbilityForGladion(GladionNS::Gladion hero) {
    auto it = abilities_.find(hero);
    if (it != abilities_.end()) return it->second;
    // Loading goes through the setter so that a passive power from the saved state also starts.
    // The setter always stores an entry, even for NONE, so the saved state is asked once until
    // reset.
    setCurrentAbilityForGladion(VyrUserManager::sharedManager()->getGladionAbility(hero), hero);
    return abilities_[hero];
}

void VyrCharacterManager::setCurrentAbilityForGladion(AbilityNS::Ability ability, GladionNS::Gladion hero) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    auto it = abilities_.find(hero);
    // The old power has to be ended before its entry is overwritten, as the entry is the only
    // record here of what was equipped. Equipping the same passive power again therefore ends and
    // restarts it.
    if (it != abilities_.end() && it->second != AbilityNS::NONE) powers->endAbility(it->second);
    abilities_[hero] = ability;
    if (ability != AbilityNS::NONE && powers->getIsPassive(ability)) powers->startAbility(ability);
}

void VyrCharacterManager::cycleAbilityForGladion(GladionNS::Gladion hero) {
    getCurrentAbilityForGladion(hero);
    // Without a registered receiver the refresh is skipped.
    if (g_gladionsUpdated) g_gladionsUpdated();
}

float VyrCharacterManager::getPlaybackRateForPowerButton(int element) {
    const AbilityNS::Ability ability = getCurrentAbilityForGladion(getGladionTypeByElement(element));
    // The cast comes before the division to keep fractions: a cooldown of 90 is 1.5 seconds and
    // gives a rate of about 66.7.
    const float seconds = static_cast<float>(VyrAbilityManager::sharedManager()->getAbilityCooldown(ability)) / 60.0f;
    // A power without a cooldown has no button progress to play.
    return seconds > 0.0f ? 100.0f / seconds : 0.0f;
}

std::uint32_t VyrCharacterManager::getTextColorForElement(int element) {
    switch (element) {
        case ElementNS::EARTH: return pack(150, 255, 0);
        case ElementNS::FIRE: return pack(255, 90, 30);
        case ElementNS::WIND: return pack(100, 255, 255);
        case ElementNS::WATER: return pack(100, 160, 255);
        case ElementNS::HEART: return pack(255, 220, 120);
        default: return pack(255, 255, 255);
    }
}

std::uint32_t VyrCharacterManager::getBarColorForElement(int element) {
    switch (element) {
        case ElementNS::EARTH: return pack(0, 255, 0);
        case ElementNS::FIRE: return pack(255, 0, 0);
        case ElementNS::WIND: return pack(128, 255, 255);
        case ElementNS::WATER: return pack(0, 128, 255);
        case ElementNS::HEART: return pack(255, 128, 0);
        default: return pack(255, 255, 255);
    }
}

CharacterNS::Character VyrCharacterManager::getCharacterByLocation(LocationNS::Location location) const {
    // Checked before the map, so the standing runner replaces the running one in create and
    // createByLocation too.
    if (location == LocationNS::VERTICAL_DESERT && DebugManager::DEBUG_NO_MOTION) return CharacterNS::STANDING;
    auto it = kindsByLocation_.find(location);
    if (it == kindsByLocation_.end()) {
        DebugManager::check(location == LocationNS::LOW_GRASS, "location without a runner kind");
        return CharacterNS::NONE;
    }
    return it->second;
}

engine::Node* VyrCharacterManager::createByCharacter(CharacterNS::Character kind) {
    auto it = runnerKinds().find(kind);
    if (it == runnerKinds().end() || !it->second.make) return nullptr;
    return it->second.make();
}

engine::Node* VyrCharacterManager::createByLocation(LocationNS::Location location) {
    return createByCharacter(getCharacterByLocation(location));
}

engine::Node* VyrCharacterManager::create(LocationNS::Location location, GladionNS::Gladion hero,
                                          const engine::Point& position) {
    const CharacterNS::Character kind = getCharacterByLocation(location);
    auto it = runnerKinds().find(kind);
    // Both functions are checked before anything is made, so this exit has no runner to release.
    if (it == runnerKinds().end() || !it->second.make || !it->second.prepare) return nullptr;
    engine::Node* runner = it->second.make();
    if (!runner) return nullptr;
    if (!it->second.prepare(runner, hero, position)) {
        // The runner still holds the single reference from make, so it must be released here or it
        // would leak.
        runner->release();
        return nullptr;
    }
    // Hands that reference to the autorelease pool, so a caller that keeps the runner must retain
    // it or add it to a parent. Runners from createByCharacter and createByLocation are instead
    // the caller's to release.
    runner->autorelease();
    return runner;
}
