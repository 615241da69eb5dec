#include "engine/core/Scene.h"

#include <new>

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new (std::nothrow) Scene;
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    if (scene) scene->release();
    return nullptr;
}

bool Scene::init() {
    setContentSize(Director::shared().winSize());
    return true;
}

}  // namespace engine
