/*
 * Keeps a combo count and a damage level and shows each as a bar cropped from below. `addCombo`
 * and `addDPS` raise them; `update` lets both decay, moves the shown values halfway towards them
 * and crops the bars anew. It also refreshes the highest-damage text when `refresh_` is set, and a
 * changed record plays a flash that holds the damage bar full for a few updates.
 */
#include "battle/VyrComboMenu.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/Delay.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/KShaderUtil.h"
#include "state/GameTypes.h"
#include "state/VyrObjectivesManager.h"

namespace {

constexpr float HALF_PI = 1.5707964f;

BigNumber* readStat(StatTypeNS::StatType stat) { return VyrObjectivesManager::sharedManager()->getValueForStat(stat); }

}  // namespace

VyrComboMenu* VyrComboMenu::create() {
    return engine::create(new (std::nothrow) VyrComboMenu(), [](VyrComboMenu* fresh) { return fresh->init(); });
}

VyrComboMenu::~VyrComboMenu() {
    // Balances the `retain` in `init`; the pointer is still null if the base class failed to
    // initialise.
    if (shownHighestDamage_) shownHighestDamage_->release();
}

bool VyrComboMenu::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu("VyrComboMenu.zip");
    shownHighestDamage_ = BigNumber::create(readStat(StatTypeNS::COMBO_BAR_HIGHEST_DAMAGE));
    shownHighestDamage_->retain();
    setStringForText(shownHighestDamage_->toPrettyString(), "damage2_txt");
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    setScale(1.0f);
    updateComboColor();
    if (engine::Layer* content = getFirstLayer()) {
        content->setPosition(content->position() + engine::Point(-getStageSize().width * 0.5f, -440.0f));
    }
    // The full rectangles are saved before the first crop, since `cropFromBelow` measures from
    // them each time; measuring from the current rectangle would shrink the bar further on each
    // update.
    if (engine::Sprite* combo = getSpriteByName("combo_overlay")) comboOverlayRect_ = combo->textureRect();
    if (engine::Sprite* damage = getSpriteByName("damage_overlay")) damageOverlayRect_ = damage->textureRect();
    return true;
}

void VyrComboMenu::onEnter() {
    QuillanMenuScene::onEnter();
    // The normal state drives the meter, so it never runs on the engine's clock as well.
    autoUpdate = false;
    unscheduleUpdate();
}

// The highest threshold is tested first, so 17 fails the test for 20 and takes the colour for 15.
engine::Color3B VyrComboMenu::colorForCount(int count) {
    if (count >= 20) return {255, 199, 59};
    if (count >= 15) return {211, 75, 243};
    if (count >= 10) return {147, 203, 255};
    if (count >= 5) return {153, 249, 58};
    return {213, 254, 255};
}

void VyrComboMenu::updateComboColor() {
    const engine::Color3B color = colorForCount(comboCount_);
    for (const char* name : {"combo_mc", "combo_overlay"}) {
        if (engine::Sprite* sprite = getSpriteByName(name)) sprite->setColor(color);
    }
}

void VyrComboMenu::addCombo() {
    decayCounter_ = 0;
    const int before = comboCount_;
    ++comboCount_;
    // Raising the maximum whenever the old count had reached it keeps the count from passing it,
    // so the bar's fill stays at 1 or below: at 12 of 12, a hit makes both 13.
    if (before >= comboMax_) {
        comboMax_ = comboCount_;
        VyrObjectivesManager::sharedManager()->setHighestValueForStat(comboMax_, StatTypeNS::HIGHEST_COMBO);
        if (ItemInfo* item = getItemInfoByName("combo2_txt")) {
            if (engine::Node* text = item->getObject()) {
                // The running pop is stopped and frame 1 applied before the scale is read;
                // otherwise quick hits would take an enlarged scale as the base and multiply 1.4
                // upon 1.4.
                text->stopAllActions();
                item->applyFrame(1);
                const float scale = text->scale();
                text->setScale(scale * 1.4f);
                text->runAction(engine::ExpoIn::create(engine::ScaleTo::create(0.4f, scale)));
            }
        }
    }
    updateComboColor();
}

void VyrComboMenu::subtractCombo() {
    comboCount_ = std::max(0, comboCount_ - 1);
    updateComboColor();
}

void VyrComboMenu::addDPS(float) {
    if (!shownHighestDamage_ || !shownHighestDamage_->isGreaterThanZero()) return;
    const double current = readStat(StatTypeNS::CURRENT_DAMAGE)->getApproximateValue();
    const double ratio = current / shownHighestDamage_->getApproximateValue();
    if (ratio <= 0.0) return;
    // The level only rises here, capped at 1, and falls in `update`: at 0.5 a ratio of 0.3 changes
    // nothing, and a ratio of 1.7 gives 1.
    dpsLevel_ = static_cast<float>(std::min(1.0, std::max(static_cast<double>(dpsLevel_), ratio)));
    refresh_ = true;
}

void VyrComboMenu::universallyPosition() {
    const engine::Size window = engine::Director::shared().winSize();
    if (window.width <= 0.0f) return;
    const float w = window.width, h = window.height;
    // Runs from 0 on a 4:3 window to 1 at 16:9 (height to width). At 640 x 960 it is 0.375, so the
    // menu sits 0.625 x 0.09 x 960 = 54 below the middle.
    const float t = std::clamp((h / w - 4.0f / 3.0f) / (4.0f / 9.0f), 0.0f, 1.0f);
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    setScale(w / 640.0f);
    setPosition(w / 2.0f, h / 2.0f - (1.0f - t) * 0.09f * h);
}

void VyrComboMenu::update(float dt) {
    ++frameCounter_;
    QuillanMenuScene::update(dt);
    if (comboCount_ >= 1) {
        // Counts updates, not `dt`. The old value is compared, so a point is lost on the update
        // after `DECAY_FRAMES` quiet ones, and the wait then starts again.
        const int before = decayCounter_++;
        if (before >= DECAY_FRAMES) {
            decayCounter_ = 0;
            --comboCount_;
            updateComboColor();
        }
    }
    shownComboFill_ += (static_cast<float>(comboCount_) / static_cast<float>(comboMax_) - shownComboFill_) * 0.5f;
    // A full level drains in about 600 updates.
    if (dpsLevel_ > 0.0f) dpsLevel_ = std::max(0.0f, dpsLevel_ - 1.0f / 600.0f);
    shownDpsLevel_ += (dpsLevel_ - shownDpsLevel_) * 0.5f;
    if (frameCounter_ % 60 == 1) refresh_ = true;
    // While the menu is hidden the request stays pending and is served once it is visible.
    if (refresh_ && isVisible()) {
        refresh_ = false;
        refreshHighestDamage();
    }
    engine::Sprite* damageOverlay = getSpriteByName("damage_overlay");
    if (flashFrames_ >= 1) {
        // Overrides the eased value, so after the flash the bar slides down from full to the real
        // level.
        shownDpsLevel_ = 1.0f;
        --flashFrames_;
        KShaderUtil::applyColorToSprite(damageOverlay, 0.05f, (frameCounter_ / 2) % 2 == 0 ? 0.9f : 0.5f, true, "wash.fsh");
    } else {
        KShaderUtil::resetShaderForSprite(damageOverlay);
    }
    updateGraphics();
}

void VyrComboMenu::refreshHighestDamage() {
    BigNumber* best = readStat(StatTypeNS::COMBO_BAR_HIGHEST_DAMAGE);
    if (best->equals(shownHighestDamage_)) return;
    // Read before the new value overwrites it: the first record, coming from zero, changes the
    // text without a flash.
    const bool hadValue = shownHighestDamage_->isGreaterThanZero();
    shownHighestDamage_->setValue(best);
    setStringForText(shownHighestDamage_->toPrettyString(), "damage2_txt");
    if (hadValue) playFlash();
}

void VyrComboMenu::playFlash() {
    engine::Node* text = getChildByName("damage2_txt");
    if (!text || !text->parent()) return;
    QuillanMenuScene* flash = QuillanMenuScene::create();
    flash->useZippedMenu("VyrComboMenuFlash.zip");
    const engine::Size size = text->contentSize();
    const engine::Point local = text->position() + engine::Point(0.9f * size.width, -0.5f * size.height);
    // The point is in the space of the text's parent, so it goes through world space into this
    // menu's, where the flash is added.
    flash->setPosition(worldToNode(text->parent()->nodeToWorld(local)));
    flash->setScaleX(1.0f);
    // Cancels uneven scaling of the menu: with scales 2 and 1 the flash gets 2 in height, so both
    // directions end up doubled.
    flash->setScaleY(scaleY() != 0.0f ? scaleX() / scaleY() : 1.0f);
    flash->gotoAndPlay(1);
    addChild(flash);
    flash->runAction(engine::Sequence::create(
        {engine::Delay::create(static_cast<float>(flash->totalFrames()) / 60.0f), engine::RemoveSelf::create()}));
    flashFrames_ = 15;
}

// The bar dips slightly as the decay counter goes from 10 to 20. A fill of 0.5 gives 0.710 before
// the dip and 0.701 after it; an empty bar still keeps a sliver above zero.
float VyrComboMenu::comboBarFraction(float shownFill, int decayCounter) {
    const float dip = std::clamp((static_cast<float>(decayCounter) - 10.0f) / 10.0f, 0.0f, 1.0f);
    return (std::sin(shownFill * HALF_PI) - 0.0087f * std::sin(HALF_PI * dip)) * 0.99f + 0.01f;
}

float VyrComboMenu::damageBarFraction(float shownLevel) { return std::sin(shownLevel * HALF_PI) * 0.99f + 0.01f; }

void VyrComboMenu::cropFromBelow(const char* name, const engine::Rect& loaded, float fraction) {
    engine::Sprite* sprite = getSpriteByName(name);
    if (!sprite || !sprite->texture()) return;
    const float h = loaded.size.height;
    const float n = std::round(h * fraction);
    // Moving the top down by the rows cut off keeps the bottom of the image: of 200 rows at 0.71,
    // 142 remain, starting 58 lower.
    sprite->setTextureRect(engine::Rect(loaded.origin.x, loaded.origin.y + h - n, loaded.size.width, n),
                           sprite->isTextureRectRotated());
}

void VyrComboMenu::updateGraphics() {
    cropFromBelow("combo_overlay", comboOverlayRect_, comboBarFraction(shownComboFill_, decayCounter_));
    cropFromBelow("damage_overlay", damageOverlayRect_, damageBarFraction(shownDpsLevel_));
}
