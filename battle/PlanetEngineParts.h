#pragma once

#include <cstdint>

#include "actors/locations/AbstractAnimatedScene.h"
#include "engine/base/Color3B.h"
#include "engine/core/Node.h"
#include "foundation/MathUtil.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

// What the battle page's files share: short names for the rule managers, the frame step, and two
// process-wide facts the normal state reads (kept out of the page's header).

namespace PlanetEngineParts {

// Set by `onGladionAdded`; read and cleared by the normal state.
inline bool heroAdded = false;
// Wall-clock second an idle enemy was first seen in this process; the early tutorials count from it.
inline std::int64_t firstIdleTime = -1;

constexpr float kFrame = 1.0f / 60.0f;

inline VyrUserManager* player() { return VyrUserManager::sharedManager(); }
inline VyrObjectivesManager* objectives() { return VyrObjectivesManager::sharedManager(); }
inline VyrBalancingManager* balancing() { return VyrBalancingManager::sharedManager(); }
inline VyrCharacterManager* characters() { return VyrCharacterManager::sharedManager(); }
inline VyrEnemyManager* enemies() { return VyrEnemyManager::sharedManager(); }
inline VyrCloudSaveManager* cloud() { return VyrCloudSaveManager::sharedManager(); }
inline VyrAudioManager* audio() { return VyrAudioManager::sharedManager(); }
inline VyrObjectivesManager* stats() { return VyrObjectivesManager::sharedManager(); }
inline std::int64_t stage() { return VyrGameManager::sharedManager()->getStage(); }

// The rule managers move on to the next stage with a fresh enemy sequence.
inline void advanceStage() {
    enemies()->reset();
    player()->setSequence({});
    player()->setEnemyIndex(0);
    VyrGameManager::sharedManager()->incrementStage();
}

// How near a tap must land to a tap target, and the element of the white (elementless) hits.
constexpr float kTargetTapRadius = 60.0f;
constexpr int kWhiteElement = 6;

inline AbstractAnimatedScene* locationOf(engine::Node* layer) { return dynamic_cast<AbstractAnimatedScene*>(layer); }

inline engine::Color3B colourFromPacked(std::uint32_t packed) {
    return engine::Color3B(static_cast<std::uint8_t>(packed & 0xff), static_cast<std::uint8_t>((packed >> 8) & 0xff),
                           static_cast<std::uint8_t>((packed >> 16) & 0xff));
}

inline float randomPitch(float spread) { return 1.0f + (static_cast<float>(MathUtil::random()) - 0.5f) * spread; }

}  // namespace PlanetEngineParts

// Menus on or off for every menu under a node (a menu's own children are left as they are).
void _disableMenusRecursively(engine::Node* node);
void _enableMenusRecursively(engine::Node* node);
