/*
 * Sets tint, opacity, frame and size on scene nodes and builds the three-step squash action. The
 * colour and opacity helpers reach a node through a cast to engine::RGBA and pass over nodes
 * without that interface. The frame helpers ask the shared FrameCache first, so a name it lacks
 * gives null or leaves a sprite as it was.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/base/Color4B.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/NodeUtil.h"

// What the island scene's files share: colour and frame helpers, the squash of a picked node.

namespace IslandEngineParts {

constexpr float kPi = 3.14159265f;
constexpr int kOrbClips = 16;
/// The faint tint the items' picture is cleared to, as its texels hold it.
constexpr engine::Color4B kItemsTint{180, 220, 240, 23};

// A null node fails the cast as well, so callers may pass a lookup result unchecked.
inline void setOpacity(engine::Node* node, std::uint8_t opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

inline void setColour(engine::Node* node, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(engine::Color3B(r, g, b));
}

// Red sits in the lowest byte, then green, then blue; higher bits are ignored. 103653, for
// instance, splits into red 229, green 148 and blue 1.
inline void setColourInt(engine::Node* node, int packed) {
    setColour(node, static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
              static_cast<std::uint8_t>((packed >> 16) & 0xFF));
}

inline float distance(const engine::Point& a, const engine::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool hasFrame(const std::string& name) { return engine::FrameCache::shared().frame(name) != nullptr; }

// Checks the cache before creating, so callers must handle null for a missing frame.
inline engine::Sprite* spriteFromFrame(const std::string& name) {
    return hasFrame(name) ? engine::Sprite::createFromFrameName(name) : nullptr;
}

inline void showFrame(engine::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (engine::SpriteFrame* frame = engine::FrameCache::shared().frame(name)) sprite->setFrame(frame);
}

// The squash a picked node plays about its own scale.
inline engine::FiniteTimeAction* squashAction(float sx1, float sy1, float sx2, float sy2, float rest) {
    // Counted at 60 frames a second the steps last 8, 5 and 4 frames; the last brings both axes
    // back to the same resting scale.
    return engine::Sequence::create({engine::SineOut::create(engine::ScaleTo::create(0.13333334f, sx1, sy1)),
                                     engine::SineIn::create(engine::ScaleTo::create(0.083333336f, sx2, sy2)),
                                     engine::SineOut::create(engine::ScaleTo::create(0.06666667f, rest))});
}

inline void setSize(engine::Node* node, float width, float height) {
    NodeUtil::setWidth(node, width);
    NodeUtil::setHeight(node, height);
}

}  // namespace IslandEngineParts
