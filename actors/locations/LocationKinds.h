#pragma once

#include <vector>

#include "state/GameTypes.h"
#include "state/VyrLocationManager.h"

/// The fourteen location background classes by location id, and their registration with the
/// location registry at start-up.
class LocationKinds {
public:
    struct Kind {
        LocationNS::Location location;
        VyrLocationManager::SceneKind scene;
    };
    static const std::vector<Kind>& all();
    static void registerAll();
};
