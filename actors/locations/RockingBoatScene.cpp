/*
 * Rocks a deck, its heroes and the waves from one shared clock. The init looks up the named
 * sprites and records their resting positions and scales; update then derives angles and wave
 * offsets afresh from the clock, so these do not build up errors. Foreground items instead move on
 * from their last x by the step and return to their start. Splashes are the exception to both:
 * they are started at fixed points of the cycle and then run as engine actions.
 */
#include "actors/locations/RockingBoatScene.h"

#include <cmath>

#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/Spawn.h"
#include "engine/render/Sprite.h"
#include "foundation/EaseUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/ParticleSystem.h"

namespace {

// The phase is in clock steps and shifts the wave within the 200-step cycle; the amplitude is its
// largest rotation; the drift turns that rotation into sideways travel.
struct WaveLayout {
    float phase;
    float amplitude;
    float drift;
};

const WaveLayout WAVES[] = {{89.0f, 4.0f, 0.25f}, {61.0f, 5.0f, -0.375f}, {43.0f, 6.0f, 0.45f}, {17.0f, 8.0f, -0.475f}};
const float ITEM_SPEEDS[] = {18.0f, 9.0f, 4.0f};

}  // namespace

float RockingBoatScene::sway(float sceneClock, float phase, float amplitude) {
    // With an amplitude of 5, t = 0 gives -5, t = 50 gives 0 and t = 100 gives 5, where the second
    // half takes over.
    const int t = (static_cast<int>(sceneClock) + static_cast<int>(phase)) % 200;
    if (t <= 99) return EaseUtil::sineInOut(static_cast<float>(t), -amplitude, 2.0f * amplitude, 100.0f);
    return EaseUtil::sineInOut(static_cast<float>(t - 100), amplitude, -2.0f * amplitude, 100.0f);
}

void RockingBoatScene::checkNodePosition(engine::Node* node, float resetX) const {
    const float half = node->contentSize().width * std::fabs(node->scaleX()) / 2.0f;
    if (node->positionX() <= visibleBottomLeft.x - half) node->setPositionX(resetX);
}

bool RockingBoatScene::init() {
    fitWidth = true;
    AbstractAnimatedScene::init();
    useZippedMenu(getZipName());
    for (const char* name : {"topStretcher", "bottomStretcher"}) {
        engine::Sprite* stretcher = getSpriteByNameNotNull(name);
        // The first letter of the name tells the two stretchers apart: 't' reaches for the top
        // edge of the window, the other for the bottom.
        const float edge = name[0] == 't' ? visibleTopRight.y : visibleBottomLeft.y;
        const float height = stretcher->contentSize().height;
        // A stretcher 100 high and 250 from its edge gets a scale of 2.5. The height test keeps an
        // empty sprite from dividing by zero.
        if (height > 0.0f) stretcher->setScaleY(std::fabs(stretcher->positionY() - edge) / height);
    }
    hideMarkers();
    floor = getSpriteByNameNotNull("floor");
    floor2 = getSpriteByNameNotNull("floor2");
    for (int i = 1; i <= 4; ++i) {
        engine::Sprite* wave = getSpriteByNameNotNull("wave" + std::to_string(i));
        waves.push_back({wave, wave->position()});
    }
    for (int i = 1; i <= 3; ++i) {
        engine::Sprite* splash = getSpriteByNameNotNull("splash" + std::to_string(i));
        // The layout scales are saved before the splash is flattened, because burst grows it back
        // to them.
        splashes.push_back({splash, splash->scaleX(), splash->scaleY()});
        splash->setScaleY(0.0f);
    }
    for (int i = 1; i <= 3; ++i) {
        engine::Sprite* item = getSpriteByNameNotNull("fg_item_" + std::to_string(i));
        fgItems.push_back({item, item->positionX()});
    }
    speedFactor = 1.0f;
    if (ParticleSystem* haze = ParticleSystem::create("haze1")) {
        haze->setPosition(engine::Point(STAGE_WIDTH / 2.0f, STAGE_HEIGHT / 2.0f));
        KDisplayObjectUtil::insertAtDepth(haze, floor);
    }
    addOverlay("overlay2");
    return true;
}

engine::Point RockingBoatScene::getGladionPosition(int hero) const {
    if (hero < 1 || hero > 5 || !floor) return engine::Point();
    engine::Node* marker = getChildByName("gladion" + std::to_string(hero));
    if (!marker) return engine::Point();
    // The offset is taken from the deck because update puts the hero container at the deck's
    // position and turns it there; a marker at 700 over a deck at 640 gives 60.
    return engine::Point(marker->positionX() - floor->positionX(), marker->positionY() - floor->positionY());
}

void RockingBoatScene::burst(Splash& splash) {
    engine::Sprite* sprite = splash.sprite;
    // A burst still running would go on changing the same scale and opacity, so it is stopped
    // before the new one starts from flat and opaque. Each burst ends at full size but
    // transparent.
    sprite->stopAllActions();
    sprite->setScaleY(0.0f);
    sprite->setOpacity(255);
    sprite->runAction(engine::Spawn::create({engine::ExpoOut::create(engine::ScaleTo::create(0.8f, splash.scaleX, splash.scaleY)),
                                             engine::SineIn::create(engine::FadeTo::create(0.8f, 0))}));
}

void RockingBoatScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    const float s = lastStep;
    const float c = sceneClock;

    const float angle = sway(c, 50.0f, 5.0f);
    engine::Point pivot;
    if (floor) {
        pivot = floor->position();
        floor->setRotation(angle);
    }
    if (floor2) {
        // When both floors exist the second one's position is the pivot for the heroes.
        pivot = floor2->position();
        floor2->setRotation(angle);
    }
    if (gladionContainer) {
        gladionContainer->setRotation(angle);
        gladionContainer->setPosition(pivot);
    }

    for (std::size_t i = 0; i < waves.size() && i < 4; ++i) {
        const float v = sway(c, WAVES[i].phase, WAVES[i].amplitude);
        waves[i].sprite->setRotation(v);
        // The first wave, at its full rotation of 4, slides 4 x 0.25 x 40 = 40 units from its
        // start. The negative drifts make the second and fourth waves slide the opposite way for
        // the same rotation.
        waves[i].sprite->setPositionX(waves[i].start.x + v * WAVES[i].drift * 40.0f);
    }

    // The 17 equals the fourth wave's phase, so q is that wave's place in its cycle; changing one
    // without the other would put the splashes out of step with it.
    const int q = (static_cast<int>(c) + 17) % 200;
    if (splashes.size() >= 3) {
        if (q == 68) burst(splashes[2]);
        if (q == 168) burst(splashes[0]);
        // The middle splash bursts three times in a cycle, the outer two once each.
        if (q == 1 || q == 50 || q == 150) burst(splashes[1]);
    }

    for (std::size_t i = 0; i < fgItems.size() && i < 3; ++i) {
        engine::Sprite* item = fgItems[i].sprite;
        item->setPositionX(item->positionX() - s * ITEM_SPEEDS[i] * speedFactor);
        checkNodePosition(item, fgItems[i].startX);
    }

    updateOverlay();
    if (overlay) overlay->setOpacity(static_cast<std::uint8_t>(static_cast<float>(overlay->opacity()) * 1.25f));
}
