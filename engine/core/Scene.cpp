/*
 * Builds a scene and sizes it in `init` to the window size the director reports at that moment.
 */
#include "engine/core/Scene.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return engine::create(new (std::nothrow) Scene, [](Scene* scene) { return scene->init(); });
}

bool Scene::init() {
    setContentSize(Director::shared().winSize());
    return true;
}

}  // namespace engine
