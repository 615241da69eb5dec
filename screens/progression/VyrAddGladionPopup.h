#pragma once

#include "battle/PageRequests.h"
#include "scenes/pages/AbstractScene.h"
#include "state/GameTypes.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Announces the hero who is about to join: a headline that depends on how many heroes are
/// unlocked and on whether the player has prestiged, the hero's picture (frame n shows hero n)
/// and biography. The hero joins when the popup is closed; closing is immediate.
class VyrAddGladionPopup : public AbstractScene, public AddGladionRequest {
public:
    /// Written by the battle when a hero joins; the popup does not read it.
    static constexpr const char* LAYOUT = "VyrAddGladionPopup.zip";
    static constexpr const char* IMAGE_PREFIX = "VyrAddGladionPopup_";

    static VyrAddGladionPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    int getGladionCount() const;
    void doClose();

    GladionNS::Gladion getJoiningGladion() const { return joiningGladion; }
    KSpriteNode* getFader() const { return fader; }
    engine::Node* getLayoutRoot() const { return layoutRoot_; }
    bool isClosed() const { return closed_; }

    /// The English biography of a hero (the first one outside 1 to 5).
    static const char* biographyDefault(int hero);

private:
    KSpriteNode* fader = nullptr;
    engine::Node* layoutRoot_ = nullptr;
    GladionNS::Gladion joiningGladion = GladionNS::TAVO;
    bool closed_ = false;
};
