#pragma once

#include "scenes/pages/AbstractScene.h"
#include "state/GameTypes.h"

namespace engine {
class Scene;
}

/// Asks whether to open one slot's crate at once. It only asks: the opener reads `DID_ACCEPT`
/// and does the unlocking itself.
class VyrUnlockCratePopup : public AbstractScene {
public:
    /// The slot (from 1) whose crate is offered.
    static int SLOT;
    /// The player pressed "unlock_now_btn"; cleared at every init.
    static bool DID_ACCEPT;
    /// Set only by the language checker.
    static CrateTypeNS::CrateType CRATETYPE;
    static constexpr const char* LAYOUT = "VyrAddCrateFullPopup.zip";

    static VyrUnlockCratePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void doClose();

    int getCloseState() const { return closeState; }
    int getFrameCount() const { return frameCount; }

private:
    int closeState = 0;
    engine::Node* panel = nullptr;
    int frameCount = 0;
};
