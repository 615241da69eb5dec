#pragma once

#include <string>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrGachaRevealPage.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// The stage on which a power card whose shards are complete is activated: it hosts the
/// power-card reveal in its immediate mode, which shows the card and takes the diamonds; when
/// diamonds are short it opens the buy-with-diamonds-pack popup, and when the reveal is done it
/// returns to the page that opened it.
class VyrAbilityUpgradePage : public AbstractScene {
public:
    /// Page id to return to; init consumes it.
    static std::string NEXT_PAGE;
    /// The card to activate (above 0); init consumes it.
    static int ABILITY;
    static constexpr int LOCATION = 10;

    static VyrAbilityUpgradePage* create();
    static engine::Scene* scene();
    /// The HUD objects the page hides over itself.
    static const char* const HIDDEN_HUD_OBJECTS[16];

    ~VyrAbilityUpgradePage() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void applyWrapper();
    void animateIn();
    void animateOut();
    void doClose();

    const std::string& getNextPage() const { return nextPage; }
    int getAbility() const { return ability; }
    bool getIsClosing() const { return isClosing; }
    VyrGachaRevealPage* getRevealPage() const { return revealPage.get(); }
    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup.get(); }
    KSpriteNode* getFader() const { return fader; }

private:
    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup;
    engine::RefPtr<VyrGachaRevealPage> revealPage;
    int frameCount = 0;
    bool isClosing = false;
    std::string nextPage;
    int ability = 0;
};
