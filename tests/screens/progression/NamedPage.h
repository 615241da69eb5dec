#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"

/// A page that only names itself: the battle, the boot page or another screen a page leads to.
template <int Tag>
class NamedPage : public AbstractScene {
public:
    static std::string& pageName() {
        static std::string name;
        return name;
    }
    static NamedPage* create() {
        auto* page = new NamedPage;
        page->init();
        page->autorelease();
        return page;
    }
    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(create());
        return scene;
    }
    bool init() override {
        if (!AbstractScene::init()) return false;
        setCurrentPageName(pageName());
        return true;
    }
};
