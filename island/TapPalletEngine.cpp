/*
 * Runs the tap page in two modes, junk recycling and the outbreak. init scatters pieces or enemy
 * clips at random over a grid stretched between four corner markers. A touch, or a held finger
 * through update, reaches checkObjectHit, which picks the nearest visible object and passes it to
 * doObjectHit or doEventObjectHit. These change counts held by the shared user and event managers,
 * and the interface updates in each frame read them back. The statics TYPE and IS_TUTORIAL must be
 * set before scene or create, because init copies them.
 */
#include "island/TapPalletEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "battle/OrbParticle.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticIn.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/ColorLayer.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "island/OutbreakRules.h"
#include "island/RecyclingRules.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/PanelTap.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "state/CrateReward.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrUserManager.h"

// Raised by updateClear once the objects are gone and the wait after the clear is over; onEnter
// lowers it again for each visit.
bool TapPalletEngine::ALL_CLEAR = false;
// Limits the in-app message to one per visit: the block in updateClear that shows it can run on
// every frame after a clear.
bool TapPalletEngine::IAM_DISPLAYED = false;

namespace {

using engine::Point;

constexpr float kPi = 3.14159265f;
constexpr int kMusicTheme = 2;
constexpr int kSoundCoin = 11;
constexpr int kSoundWhoosh = 13;
constexpr int kSoundAttack = 53;
constexpr int kTutorialBackToTheFight = 50;
// Upper bound of the name search in init, which tries item_0 to item_127.
constexpr int kMaxTemplates = 128;

void setOpacity(engine::Node* node, std::uint8_t opacity) {
    // The cast gives null for a null node and for one without colour support, so both are left as
    // they are and callers need no check of their own.
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

void setColour(engine::Node* node, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(engine::Color3B(r, g, b));
}

float squaredDistance(const Point& a, const Point& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// A flash of the carbon bar: opaque, then out over 0.25 s.
void flash(engine::Node* node, bool sineIn) {
    if (!node) return;
    // A fade still running from the previous hit would keep pulling the opacity down against the
    // new one, so it goes first. The node must also be shown, since buildInterface hides the flash
    // sprites at the start.
    node->stopAllActions();
    setOpacity(node, 255);
    node->setVisible(true);
    engine::FiniteTimeAction* fade = engine::FadeTo::create(0.25f, 0);
    node->runAction(sineIn ? static_cast<engine::Action*>(engine::SineIn::create(static_cast<engine::IntervalAction*>(fade)))
                           : static_cast<engine::Action*>(engine::SineOut::create(static_cast<engine::IntervalAction*>(fade))));
}

// A bar cut to its fill: anchored at its left edge, its texture rect as wide as the fill.
void cutBar(engine::Sprite* bar, const engine::Rect& saved, float fill) {
    if (!bar) return;
    // With the anchor at the left edge the bar shrinks from its right end only. The width comes
    // from the saved full rect, not from the bar's present one, so repeated calls do not multiply:
    // a 200 wide bar at fill 0.3 is 60 wide however often it is cut.
    bar->setAnchorPoint(Point(0.0f, 0.5f));
    engine::Rect rect = saved;
    rect.size.width = std::round(fill * saved.size.width);
    bar->setTextureRect(rect);
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// Creation

engine::Scene* TapPalletEngine::scene() {
    engine::Scene* scene = engine::Scene::create();
    TapPalletEngine* page = create();
    if (!scene || !page) return scene;
    scene->addChild(page);
    // LIGHTWEIGHT and both page ids are set before the HUD is created. The old current page has to
    // move to HUD_PREV_PAGE before it is overwritten, as onEnterTransitionDidFinish reports it as
    // the page the player came from.
    VyrHud::LIGHTWEIGHT = true;
    VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
    VyrHud::HUD_CURRENT_PAGE = PageIdNS::TAP_PALLET_ENGINE;
    VyrHud* hud = VyrHud::create();
    if (!hud) return scene;
    scene->addChild(hud);
    hud->onResize();
    // mode_ is already valid here because create ran init. Only recycling changes the HUD's
    // buttons: its own button is disabled, as the player is on that page, and the tutorial button
    // is brought up.
    if (page->mode_ == MODE_RECYCLING) {
        if (engine::ImageButton* recycle = hud->getButtonByName("recycle_btn")) recycle->setEnabled(false);
        hud->setInfoType(HUDInfoTypeNS::Recycling);
        if (engine::ImageButton* tutorial = hud->getButtonByName("tutorial_btn")) {
            tutorial->setDrawEnabled(true);
            tutorial->setVisible(true);
            tutorial->setEnabled(true);
        }
    }
    page->hud_ = hud;
    return scene;
}

TapPalletEngine* TapPalletEngine::create() {
    TapPalletEngine* page = new TapPalletEngine();
    if (!page->init()) {
        // A new object starts with one reference held by its creator: a failed init gives it up at
        // once, and a good one passes it to the autorelease pool, so the caller must add the page
        // to a parent to keep it.
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

void TapPalletEngine::resetStaticsForTesting() {
    TYPE = MODE_RECYCLING;
    IS_TUTORIAL = ALL_CLEAR = IAM_DISPLAYED = false;
}

TapPalletEngine::TapPalletEngine() = default;

TapPalletEngine::~TapPalletEngine() {
    // Tutorial visits send neither this event nor recycling_enter. The capacity is a whole
    // percentage of 100 pieces and is capped, so 250 pieces report 100. The destination is
    // whatever HUD_CURRENT_PAGE holds at destruction, which may be later than the moment the page
    // was left.
    if (!isTutorial_) {
        const int junk = VyrUserManager::sharedManager()->getJunkCount();
        const int capacity = static_cast<int>(std::floor(std::clamp(junk / 100.0f, 0.0f, 1.0f) * 100.0f));
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "recycling_exit", {{"destination_page", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_CURRENT_PAGE)},
                               {"recycling_capacity", StringUtil::formatString("%d", capacity)}});
    }
    // activeJiggle_ holds bare pointers to the props that itemJiggle_ owns, so it is emptied
    // first.
    activeJiggle_.clear();
    itemJiggle_.clear();
}

bool TapPalletEngine::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::TAP_PALLET_ENGINE);
    setTargetHeight(STAGE_HEIGHT);
    itemsLayer_ = engine::Node::create();
    leavingLayer_ = engine::Node::create();
    effectsLayer_ = engine::Node::create();
    VyrEventManager* events = VyrEventManager::sharedManager();
    // The statics are the page's only arguments. IS_TUTORIAL is used up here and cleared, so the
    // next page is an ordinary one unless the flag is set again; TYPE stays as it is. lastScore_
    // takes the present score so that milestones reached earlier are not paid again by
    // updateTicks.
    mode_ = TYPE;
    isTutorial_ = IS_TUTORIAL;
    lastScore_ = events->getScore();
    eventId_ = VyrEventManager::getEventId();
    IS_TUTORIAL = false;
    holding_ = false;
    holdTime_ = 0.0f;
    repeatInterval_ = repeatStart_;
    touchPoint_ = Point(-1.0f, -1.0f);

    if (mode_ == MODE_OUTBREAK) {
        useZippedMenu(FileUtil::getWritablePath(true) + StringUtil::formatString("event%d_environment.zip", eventId_));
    } else if (mode_ == MODE_RECYCLING) {
        useZippedMenu("pallet_default.zip");
    }
    // The markers are only hidden, not removed: calcPosition and calcScale read their positions
    // and scales for every object placed.
    for (const char* corner : {"area_TL", "area_TR", "area_BL", "area_BR"}) hideChildByName(corner);
    // Gaps in the numbering are skipped, not taken as the end. Both modes hide the sprites, but
    // only recycling keeps them as templates, freed from the timeline so that it cannot move or
    // show them again, and parked far off the stage.
    for (int n = 0; n < kMaxTemplates; ++n) {
        engine::Sprite* piece = getSpriteByName(StringUtil::formatString("item_%d", n));
        if (!piece) continue;
        piece->setVisible(false);
        if (mode_ != MODE_RECYCLING) continue;
        disableTimelineControlForChild(piece);
        piece->setPosition(-1000.0f, -1000.0f);
        templates_.emplace_back(piece);
    }

    int count = 0;
    if (mode_ == MODE_RECYCLING) {
        // A debug build always lays out 100 pieces, whatever the player's junk count is.
        count = DebugManager::DEBUG_ENABLED ? 100 : VyrUserManager::sharedManager()->getJunkCount();
    } else if (mode_ == MODE_OUTBREAK) {
        count = events->getEnemyCount();
    } else {
        // An unknown mode leaves count at 0, so nothing is placed and the hero starts on its last
        // frame.
        DebugManager::check(false, "unknown tap scene mode");
    }
    // The stretched grid can reach past the stage, so only cells whose centre lies at least 10
    // units inside both sides are offered. A cell is stored as one number, row times GRID plus
    // column, which placeEnemies splits again by division and remainder.
    std::vector<int> usable;
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            const Point p = calcPosition(static_cast<float>(c) / 13.0f, (r + 0.5f) / GRID);
            if (p.x >= 10.0f && p.x <= STAGE_WIDTH - 10.0f) usable.push_back(r * GRID + c);
        }
    }
    NumberUtil::shuffle(usable, -1);
    // Only usable cells: more objects than cells get one a cell.
    if (static_cast<int>(usable.size()) > count) usable.resize(static_cast<std::size_t>(std::max(0, count)));
    // The shuffle and cut above choose a random subset; the sort puts it back in ascending order,
    // which placeJunk relies on because it walks the grid with a single cursor into this list.
    std::sort(usable.begin(), usable.end());
    if (mode_ == MODE_RECYCLING) placeJunk(usable);
    if (mode_ == MODE_OUTBREAK) placeEnemies(usable);

    // fadeColour_ holds the tint, dark blue for the outbreak and dark green otherwise, just while
    // the layer is created, and returns to black below. The layer starts at opacity 0 and is lit
    // for a moment by each attack in checkObjectHit.
    fadeColour_ = mode_ == MODE_OUTBREAK ? engine::Color4B(0, 0, 55, 255) : engine::Color4B(0, 55, 0, 255);
    tintLayer_ = createBlackFade();
    if (tintLayer_) {
        tintLayer_->setOpacity(0);
        addChild(tintLayer_.get());
    }
    fadeColour_ = engine::Color4B(0, 0, 0, 255);

    // Higher objects go first in the child list, so those nearer the bottom of the stage are drawn
    // over them.
    sortDepthByY(itemsLayer_.get(), false);
    // The objects hang under the content layer, which update sways, while effects and leaving
    // clips hang on the page itself. Positions passed between the two must therefore go through
    // nodeToWorld and worldToNode.
    if (engine::Node* content = getCurrentLayer()) content->addChild(itemsLayer_.get());
    addChild(effectsLayer_.get());
    addChild(leavingLayer_.get());

    heroHolder_ = engine::Node::create();
    heroHolder_->setPosition(360.0f, 780.0f);
    addChild(heroHolder_.get());
    heroClip_ = QuillanMenuScene::create();
    if (heroClip_) {
        heroClip_->universalPositioning = false;
        heroClip_->useZippedMenu("solvanePallet.zip");
        // Drawn in the page's space: the page already fits the window.
        heroClip_->setScale(1.0f);
        // Frame 1 is the pose with objects left and the last frame the pose of a cleared page; the
        // frames between are attack poses. max keeps the frame at 1 or more if the clip reports
        // none.
        heroClip_->gotoAndStop(count >= 1 ? 1 : std::max(1, heroClip_->totalFrames()));
        // Shifting the clip back by the holder's position leaves its artwork at the page
        // coordinates it was drawn for, while the scale kick in doObjectHit grows it around the
        // holder's point instead of the page's origin.
        heroClip_->setPosition(Point() - heroHolder_->position());
        heroClip_->disableTimelineControlForChild("attack_source");
        heroClip_->hideChildByName("attack_source");
        heroHolder_->addChild(heroClip_.get());
    }
    buildInterface();
    return true;
}

engine::Node* TapPalletEngine::cornerMarker(const char* name) const { return getChildByName(name); }

// Blends the four corner markers: u runs from left to right along the bottom and top edges, v from
// the bottom edge to the top one. With BL (0,0), BR (700,0), TL (100,400) and TR (600,400), u 0
// and v 0.5 give (50,200). A missing marker counts as (0,0).
engine::Point TapPalletEngine::calcPosition(float u, float v) const {
    auto at = [this](const char* name) {
        engine::Node* marker = cornerMarker(name);
        return marker ? marker->position() : Point();
    };
    const Point bottom = at("area_BL") + (at("area_BR") - at("area_BL")) * u;
    const Point top = at("area_TL") + (at("area_TR") - at("area_TL")) * u;
    return bottom + (top - bottom) * v;
}

// Blends the corner scales like calcPosition, then bends the result along a quarter sine so that
// middle values lean towards the larger scale. With 1.0 at both bottom corners and 0.5 at both top
// ones, v 0.5 blends to 0.75, t is 0.5, sin 45° is 0.707, and the answer is about 0.85. A missing
// marker counts as 1.
float TapPalletEngine::calcScale(float u, float v) const {
    auto scaleOf = [this](const char* name) {
        engine::Node* marker = cornerMarker(name);
        return marker ? marker->scaleX() : 1.0f;
    };
    const float bl = scaleOf("area_BL");
    const float br = scaleOf("area_BR");
    const float tl = scaleOf("area_TL");
    const float tr = scaleOf("area_TR");
    const float lo = std::min({1.0f, bl, br, tl, tr});
    const float hi = std::max({0.0f, bl, br, tl, tr});
    const float bottom = bl + (br - bl) * u;
    const float top = tl + (tr - tl) * u;
    const float s = bottom + (top - bottom) * v;
    // Four equal corner scales would divide by zero: the scale is then flat.
    if (hi - lo < 1e-6f) return lo;
    const float t = (s - lo) / (hi - lo);
    return lo + (hi - lo) * std::sin(t * kPi / 2.0f);
}

// Expects cells in ascending order: the loops visit the grid in that same order and move next on
// only at a match, so a cell out of order would block every one after it. Without templates
// nothing is placed.
void TapPalletEngine::placeJunk(const std::vector<int>& cells) {
    if (templates_.empty()) return;
    std::size_t next = 0;
    for (int r = 0; r < GRID && next < cells.size(); ++r) {
        float v = (r + 0.5f) / GRID;
        for (int c = 0; c < GRID && next < cells.size(); ++c) {
            if (cells[next] != r * GRID + c) continue;
            ++next;
            const Point p = calcPosition(static_cast<float>(c) / 13.0f, v);
            // v drifts a little with each piece in the row, so on slanted sides a cell that passed
            // init's test at the row's centre may now lie too near the edge; it is then dropped.
            if (p.x < 10.0f || p.x > STAGE_WIDTH - 10.0f) continue;
            const float r1 = MathUtil::random();
            const float r2 = MathUtil::random();
            const float r3 = MathUtil::random();
            // The shift comes after p is worked out, so it changes this piece's scale but only the
            // following pieces' positions, and it adds up along the row until the next row starts
            // afresh.
            v += (r2 - 0.5f) / 28.0f;
            // The factor 0.999 keeps the index below the size even for a random value of 1: with
            // 10 templates that is 9.99, rounded down to 9.
            const auto pick = static_cast<std::size_t>(std::floor(r3 * 0.999f * static_cast<float>(templates_.size())));
            const float s = calcScale(static_cast<float>(c) / 13.0f + (r1 - 0.5f) / 26.0f, v);
            const float r4 = MathUtil::random();
            const float r5 = MathUtil::random();
            engine::Sprite* piece = KDisplayObjectUtil::duplicateSprite(templates_[pick].get());
            if (!piece) continue;
            // The scale varies by up to 0.1 either way, about half the pieces are mirrored through
            // a negative x scale, and the tilt stays within 10 degrees to each side.
            const float scale = s + (r5 - 0.5f) * 0.2f;
            piece->setScale(scale);
            if (MathUtil::random() < 0.5f) piece->setScaleX(-scale);
            piece->setPosition(p);
            piece->setRotation((r4 - 0.5f) * 20.0f);
            piece->setVisible(true);
            // All pieces share one depth; their order in the layer is the drawing order.
            itemsLayer_->addChild(piece, 0);
            // The resting point is stored apart from the node's position, because updateJiggle
            // overwrites that position in each frame. The map is keyed by the bare node pointer; a
            // recycled piece is only hidden and stays in itemsLayer_, so its key stays valid.
            itemJiggle_[piece] = std::make_unique<JiggleProps>(p);
        }
    }
}

void TapPalletEngine::placeEnemies(const std::vector<int>& cells) {
    const std::string clipPath = FileUtil::getWritablePath(true) + StringUtil::formatString("event%d_enemy1.zip", eventId_);
    int id = 0;
    for (int cell : cells) {
        const int r = cell / GRID;
        const int c = cell % GRID;
        Point p = calcPosition(static_cast<float>(c) / 13.0f, (r + 0.5f) / GRID);
        // init lets a cell come within 10 units of the side; an enemy is pulled in to 80, so
        // several edge cells may end up close together.
        p.x = std::clamp(p.x, 80.0f, STAGE_WIDTH - 80.0f);
        QuillanMenuScene* clip = QuillanMenuScene::create();
        if (!clip) continue;
        // The clips do not run by themselves: update steps them from enemies_, so a clip taken off
        // that list stands still.
        clip->autoUpdate = false;
        clip->universalPositioning = false;
        clip->useZippedMenu(clipPath);
        clip->setScale(1.0f);
        clip->setPosition(p);
        clip->gotoAndPlay("in_start");
        // Ids start at 1 and are given only to clips that were created. The frame scripts carry
        // the id instead of a pointer, and loopAnim and endAnim look the clip up again.
        ++id;
        enemyIds_[id] = clip;
        // Both ends lead to loopAnim, which tells them apart by the current label. A label whose
        // frame is not above 0 gets no script.
        for (const char* label : {"in_stop", "idle_loop_end"}) {
            const int frame = clip->getFrameByLabel(label);
            if (frame > 0) clip->addFrameScript(frame, this, &TapPalletEngine::loopAnim, id, false);
        }
        const int out = clip->getFrameByLabel("out_end");
        if (out > 0) clip->addFrameScript(out, this, &TapPalletEngine::endAnim, id, false);
        itemsLayer_->addChild(clip, 0);
        enemies_.emplace_back(clip);
    }
}

void TapPalletEngine::buildInterface() {
    QuillanMenuScene* clip = QuillanMenuScene::create();
    if (!clip) return;
    clip->universalPositioning = false;
    if (mode_ == MODE_RECYCLING) {
        clip->useZippedMenu("pallet_interface.zip");
        clip->setScale(1.0f);
        clip->setDelegate(this);
        addChild(clip);
        interfaceClip_ = clip;
        clip->gotoAndStop("off");
        // The uncut texture rects are saved before the first frame, since cutBar replaces them on
        // the sprites and needs the full width each time. Both bars leave the timeline, which
        // could otherwise undo the cut.
        for (const char* name : {"bar_mc", "whiteFlash2_mc"}) {
            engine::Sprite* bar = clip->getSpriteByName(name);
            if (!bar) continue;
            (std::string(name) == "bar_mc" ? barRect_ : flashRect_) = bar->textureRect();
            clip->disableTimelineControlForChild(bar);
            bar->setPositionX(bar->positionX() - 2.0f);
        }
        LanguageManager* language = LanguageManager::sharedManager();
        clip->setStringForText(language->getText("pallet_interface.carbonBank_title", "CARBON BANK"), "carbonBank_title");
        clip->setStringForText(language->getText("pallet_interface.openNow_txt", "OPEN NOW!"), "openNow_txt");
        for (const char* name : {"whiteFlash_mc", "whiteFlash2_mc", "whiteFlash3_mc"}) clip->hideChildByName(name);
        return;
    }
    if (mode_ != MODE_OUTBREAK) return;
    clip->useZippedMenu(FileUtil::getWritablePath(true) + StringUtil::formatString("event%d_interface.zip", eventId_));
    clip->setScale(1.0f);
    clip->setPosition(STAGE_WIDTH / 2.0f, STAGE_HEIGHT / 2.0f);
    clip->setDelegate(this);
    addChild(clip);
    interfaceClip_ = clip;
    if (engine::Sprite* bubble = clip->getSpriteByName("rewardBubble_5")) {
        // The spinning bubble turns inside a squashed holder, so it reads as a tilted disc.
        engine::Node* tilt = engine::Node::create();
        KDisplayObjectUtil::insertAtDepth(tilt, bubble);
        // The holder must copy the bubble's place before the bubble is moved in and set to (0,0);
        // the other way round the pair would sit at the parent's origin.
        tilt->setPosition(bubble->position());
        tilt->setScaleY(0.8f);
        clip->disableTimelineControlForChild(bubble);
        KDisplayObjectUtil::moveNode(bubble, tilt);
        bubble->setPosition(Point());
    }
    // Sets ticks and colours for the score the page opens with. No reward is paid here, as
    // lastScore_ already equals that score.
    updateTicks();
}

// ---------------------------------------------------------------------------------------------
// Frames

void TapPalletEngine::update(float dt) {
    if (stopped_) return;
    frameCount_ += 1.0f;
    // Zero means that no clear has happened; updateClear sets it to 1 and it counts frames from
    // then on.
    if (framesSinceClear_ != 0) ++framesSinceClear_;
    AbstractScene::update(dt);
    // A negative timer is switched off and stays so; updateClear writes -1 once the achievement is
    // paid.
    if (clearTimer_ >= 0.0f) clearTimer_ += dt;
    updateParticles();
    updateJiggle();
    // A clip's update can reach endAnim, which swaps the contents of enemies_. The loop therefore
    // runs over a copy, whose references also keep each clip alive until the loop is done.
    const std::vector<engine::RefPtr<QuillanMenuScene>> clips = enemies_;
    for (const auto& clip : clips) {
        if (clip) clip->update(dt);
    }
    updateClear();
    // Two slow waves on each axis, halved after adding, sway the layer by at most 8 units sideways
    // and 6 up or down. They follow the frame count, not dt, so the pace depends on the frame
    // rate.
    const float f = frameCount_ * 0.2f;
    if (engine::Node* content = getCurrentLayer()) {
        content->setPosition((std::sin(0.01f * f) * 8.0f + std::sin(0.03f * f) * 8.0f) * 0.5f,
                             (std::cos(0.008f * f) * 6.0f + std::cos(0.027f * f) * 6.0f) * 0.5f);
    }
    if (mode_ == MODE_RECYCLING) {
        updateRecyclingInterface();
    } else if (mode_ == MODE_OUTBREAK && updateOutbreakInterface()) {
        return;
    }
    // Began and moved store a real point, ended stores (-1,-1). A point on or beyond the left or
    // bottom edge does not repeat either.
    if (holding_ && touchPoint_.x > 0.0f && touchPoint_.y > 0.0f) {
        if (repeatInterval_ <= holdTime_) {
            holdTime_ = 0.0f;
            // Each repeat shortens the wait by a tenth down to 0.1 s: a start of 0.5 would go on
            // with 0.45 and 0.405. repeatStart_ must not be below 0.1, because clamp needs its
            // bounds in order. The wait returns to repeatStart_ when a touch begins or ends.
            repeatInterval_ = std::clamp(repeatInterval_ * 0.9f, 0.1f, repeatStart_);
            checkObjectHit(touchPoint_);
        } else {
            holdTime_ += dt;
        }
    }
}

void TapPalletEngine::updateClear() {
    // checkObjectHit sets the countdown again on each attack, so the check comes only after a
    // pause in the tapping. Until then the hero keeps its attack pose.
    if (clearCountdown_ > 0) {
        --clearCountdown_;
        if (clearCountdown_ == 0) {
            bool anyLeft = false;
            // Recycled pieces are still children of the layer but invisible, and beaten enemies
            // have moved to leavingLayer_, so a visible child is the sign that work is left.
            for (const auto& child : itemsLayer_->children()) anyLeft = anyLeft || child->isVisible();
            if (heroClip_) {
                heroClip_->gotoAndStop(anyLeft ? 1 : std::max(1, heroClip_->totalFrames()));
            }
            if (!anyLeft) {
                if (framesSinceClear_ == 0) framesSinceClear_ = 1;
                if (engine::Sprite* clear = engine::Sprite::create("all_clear.png")) {
                    const float s = DirectorUtil::contentScale();
                    clear->setPosition(STAGE_WIDTH / 2.0f, STAGE_HEIGHT / 2.0f);
                    clear->setScale(s * 0.7f);
                    clear->setOpacity(0);
                    addChild(clear);
                    // Three actions run side by side on the banner: it grows and fades in at once,
                    // while the sequence waits a second, blows it up to double size, fades it out
                    // and takes it off the page.
                    clear->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.6f, s)));
                    clear->runAction(engine::FadeTo::create(0.2f, 255));
                    clear->runAction(engine::Sequence::create(
                        {engine::Delay::create(1.0f),
                         engine::Spawn::create({engine::ExpoIn::create(engine::ScaleTo::create(0.6f, s * 2.0f)),
                                                engine::ExpoIn::create(engine::FadeTo::create(0.6f, 0))}),
                         engine::RemoveSelf::create()}));
                }
                clearFrame_ = frameCount_;
            }
        }
    }
    if (clearCountdown_ == 0 && heroClip_) {
        // Repeats the offset from init, raised by 30 and bobbing 20 units either way. It is
        // skipped while the countdown runs, so the hero holds its height during an attack.
        heroClip_->setPosition(-360.0f, -780.0f + 30.0f + 20.0f * std::sin(frameCount_ * 0.018f));
    }
    // Holds back all that follows a clear for more than 98 frames: with clearFrame_ at 600, frame
    // 699 is the first to pass.
    if (frameCount_ <= clearFrame_ + 98.0f) return;
    if (!VyrUserManager::sharedManager()->getHasSeenTutorial(kTutorialBackToTheFight)) {
        VyrTutorial::TYPE = kTutorialBackToTheFight;
        VyrTutorial* tutorial = VyrTutorial::create();
        if (tutorial && parent()) {
            tutorial->setDelegate(this);
            parent()->addChild(tutorial);
        }
        // Shuts the gate above, as no frame count can pass the largest float. Without it a new
        // tutorial could be created on every following frame.
        clearFrame_ = std::numeric_limits<float>::max();
        return;
    }
    ALL_CLEAR = true;
    if (!IAM_DISPLAYED) {
        InAppMessageManagerBridge::sharedManager()->showNext();
        IAM_DISPLAYED = true;
    }
    // The time is read after the banner's wait, so that wait counts in the ten seconds. Setting
    // the timer to -1 stops it and keeps the achievement from being counted again in the next
    // frame.
    if (clearTimer_ >= 0.0f && clearTimer_ <= 10.0f) {
        clearTimer_ = -1.0f;
        VyrUserManager::sharedManager()->incAchievementKeyClearJunkInUnder10Seconds();
    }
}

// Reorders the child list itself, highest y first. The full sort keeps pieces of equal height in
// their order, while the quick form trades exactness for at most two passes over neighbours.
void TapPalletEngine::sortDepthByY(engine::Node* node, bool quick) {
    if (!node) return;
    auto& children = node->children();
    const std::size_t n = children.size();
    if (!quick) {
        // Neighbour passes that skip the pair after a swap do not always finish within n passes;
        // a full sort puts every piece in its place.
        std::stable_sort(children.begin(), children.end(), [](const engine::RefPtr<engine::Node>& a,
                                                               const engine::RefPtr<engine::Node>& b) {
            return a->positionY() > b->positionY();
        });
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        bool swapped = false;
        for (std::size_t k = 1; k < n; ++k) {
            // The margin of 0.005 keeps pieces of nearly equal height from swapping back and
            // forth. After a swap the next pair is skipped: heights 1, 2, 3 become 2, 1, 3 in the
            // first pass and 2, 3, 1 in the second, so the order may be completed only by a later
            // call.
            if (children[k - 1]->positionY() < children[k]->positionY() - 0.005f) {
                std::swap(children[k - 1], children[k]);
                swapped = true;
                ++k;
            }
        }
        if (!swapped) break;
    }
}

// ---------------------------------------------------------------------------------------------
// Jiggle

void TapPalletEngine::doJiggle(const Point& point, float amount) {
    for (auto& entry : itemJiggle_) {
        JiggleProps& props = *entry.second;
        props.setJiggleOrigin(point);
        props.strength = std::clamp(props.strength + amount, 0.0f, 1.0f);
    }
    activeJiggle_.clear();
    for (auto& entry : itemJiggle_) activeJiggle_[entry.first] = entry.second.get();
}

float TapPalletEngine::pageWeight() const { return JiggleProps::getWindowWeight(scaleX()); }

void TapPalletEngine::updateJiggle() {
    const float w = pageWeight();
    // Nodes that have come to rest are collected and erased after the loop, as erasing inside it
    // would invalidate the iterator in use.
    std::vector<engine::Node*> leaving;
    for (auto& entry : activeJiggle_) {
        engine::Node* node = entry.first;
        JiggleProps* props = entry.second;
        if (!node || !props) continue;
        if (!node->isVisible()) {
            leaving.push_back(node);
            continue;
        }
        const float f = props->getOffsetScale(w);
        // Each offset is drawn afresh around the resting point instead of added to the last
        // position, so a piece cannot wander off. An f of 8 moves it by at most 4 units on either
        // axis.
        node->setPosition(props->home.x + f * (MathUtil::random() - 0.5f), props->home.y + f * (MathUtil::random() - 0.5f));
        props->strength *= JiggleProps::DECAY;
        // Below this limit the last offset is under a thousandth of a unit, so the piece can stay
        // where it is without being put back by hand.
        if (f < 0.001f) {
            props->strength = 0.0f;
            leaving.push_back(node);
        }
    }
    for (engine::Node* node : leaving) activeJiggle_.erase(node);
}

JiggleProps* TapPalletEngine::getJiggle(engine::Node* node) const {
    const auto found = itemJiggle_.find(node);
    return found == itemJiggle_.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------------------------------------
// Touches and hits

void TapPalletEngine::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    // An empty set still counts as a tap at (0,0), but update does not repeat it, since it asks
    // for coordinates above zero.
    const Point point = touches && !touches->empty() ? touchToNode(touches->any()) : Point();
    holdTime_ = 0.0f;
    holding_ = true;
    repeatInterval_ = repeatStart_;
    // The point is stored as well as struck, because update aims the repeated hits at it.
    touchPoint_ = point;
    checkObjectHit(point);
    if (mode_ == MODE_RECYCLING) doJiggle(point, 1.0f);
}

void TapPalletEngine::onTouchesMoved(engine::TouchSet* touches) {
    AbstractScene::onTouchesMoved(touches);
    if (!touches || touches->empty()) return;
    // A held finger that moves takes its repeated hits along. Each move adds only 0.022 of
    // strength, so from rest it would take 46 moves without any decay to reach the full shake of
    // one tap.
    touchPoint_ = touchToNode(touches->any());
    if (mode_ == MODE_RECYCLING) doJiggle(touchPoint_, 0.022f);
}

void TapPalletEngine::onTouchesEnded(engine::TouchSet* touches) {
    AbstractScene::onTouchesEnded(touches);
    holding_ = false;
    holdTime_ = 0.0f;
    repeatInterval_ = repeatStart_;
    // Puts back the mark for no touch and the slow first interval, so the next hold does not start
    // at the speed the last one reached.
    touchPoint_ = Point(-1.0f, -1.0f);
}

void TapPalletEngine::onTouchesCancelled(engine::TouchSet* touches) { onTouchesEnded(touches); }

// Finds the nearest visible object at any distance and plays the attack; whether it counts as a
// hit is left to the mode's handler. With nothing visible there is no sound, beam or countdown,
// and only the shake in recycling remains.
void TapPalletEngine::checkObjectHit(const Point& point) {
    engine::Node* target = nullptr;
    float best = 0.0f;
    // The objects' layer sways with the content, so the tap is brought into its coordinates before
    // distances are compared. They stay squared during the search, as only their order matters,
    // and the root is taken once for the winner.
    const Point local = itemsLayer_->worldToNode(nodeToWorld(point));
    for (const auto& child : itemsLayer_->children()) {
        if (!child->isVisible()) continue;
        const float d = squaredDistance(child->position(), local);
        if (!target || d < best) {
            target = child.get();
            best = d;
        }
    }
    if (target) {
        const float pitch = 1.0f + (MathUtil::random() - 0.5f) * 0.1f;
        // The handle is kept in attackSound_ because the handler called below changes this sound's
        // volume once it knows whether the object was hit.
        attackSound_ = VyrAudioManager::sharedManager()->playSound(kSoundAttack, false, pitch, 0.0f, 1.0f);
        VyrAudioManager::sharedManager()->setVolumeForEffect(attackSound_, 0.75f);
        const float d = std::sqrt(best);
        const Point targetOnPage = worldToNode(itemsLayer_->nodeToWorld(target->position()));
        // Within the hit radius the beam and splash snap to a point 10 units above the object;
        // otherwise they end where the finger is.
        const Point aim = d < RecyclingRules::HIT_RADIUS ? targetOnPage + Point(0.0f, 10.0f) : point;
        if (heroClip_) {
            if (heroClip_->totalFrames() > 2) {
                std::vector<int> poses;
                // Leaves out the first and last frames, which show the idle and cleared states,
                // and the pose used last. In a clip of six frames a tap on the left half allows
                // poses 2 and 5 and one on the right 3 and 4, so repeated taps on one side
                // alternate.
                for (int f = 2; f <= heroClip_->totalFrames() - 1; ++f) {
                    if (f == lastPose_) continue;
                    if (point.x <= 360.0f && (f == 3 || f == 4)) continue;
                    if (point.x > 360.0f && (f == 2 || f == 5)) continue;
                    poses.push_back(f);
                }
                // A clip too short for a pose keeps the one it shows.
                if (!poses.empty()) {
                    NumberUtil::shuffle(poses, -1);
                    heroClip_->gotoAndStop(poses.front());
                    lastPose_ = poses.front();
                }
                // Starts the wait for updateClear's check anew, so it is counted from the latest
                // attack.
                clearCountdown_ = CLEAR_CHECK_FRAMES;
            }
            engine::Node* source = heroClip_->getChildByName("attack_source");
            engine::Sprite* beamTemplate = getSpriteByName("attack_fg_beam");
            if (source && beamTemplate) {
                const Point origin = worldToNode(source->parent()->nodeToWorld(source->position()));
                if (engine::Sprite* beam = KDisplayObjectUtil::duplicateSprite(beamTemplate)) {
                    const Point span = aim - origin;
                    beam->setVisible(true);
                    beam->setPosition(origin);
                    // The beam is turned and stretched to reach from the hero to the aim: a span
                    // of (300,400) gives a width of 500 and a rotation of about -53 degrees. The
                    // minus sign is needed because atan2 counts anticlockwise and the node's
                    // rotation clockwise.
                    beam->setRotation(-std::atan2(span.y, span.x) * 180.0f / kPi);
                    NodeUtil::setWidth(beam, std::hypot(span.x, span.y));
                    beam->setOpacity(205);
                    effectsLayer_->addChild(beam);
                    beam->runAction(engine::Sequence::create({engine::FadeTo::create(0.2f, 0), engine::RemoveSelf::create()}));
                }
            }
        }
        if (engine::Sprite* splashTemplate = getSpriteByName("attack_fg")) {
            if (engine::Sprite* splash = KDisplayObjectUtil::duplicateSprite(splashTemplate)) {
                splash->setVisible(true);
                splash->setPosition(aim);
                splash->setOpacity(255);
                splash->setRotation((MathUtil::random() - 0.5f) * 30.0f);
                // The size varies by up to 0.075 either way, and a miss shows the splash at 0.4 of
                // it.
                const float s = (splash->scaleX() + (MathUtil::random() - 0.5f) * 0.15f) *
                                (d < RecyclingRules::HIT_RADIUS ? 1.0f : 0.4f);
                splash->setScale(s);
                effectsLayer_->addChild(splash);
                splash->runAction(engine::Sequence::create(
                    {engine::Spawn::create({engine::ScaleTo::create(0.2f, 0.0f), engine::FadeTo::create(0.2f, 0)}),
                     engine::RemoveSelf::create()}));
            }
        }
        if (tintLayer_) {
            // Quick taps would otherwise leave several fades pulling at the tint; each attack
            // starts one new fade from 45 to 0.
            tintLayer_->stopAllActions();
            tintLayer_->setOpacity(45);
            tintLayer_->runAction(engine::SineIn::create(engine::FadeTo::create(0.5f, 0)));
        }
        if (mode_ == MODE_OUTBREAK) {
            doEventObjectHit(point, best, target);
        } else if (mode_ == MODE_RECYCLING) {
            doObjectHit(point, best, target);
        } else {
            DebugManager::check(false, "unknown tap scene mode");
        }
    }
    if (mode_ == MODE_RECYCLING) doJiggle(point, 1.0f);
}

// Sends a copy flying while the real piece stays hidden in its layer. The copy goes on the page's
// effects layer, so its position is converted, and it is made visible because doObjectHit has
// already hidden the original. A node that is not a sprite is passed over.
void TapPalletEngine::flyOff(engine::Node* piece) {
    auto* sprite = dynamic_cast<engine::Sprite*>(piece);
    engine::Sprite* copy = sprite ? KDisplayObjectUtil::duplicateSprite(sprite) : nullptr;
    if (!copy) return;
    copy->setVisible(true);
    copy->setPosition(worldToNode(itemsLayer_->nodeToWorld(piece->position())));
    copy->setScaleX(sprite->scaleX() * 1.1f);
    copy->setScaleY(sprite->scaleY() * 1.1f);
    // A piece leaves towards the side it stood on: 300 units from the middle, give or take 50, and
    // ends above the stage at 1.2 times its height.
    const float side = copy->positionX() > STAGE_WIDTH / 2.0f ? 300.0f : -300.0f;
    const Point to(STAGE_WIDTH / 2.0f + side + (MathUtil::random() - 0.5f) * 100.0f, STAGE_HEIGHT * 1.2f);
    effectsLayer_->addChild(copy);
    copy->runAction(engine::Sequence::create({engine::ElasticIn::create(engine::MoveTo::create(0.5f, to), 3.0f),
                                              engine::RemoveSelf::create()}));
}

// Settles an attack in recycling. The hero's kick and the sound's volume follow a miss too; the
// counts, orbs and read-out need a hit. squared is the squared distance from checkObjectHit, hence
// the root.
void TapPalletEngine::doObjectHit(const Point& point, float squared, engine::Node* node) {
    const float d = std::sqrt(squared);
    const bool hit = d < RecyclingRules::HIT_RADIUS;
    if (hit && node) {
        // Hidden, not removed: updateClear tests visibility, and itemJiggle_ still refers to the
        // node.
        node->setVisible(false);
        flyOff(node);
    }
    VyrAudioManager::sharedManager()->setVolumeForEffect(attackSound_, hit ? 1.0f : 0.5f);
    if (heroHolder_) {
        // Stopping the last kick first keeps two scalings from competing when taps come quickly.
        heroHolder_->stopAllActions();
        heroHolder_->setScale(1.4f);
        heroHolder_->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.4f, 1.0f), 0.5f));
    }
    if (!hit) return;
    // Must come before getCarbonCount, as the bar and the read-out are to show the carbon after
    // this hit. The junk count it returns is the one before: 16 sprays orbs, 15 does not.
    const int junk = RecyclingRules::recycleOne();
    if (junk % RecyclingRules::ORB_SPRAY_EVERY == 0) animateCollectedParticles(point, "floating_orb.zip", 3);
    const int carbon = VyrUserManager::sharedManager()->getCarbonCount();
    const bool level = RecyclingRules::isLevel(carbon);
    engine::BitmapFontLabel* label = engine::BitmapFontLabel::create("1", "damage_fnt.fnt", 0, engine::BitmapFontLabel::Align::Left);
    if (!label) return;
    // A fallback place for the read-out, in the middle and 32 units under the HUD's margin, used
    // when the interface clip or its bar background is missing.
    Point at(STAGE_WIDTH / 2.0f, worldToNode(Point(0.0f, engine::Director::shared().winSize().height - VyrHud::TOP_MARGIN)).y - 32.0f);
    if (interfaceClip_) {
        if (engine::Node* background = interfaceClip_->getChildByName("barBg_mc")) {
            at = worldToNode(background->parent()->nodeToWorld(background->position()));
        }
        // A level-up does without the two bar flashes. The rising diamond is tested separately and
        // plays at each multiple of ten, such as 120.
        if (!level) {
            flash(interfaceClip_->getChildByName("whiteFlash_mc"), false);
            flash(interfaceClip_->getChildByName("whiteFlash2_mc"), true);
        }
        if (carbon % 10 == 0) interfaceClip_->gotoAndPlay("diamond_up_start");
    }
    label->setPosition(at);
    label->setScale(DirectorUtil::contentScale() * 0.5f);
    addChild(label);
    // Only one read-out is shown at a time: the previous one may still be fading and would lie
    // under the new text.
    if (carbonLabel_) {
        carbonLabel_->stopAllActions();
        carbonLabel_->removeFromParent();
    }
    carbonLabel_ = label;
    label->setString(RecyclingRules::getReadout(carbon));
    label->runAction(engine::Sequence::create(
        {engine::Delay::create(0.4f), engine::FadeTo::create(0.4f, 0), engine::RemoveSelf::create()}));
}

// Runs in each frame and redraws bar, diamonds and button from the shared counts, so it needs no
// notice of a hit. The button and its text appear together, from 2500 carbon on.
void TapPalletEngine::updateRecyclingInterface() {
    if (!interfaceClip_) return;
    const int carbon = VyrUserManager::sharedManager()->getCarbonCount();
    const float fill = RecyclingRules::getBarFill(carbon);
    cutBar(interfaceClip_->getSpriteByName("bar_mc"), barRect_, fill);
    cutBar(interfaceClip_->getSpriteByName("whiteFlash2_mc"), flashRect_, fill);
    interfaceClip_->setStringForText(
        StringUtil::formatString("%d", IAPManagerWrapper::sharedManager()->getDiamondsByProductId("com.halvard.solvane.carbonbank")),
        "diamonds_txt");
    const bool open = RecyclingRules::canOpenBank(carbon);
    interfaceClip_->toggleChildByName("openNow_btn", open);
    interfaceClip_->toggleChildByName("openNow_txt", open);
}

// Sprays count orbs in a ring from just above the tap. The height of the tap, as the share q of
// the visible height, sets their size, speed and frame rate. The corner marker is needed for its
// layer and depth; without it nothing is sprayed.
void TapPalletEngine::animateCollectedParticles(const Point& point, const std::string& zipName, int count) {
    engine::Node* anchor = getChildByName("area_TR");
    engine::Node* layer = anchor ? anchor->parent() : nullptr;
    if (!layer || count <= 0) return;
    const engine::Size window = engine::Director::shared().winSize();
    const float top = layer->worldToNode(Point(0.0f, window.height - VyrHud::TOP_MARGIN)).y;
    const Point touch = layer->worldToNode(nodeToWorld(point));
    // Heights near the bottom would flip the spray or stall it; the spray keeps to a sane band.
    const float q = std::clamp(top != 0.0f ? touch.y / top : 0.5f, 0.25f, 0.7f);
    const Point start(touch.x, touch.y + (top - touch.y) * 0.125f);
    // Kept in window coordinates, the middle of the window unless the planet page's HUD has its
    // icon, and turned into the layer's coordinates once after both cases.
    Point target(window.width / 2.0f, window.height / 2.0f);
    if (PlanetEngine::INSTANCE && PlanetEngine::INSTANCE->getHud()) {
        if (engine::Node* icon = PlanetEngine::INSTANCE->getHud()->getChildByName("planetoid_icon")) {
            target = icon->parent()->nodeToWorld(icon->position());
        }
    }
    target = layer->worldToNode(target);
    const float g = (2.0f * q + 1.0f) * (2.0f * q + 1.0f) - 2.0f;
    const float first = MathUtil::random() * 2.0f * kPi;
    for (int k = 0; k < count; ++k) {
        const float t = MathUtil::random();
        const float u = MathUtil::random();
        const float w1 = MathUtil::random();
        const float w2 = MathUtil::random();
        OrbParticle* orb = OrbParticle::create();
        if (!orb) continue;
        orb->useZippedMenu(zipName);
        orb->animify("");
        orb->setPosition(start);
        orb->orb = orb->getChildByName("orb");
        orb->kind = OrbParticle::KIND_MOVES_TO_TARGET;
        orb->setScale(1.5f / g);
        orb->looping = true;
        // At q 0.5, g is 2 and the orb plays between 20 and about 30 frames a second. Its scale is
        // then 0.75 and its speed between 3.75 and about 4.19.
        orb->frameDuration = 1.0f / (40.0f - 10.0f * g + 19.98f * u / g);
        // Starts at a random frame in the first half of the clip, so the orbs do not turn in step.
        // The 1 is added because frames count from 1.
        orb->gotoAndPlay(static_cast<int>(std::floor(w1 * 0.4999f * static_cast<float>(orb->totalFrames()))) + 1);
        orb->setState(OrbParticleStateNS::Spreading, static_cast<int>(w2 * 10.0f + 60.0f));
        // Equal steps around the circle from one random first angle: three orbs leave 120 degrees
        // apart.
        const float a = first + static_cast<float>(k) * 2.0f * kPi / static_cast<float>(count);
        const float speed = ((9.5f - g) + 1.75f * t / g) / g;
        orb->setVelocity(speed * std::sin(a), speed * std::cos(a));
        orb->setTargetPosition(target);
        KDisplayObjectUtil::insertAtDepth(orb, anchor);
        orbs_.emplace_back(orb);
    }
}

void TapPalletEngine::updateParticles() {
    if (orbs_.empty()) return;
    const engine::Size window = engine::Director::shared().winSize();
    const float high = worldToNode(Point(window.width, window.height)).y * 0.57311f;
    bool removed = false;
    for (auto it = orbs_.begin(); it != orbs_.end();) {
        OrbParticle* orb = it->get();
        // A spreading orb is stepped by a fixed sixtieth of a second, whatever time the frame
        // took.
        if (orb->isSpreading()) orb->update(1.0f / 60.0f);
        const bool upper = orb->positionY() >= high;
        // Moves the orb two levels up from its layer at one of two moments: in the upper part of
        // the window when it turns to its target, lower down at the middle of its spread. The move
        // needs all of these ancestors to exist and is left out otherwise.
        if ((upper && orb->stateChangedToMoving()) || (!upper && orb->isSpreadingMidpoint())) {
            engine::Node* parentLayer = orb->parent();
            if (parentLayer && parentLayer->parent() && parentLayer->parent()->parent()) {
                KDisplayObjectUtil::moveNode(orb, parentLayer->parent()->parent());
            }
        }
        if (orb->isFinished()) {
            orb->removeFromParent();
            it = orbs_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // The coin sounds once when the last orb is gone, not for each orb, and only while a planet
    // page exists to play it.
    if (removed && orbs_.empty() && PlanetEngine::INSTANCE) {
        PlanetEngine::INSTANCE->playGameSound(static_cast<SoundTypeNS::SoundType>(kSoundCoin), false, 1.0f, 0.7f);
    }
}

// ---------------------------------------------------------------------------------------------
// Outbreak

int TapPalletEngine::loopAnim(int id) {
    const auto found = enemyIds_.find(id);
    if (found == enemyIds_.end() || !found->second) return 0;
    QuillanMenuScene* clip = found->second;
    if (clip->currentFrameLabel() == "in_stop") {
        const int start = clip->getFrameByLabel("idle_loop_start");
        const int end = clip->getFrameByLabel("idle_loop_end");
        clip->gotoAndPlay(static_cast<int>(MathUtil::random() * static_cast<float>(end - start) + static_cast<float>(start)));
    } else {
        clip->gotoAndPlay("idle_loop_start");
    }
    return 0;
}

// Called when the leaving animation is over. Taking the clip off enemies_ ends its updates; this
// happens inside update's loop, which is why that loop works on a copy. The hidden clip itself
// stays in leavingLayer_.
int TapPalletEngine::endAnim(int id) {
    const auto found = enemyIds_.find(id);
    if (found == enemyIds_.end() || !found->second) return 0;
    QuillanMenuScene* clip = found->second;
    clip->setVisible(false);
    std::vector<engine::RefPtr<QuillanMenuScene>> kept;
    kept.reserve(128);
    for (const auto& enemy : enemies_) {
        if (enemy && enemy.get() != clip) kept.push_back(enemy);
    }
    enemies_.swap(kept);
    return 0;
}

void TapPalletEngine::doEventObjectHit(const Point& point, float squared, engine::Node* node) {
    const float d = std::sqrt(squared);
    const bool hit = d < RecyclingRules::HIT_RADIUS;
    // Counts each hit on an enemy, not only the one that beats it.
    if (hit) VyrUserManager::sharedManager()->incAchievementKeyThingsRecycled();
    VyrAudioManager* audio = VyrAudioManager::sharedManager();
    audio->setVolumeForEffect(attackSound_, hit ? 1.0f : 0.5f);
    auto* clip = dynamic_cast<QuillanMenuScene*>(node);
    if (clip && hit) {
        const float pitch = 1.025f - (MathUtil::random() - 0.5f) * 0.1f;
        const int whoosh = audio->playSound(kSoundWhoosh, false, pitch, 0.0f, 1.0f);
        audio->setVolumeForEffect(whoosh, 1.0f);
        // Each hit takes 0.2 off the scale until it is no longer above 0.5: 1.0, 0.8, 0.6, 0.4.
        // The fourth hit on a full-size enemy therefore sends it off.
        if (clip->scaleX() > 0.5f) {
            clip->setScale(clip->scaleX() - 0.2f);
            std::unique_ptr<JiggleProps>& props = itemJiggle_[clip];
            // The resting point is taken at the first hit, before any shaking has moved the clip,
            // and kept for later hits.
            if (!props) props = std::make_unique<JiggleProps>(clip->position());
            props->setJiggleOrigin(itemsLayer_->worldToNode(nodeToWorld(point)));
            // Set directly, above the limit of 1 that doJiggle keeps to, so a struck enemy shakes
            // alone and harder.
            props->strength = 5.0f;
            activeJiggle_[clip] = props.get();
        } else if (clip->currentFrame() < clip->getFrameByLabel("out_start")) {
            clip->gotoAndPlay("out_start");
            // Out of itemsLayer_ the clip can no longer be chosen by checkObjectHit or hold up
            // updateClear. Its shaking must end as well, since updateJiggle would go on setting
            // positions meant for the old layer.
            KDisplayObjectUtil::moveNode(clip, leavingLayer_.get());
            activeJiggle_.erase(clip);
            clip->setScale(1.0f);
            VyrEventManager::sharedManager()->incrementScore();
            VyrEventManager::sharedManager()->decrementEnemies();
        }
    }
    // Comes after the score has changed, so a milestone reached by this very hit is paid at once.
    updateTicks();
}

// Shows each milestone as reached or open and pays those newly reached. Milestones count from 0 in
// the list but from 1 in the clip's names and in tickReached_.
void TapPalletEngine::updateTicks() {
    const int score = VyrEventManager::sharedManager()->getScore();
    if (interfaceClip_) {
        const std::vector<int> milestones = VyrEventManager::sharedManager()->getMilestones();
        const float s = DirectorUtil::contentScale();
        for (std::size_t i = 0; i < milestones.size() && i < static_cast<std::size_t>(OutbreakRules::MAX_MILESTONES); ++i) {
            const int n = static_cast<int>(i) + 1;
            const bool reached = milestones[i] <= score;
            tickReached_[n] = reached;
            if (engine::Node* bubble = interfaceClip_->getChildByName(StringUtil::formatString("rewardBubble_%d", n))) {
                setOpacity(bubble, reached ? 155 : 255);
                bubble->setScale((reached ? 0.7f : 1.0f) * s);
            }
            if (engine::Node* text = interfaceClip_->getTextByName(StringUtil::formatString("progress_%d_txt", n))) {
                reached ? setColour(text, 205, 205, 205) : setColour(text, 255, 255, 255);
            }
            if (engine::Node* reward = interfaceClip_->getChildByName(StringUtil::formatString("reward_%d", n))) {
                reached ? setColour(reward, 155, 155, 155) : setColour(reward, 255, 255, 255);
            }
            engine::Node* tick = interfaceClip_->getChildByName(StringUtil::formatString("tick_%d", n));
            if (tick && tick->isVisible() != reached) {
                tick->setVisible(reached);
                // Pays only when the tick appears and the score has grown since the last call.
                // With a milestone at 10, going from 9 to 10 pays it; a page opened at 10 shows
                // the tick without paying.
                if (reached && lastScore_ < score) grantMilestone(n);
            }
        }
    }
    // Stored after the loop, so that every milestone passed since the last call is compared with
    // the same old score.
    lastScore_ = score;
}

void TapPalletEngine::grantMilestone(int milestone) {
    const std::vector<std::string> rewards = VyrEventManager::sharedManager()->getRewards();
    int crateType = -1;
    CrateReward reward;
    // A milestone without an entry in the list leaves the reward as constructed and the crate type
    // at -1; both still go on to the manager and the popup.
    if (milestone >= 1 && static_cast<std::size_t>(milestone) <= rewards.size()) {
        reward = OutbreakRules::parseReward(rewards[static_cast<std::size_t>(milestone - 1)],
                                            VyrUserManager::sharedManager()->getRank(), &crateType);
    }
    VyrCrateManager::sharedManager()->applyReward(reward, "event");
    // The popup gets its contents through statics, so they must be set before the scene is
    // created.
    VyrCrateRewardPopup::setInputs(crateType, reward, PageIdNS::TAP_PALLET_ENGINE);
    if (engine::Scene* next = createAbstractSceneByName(PageIdNS::CRATE_REWARD_POPUP)) engine::Director::shared().replaceScene(next);
}

// Refreshes the bars and then looks for two reasons to go: the event has ended or a new wave can
// start. True tells update that the page is on its way out.
bool TapPalletEngine::updateOutbreakInterface() {
    VyrEventManager* events = VyrEventManager::sharedManager();
    if (interfaceClip_) {
        const float s = DirectorUtil::contentScale();
        const float personal = OutbreakRules::getPersonalFraction(events->getScore(), events->getMilestones());
        // The bars are clamped to their full length and multiplied by the content scale they are
        // drawn at; the global percentage in the text is not clamped.
        if (engine::Node* bar = interfaceClip_->getChildByName("personalProgress_bar")) bar->setScaleX(std::clamp(personal, 0.0f, 1.0f) * s);
        const float global = events->getGlobalProgressRatio();
        interfaceClip_->setStringForText(StringUtil::formatString("%d%%", static_cast<int>(std::lround(global * 100.0f))),
                                         "globalProgress_txt");
        if (engine::Node* bar = interfaceClip_->getChildByName("globalProgress_bar")) bar->setScaleX(std::clamp(global, 0.0f, 1.0f) * s);
        if (engine::Node* bubble = interfaceClip_->getChildByName("rewardBubble_5")) {
            interfaceClip_->disableTimelineControlForChild(bubble);
            // A third of a degree per frame makes a full turn in 1080 frames; the bubble stops
            // once the fifth milestone is reached.
            if (!tickReached_[5]) bubble->setRotation(bubble->rotation() + 0.3333333f);
        }
    }
    const int frame = static_cast<int>(frameCount_);
    // Asked once every 60 frames, first at frame 120. The page leaves by pressing the HUD's own
    // back button, then stops its updates so that the press is not repeated.
    if (frame > 60 && frame % 60 == 0 && events->getHasEnded(false)) {
        if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
            if (engine::ImageButton* back = hud->getButtonByName("back_btn")) back->activate();
            stopped_ = true;
            unscheduleUpdate();
            events->getHasEnded(true);
            return true;
        }
    }
    // First true 180 frames after a clear, then every 60 frames, until more than two enemies are
    // there or the next outbreak is ready. An open info popup delays the change, as replacing the
    // scene would close it under the reader.
    if (framesSinceClear_ > 120 && framesSinceClear_ % 60 == 0) {
        bool tutorialOpen = false;
        if (engine::Node* holder = parent()) {
            for (const auto& child : holder->children()) {
                auto* menu = dynamic_cast<QuillanMenuScene*>(child.get());
                tutorialOpen = tutorialOpen || (menu && menu->getCurrentPageName() == "tutorialPopup");
            }
        }
        if (!tutorialOpen && (events->getEnemyCount() > 2 || events->getIsReadyForOutbreak())) {
            replaceScene(TapPalletEngine::scene());
            return true;
        }
    }
    return false;
}

void TapPalletEngine::openEventInfoPopup() {
    QuillanMenuScene* popup = QuillanMenuScene::create();
    if (!popup || !parent()) return;
    // This name is how the popup is recognised later: onMenuItemPressed sorts its buttons by it,
    // and updateOutbreakInterface looks for it before starting a new wave.
    popup->setCurrentPageName("tutorialPopup");
    popup->useZippedMenu(getPath(StringUtil::formatString("event%d_infoPopup.zip", eventId_)));
    popup->setDelegate(this);
    parent()->addChild(popup);
    if (popup->children().empty()) return;
    // The reference keeps the content alive while it changes parents.
    engine::RefPtr<engine::Node> content = popup->children().front();
    engine::Node* holder = engine::Node::create();
    const engine::Size stage = popup->getStageSize();
    holder->setPosition(stage.width * 0.5f, stage.height * 0.56f);
    popup->addChild(holder);
    KDisplayObjectUtil::moveNode(content.get(), holder);
    // Offsets the content by the holder's position so that it stays in place while popIn works on
    // the holder, around a point slightly above the middle.
    content->setPosition(Point() - holder->position());
    ScreenPattern::popIn(holder);
}

// ---------------------------------------------------------------------------------------------
// Life cycle, buttons and keys

void TapPalletEngine::onEnter() {
    AbstractScene::onEnter();
    // Must be read before the page's theme starts; onExit brings this track back.
    savedMusic_ = getLastMusic();
    playMusic(kMusicTheme, true);
    ALL_CLEAR = false;
    IAM_DISPLAYED = false;
}

void TapPalletEngine::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    addFadeInFromBlack();
    setTouchEnabled(false);
    setTouchEnabled(true);
    onResize();
    // A tutorial visit opens the explanation instead of being tracked, matching the destructor,
    // which sends no exit event for it.
    if (!isTutorial_) {
        const int junk = VyrUserManager::sharedManager()->getJunkCount();
        const int capacity = static_cast<int>(std::floor(std::clamp(junk / 100.0f, 0.0f, 1.0f) * 100.0f));
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "recycling_enter", {{"previous_page", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_PREV_PAGE)},
                                {"recycling_capacity", StringUtil::formatString("%d", capacity)}});
    } else if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
        hud->openTutorialPopup();
    }
}

void TapPalletEngine::onExit() {
    AbstractScene::onExit();
    playMusic(savedMusic_, true);
    VyrAudioManager::sharedManager()->setBackgroundMusicOffset(savedMusic_ == 5 ? 9.97f : 15.7f);
}

void TapPalletEngine::onResize() {
    AbstractScene::onResize();
    const engine::Size window = engine::Director::shared().winSize();
    // Measures how much taller than 1.6 to 1 the window is, and zero for wider ones. At 720 by
    // 1280 the ratio is 1.78, so the hero's holder goes down by about 36 units.
    const float a = window.width > 0.0f ? std::max(0.0f, window.height / window.width - 1.6f) : 0.0f;
    if (heroHolder_) heroHolder_->setPositionY(780.0f - 200.0f * a);
    if (interfaceClip_) {
        // Worked out before the page is moved up below, so the clip rises along with the page by
        // those 30 units.
        Point at = worldToNode(Point(window.width / 2.0f, window.height - VyrHud::TOP_MARGIN));
        at.y -= mode_ == MODE_RECYCLING ? 140.0f : 220.0f;
        interfaceClip_->setPosition(at);
    }
    setPositionY(positionY() + 30.0f * scaleY());
}

void TapPalletEngine::onMenuItemPressed(engine::Node* sender) {
    if (!sender) return;
    const std::string& name = sender->name();
    QuillanMenuScene* menu = QuillanMenuScene::getParentMenu(sender);
    // The popup's buttons report to this page too, so they are dealt with first, and the return
    // keeps their names from being taken for the page's own buttons.
    if (menu && menu->getCurrentPageName() == "tutorialPopup") {
        if (name == "close_btn") {
            menu->removeFromParent();
        } else if (name == "clickblock" && PanelTap::endedOutside(menu, "bg_mc")) {
            // The click block lies under the panel too: only a press beside the panel closes it.
            if (engine::ImageButton* close = menu->getButtonByName("close_btn")) close->activate();
        }
        return;
    }
    if (name == "tutorial_btn") {
        openEventInfoPopup();
    } else if (name == "button_btn" || name == "openNow_btn") {
        // Set before create, so that the popup can already see it while it is built.
        VyrCarbonBankPopup::CENTERED = false;
        VyrCarbonBankPopup* popup = VyrCarbonBankPopup::create();
        if (popup && parent()) parent()->addChild(popup);
    } else if (name == "back_btn") {
        doExit();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void TapPalletEngine::keyBackClicked() {
    // With one of these overlays open the page leaves the key alone; otherwise it acts like the
    // HUD's back button.
    if (getOverlay(PageIdNS::RECYCLING_INFO_POPUP) || getOverlay(PageIdNS::CARBON_BANK_POPUP)) return;
    triggerHudBack();
}

void TapPalletEngine::doExit() {
    // Stops the updates before the scene changes, so that no further frame strikes an object or
    // replaces the scene a second time. A page lying under this one is returned to; with none, the
    // main page is opened by name.
    stopped_ = true;
    unscheduleUpdate();
    if (engine::Director::shared().sceneStackDepth() > 1) {
        engine::Director::shared().popScene();
        return;
    }
    DebugManager::check(false, "the tap scene left without a page under it");
    gotoSceneByName(PageIdNS::ENGINE);
}
