#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Shows the player's final score once a timed event has ended and lets them claim the final
/// prize, which the crate reward popup then reveals over the battle. Every event brings its own
/// layout and texts (looked up under the page id and the event id).
class VyrEventEndPopup : public AbstractScene {
public:
    static VyrEventEndPopup* create();
    static engine::Scene* scene();
    /// "event%d_endPopup.zip" of an event id.
    static std::string layoutFor(int eventId);

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void applyWrapper();
    void doClose();
    engine::Node* getPanel() const { return panel; }
    bool isClosed() const { return closed_; }

private:
    engine::Node* panel = nullptr;
    bool closed_ = false;
};
