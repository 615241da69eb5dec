#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "scenes/pages/AbstractScene.h"

/// A page that only names itself, as every page's initialisation does: the battle, the boot page
/// or another screen a page leads to. Each `Tag` is a page class of its own.
template <int Tag>
class NamedPage : public AbstractScene {
public:
    static std::string& pageName() {
        static std::string name;
        return name;
    }
    static NamedPage* create() { return createInitialisedPage<NamedPage>(); }
    static engine::Scene* scene() { return sceneWithPage<NamedPage>(); }
    bool init() override {
        if (!AbstractScene::init()) return false;
        setCurrentPageName(pageName());
        return true;
    }
};
