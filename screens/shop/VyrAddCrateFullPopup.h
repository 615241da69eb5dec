#pragma once

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "state/GameTypes.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// A crate landed while every slot is taken: open it now for its full diamond cost (buying
/// diamonds first when short), or let it go. Letting it go while a crate is ready takes the
/// player to the crates page.
class VyrAddCrateFullPopup : public AbstractScene {
public:
    static CrateTypeNS::CrateType CRATE_TYPE;
    static constexpr const char* LAYOUT = "VyrAddCrateFullPopup.zip";
    static constexpr const char* IMAGE_PREFIX = "VyrAddCrateFullPopup_";
    static constexpr int REMOVAL_FRAMES = 6;

    static VyrAddCrateFullPopup* create();
    static engine::Scene* scene();
    ~VyrAddCrateFullPopup() override;

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    /// Pays and opens the crate; false when the player fell short and the buy popup opened.
    bool doCollectCrate();
    void doDiscard();
    void doClose();
    void animateIn();
    void animateOut();

    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup.get(); }
    int getCloseCountdown() const { return closeCountdown; }
    bool isRemoved() const { return removed_; }

private:
    void removeNow();

    KSpriteNode* fader = nullptr;
    engine::Node* layoutRoot_ = nullptr;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup;
    CrateTypeNS::CrateType crateType = CrateTypeNS::WOODEN;
    int closeCountdown = 0;
    bool removed_ = false;
};
