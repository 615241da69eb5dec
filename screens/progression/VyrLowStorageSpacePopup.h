#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Tells the player that the device is short of storage: the layout plays in, waits at its
/// "stop" frame for OK, plays out and the page pops itself at the last frame. Reached only by
/// its page id.
class VyrLowStorageSpacePopup : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrLowStorageSpacePopup.zip";

    static VyrLowStorageSpacePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyForwardClicked() override;

    bool isClosed() const { return closed_; }

private:
    void popNow();
    bool closed_ = false;
};
