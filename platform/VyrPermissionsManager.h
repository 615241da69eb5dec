#pragma once

#include "engine/base/Object.h"

/// The run-time permissions the game needs (permission id 1 of the Java `PermissionsManager`):
/// whether they are granted, the platform's request, and what follows once storage may be used.
/// Made on first use and never released. Main (renderer) thread only.
class VyrPermissionsManager : public engine::Object {
public:
    /// Every permission the game needs.
    static constexpr int ALL_NECESSARY_PERMISSIONS = 1;

    static VyrPermissionsManager* sharedManager();

    /// False also without the Java class.
    bool hasUserGrantedAllNecessaryPermissions();
    void confirmPermissions();
    /// Tells the Java side, then installs and loads the shipped language pack and asks for a newer
    /// remote one.
    void onPermissionsAccepted();
};
