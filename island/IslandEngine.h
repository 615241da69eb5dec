#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "island/IslandHazeRows.h"
#include "island/IslandItemsWash.h"
#include "island/IslandWindowGrid.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrTutorialDelegate.h"

namespace engine {
class Node;
class RenderTexture;
class Scene;
class ScissorNode;
class Sprite;
class SpriteBatch;
class Touch;
class TouchSet;
}  // namespace engine
class IslandGroundCache;
class KAsyncSprite;
class KFlatNode;
class ParticleSystem;
class QuillanMenuScene;

namespace IslandStateNS {
using IslandState = int;
inline constexpr IslandState Normal = 1;
inline constexpr IslandState Gifting = 2;
inline constexpr IslandState Purchasing = 3;
}  // namespace IslandStateNS

namespace IslandItemStateNS {
using IslandItemState = int;
inline constexpr IslandItemState Hidden = 0;
inline constexpr IslandItemState Restored = 1;
inline constexpr IslandItemState Dead = 2;
}  // namespace IslandItemStateNS

/// The island meta-game's page ("islandEngine"): a large tiled map of the ruined island with the
/// heroes' huts and every copy of every island item, restored, ruined or hidden. The player drags
/// and zooms the map, taps huts and items, restores items with prestige points, harvests crops and
/// can refund everything for diamonds. A prestige's gifts are revealed one after another first.
///
/// Map points live in `mapLayer`'s space, y up; "island.json" gives them with y down. The camera
/// is `mapLayer`'s position (minus the map point at the view centre), the zoom `worldRoot`'s scale.
class IslandEngine : public AbstractScene, public VyrTutorialDelegate, public IslandRequest, public HudHostPage {
public:
    // Inputs of the next page, consumed by its init.
    static std::vector<int> GIFTS;
    static bool IS_TUTORIAL;
    static int LAST_MUSIC;
    static bool PLAY_UI_WOOSH_SOUND;

    static constexpr float ZOOM_START = 0.182f;
    static constexpr float ZOOM_OVERVIEW = 0.26f;
    static constexpr float ZOOM_GIFT_START = 0.756f;
    static constexpr float ZOOM_GIFT = 1.08f;
    static constexpr float ZOOM_CLOSE = 0.9f;
    /// At or below it the low-resolution item picture and the big crop orbs stand in.
    static constexpr float ZOOM_LOW_DETAIL = 0.58f;
    static constexpr int TAP_FRAMES = 60;

    static engine::Scene* scene();
    static IslandEngine* create();
    /// Tests: every static back to its start value.
    static void resetStaticsForTesting();

    IslandEngine();
    ~IslandEngine() override;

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
    void keyForwardClicked() override {}
    void keyLeftClicked() override {}
    void keyRightClicked() override {}
    void onResize() override;
    /// Draws the map, its clouds and its haze only between the HUD's opaque bars.
    void visit(const engine::Mat4& parentModelView) override;
    /// Whether this page draws before `sibling`, a child of the same parent.
    bool drawnBefore(const engine::Node& sibling) const;

    // States.
    void setState(int state);
    int getState() const { return state_; }
    int getStateFrames() const { return stateFrames_; }
    void updateStateNormal();
    void updateStateGifting();
    void updateStatePurchasing();
    void showTutorialIfNecessary();
    bool getCanInteract(bool) const override { return state_ == IslandStateNS::Normal; }

    // Tutorial interface.
    bool isTutorialIsland() const override { return true; }
    engine::Node* getTutorialFocusNode() override;
    engine::Node* getNextTutorialFocusNode() override;
    void advanceFocusNode() override;
    void moveCameraToFocusPoint(bool close) override;
    void moveCameraBetweenFocusPoints(bool close) override;
    void selectHutNode(engine::Node* node) override { doSelectHut(node); }
    QuillanMenuScene* getInfoBubble() override { return infoBubble_.get(); }
    const std::vector<engine::RefPtr<engine::Node>>& getFocusNodes() const { return focusNodes_; }

    // Map view.
    void updateTiles();
    KAsyncSprite* createTileIfNecessary(int column, int row);
    void updateTileEdges();
    /// The low-detail map's next draw leaves out what the loaded tiles, drawn over it, paint
    /// opaquely; `modelView` is the page's own.
    void cutLowResUnderTiles(const engine::Mat4& modelView);
    /// The items' picture's plain tint laid into the ground's copy, when the copy is drawn this
    /// frame: the picture then draws only its items' box and the cloud shadows draw washed around it.
    void prepareGround(const engine::Mat4& mapModelView, bool firstInFrame);
    /// The window split between where the layers drawn between the ground and the items' picture
    /// (the cloud shadows and their washed twins, the huts) can change a pixel this frame and
    /// the rest, under the map's `mapModelView`.
    void layersBetweenReach(const engine::Mat4& mapModelView, std::vector<IslandItemsWash::Box>& reach,
                            std::vector<IslandItemsWash::Box>& beyond);
    void redrawLowResMap();
    void updateOptimisations();
    void updateOptimisationForNode(engine::Node* node, int id, float margin);
    void updateClouds();
    void updateOverlay();
    void updateParticles();
    int getTileColumns() const { return tileColumns_; }

    // Selection.
    void doSelectNode(engine::Node* node);
    void doSelectHut(engine::Node* hut);
    static int getItemIdByNode(engine::Node* node);
    static int getTextColor(int element);

    // Camera.
    bool pinchBegin(engine::TouchSet* touches);
    void updatePinchZoom(engine::TouchSet* touches);
    void doSelectArea(int area);
    /// Centres the view on a map point at once.
    void lookAt(const engine::Point& mapPoint);
    void setZoom(float zoom, bool apply);
    void endPinch(float zoom);
    void setPinchZoom(float zoom);
    float getPinchZoom() const;
    float getZoomTarget() const { return zoomTarget_; }
    float getZoom() const;
    engine::Node* getMapLayer() const { return mapLayer_.get(); }
    engine::Node* getWorldRoot() const { return worldRoot_.get(); }

    // Purchases, crops and refund.
    void onRefundPopupMenuItemPressed(engine::Node* sender);
    engine::Node* createPlanetoid(const engine::Point& point, bool small);
    void onClaimPlanetoid();
    void updateBonuses();
    void updateInterface();

    // What tests and the tutorial read.
    engine::SpriteBatch* getItemBatch() const { return itemBatch_.get(); }
    IslandGroundCache* getGroundCache() const { return groundCache_.get(); }
    engine::Sprite* getHazeSprite() const { return overlaySprite_.get(); }
    const IslandItemsWash& getItemsWash() const { return itemsWash_; }
    /// The window rows [`bottom`, `top`) the element buttons' bar paints over opaquely, drawn after
    /// the map in a draw of the page under `parentModelView`; false when it is not drawn across the
    /// window as one plain opaque quad.
    bool elementBarRows(const engine::Mat4& parentModelView, int& bottom, int& top);
    engine::Node* getHutLayer() const { return hutLayer_.get(); }
    engine::Node* getSmallPlanetoidLayer() const { return smallPlanetoidLayer_.get(); }
    engine::Node* getBigPlanetoidLayer() const { return bigPlanetoidLayer_.get(); }
    engine::Node* getMarker(int hero) const;
    engine::Node* getSelectedNode() const { return selectedNode_.get(); }
    QuillanMenuScene* getRefundPopup() const { return refundPopup_.get(); }
    int getItemState(engine::Node* node) const;
    bool isPrestige() const { return isPrestige_; }
    const std::vector<engine::RefPtr<engine::Node>>& getGiftNodes() const { return giftNodes_; }
    /// Item sprites of an id, in the file's order.
    std::vector<engine::Sprite*> getCopiesById(int id) const;
    std::size_t getOrbCount(engine::Node* node) const;

private:
    void buildMarkers();
    void buildMap();
    void buildItemStates(const std::map<int, std::vector<engine::Sprite*>>& copies);
    void buildAmbience();
    void buildInterface();
    void runRevealStep(engine::Node* node);
    void updateView();
    /// The prestige-point panel steps aside while the item bubble stands under it.
    void keepBubbleClearOfPanel();
    /// The item bubble stands over its item, or under it where the HUD's top bar would hide it,
    /// and slides sideways into the window.
    void keepBubbleInWindow();
    engine::Node* jumpZoomForFocus(bool close);
    void runCamera();
    void runDrag();
    void harvestHeld();
    void clearSelection() { doSelectNode(nullptr); }
    void onHeroMarker(int hero);
    void buy();
    void sell();
    void openRefundPopup();
    void harvest(engine::Node* node);
    void squash(engine::Node* node);
    void releaseDrag();
    /// The design stage the page lays itself out on.
    engine::Size pageSize() const;
    engine::Point screenToMap(const engine::Point& screen) const;
    engine::Point mapToScreen(const engine::Point& map) const;
    engine::Point touchPoint(engine::Touch* touch) const;
    void boundsOf(float& a, float& c) const;
    engine::Node* nearestItem(const engine::Point& mapPoint, bool withOrbs, float limit, bool sizeLimit) const;
    std::string pageNameOf(engine::Node* sender) const;
    void fadeInFromWhite();

    engine::RefPtr<engine::Node> hud_;
    engine::RefPtr<engine::Node> worldRoot_;
    /// Holds the map and the layers over it up to the interface.
    engine::RefPtr<engine::ScissorNode> mapClip_;
    /// The map's ground copied while it holds still, drawn first in the clip.
    engine::RefPtr<IslandGroundCache> groundCache_;
    engine::RefPtr<engine::Node> mapLayer_;
    engine::RefPtr<engine::Node> lowResLayer_;
    engine::RefPtr<engine::Node> tileLayer_;
    engine::RefPtr<engine::Node> hutLayer_;
    engine::RefPtr<engine::Node> lowResTextureLayer_;
    engine::RefPtr<engine::SpriteBatch> decalBatch_;
    engine::RefPtr<engine::SpriteBatch> itemBatch_;
    engine::RefPtr<engine::Node> bigPlanetoidLayer_;
    engine::RefPtr<engine::Node> smallPlanetoidLayer_;
    engine::RefPtr<engine::Node> markerLayer_;
    engine::RefPtr<engine::Node> ambientDustLayer_;
    engine::RefPtr<engine::Node> bottomUiLayer_;
    engine::RefPtr<engine::Node> bottomUiOffsetLayer_;
    engine::RefPtr<engine::Node> cloudShadowLayer_;
    /// The cloud shadows washed by the items' picture's tint, drawn where it is only the tint.
    engine::RefPtr<engine::Node> washedShadowLayer_;
    IslandItemsWash itemsWash_;
    // This frame's split of the window along the items' picture, the huts' boxes kept plain, the
    // picture's pieces within the shadows' reach, and the shadows' boxes found.
    std::vector<IslandItemsWash::Box> plainPieces_, washedPieces_, huts_, reachedPieces_, shadowBoxes_, reachedWashed_;
    IslandWindowGrid reachGrid_;
    // The cloud shadows' picture's blocks that are not clear.
    IslandTexelBlocks cloudBlocks_;
    engine::RefPtr<KFlatNode> cloudFlatNode_;
    engine::RefPtr<engine::Node> orbTemplateLayer_;
    std::vector<engine::RefPtr<engine::Node>> focusNodes_;
    engine::RefPtr<engine::Sprite> probeTile_;
    engine::RefPtr<engine::Sprite> overlaySprite_;
    IslandHazeRows hazeRows_;
    engine::RefPtr<engine::Sprite> targetCircle_;
    engine::RefPtr<engine::Sprite> beam_;
    engine::RefPtr<engine::Touch> dragTouch_;
    engine::RefPtr<KAsyncSprite> loadingTile_;
    engine::RefPtr<engine::Node> touchedNode_;
    engine::RefPtr<engine::Node> selectedNode_;
    engine::RefPtr<engine::Node> lastHarvested_;
    engine::RefPtr<QuillanMenuScene> infoBubble_;
    // Where the bubble stands over the selected item, and its tail's place in the layout.
    engine::Point bubbleAnchor_;
    engine::Point bubbleTail_;
    engine::RefPtr<QuillanMenuScene> refundPopup_;
    engine::RefPtr<engine::RenderTexture> lowResTexture_;
    /// The low-detail map shown while the tiles load.
    engine::RefPtr<engine::Sprite> lowResSprite_;
    std::map<int, engine::RefPtr<KAsyncSprite>> tilesByKey_;
    std::vector<engine::Point> dragVelocities_;
    std::vector<std::vector<engine::RefPtr<ParticleSystem>>> dustEmitters_;
    std::map<int, engine::Point> areaCentres_;
    std::map<int, engine::RefPtr<engine::Node>> markersByHero_;
    std::map<int, engine::Point> focusPoints_;
    std::map<engine::Node*, int> itemStates_;
    std::map<engine::Node*, int> boughtThisVisit_;
    std::map<engine::Node*, std::vector<engine::RefPtr<engine::Node>>> planetoidsByItem_;
    std::map<int, std::vector<engine::Sprite*>> copiesById_;
    std::vector<int> gifts_;
    std::vector<engine::RefPtr<engine::Node>> giftNodes_;
    std::vector<engine::RefPtr<engine::Node>> hutBubbles_;
    std::vector<engine::RefPtr<engine::Node>> orbTemplates_;
    engine::Point touchStart_;
    engine::Point touchSmoothed_;
    engine::Point cameraAtTouchStart_;
    engine::Point cameraTarget_;
    engine::Point cameraVelocity_;
    engine::Point zoomAnchorScreen_;
    engine::Point zoomAnchorMap_;
    std::int32_t frameCount_ = 0;
    int previousState_ = -1;
    int state_ = -1;
    std::int32_t stateFrames_ = 0;
    std::int32_t tileColumns_ = 0;
    std::int32_t tileRows_ = 0;
    std::int32_t selectedArea_ = -1;
    std::int32_t nearestArea_ = -1;
    std::int32_t touchStartFrame_ = 0;
    std::int32_t ownedTotal_ = 0;
    std::int32_t selectedCost_ = 0;
    std::int32_t refundPrestigePoints_ = -1;
    std::int32_t refundPrice_ = -1;
    std::int32_t claimCount_ = 0;
    std::int32_t lowResTextureSize_ = 0;
    std::int32_t lastRewardCount_ = 0;
    std::int32_t lastCoinFrame_ = -1000;
    std::map<int, int> cullingOffsets_;
    bool isDragging_ = false;
    bool isHarvesting_ = false;
    bool isFollowingDrag_ = false;
    bool isPinching_ = false;
    bool isPinchLocked_ = false;
    bool isTutorial_ = false;
    bool isHutTutorial_ = false;
    bool isPrestige_ = false;
    float overlayTime_ = 0.0f;
    float zoomTarget_ = ZOOM_OVERVIEW;
    float dustEmissionRate_ = 0.0f;
    float ownedRatio_ = 0.0f;
    float pinchStartDistance_ = 0.0f;
    float pinchDistance_ = 0.0f;
    float pinchStartScale_ = 1.0f;
};
