/*
 * Provides the frame on which a location is built: init makes the two death clips, a subclass
 * loads its layout, and onInitComplete deals the layout's children out to containers around the
 * enemy and the heroes. On each update the battle's time scale becomes one step, which advances
 * the clocks and is left in lastStep for the subclass to multiply its speeds by. Resizing sets the
 * stage's scale and position first and derives the visible corners from them. Drawing wraps the
 * base visit between preparing and restoring the window layers.
 */
#include "actors/locations/AbstractAnimatedScene.h"

#include <cmath>
#include <new>
#include <vector>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/stage/ActorStage.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Blend.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Sprite.h"
#include "foundation/MathUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"

const engine::Point AbstractAnimatedScene::FALLBACK_ENEMY_POSITION(360.0f, 700.0f);
const engine::Point AbstractAnimatedScene::FALLBACK_GLADION_POSITION(360.0f, 330.0f);

const char* const AbstractAnimatedScene::MARKER_NAMES[10] = {
    "enemy",    "ability_target", "back_ability_target", "overground_ability_target", "solvane_target",
    "gladion1", "gladion2",       "gladion3",            "gladion4",                  "gladion5"};

AbstractAnimatedScene* AbstractAnimatedScene::create() {
    return engine::create(new (std::nothrow) AbstractAnimatedScene(), [](AbstractAnimatedScene* fresh) {
        if (!fresh->init()) return false;
        fresh->onInitComplete();
        return true;
    });
}

// The holder is returned even when the layer could not be built, in which case it is empty.
engine::Scene* AbstractAnimatedScene::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (AbstractAnimatedScene* layer = create()) holder->addChild(layer);
    return holder;
}

AbstractAnimatedScene::AbstractAnimatedScene() = default;

// Gives back the reference that buildDeathClip took with retain().
AbstractAnimatedScene::~AbstractAnimatedScene() {
    if (enemyDeathClip) enemyDeathClip->release();
    if (bossDeathClip) bossDeathClip->release();
}

// A node of another type, or null, is left alone. The location is stored before init so that an
// override of init can already read it.
void AbstractAnimatedScene::prepareLocation(engine::Node* node, LocationNS::Location location) {
    auto* scene = dynamic_cast<AbstractAnimatedScene*>(node);
    if (!scene) return;
    scene->locationType = location;
    scene->init();
    scene->onInitComplete();
}

// Returns a clip carrying one reference that belongs to the scene, or null. That reference keeps
// the clip alive until onInitComplete gives it a parent, and the destructor releases it.
AnimatedMenuScene* AbstractAnimatedScene::buildDeathClip(const std::string& zipName, bool parkAtLastFrame) {
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    if (!clip) return nullptr;
    clip->retain();
    clip->universalPositioning = false;
    clip->frameDuration = 1.0f / 60.0f;
    clip->setAnchorPoint(engine::Point());
    clip->setScale(1.0f);
    clip->useZippedMenu(zipName);
    // The clip's stage centre sits on the enemy's place, whatever stage the clip was drawn on.
    const engine::Size stage = clip->getStageSize();
    // Both sides must be positive for the clip's own size to count. Otherwise 720 by 1140 is
    // assumed, which puts the clip at (-360, -570).
    const bool ownStage = stage.width > 0.0f && stage.height > 0.0f;
    clip->setPosition(engine::Point(-(ownStage ? stage.width : STAGE_WIDTH) / 2.0f,
                                    -(ownStage ? stage.height : STAGE_HEIGHT) / 2.0f));
    clip->looping = false;
    clip->frameDuration = 1.0f / 60.0f;
    // For a clip of 40 frames this parks at frame 40 when parkAtLastFrame is true and at frame 39
    // when it is false.
    clip->gotoAndStop(parkAtLastFrame ? clip->totalFrames() : clip->totalFrames() - 1);
    return clip;
}

bool AbstractAnimatedScene::init() {
    QuillanMenuScene::init();
    // The null tests let init run again without building a second clip, which would overwrite the
    // pointer and lose the reference it holds.
    if (!enemyDeathClip) enemyDeathClip = buildDeathClip("enemy_death.zip", false);
    if (!bossDeathClip) bossDeathClip = buildDeathClip("boss_death.zip", true);
    // The holders are sprites inside the clips, not owned here, so they are valid just as long as
    // their clips.
    if (enemyDeathClip) enemyDeathHolder = enemyDeathClip->getSpriteByNameNotNull("enemy");
    if (bossDeathClip) bossDeathHolder = bossDeathClip->getSpriteByNameNotNull("enemy");
    return true;
}

// The markers are hidden rather than removed, because positions and ability containers are still
// looked up through them by name.
void AbstractAnimatedScene::hideMarkers() {
    for (const char* name : MARKER_NAMES) hideChildByName(name);
}

engine::Point AbstractAnimatedScene::getMarkerPosition(const std::string& name, const engine::Point& fallback) const {
    engine::Node* marker = getChildByName(name);
    return marker ? marker->position() : fallback;
}

// backContainer doubles as the "already split" flag, so a repeated call returns before it can
// create a second set of containers.
void AbstractAnimatedScene::onInitComplete() {
    if (backContainer) return;
    auto makeContainer = [](const char* name) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        return node;
    };
    backContainer = makeContainer("_backContainer");
    enemyContainer = makeContainer("_enemyContainer");
    bossDeathContainer = makeContainer("_bossDeathContainer");
    deathContainer = makeContainer("_deathContainer");
    midContainer = makeContainer("_midContainer");
    gladionContainer = makeContainer("_gladionContainer");
    frontContainer = makeContainer("_frontContainer");

    engine::Node* enemyMarker = getChildByName("enemy");
    engine::Node* gladionMarker = getChildByName("gladion1");
    // The RefPtrs keep the children alive between their removal from the layer and their arrival
    // in a container.
    std::vector<engine::RefPtr<engine::Node>> groups[3];
    engine::Layer* content = getFirstLayer();
    if (content) {
        content->setName("_firstLayer");
        int group = 0;
        // A marker opens its group and belongs to it. Children sky, enemy, rock, gladion1, bush
        // become back {sky}, middle {enemy, rock} and front {gladion1, bush}. If neither marker is
        // a direct child of the layer, everything stays in the back group.
        for (const auto& child : content->children()) {
            if (child.get() == enemyMarker) group = 1;
            if (child.get() == gladionMarker) group = 2;
            groups[group].push_back(child);
        }
        content->removeAllChildren(false);
    }
    engine::Node* targets[3] = {backContainer, midContainer, frontContainer};
    for (int group = 0; group < 3; ++group) {
        // Passing on each child's z order keeps the layout's depth order within its group.
        for (const auto& child : groups[group]) targets[group]->addChild(child.get(), child->zOrder());
    }

    // A layout without its markers still stands its enemy and heroes where a player sees them.
    enemyContainer->setPosition(getMarkerPosition("enemy", FALLBACK_ENEMY_POSITION));
    gladionContainer->setPosition(getMarkerPosition("gladion1", FALLBACK_GLADION_POSITION));

    // The list runs from back to front: the containers are added with the same default z order, so
    // their order here decides what covers what.
    for (engine::Node* container : {backContainer, enemyContainer, bossDeathContainer, deathContainer, midContainer,
                                    gladionContainer, frontContainer}) {
        addChild(container);
    }
    // The death containers copy the enemy's position, so this must follow its placement. Together
    // with the clips' negative half-stage offset it centres the death animation on the enemy.
    bossDeathContainer->setPosition(enemyContainer->position());
    deathContainer->setPosition(enemyContainer->position());
    if (bossDeathClip) bossDeathContainer->addChild(bossDeathClip);
    if (enemyDeathClip) deathContainer->addChild(enemyDeathClip);
}

// The ability getters return the marker nodes themselves, so callers must expect null when a
// layout lacks the marker.
engine::Node* AbstractAnimatedScene::getFrontAbilityContainer() const { return getChildByName("ability_target"); }
engine::Node* AbstractAnimatedScene::getBackAbilityContainer() const { return getChildByName("back_ability_target"); }
engine::Node* AbstractAnimatedScene::getOvergroundAbilityContainer() const {
    return getChildByName("overground_ability_target");
}
engine::Node* AbstractAnimatedScene::getSolvaneContainer() const { return getChildByName("solvane_target"); }

// The result is an offset for use inside gladionContainer, which stands on "gladion1". With that
// marker at (360, 330) and "gladion3" at (500, 300), hero 3 gets (140, -30). A missing marker
// gives (0, 0), the first hero's own place.
engine::Point AbstractAnimatedScene::getGladionPosition(int hero) const {
    if (hero < 2 || hero > 5) return engine::Point();
    engine::Node* marker = getChildByName("gladion" + std::to_string(hero));
    if (!marker) return engine::Point();
    const engine::Point first = getMarkerPosition("gladion1", FALLBACK_GLADION_POSITION);
    return engine::Point(marker->positionX() - first.x, marker->positionY() - first.y);
}

void AbstractAnimatedScene::universallyPosition() {
    if (!universalPositioning) return;
    const engine::Size window = engine::Director::shared().winSize();
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones, before the division below.
    if (!(window.width > 0.0f) || !(window.height > 0.0f)) return;
    const float ratio = window.height / window.width;
    const bool tall = ratio > TALL_ASPECT;
    // A 720 by 1710 window has ratio 2.375 and counts as tall. Without fitWidth the scale is the
    // mean of 1.0 and 1.5, so 1.25, and x becomes -90, cropping both sides evenly. y is 142.5 plus
    // about 149.3 for the extra height, rounded to 292. With fitWidth the scale is 1.0, x is 0 and
    // y is 404.
    float scale;
    if (tall && !fitWidth) {
        scale = (window.width / STAGE_WIDTH + window.height / STAGE_HEIGHT) / 2.0f;
    } else {
        scale = fitWidth ? window.width / STAGE_WIDTH : window.height / STAGE_HEIGHT;
    }
    setScale(scale);
    setAnchorPoint(engine::Point());
    const float x = (window.width - STAGE_WIDTH * scale) / 2.0f;
    float y = (window.height - STAGE_HEIGHT * scale) / 2.0f;
    if (tall) y += (ratio - TALL_ASPECT) * 200.0f * scale;
    setPosition(engine::Point(std::round(x), std::round(y)));
}

// The corners are converted with the scene's current transform, so the scene must be positioned
// first. They hold the window's edges in scene coordinates, which reach beyond the stage when the
// window shows more than that.
void AbstractAnimatedScene::onResize() {
    universallyPosition();
    const engine::Size window = engine::Director::shared().winSize();
    visibleBottomLeft = worldToNode(engine::Point(0.0f, 0.0f));
    visibleTopRight = worldToNode(engine::Point(window.width, window.height));
}

void AbstractAnimatedScene::colorFlash() {
    std::vector<engine::Node*> hidden = {backContainer, midContainer, getSpriteByName("topStretcher")};
    for (engine::Node* node : hidden) {
        if (!node) continue;
        // Stopping the actions drops the pending Show of a flash still running, which would
        // otherwise end this one early. It also ends any other action on these nodes.
        node->stopAllActions();
        node->setVisible(false);
        node->runAction(engine::Sequence::create({engine::Delay::create(0.05f), engine::Show::create()}));
    }
    engine::GradientLayer* gradient = engine::GradientLayer::create(engine::Color4B(250, 180, 200, 255),
                                                                    engine::Color4B(246, 219, 230, 255),
                                                                    engine::Point(0.0f, 1.0f));
    // Without a gradient the hidden nodes still come back, since their Show actions are already
    // queued.
    if (!gradient) return;
    addChild(gradient);
    // At the bottom the gradient fills in for the hidden layers while the enemy, heroes and front
    // layer stay visible above it.
    KDisplayObjectUtil::moveNodeToBottom(gradient, this);
    gradient->setAnchorPoint(engine::Point());
    NodeUtil::setWidth(gradient, STAGE_WIDTH * 2.0f);
    NodeUtil::setHeight(gradient, STAGE_HEIGHT * 2.0f);
    gradient->runAction(engine::Sequence::create({engine::Delay::create(0.05f), engine::RemoveSelf::create()}));
}

void AbstractAnimatedScene::addOverlay(const std::string& name) {
    if (overlay) {
        // The layer list is told first, while the pointer is still held, so that it does not keep
        // an entry for a removed sprite.
        windowLayers.remove(overlay.get());
        overlay->removeFromParentAndCleanup(true);
        overlay.reset();
    }
    engine::Sprite* sprite = engine::Sprite::create(name + ".png");
    // If the picture cannot be loaded, the old overlay is already gone and updateOverlay does
    // nothing.
    if (!sprite) return;
    sprite->setOpacity(100);
    sprite->setBlend(engine::Blend{engine::Blend::kSrcAlpha, engine::Blend::kOne});
    sprite->setPosition(engine::Point(STAGE_WIDTH / 2.0f, STAGE_HEIGHT / 2.0f));
    NodeUtil::setHeight(sprite, STAGE_HEIGHT * 1.2f);
    // The width also derives from the stage height: 1368 high and 1094.4 wide, well past the 720
    // stage width.
    NodeUtil::setWidth(sprite, STAGE_HEIGHT * 1.2f * 0.8f);
    // An overlay added during init is one of the layer's children and is moved along with them by
    // onInitComplete.
    if (engine::Layer* content = getFirstLayer()) {
        content->addChild(sprite);
    } else {
        addChild(sprite);
    }
    overlay = sprite;
    addWindowLayer(sprite, true);
}

void AbstractAnimatedScene::updateOverlay() {
    if (!overlay) return;
    const float c = sceneClock;
    // Each sine is mapped to 0..1, so both products stay in 0..1 and the opacity cannot overflow
    // its byte. At clock 0 each factor is 0.5 and each product 0.25, giving 13.75 + 55 + 5, cut to
    // 73. The unequal divisors keep the flicker from looking periodic.
    const float slow = (MathUtil::sin(c / 31.0f) / 2.0f + 0.5f) * (MathUtil::sin(c / 47.0f) / 2.0f + 0.5f);
    const float fast = (MathUtil::sin(c / 7.0f) / 2.0f + 0.5f) * (MathUtil::sin(c / 13.0f) / 2.0f + 0.5f);
    overlay->setOpacity(static_cast<std::uint8_t>(static_cast<unsigned>(slow * 55.0f + 55.0f + fast * 20.0f)));
}

void AbstractAnimatedScene::visit(const engine::Mat4& parentModelView) {
    // Read once, so that prepare and restore stay paired even if visibility changes while the
    // children draw.
    const bool drawn = isVisible() && isDrawEnabled();
    if (drawn) windowLayers.prepare();
    if (depthLayers.size() > 0 && drawn) depthLayers.apply(*this, transform(parentModelView));
    QuillanMenuScene::visit(parentModelView);
    if (drawn) windowLayers.restore();
}

float AbstractAnimatedScene::computeStep() const {
    float step = isPlaying() ? ActorStage::TIMESCALE : 0.0001f;
    // The boss rule applies at a scale of exactly 1: an idle boss gives 1.5, but at scale 2 the
    // step stays 2. A stopped timeline's 0.0001 skips the rule too.
    if (step == 1.0f && ActorStage::current()) {
        AbstractEnemy* enemy = ActorStage::current()->getEnemy();
        if (enemy && enemy->isBoss()) step = enemy->getState() == EnemyStateNS::IDLE ? 1.5f : 1.0f;
    }
    return step;
}

void AbstractAnimatedScene::update(float) {
    // The layout's own timeline stays on its first frame: every motion is the subclasses'.
    const float step = computeStep();
    sceneClock += step;
    sceneCycle += step;
    // Subtracting keeps the overshoot: 1799.5 plus a step of 1 wraps to 0.5, so motions driven by
    // the cycle do not jump. sceneClock runs on without wrapping.
    if (sceneCycle > CYCLE_LENGTH) sceneCycle -= CYCLE_LENGTH;
    lastStep = step;
}

void AbstractAnimatedScene::onEnterTransitionDidFinish() {
    QuillanMenuScene::onEnterTransitionDidFinish();
    // The visible corners must be current before the warm-up, because subclass updates may test
    // positions against them.
    onResize();
    const float saved = ActorStage::TIMESCALE;
    // TIMESCALE is shared by the whole battle, so it is borrowed for the loop and put back
    // afterwards. While the timeline plays, 120 updates of step 2 advance the clock by 240, so the
    // scene appears already in motion.
    ActorStage::TIMESCALE = 2.0f;
    for (int i = 0; i < WARM_UP_STEPS; ++i) update(1.0f / 60.0f);
    ActorStage::TIMESCALE = saved;
}
