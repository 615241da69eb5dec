#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Introduces a timed event the first time the player opens it: its go button enters the event
/// and starts the outbreak. The layout comes with the event's downloaded files.
class VyrEventStartPopup : public AbstractScene {
public:
    static VyrEventStartPopup* create();
    static engine::Scene* scene();
    /// "event%d_startPopup.zip" of an event id.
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
    int frameCount = 0;
    bool closed_ = false;
};
