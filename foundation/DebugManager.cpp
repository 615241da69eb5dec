/*
 * Holds the values the development switches start with and handles failed checks.
 * DebugManager::check calls fail only when its condition is false, and passes on the false it
 * returns.
 */
#include "foundation/DebugManager.h"

#include <cstdlib>

#include "engine/base/Log.h"

#ifndef SOLVANE_DEVELOPMENT
#define SOLVANE_DEVELOPMENT 0
#endif

bool DebugManager::DEBUG_ENABLED = SOLVANE_DEVELOPMENT != 0;
// This and the next three are copies taken once at startup, so changing DEBUG_ENABLED later leaves
// them as they are.
bool DebugManager::DEBUG_SHOW_DEV_TOOLS = DebugManager::DEBUG_ENABLED;
bool DebugManager::DEBUG_LANGUAGE_IDS = DebugManager::DEBUG_ENABLED;
bool DebugManager::DEBUG_MORE_CRATES = DebugManager::DEBUG_ENABLED;
int DebugManager::DEBUG_SKIP_INTRO = DebugManager::DEBUG_ENABLED ? 1 : 0;
bool DebugManager::DEBUG_ASSERT = false;
bool DebugManager::DEBUG_CONNECTION_WITH_CHARLES = false;
bool DebugManager::DEBUG_DEEPLINKS = false;
bool DebugManager::DEBUG_LANGUAGE = false;
bool DebugManager::DEBUG_LANGUAGE_MANAGER = false;
bool DebugManager::DEBUG_NO_DPS = false;
bool DebugManager::DEBUG_NO_MOTION = false;
bool DebugManager::DEBUG_NO_REWARD_LIMITS = false;
bool DebugManager::DEBUG_NO_TUTORIAL = false;
bool DebugManager::VERBOSE = false;
bool DebugManager::REAL_IAP = true;

bool DebugManager::fail(const char* what) {
    // Logged before the abort below, so the reason is on record when the process stops.
    if (DEBUG_ENABLED) engine::log(engine::LogPriority::Warn, "check failed: %s", what ? what : "");
    if (DEBUG_ASSERT) std::abort();
    return false;
}
