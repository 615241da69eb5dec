/*
 * Declares a touch-driven page whose contents sit on separate layers for items, leaving pieces,
 * effects and a tint, next to a hero clip and an interface clip. The page holds its nodes and
 * clips through RefPtr members, while the maps keyed by node or id store plain pointers that keep
 * nothing alive. Outside code reads the state through accessors that hand out borrowed pointers,
 * values or references. Frame, touch and key events come in through overridden hooks.
 */
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/render/Sprite.h"
#include "island/JiggleProps.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class ColorLayer;
class Node;
class Scene;
class TouchSet;
}  // namespace engine
class OrbParticle;
class QuillanMenuScene;
namespace engine {
class BitmapFontLabel;
}  // namespace engine

/// The tap scene ("tapPalletEngine"): objects spread over a pallet-shaped area in perspective,
/// and a hero clip that attacks whatever the player taps. Mode 1 is the recycling plant (junk
/// pieces become carbon and credits), mode 2 the outbreak of a timed event (event enemies are
/// tapped out for score and milestone rewards). Taps shake the objects around them.
class TapPalletEngine : public AbstractScene, public TapSceneRequest {
public:
    static constexpr int GRID = 14;
    static constexpr float STAGE_WIDTH = 720.0f;
    static constexpr float STAGE_HEIGHT = 1560.0f;
    static constexpr int CLEAR_CHECK_FRAMES = 45;

    // Static, so both flags belong to the program rather than to one page and keep their value
    // when a page is destroyed.
    static bool ALL_CLEAR;
    static bool IAM_DISPLAYED;

    static engine::Scene* scene();
    static TapPalletEngine* create();
    static void resetStaticsForTesting();
    /// Reorders a node's children by falling y (the lowest drawn last, in front).
    static void sortDepthByY(engine::Node* node, bool quick);

    TapPalletEngine();
    // Keep the definition out of line: RefPtr members refer to types that are only
    // forward-declared here, such as OrbParticle and ColorLayer.
    ~TapPalletEngine() override;

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    // The forward, left and right keys are overridden with empty bodies, so they do nothing on
    // this page.
    void keyForwardClicked() override {}
    void keyLeftClicked() override {}
    void keyRightClicked() override {}
    void onResize() override;

    engine::Point calcPosition(float u, float v) const;
    float calcScale(float u, float v) const;
    void checkObjectHit(const engine::Point& point);
    // The distance comes in squared, so a limit compared with it must be squared too: a radius of
    // 100 is tested as 10000.
    void doObjectHit(const engine::Point& point, float squaredDistance, engine::Node* node);
    void doEventObjectHit(const engine::Point& point, float squaredDistance, engine::Node* node);
    void doJiggle(const engine::Point& point, float amount);
    void updateJiggle();
    void updateTicks();
    int loopAnim(int clip);
    int endAnim(int clip);
    void animateCollectedParticles(const engine::Point& point, const std::string& zipName, int count);
    void updateParticles();
    void doExit();

    int getMode() const { return mode_; }
    // Borrowed pointer: no reference is added, and it is null as long as the member is unset. The
    // other pointer getters built on get() work the same way.
    engine::Node* getItemsLayer() const { return itemsLayer_.get(); }
    QuillanMenuScene* getInterfaceClip() const { return interfaceClip_.get(); }
    QuillanMenuScene* getHeroClip() const { return heroClip_.get(); }
    // Returns the member itself, not a copy, so iterators taken from it do not survive a change to
    // templates_.
    const std::vector<engine::RefPtr<engine::Sprite>>& getTemplates() const { return templates_; }
    JiggleProps* getJiggle(engine::Node* node) const;
    // Uses count rather than the [] operator, which would insert a null entry and make the node
    // look active from then on.
    bool isJiggling(engine::Node* node) const { return activeJiggle_.count(node) != 0; }
    std::size_t getOrbCount() const { return orbs_.size(); }
    engine::BitmapFontLabel* getCarbonLabel() const { return carbonLabel_.get(); }
    int getLastPose() const { return lastPose_; }
    float getClearFrame() const { return clearFrame_; }

private:
    void placeJunk(const std::vector<int>& cells);
    void placeEnemies(const std::vector<int>& cells);
    void buildInterface();
    void updateRecyclingInterface();
    bool updateOutbreakInterface();
    void updateClear();
    void grantMilestone(int milestone);
    void openEventInfoPopup();
    engine::Node* cornerMarker(const char* name) const;
    void flyOff(engine::Node* piece);
    float pageWeight() const;

    int mode_ = MODE_RECYCLING;
    bool isTutorial_ = false;
    engine::RefPtr<engine::Node> hud_;
    engine::RefPtr<engine::Node> itemsLayer_;
    engine::RefPtr<engine::Node> leavingLayer_;
    engine::RefPtr<engine::Node> effectsLayer_;
    engine::RefPtr<engine::ColorLayer> tintLayer_;
    engine::RefPtr<engine::Node> heroHolder_;
    engine::RefPtr<QuillanMenuScene> heroClip_;
    engine::RefPtr<QuillanMenuScene> interfaceClip_;
    engine::RefPtr<engine::BitmapFontLabel> carbonLabel_;
    std::vector<engine::RefPtr<engine::Sprite>> templates_;
    // Owns the JiggleProps, so erasing an entry destroys them. The key is a plain pointer and does
    // not keep its node alive.
    std::map<engine::Node*, std::unique_ptr<JiggleProps>> itemJiggle_;
    // Owns nothing. The mere presence of a key makes isJiggling true, so an entry has to be erased
    // when the motion ends and before its JiggleProps are destroyed.
    std::map<engine::Node*, JiggleProps*> activeJiggle_;
    // Looking up an absent key with [] adds it as false.
    std::map<int, bool> tickReached_;
    // Holds the references to the clips. enemyIds_ stores plain pointers, so a clip dropped here
    // must not be looked up there afterwards.
    std::vector<engine::RefPtr<QuillanMenuScene>> enemies_;
    /// The enemy clips by the id their frame scripts carry.
    std::map<int, QuillanMenuScene*> enemyIds_;
    std::vector<engine::RefPtr<OrbParticle>> orbs_;
    engine::Rect barRect_;
    engine::Rect flashRect_;
    float frameCount_ = 0.0f;
    // Starts at the largest float, so an ordinary frame count compares below it until a real frame
    // is stored.
    float clearFrame_ = std::numeric_limits<float>::max();
    int lastPose_ = 0;
    int clearCountdown_ = 0;
    int framesSinceClear_ = 0;
    int lastScore_ = 0;
    int eventId_ = 0;
    int attackSound_ = 0;
    int savedMusic_ = 0;
    bool holding_ = false;
    bool stopped_ = false;
    float holdTime_ = 0.0f;
    float repeatStart_ = 0.6f;
    float repeatInterval_ = 0.6f;
    engine::Point touchPoint_{-1.0f, -1.0f};
    float clearTimer_ = 0.0001f;
};
