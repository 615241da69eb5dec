#pragma once

#include <algorithm>
#include <string>

#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/render/Sprite.h"
#include "screens/progression/VyrTutorial.h"

// What a player sees of a tutorial's lit hole: the control it lights is drawn, and the
// tutorial's own speaker and bubble leave it in sight.
namespace spotlight {

// Visible up the whole chain, not faded out, not shrunk to nothing.
inline bool shows(const engine::Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible() || node->scaleX() == 0.0f || node->scaleY() == 0.0f) return false;
        if (const auto* rgba = dynamic_cast<const engine::RGBA*>(node)) {
            if (rgba->opacity() == 0) return false;
        }
    }
    return true;
}

inline float overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// The speech may lie over a tenth of the lit target at the most.
constexpr float kCoveredShare = 0.1f;

// "" for a hole that lights what it points at, or nothing lit; otherwise the fault:
// "spotlight-undrawn" (its control is hidden or faded out), "spotlight-covered" (the speaker or
// the bubble lies over it) or "spotlight-outside" (its middle is outside the window).
inline std::string fault(const VyrTutorial* tutorial) {
    if (!tutorial || tutorial->getHasEnded() || !tutorial->getHoleSprite() || !shows(tutorial->getHoleSprite())) return "";
    const engine::Rect target = tutorial->getFocusBoxInWorld();
    if (target.size.width <= 0.0f || target.size.height <= 0.0f) return "";
    if (engine::Node* control = tutorial->getFocusTarget(); control && !shows(control)) return "spotlight-undrawn";
    const engine::Size window = engine::Director::shared().winSize();
    if (!engine::Rect(0.0f, 0.0f, window.width, window.height).containsPoint(target.mid())) return "spotlight-outside";
    const engine::Rect speech = tutorial->getSpeechBoxInWorld();
    if (overlap(speech, target) > kCoveredShare * target.size.width * target.size.height) return "spotlight-covered";
    return "";
}

}  // namespace spotlight
