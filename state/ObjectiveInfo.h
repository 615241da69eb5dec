#pragma once

#include "state/GameTypes.h"

/// One quest template: what a new quest asks for and pays. A param of 0 lets the quest's start
/// choose its hero, power, crate type or enemy kind.
struct ObjectiveInfo {
    int type = ObjectiveTypeNS::UNKNOWN;
    int param = 0;
    int count = 0;
    int xp = 0;
    int diamonds = 0;

    bool operator==(const ObjectiveInfo& other) const {
        return type == other.type && param == other.param && count == other.count && xp == other.xp &&
               diamonds == other.diamonds;
    }
    bool operator!=(const ObjectiveInfo& other) const { return !(*this == other); }
};
