/*
 * Hands a new opacity or colour to the direct children as well as the sprite; it reaches deeper
 * only where a child's own setter forwards it.
 */
#include "scenes/kit/KSpriteNode.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/RGBA.h"

KSpriteNode* KSpriteNode::create() {
    return engine::create(new (std::nothrow) KSpriteNode, [](KSpriteNode* node) { return node->init(); });
}

bool KSpriteNode::init() {
    if (!engine::Sprite::init()) return false;
    engine::Sprite::setOpacity(255);
    engine::Sprite::setColor(engine::Color3B(255, 255, 255));
    return true;
}

void KSpriteNode::setOpacity(std::uint8_t value) {
    // A child added after the last change keeps its own value until a different one arrives here,
    // because an equal value returns before the loop.
    if (value == opacity()) return;
    engine::Sprite::setOpacity(value);
    for (const auto& child : children()) {
        if (auto* rgba = dynamic_cast<engine::RGBA*>(child.get())) rgba->setOpacity(value);
    }
}

void KSpriteNode::setColor(const engine::Color3B& value) {
    const engine::Color3B current = color();
    if (value.r == current.r && value.g == current.g && value.b == current.b) return;
    engine::Sprite::setColor(value);
    for (const auto& child : children()) {
        if (auto* rgba = dynamic_cast<engine::RGBA*>(child.get())) rgba->setColor(value);
    }
}
