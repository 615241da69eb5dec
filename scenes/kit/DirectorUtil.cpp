/*
 * Forwards both queries to the shared director, asking it afresh on each call.
 */
#include "scenes/kit/DirectorUtil.h"

#include "engine/core/Director.h"

std::size_t DirectorUtil::getSceneStackDepth() { return engine::Director::shared().sceneStackDepth(); }

float DirectorUtil::contentScale() { return engine::Director::shared().contentScaleFactor(); }
