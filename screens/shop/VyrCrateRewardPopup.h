#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "state/CrateReward.h"

namespace engine {
class Scene;
}
class KSpriteNode;
class VyrGachaRevealPage;

/// Shows a reward's prizes one after the other: the closed crate is tapped open, then its
/// diamonds, credits, prestige points and each power card (through an embedded reveal page), each
/// idling until a tap. The reward was credited before the popup opened; the popup only shows it.
/// It closes into `NEXT_PAGE`, back to the page below, or through the battle's popup list.
class VyrCrateRewardPopup : public AbstractScene {
public:
    /// The crate being opened (0 shows as a boss crate); -1 for no crate: the prizes show at once.
    static int CRATE_TYPE;
    static CrateReward REWARD;
    /// The popup draws its own dark background; back to true after every init.
    static bool HAS_BACKGROUND;
    /// The page opened when the popup closes; cleared when used; empty goes back.
    static std::string NEXT_PAGE;
    static constexpr const char* LAYOUT = "VyrCrateRewardPopup.zip";
    static constexpr const char* SPANGS_LAYOUT = "VyrRewardSpangs.zip";
    static constexpr int MASSIVE_CRATE = 9;
    static constexpr int REMOVAL_FRAMES = 7;

    static VyrCrateRewardPopup* create();
    static engine::Scene* scene();
    /// Sets `CRATE_TYPE`, `REWARD` and `NEXT_PAGE` for the next popup.
    static void setInputs(int crateType, const CrateReward& reward, const std::string& nextPage);

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void nextPrize();
    void doClose();
    void showSummary();
    void animateIn();
    void animateOut();

    int getCloseState() const { return closeState; }
    int getPrizeStep() const { return prizeStep; }
    int getCardIndex() const { return cardIndex; }
    int getCrateType() const { return crateType; }
    const std::string& getCredits() const { return credits; }
    VyrGachaRevealPage* getRevealPage() const { return revealPage.get(); }
    VyrBuyWithIAPPopup* getWatchedPopup() const { return watchedPopup.get(); }
    bool getShowRevealPage() const { return showRevealPage; }
    float getFanAngle() const { return fanAngle; }
    KSpriteNode* getFader() const { return fader; }

private:
    void doRevealPrize();
    void createNextGachaReveal();
    void reactToLabel();
    void updateFan();
    void updateSpangs(float dt);
    void updateRevealPage(float dt);
    bool frameWithin(const std::string& from, const std::string& to) const;

    int closeState = 0;
    KSpriteNode* fader = nullptr;
    engine::Node* layoutRoot_ = nullptr;
    engine::Node* fanPivot = nullptr;
    engine::RefPtr<engine::Node> spangsWrapper;
    engine::RefPtr<engine::Node> summaryGemWrapper;
    engine::RefPtr<engine::Node> gemWrapper;
    engine::RefPtr<engine::Node> powerGemBgWrapper;
    engine::RefPtr<engine::Node> crateHolder;
    engine::RefPtr<QuillanMenuScene> spangsClip;
    engine::RefPtr<VyrGachaRevealPage> revealPage;
    engine::RefPtr<VyrBuyWithIAPPopup> watchedPopup;
    std::vector<AbilityReward> rewardCards;
    std::string credits;
    int diamonds = 0;
    int prestigePoints = 0;
    int crateType = 0;
    int frameCount = 0;
    int prizeStep = -1;
    float fanAngle = 0.0f;
    int closeFrames = 0;
    bool showRevealPage = false;
    int cardIndex = -1;
};
