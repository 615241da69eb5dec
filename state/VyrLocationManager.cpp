/*
 * Maps battle locations to their background scenes, names, heroes and elements, and works out
 * where a run goes next. Scene factories sit in a table apart from the singleton, so they can be
 * registered before it exists; createByType runs them. The fixed hero-to-location lists in
 * getLocationsByGladion drive the rest, as the first location, the next location and the element
 * lookup are all derived from them. The next location also depends on the unlock tables, the
 * prestige count and which heroes are hidden, so the same stage can give another answer as the
 * player progresses.
 */
#include "state/VyrLocationManager.h"

#include "engine/core/Node.h"
#include "foundation/StringUtil.h"
#include "foundation/DebugManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrUserManager.h"

namespace {

VyrLocationManager* g_instance = nullptr;

// A static local is built on first use, so a registration that runs during the static
// initialisation of another source file still finds a constructed table.
std::map<int, VyrLocationManager::SceneKind>& sceneKinds() {
    static std::map<int, VyrLocationManager::SceneKind> kinds;
    return kinds;
}

}  // namespace

// A second registration of a location replaces the first. The table outlives destroyForTesting, so
// scenes need not be registered again afterwards.
void VyrLocationManager::registerLocation(LocationNS::Location location, SceneKind kind) {
    sceneKinds()[location] = kind;
}

VyrLocationManager* VyrLocationManager::sharedManager() {
    if (!g_instance) {
        g_instance = new VyrLocationManager();
        g_instance->init();
    }
    return g_instance;
}

void VyrLocationManager::destroyForTesting() {
    delete g_instance;
    g_instance = nullptr;
}

void VyrLocationManager::init() {
    // Position 0 holds location 1, so the array and the loop bound of 13 must change together.
    static const char* const names[] = {"The Grassland",     "The Muddy Plains", "The Desert",     "The Bottomless Pit",
                                        "The Rocking Boat",  "The Jungle",       "The City",       "The Desert",
                                        "The Bottomless Sewer", "The Arctic Alps", "The Evil Lair", "The Evil Lair",
                                        "The Evil Lair"};
    names_.clear();
    for (int location = 1; location <= 13; ++location) {
        names_[location] = LocalisationInfo{StringUtil::formatString("locationName.%04d", location), names[location - 1]};
    }
}

engine::Node* VyrLocationManager::createByType(LocationNS::Location location) {
    auto it = sceneKinds().find(location);
    if (it == sceneKinds().end() || !it->second.make) return nullptr;
    engine::Node* scene = it->second.make();
    if (!scene) return nullptr;
    if (it->second.prepare) it->second.prepare(scene, location);
    // Hands over the one reference that make returned, so a caller that keeps the scene must
    // retain it.
    scene->autorelease();
    return scene;
}

LocalisationInfo VyrLocationManager::getNameForLocation(LocationNS::Location location) const {
    auto it = names_.find(location);
    return it == names_.end() ? LocalisationInfo{"Unknown", "Unknown"} : it->second;
}

std::vector<LocationNS::Location> VyrLocationManager::getLocationsByGladion(int hero) {
    using namespace LocationNS;
    switch (hero) {
        case GladionNS::TAVO: return {HORIZONTAL_GRASS, VERTICAL_DIRT};
        case GladionNS::BRANT: return {VERTICAL_DESERT, VERTICAL_DOWN_DESERT};
        case GladionNS::NESSA: return {FALLING_HOLE, FALLING_SEWER};
        case GladionNS::IRU: return {ROCKING_BOAT, HORIZONTAL_ARCTIC};
        case GladionNS::PEMO: return {HORIZONTAL_JUNGLE, HORIZONTAL_CITY};
        default: return {};
    }
}

// An empty unlock order asks for hero 0, which has no locations, so the answer is then NONE.
LocationNS::Location VyrLocationManager::getFirstLocation() const {
    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    const std::vector<LocationNS::Location> locations = getLocationsByGladion(order.empty() ? 0 : order.front());
    return locations.empty() ? LocationNS::NONE : locations.front();
}

LocationNS::Location VyrLocationManager::getCurrentLocation() const {
    if (DebugManager::DEBUG_NO_MOTION) return LocationNS::VERTICAL_DESERT;
    const int stored = VyrUserManager::sharedManager()->getCurrentLocation();
    return stored == 0 ? getFirstLocation() : static_cast<LocationNS::Location>(stored);
}

LocationNS::Location VyrLocationManager::getNextLocation() const {
    return getNextLocationAfterStage(static_cast<long>(VyrBalancingManager::getStage()));
}

LocationNS::Location VyrLocationManager::getNextLocationAfterStage(long stage) {
    const long next = stage + 1;
    const std::map<int, int> unlockStages = VyrBalancingManager::getGladionUnlockStages();
    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    // Positions in the unlock table count from 1: position 1 is order[0]. One outside the order
    // gives NONE, and so an empty location list.
    auto heroAt = [&order](int position) {
        return position >= 1 && position <= static_cast<int>(order.size()) ? order[position - 1] : GladionNS::NONE;
    };
    int result = LocationNS::NONE;
    // A hero's unlock leads to its first location.
    for (const auto& entry : unlockStages) {
        if (entry.first != next) continue;
        const std::vector<LocationNS::Location> locations = getLocationsByGladion(heroAt(entry.second));
        if (!locations.empty()) {
            result = locations.front();
            break;
        }
    }
    // The mega-boss fight is in its lair, whatever the unlock says.
    if (next == VyrBalancingManager::getMurkhulStage() - 1) {
        VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
        const int lair = enemies->getLairForEnemy(enemies->getBossForPrestige(VyrBalancingManager::getPrestigeCount()));
        // A lair of 0 keeps whatever the unlock rule chose.
        if (lair != 0) result = lair;
    }
    // The stage after an unlock moves to the hero's second location.
    if (result == LocationNS::NONE) {
        for (const auto& entry : unlockStages) {
            if (entry.first != stage) continue;
            const std::vector<LocationNS::Location> locations = getLocationsByGladion(heroAt(entry.second));
            if (locations.size() >= 2) {
                result = locations[1];
                break;
            }
        }
    }
    // Otherwise the run rotates through the unlocked heroes' locations.
    if (result == LocationNS::NONE) {
        // Built anew on each call, so unlocking a hero lengthens the list and shifts which
        // location a stage falls on.
        std::vector<LocationNS::Location> rotation;
        VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
        for (GladionNS::Gladion hero : order) {
            if (heroes->isGladionHidden(hero)) continue;
            for (LocationNS::Location location : getLocationsByGladion(hero)) rotation.push_back(location);
        }
        if (!rotation.empty()) {
            const long size = static_cast<long>(rotation.size());
            // With 4 locations and next = 10 the index is 10 % 4 = 2. Adding size before the
            // second modulo keeps the index from going negative: -3 gives 1.
            result = rotation[static_cast<std::size_t>(((next % size) + size) % size)];
        }
    }
    // Reached with NONE when the rotation is empty, for instance while all heroes are hidden.
    return result == LocationNS::NONE ? LocationNS::FALLING_HOLE : static_cast<LocationNS::Location>(result);
}

// Hero ids serve as element ids here, so the owning hero is returned unchanged. The first test
// relies on the lairs having consecutive ids.
int VyrLocationManager::getElementByLocation(LocationNS::Location location) {
    if (location >= LocationNS::HORIZONTAL_LAIR && location <= LocationNS::ROCKING_LAIR) return ElementNS::HEART;
    for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
        for (LocationNS::Location owned : getLocationsByGladion(hero)) {
            if (owned == location) return hero;
        }
    }
    return -1;
}
