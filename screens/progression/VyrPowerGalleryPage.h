#pragma once

#include <vector>

#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
class Touch;
}  // namespace engine

/// Every power card the player owns or has begun to collect, on one horizontally scrolling strip
/// under a rotating banner, with a count of the unlocked powers. A card opens its detail popup,
/// an unlocked card is upgraded for prestige points, a card whose shards are complete is
/// activated on the ability upgrade page.
///
/// In post-prestige mode the HUD above shows its next-adventure state and every screen the
/// gallery opens returns to a gallery in the same mode.
class VyrPowerGalleryPage : public AbstractScene, public PowerGalleryRequest {
public:
    /// Post-prestige mode for the next gallery; its init consumes it.
    /// The strip's x kept across the rebuild after an upgrade; -1 when none.
    static float SAVED_STRIP_X;
    static constexpr float CARD_SPACING = 220.0f;
    static constexpr int BANNER_FRAMES = 360;
    static constexpr float TOUCH_BAND_LOW = 550.0f;
    static constexpr float TOUCH_BAND_HIGH = 930.0f;
    /// The width of the strip's window, and half the width of a card's button.
    static constexpr float WINDOW_WIDTH = 552.0f;
    static constexpr float CARD_BUTTON_HALF_WIDTH = 88.0f;

    static VyrPowerGalleryPage* create();
    static engine::Scene* scene();
    /// The node's position minus the reference's; (0, 0) when either is missing.
    static engine::Point getRelativePosition(engine::Node* node, engine::Node* reference);
    /// The strip's x bounds for a number of cards on a page of width W.
    static void stripBounds(int cards, float pageWidth, float& minX, float& maxX);
    /// The order in which a locked card's 64 tiles uncover, the same for a card every time.
    static std::vector<int> revealOrder(int ability, const std::string& userFileUUID);

    ~VyrPowerGalleryPage() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    engine::Node* createMosaic(int ability);
    void updateBanner();
    void showTutorialIfNecessary();
    void onUpgradePurchased();

    const std::vector<int>& getDisplayedAbilities() const { return displayedAbilities; }
    engine::Node* getCardStrip() const { return cardStrip; }
    const engine::Point& getTargetPosition() const { return targetPosition; }
    int getCardCount() const { return cardCount; }
    int getBannerIndex() const { return bannerIndex; }
    bool getIsPrestige() const { return isPrestige; }
    int getPendingActivation() const { return pendingActivation; }
    float getMinStripX() const { return minStripX; }
    float getMaxStripX() const { return maxStripX; }
    void setFocusAbility(int ability) { focusAbility = ability; }
    int getFocusAbility() const { return focusAbility; }
    /// The card node at a strip index; null outside the strip.
    engine::Node* getCard(int index) const;
    /// Touch handling by points in page space, as the touch handlers apply it.
    void beginTouchAt(engine::Touch* touch);
    void endTrackedTouch();

private:
    void buildCard(int ability, int index, engine::Node* reference);
    void scrollStep();
    void openActivationIfPending();

    std::vector<engine::Point> recentDisplacements;
    std::vector<int> displayedAbilities;
    engine::Node* cardStrip = nullptr;
    engine::Node* bannerWrapper = nullptr;
    engine::RefPtr<engine::Touch> trackedTouch;
    engine::Point touchStartPoint;
    engine::Point stripStartPoint;
    engine::Point smoothedTouchPoint;
    engine::Point scrollVelocity;
    engine::Point targetPosition;
    bool hasMoved = false;
    bool followsClosely = false;
    bool isPrestige = false;
    bool keepCardTextures = false;
    int frameCount = 0;
    int bannerFrameCount = 0;
    int bannerIndex = 0;
    int touchStartFrame = 0;
    int cardCount = 0;
    int pendingActivation = -1;
    float minStripX = 0.0f;
    float maxStripX = 0.0f;
    int focusAbility = 0;
    std::vector<engine::RefPtr<engine::Node>> cards_;
};
