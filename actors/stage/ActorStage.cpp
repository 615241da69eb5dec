/*
 * Defines the process-wide actor values and finds the live battle through a registered function,
 * keeping no battle pointer of its own.
 */
#include "actors/stage/ActorStage.h"

#include "engine/render/Sprite.h"
#include "scenes/kit/DirectorUtil.h"

float ActorStage::TIMESCALE = 1.0f;
bool ActorStage::TOUCH_BLOCK_IS_SELECTED = false;
int ActorStage::DEBUG_FORCE_ENEMY_VARIANT = 0;
ActorStage::Locator ActorStage::locator_ = nullptr;

void ActorStage::setLocator(Locator locator) { locator_ = locator; }

// The locator is asked on every call, so the answer can change between calls.
ActorStage* ActorStage::current() { return locator_ ? locator_() : nullptr; }

engine::Sprite* ActorStage::createSprite(const std::string& image) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (sprite) sprite->setScale(DirectorUtil::contentScale() * 0.5f);
    return sprite;
}
