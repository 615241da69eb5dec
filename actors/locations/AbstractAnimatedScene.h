#pragma once

#include <string>

#include "actors/locations/WindowPixelLayers.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/render/CoverCuller.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/GameTypes.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine
class AnimatedMenuScene;

/// One battle location's animated background, built from its zipped layout.
///
/// The layout's objects are split, in their depth order, into a back, a middle and a front layer
/// around the "enemy" and "gladion1" markers; between them sit the enemy, the two death clips and
/// the hero runners. Nothing in the layout's own timeline moves: every motion comes from the
/// subclasses, which scale their speeds by `lastStep`, the battle's time step of this frame.
///
/// Built only through the location registry (`VyrLocationManager::createByType`): construct,
/// store the location, `init`, `onInitComplete`. The scene owns its containers and holds one
/// reference to each death clip.
class AbstractAnimatedScene : public QuillanMenuScene {
public:
    /// Design stage of every location.
    static constexpr float STAGE_WIDTH = 720.0f;
    static constexpr float STAGE_HEIGHT = 1140.0f;
    /// Window aspect (height / width) above which the stage is lowered and scaled by both sides.
    static constexpr float TALL_ASPECT = 1.7777778f;
    /// `sceneCycle` wraps at this many steps.
    static constexpr float CYCLE_LENGTH = 1800.0f;
    /// Steps run at time scale 2 when the scene enters a running scene graph.
    static constexpr int WARM_UP_STEPS = 120;

    static AbstractAnimatedScene* create();
    static engine::Scene* scene();

    AbstractAnimatedScene();
    ~AbstractAnimatedScene() override;

    /// The registry's build steps after construction: location, init, init-complete.
    static void prepareLocation(engine::Node* scene, LocationNS::Location location);

    bool init() override;
    /// Splits the loaded layout into the seven containers; once, right after `init`.
    virtual void onInitComplete();
    virtual LocationNS::Location getLocationType() const { return locationType; }
    virtual engine::Node* getEnemyContainer() const { return enemyContainer; }
    virtual engine::Node* getFrontAbilityContainer() const;
    virtual engine::Node* getBackAbilityContainer() const;
    virtual engine::Node* getOvergroundAbilityContainer() const;
    virtual engine::Node* getSolvaneContainer() const;
    virtual engine::Node* getUnderGladionContainer() const { return midContainer; }
    virtual engine::Sprite* getEnemyDeathContainer() const { return enemyDeathHolder; }
    virtual AnimatedMenuScene* getEnemyDeathAnimation() const { return enemyDeathClip; }
    virtual engine::Sprite* getBossDeathContainer() const { return bossDeathHolder; }
    virtual AnimatedMenuScene* getBossDeathAnimation() const { return bossDeathClip; }
    virtual engine::Node* getGladionContainer() const { return gladionContainer; }
    /// Hero 2..5: its marker relative to "gladion1"; (0, 0) for hero 1 and any other value.
    virtual engine::Point getGladionPosition(int hero) const;
    virtual void onResize();
    /// The white-pink flash of a heavy hit: back and middle vanish for 0.05 s over a gradient.
    virtual void colorFlash();
    /// Replaces the additive overlay by the picture NAME.png.
    virtual void addOverlay(const std::string& name);
    /// The overlay's flicker for the current clock, 55 to 130; nothing without an overlay.
    virtual void updateOverlay();

    /// A layer whose pixels under later layers' opaque rows are left out of its draws; the
    /// scrollers add their tiles and movers.
    void addDepthLayer(engine::Sprite* layer) { depthLayers.add(layer); }
    /// A layer drawn from a copy of its picture at its size in the window (`WindowPixelLayers`);
    /// `still` for one that never moves, whose copy keeps only what the window shows.
    void addWindowLayer(engine::Sprite* layer, bool still) { windowLayers.add(layer, still); }
    /// Finds what the depth layers' opaque rows hide for this drawing, then draws.
    void visit(const engine::Mat4& parentModelView) override;

    /// Advances the clock by this frame's step; the argument is ignored.
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void universallyPosition() override;

    /// The step of one battle frame: the battle's time scale, 1.5 for an idle boss at scale 1,
    /// almost nothing while the timeline is stopped.
    float computeStep() const;
    /// The position of a layout marker; the fallback when the layout lacks it.
    engine::Point getMarkerPosition(const std::string& name, const engine::Point& fallback) const;
    void logCount() const {}

    LocationNS::Location locationType = LocationNS::NONE;
    engine::Node* backContainer = nullptr;
    engine::Node* enemyContainer = nullptr;
    engine::Node* bossDeathContainer = nullptr;
    engine::Node* deathContainer = nullptr;
    engine::Node* midContainer = nullptr;
    engine::Node* gladionContainer = nullptr;
    engine::Node* frontContainer = nullptr;
    AnimatedMenuScene* enemyDeathClip = nullptr;
    AnimatedMenuScene* bossDeathClip = nullptr;
    engine::Sprite* enemyDeathHolder = nullptr;
    engine::Sprite* bossDeathHolder = nullptr;
    engine::RefPtr<engine::Sprite> overlay;
    engine::Point visibleBottomLeft;
    engine::Point visibleTopRight;
    bool fitWidth = false;
    float sceneClock = 0.0f;
    float sceneCycle = 0.0f;
    float lastStep = 0.0f;

    /// Where the enemy stands in a layout without its "enemy" marker (stage centre, lower third).
    static const engine::Point FALLBACK_ENEMY_POSITION;
    /// Where the first hero stands in a layout without its "gladion1" marker.
    static const engine::Point FALLBACK_GLADION_POSITION;

    /// The ten markers every location layout carries, hidden after loading.
    static const char* const MARKER_NAMES[10];
    void hideMarkers();

private:
    engine::CoverCuller depthLayers;
    WindowPixelLayers windowLayers;
    AnimatedMenuScene* buildDeathClip(const std::string& zipName, bool parkAtLastFrame);
};
