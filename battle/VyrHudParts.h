#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RGBA.h"

// What the HUD's files share: the hero count, per-hero node names, the clips it places itself.

namespace VyrHudParts {

constexpr int HEROES = 5;

inline std::string nameFor(const char* pattern, int hero) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, hero);
    return buffer;
}

inline void setOpacity(engine::Node* node, std::uint8_t opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

inline void setGrey(engine::Node* node, std::uint8_t grey) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(engine::Color3B(grey, grey, grey));
}

// A timeline clip that this HUD places itself: no window positioning, centred on its stage.
template <class Clip>
Clip* makeClip(const std::string& zip) {
    auto* clip = new Clip;
    clip->universalPositioning = false;
    clip->init();
    clip->autorelease();
    clip->useZippedMenu(zip);
    clip->animify("");
    return clip;
}

}  // namespace VyrHudParts
