/*
 * Shows how far the run has come on a HUD menu, with the current widget reachable through a static
 * pointer that owns a reference to it. Setup loads the layout and runs one update to fill the
 * texts and icons, then empties the bar and adds the ticks. From then on each update eases the bar
 * towards the stored progress, and some of them also poll the game and balancing managers,
 * rewriting a text or icon only when its remembered value has changed.
 */
#include "battle/VyrLevelProgress.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"
#include "engine/render/Sprite.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"

VyrLevelProgress* VyrLevelProgress::INSTANCE = nullptr;

VyrLevelProgress* VyrLevelProgress::create() {
    return engine::create(new (std::nothrow) VyrLevelProgress(), [](VyrLevelProgress* fresh) { return fresh->init(); });
}

void VyrLevelProgress::releaseInstance() {
    if (!INSTANCE) return;
    // The pointer is cleared before the release, because the release may run the destructor and
    // nothing should reach a dying widget through INSTANCE.
    VyrLevelProgress* old = INSTANCE;
    INSTANCE = nullptr;
    old->release();
}

VyrLevelProgress::~VyrLevelProgress() {
    // A newer widget may already hold the pointer, so only the current holder clears it.
    if (INSTANCE == this) INSTANCE = nullptr;
}

// Ticks fall between stages, not on the bar's ends: a final stage of 4 gives -68, 0 and 68. Above
// MAX_TICK_STAGES the bar is cut into 50 equal parts, so there are at most 49 ticks. A final stage
// of 1 or less gives none and never reaches the division.
std::vector<float> VyrLevelProgress::tickPositions(std::int64_t finalStage) {
    const std::int64_t n = std::min<std::int64_t>(finalStage, MAX_TICK_STAGES);
    std::vector<float> xs;
    for (std::int64_t i = 1; i < n; ++i) {
        xs.push_back((static_cast<float>(i) / static_cast<float>(n) - 0.5f) * BAR_HALF_WIDTH * 2.0f);
    }
    return xs;
}

std::string VyrLevelProgress::areaText(std::int64_t stage, std::int64_t finalStage) {
    LanguageManager* language = LanguageManager::sharedManager();
    // The finale is the stage just before the final number: with a final stage of 100, stage 99 is
    // the finale and stage 98 shows its number.
    if (stage == finalStage - 1) return language->getText("areaAnnouncement.level_number_2_txt", "FINALE");
    const std::string text = language->getText("areaAnnouncement.level_number_1_txt", "AREA [x]");
    return StringUtil::replace(text, "[x]", std::to_string(static_cast<long>(stage)));
}

bool VyrLevelProgress::init() {
    releaseInstance();
    INSTANCE = this;
    // This is the reference INSTANCE owns; releaseInstance gives it back.
    retain();
    universalPositioning = false;
    if (!QuillanMenuScene::init()) return false;
    shownStage_ = -1;
    shownPosition_ = -1;
    shownBossStage_ = -1;
    useZippedMenu("VyrLevelProgress.zip");
    setScale(1.0f);
    animify("");
    update(0.0f);
    disableTimelineControlForChild("progress_mc");
    // The update above has already moved the bar towards its target, so it is reset here to fill
    // up from empty.
    if (engine::Node* bar = getChildByName("progress_mc")) bar->setScaleX(0.0f);
    for (const char* name : {"area_txt", "progress_txt"}) {
        if (auto* label = dynamic_cast<TextLabel*>(getChildByName(name))) label->commitTexture();
    }
    for (float x : tickPositions(VyrBalancingManager::getMurkhulStage())) {
        engine::Sprite* tick = engine::Sprite::create("softWhiteLine16.png");
        if (!tick) break;
        NodeUtil::setWidth(tick, 3.0f);
        NodeUtil::setHeight(tick, 24.0f);
        tick->setColor(engine::Color3B(0, 0, 0));
        tick->setPosition(engine::Point(x, 0.0f));
        addChild(tick);
        ++tickCount_;
    }
    return true;
}

void VyrLevelProgress::onEnterTransitionDidFinish() {
    QuillanMenuScene::onEnterTransitionDidFinish();
    // Unscheduling first keeps a repeated entry from scheduling the update twice.
    unscheduleUpdate();
    scheduleUpdate();
}

void VyrLevelProgress::toggleChildByName(const std::string& name, bool show) {
    if (show) {
        showChildByName(name);
    } else {
        hideChildByName(name);
    }
}

void VyrLevelProgress::refresh() {
    const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
    const std::int64_t finalStage = VyrBalancingManager::getMurkhulStage();
    if (stage != shownStage_) {
        shownStage_ = stage;
        setStringForText(areaText(stage, finalStage), "area_txt");
    }
    const int enemies = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage));
    const int position = VyrGameManager::sharedManager()->getPositionInStage();
    if (position != shownPosition_) {
        shownPosition_ = position;
        const std::string text = LanguageManager::sharedManager()->getText("levelProgress.position_txt", "[x] of [y]");
        setStringForText(StringUtil::replace(StringUtil::replace(text, "[x]", std::to_string(position)), "[y]",
                                             std::to_string(enemies)),
                         "progress_txt");
    }
    // Kept as 0 or 1 so that -1 can mean no icon has been chosen yet.
    const int boss = VyrBalancingManager::isBossStage(static_cast<long>(stage)) ? 1 : 0;
    if (boss != shownBossStage_) {
        shownBossStage_ = boss;
        toggleChildByName("next_level_icon", boss == 0);
        toggleChildByName("boss_icon", boss == 1);
        hideChildByName("murkhul_icon");
    }
    runProgress_ = finalStage > 0
                       ? std::clamp(static_cast<float>(stage) / static_cast<float>(finalStage), 0.0f, 1.0f)
                       : 0.0f;
}

void VyrLevelProgress::update(float dt) {
    ++frameCounter_;
    QuillanMenuScene::update(dt);
    // Refreshes on each of the first 59 updates, then on every 30th, or at once after a bump.
    if (frameCounter_ < 60 || frameCounter_ % 30 == 0 || refreshNow_) {
        refreshNow_ = false;
        refresh();
    }
    if (engine::Node* bar = getChildByName("progress_mc")) {
        const float target = runProgress_ * DirectorUtil::contentScale();
        // Each update covers half the remaining distance whatever dt is: towards 0.8 from 0 the
        // bar goes 0.4, 0.6, 0.7.
        bar->setScaleX(bar->scaleX() + (target - bar->scaleX()) * 0.5f);
    }
}

void VyrLevelProgress::updateImmediately() {
    refreshNow_ = true;
    update(0.0f);
    if (engine::Node* bar = getChildByName("progress_mc")) {
        bar->setScaleX(runProgress_ * DirectorUtil::contentScale());
    }
}
