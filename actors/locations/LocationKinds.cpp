/*
 * Pairs each location id with the functions that create and prepare its scene, and passes the
 * pairs to the location manager. The table is built on the first call to all, and registerAll
 * walks it in order. A scene class added to the game needs its include and a row here for
 * registerAll to reach it.
 */
#include "actors/locations/LocationKinds.h"

#include "actors/locations/FallingHoleScene.h"
#include "actors/locations/FallingSewerScene.h"
#include "actors/locations/HorizontalArcticScene.h"
#include "actors/locations/HorizontalCityScene.h"
#include "actors/locations/HorizontalGrassScene.h"
#include "actors/locations/HorizontalJungleScene.h"
#include "actors/locations/HorizontalLairScene.h"
#include "actors/locations/LowGrassScene.h"
#include "actors/locations/RockingBoatScene.h"
#include "actors/locations/RockingLairScene.h"
#include "actors/locations/VerticalDesertScene.h"
#include "actors/locations/VerticalDirtScene.h"
#include "actors/locations/VerticalDownDesertScene.h"
#include "actors/locations/VerticalLairScene.h"

namespace {

// Naming the class as a template argument gives each location its own creation function, while the
// prepare function is the same for them all.
template <class Scene>
VyrLocationManager::SceneKind kindOf() {
    return {&VyrLocationManager::createLocationObject<Scene>, &AbstractAnimatedScene::prepareLocation};
}

}  // namespace

const std::vector<LocationKinds::Kind>& LocationKinds::all() {
    using namespace LocationNS;
    // A local static is built once, on first use, so it does not depend on the order in which
    // other files set up their globals. The returned reference stays valid between calls.
    static const std::vector<Kind> kinds = {
        {HORIZONTAL_GRASS, kindOf<HorizontalGrassScene>()},
        {VERTICAL_DIRT, kindOf<VerticalDirtScene>()},
        {VERTICAL_DESERT, kindOf<VerticalDesertScene>()},
        {FALLING_HOLE, kindOf<FallingHoleScene>()},
        {ROCKING_BOAT, kindOf<RockingBoatScene>()},
        {HORIZONTAL_JUNGLE, kindOf<HorizontalJungleScene>()},
        {HORIZONTAL_CITY, kindOf<HorizontalCityScene>()},
        {VERTICAL_DOWN_DESERT, kindOf<VerticalDownDesertScene>()},
        {FALLING_SEWER, kindOf<FallingSewerScene>()},
        {HORIZONTAL_ARCTIC, kindOf<HorizontalArcticScene>()},
        {HORIZONTAL_LAIR, kindOf<HorizontalLairScene>()},
        {VERTICAL_LAIR, kindOf<VerticalLairScene>()},
        {ROCKING_LAIR, kindOf<RockingLairScene>()},
        {LOW_GRASS, kindOf<LowGrassScene>()},
    };
    return kinds;
}

void LocationKinds::registerAll() {
    for (const Kind& kind : all()) VyrLocationManager::registerLocation(kind.location, kind.scene);
}
