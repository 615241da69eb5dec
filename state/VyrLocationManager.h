#pragma once

#include <map>
#include <vector>

#include "foundation/LocalisationInfo.h"
#include "state/GameTypes.h"

namespace engine {
class Node;
}

/// The registry of battle locations: each location's background scene, its name, the Gladion
/// and element it belongs to, the run's current location and the one the next stage moves to.
///
/// The background scenes live in the battle actors, above this layer; each is registered at
/// start-up with a `SceneKind` (`registerLocation`), and until then `createByType` answers null.
/// A process-wide singleton created on first use and never freed; main thread only.
class VyrLocationManager {
public:
    /// How one background scene is made: `make` builds a new scene owned by the caller (one
    /// reference, not initialised); `prepare` stores the location in it and runs its init and
    /// its init-complete step, in that order.
    struct SceneKind {
        engine::Node* (*make)() = nullptr;
        void (*prepare)(engine::Node* scene, LocationNS::Location location) = nullptr;
    };
    static void registerLocation(LocationNS::Location location, SceneKind kind);
    /// The `make` of a scene class: a new object of it, owned by the caller.
    template <class Scene>
    static engine::Node* createLocationObject() {
        return new Scene();
    }

    static VyrLocationManager* sharedManager();
    /// Fills the name table of locations 1 to 13.
    void init();

    /// A new autoreleased, initialised background scene; null for an id without a scene.
    engine::Node* createByType(LocationNS::Location location);
    /// Key "locationName.%04d" with the English name; "Unknown"/"Unknown" for an id without one.
    LocalisationInfo getNameForLocation(LocationNS::Location location) const;
    /// The Gladion's two locations, first the one its unlock leads to; empty for other ids.
    static std::vector<LocationNS::Location> getLocationsByGladion(int hero);
    LocationNS::Location getFirstLocation() const;
    /// The stored current location, or the first location when none is stored.
    LocationNS::Location getCurrentLocation() const;
    /// The location of the stage after the current one; never 0.
    LocationNS::Location getNextLocation() const;
    /// The location of the stage after `stage`; never 0.
    static LocationNS::Location getNextLocationAfterStage(long stage);
    /// 5 for the lairs, the owning Gladion's element otherwise, -1 when nobody owns it.
    static int getElementByLocation(LocationNS::Location location);

    static void destroyForTesting();

private:
    VyrLocationManager() = default;

    std::map<int, LocalisationInfo> names_;
};
