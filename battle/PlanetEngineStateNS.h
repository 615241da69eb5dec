#pragma once

/// The battle page's state: which handler its frame loop runs.
namespace PlanetEngineStateNS {
enum PlanetEngineState : int {
    NONE = 0,
    NORMAL = 1,
    TRANSITION = 2,
    POWER = 3,
    RANK_UP = 4,
    QUEST_NOTIFICATION = 5,
    // 6 has no handler and nothing enters it.
    WAITING = 7,
};
}  // namespace PlanetEngineStateNS
