#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"
#include "state/AbilityReward.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Reveals one power card: the card back by rarity, a tease of up to three taps, the turn, the
/// level or fragment progress, the new fragments flying into a tile mosaic of the card, and the
/// offer to activate a completed locked card for diamonds. Its host advances it and reads
/// `getIsDone` (remove the page) and `getDiamondShortfall` (open the buy popup) every frame.
class VyrGachaRevealPage : public AbstractScene {
public:
    static AbilityReward REWARD;
    /// Cards still to reveal after this one.
    static int ABILITIES_TO_REVEAL;
    /// Starts at the card turn; reset by init.
    static bool SHOULD_REVEAL_IMMEDIATELY;
    static constexpr const char* LAYOUT = "VyrGachaRevealPage.zip";
    static constexpr const char* TILE_LAYOUT = "tileAppearance.zip";
    static constexpr int GRID = 8;
    static constexpr float TILE_PITCH = 42.0f;

    static VyrGachaRevealPage* create();
    static engine::Scene* scene();
    /// Places the page inside a holder that already fits the window: it stops fitting the window
    /// itself, so the two scales do not multiply, and sits at scale 1, 40 below the holder's stage.
    void placeInHolder();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    void greyOut(const std::vector<std::string>& names);

    // The tile mosaic.
    void populateMosaic();
    void updateTiles();
    void completeMosaic();
    static void sortDepthByScale(engine::Node* node, bool limitPasses);
    static void sortDepthByPosition(engine::Node* node, bool limitPasses);
    void doBlip();
    void doStartTiles() { tilesRunning = true; }
    /// The frames between two appearing tiles for a reward: 8, 6, 5 or 4.
    static int tileInterval(int rewardShards);
    /// The pitch of the n-th tile beep before the random part (n from 1).
    static float blipPitch(int blipCount, float random);

    bool getIsDone() const { return isDone; }
    int getDiamondShortfall() const { return diamondShortfall; }
    void clearDiamondShortfall() { diamondShortfall = 0; }
    int getShownShards() const { return shownShards; }
    int getStars() const { return stars; }
    int getBlipCount() const { return blipCount; }
    bool getTilesRunning() const { return tilesRunning; }
    float getPressBulge() const { return pressBulge; }
    const std::vector<engine::RefPtr<engine::Node>>& getTilesToReveal() const { return tilesToReveal; }
    const std::vector<engine::RefPtr<engine::Node>>& getBreathingTiles() const { return breathingTiles; }
    engine::Node* getTileContainer() const { return tileContainer_; }
    engine::Node* getUnderlay() const { return underlay_; }
    void setTouchPointForTesting(const engine::Point& point) { touchPoint = point; }

private:
    void reactToLabel();
    bool teaseStep(const std::string& label);
    void doBuy(const std::string& label);
    bool frameWithin(const std::string& from, const std::string& to) const;
    std::string levelText(int level) const;
    void addTileAppearance(engine::Node* tile, float lifetime, int startFrame);

    bool isDone = false;
    int diamondShortfall = 0;
    std::vector<engine::RefPtr<engine::Node>> tilesToReveal;
    std::vector<engine::RefPtr<engine::Node>> breathingTiles;
    engine::Node* tileHolder = nullptr;
    engine::Node* underTileHolder = nullptr;
    engine::Node* tileContainer_ = nullptr;
    engine::Node* underlay_ = nullptr;
    int abilityId = 0;
    engine::Point touchPoint;
    std::string internalName;
    int frameCount = 0;
    int level = 0;
    int rewardShards = 0;
    int ownedShards = 0;
    int neededShards = 64;
    int shownShards = 0;
    int stars = 1;
    int blipCount = 0;
    float pressBulge = 0.0f;
    bool tilesRunning = false;
    float nextLock = 0.0f;
    bool revealImmediately = false;
    bool turnSoundPlayed = false;
    bool touchBlockSeen = false;
    bool tutorialShown = false;
};
