#pragma once

#include "scenes/pages/AbstractScene.h"
#include "state/GameTypes.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Announces a crate just won and puts it into a free slot: it starts unlocking at once when no
/// other crate unlocks ("START UNLOCK"), otherwise it waits in its slot ("COLLECT").
class VyrAddCratePopup : public AbstractScene {
public:
    static CrateTypeNS::CrateType CRATE_TYPE;
    /// Part of the crate tutorial; reset by init.
    static bool IS_TUTORIAL;
    static constexpr const char* LAYOUT = "VyrAddCratePopup.zip";
    static constexpr const char* IMAGE_PREFIX = "VyrAddCratePopup_";
    static constexpr int REMOVAL_FRAMES = 6;

    static VyrAddCratePopup* create();
    static engine::Scene* scene();
    ~VyrAddCratePopup() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doCollectCrate(CrateTypeNS::CrateType crateType);
    void doClose();

    engine::Node* getPanel() const { return panel; }
    engine::Node* getFanHolder() const { return fanHolder; }
    int getCloseCountdown() const { return closeCountdown; }
    float getFanAngle() const { return fanAngle; }

private:
    engine::Node* panel = nullptr;
    KSpriteNode* fader_ = nullptr;
    engine::Node* fanHolder = nullptr;
    CrateTypeNS::CrateType crateType = CrateTypeNS::WOODEN;
    bool isTutorial = false;
    int closeCountdown = 0;
    float fanAngle = 0.0f;
};
