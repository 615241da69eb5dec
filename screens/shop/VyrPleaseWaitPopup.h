#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// The modal waiting screen a purchase screen keeps ready and shows while the store works. Its
/// layout draws everything and swallows every tap; its owner decides when it shows.
class VyrPleaseWaitPopup : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrPleaseWaitPopup.zip";

    static VyrPleaseWaitPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void keyBackClicked() override;
};
