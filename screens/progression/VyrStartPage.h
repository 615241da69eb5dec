#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// A minimal page with its own layout; nothing in the game opens it.
class VyrStartPage : public AbstractScene {
public:
    static VyrStartPage* create();
    static engine::Scene* scene();

    bool init() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
};
