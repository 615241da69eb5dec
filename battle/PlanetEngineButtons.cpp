/*
 * Routes button presses on the battle screen to its actions and keeps the boss, prestige and
 * solvane buttons placed and animated. A press arrives as a node whose user object holds the
 * button's name; that name first passes the interaction gate, then picks a branch, and unknown
 * names go on to the base scene. Deep links take the same path as real presses, through a
 * temporary button handed to the HUD. The developer actions do nothing unless the debug tools are
 * switched on.
 */
#include "battle/PlanetEngine.h"

#include "battle/PlanetEngineParts.h"
#include "battle/VyrHud.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrAchievementsManager.h"

namespace {

// The sender's user object as text; empty for any other sender.
std::string nameOf(engine::Node* sender) {
    if (!sender) return {};
    // The cast gives null both for a missing user object and for one that is not a string, so
    // either ends as an empty name.
    auto* text = dynamic_cast<engine::String*>(sender->userObject());
    return text ? text->str() : std::string();
}

}  // namespace

using namespace PlanetEngineParts;

// During a rank up every press is refused, and during a quest notification only that
// notification's own button passes. The bool argument is ignored.
bool PlanetEngine::getCanInteract(bool, const std::string& name) {
    if (state_ == PlanetEngineStateNS::RANK_UP) return false;
    if (state_ == PlanetEngineStateNS::QUEST_NOTIFICATION) return name == "questNotification_btn";
    return true;
}

void PlanetEngine::onMenuItemPressed(engine::Node* sender) {
    const std::string name = nameOf(sender);
    if (!getCanInteract(false, name)) return;
    // Scene-changing buttons of the old area do nothing while a transition swaps it.
    const bool changesScene = name == "prestige_btn" || name == "boss_btn";
    if (changesScene && (state_ == PlanetEngineStateNS::TRANSITION || isReplacementPending())) return;

    bool handled = true;
    if (name == "prestige_btn") {
        if (!prestigePopupPushed_) {
            loopRefreshRequest_ = true;
            loopSoundsPaused_ = true;
            // The flag is set only once the popup scene exists, so a failed creation leaves the
            // button usable for another try.
            if (engine::Scene* popup = createAbstractSceneByName("prestigeInfoPopup")) {
                prestigePopupPushed_ = true;
                engine::Director::shared().pushScene(popup);
            }
        }
    } else if (name == "questNotification_btn") {
        releaseQuestDropDown();
        if (state_ == PlanetEngineStateNS::QUEST_NOTIFICATION) {
            // Jumping the frame counter ahead and running the state's update here makes the
            // notification react within this press instead of on a later frame.
            stateFrameCount_ = 999;
            updateStateQuestNotification(0.0f);
        }
        if (hud_) {
            if (engine::ImageButton* shield = hud_->getButtonByName("shield_btn")) shield->activate();
        }
    } else if (name == "boss_btn") {
        doBossBtnPressed();
    } else if (name == "instakill_btn") {
        doDevInstakill();
    } else if (name == "nextArea_btn") {
        doDevNextArea();
    } else if (name == "clickblock") {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) {
            // A button's position is relative to its parent, so it is converted to world space;
            // without a parent it is taken as it stands.
            TOUCH_BLOCK_GLOBAL_POS = button->parent() ? button->parent()->nodeToWorld(button->position())
                                                      : button->position();
            TOUCH_BLOCK_GLOBAL_POS_TIME = static_cast<int>(engine::Director::shared().totalFrames());
        }
    } else if (name == "slideMenu_clickblock" || name == "gladion_popup_close_btn" ||
               name == "gladion_popup_upgrade_2_on_btn" || name == "gladion_popup_upgrade_2_off_btn") {
    } else if (name == "gladion_popup_upgrade_1_on_btn" || name == "gladion_popup_upgrade_1_off_btn") {
        onGladionUpgradeButtonPressed(GladionNS::NONE, sender, true);
    } else if (name == "gladion_popup_upgrade_max_1_on_btn") {
        const std::int64_t level = player()->getLevelForGladion(0);
        // The target is the next multiple of five strictly above the level: 7 gives 10, and 10
        // gives 15. The loop bounds are fixed before the first purchase, so level 7 makes three
        // calls, and only the first passes true.
        const std::int64_t target = (level / 5) * 5 + 5;
        for (std::int64_t i = level; i < target; ++i) onGladionUpgradeButtonPressed(GladionNS::NONE, sender, i == level);
    } else if (name.rfind("gladion_abilityBtn_", 0) == 0) {
        static const std::map<std::string, GladionNS::Gladion> heroes = {
            {"gladion_abilityBtn_earth", GladionNS::TAVO}, {"gladion_abilityBtn_fire", GladionNS::BRANT},
            {"gladion_abilityBtn_wind", GladionNS::NESSA}, {"gladion_abilityBtn_water", GladionNS::IRU},
            {"gladion_abilityBtn_heart", GladionNS::PEMO}};
        auto found = heroes.find(name);
        if (DebugManager::check(found != heroes.end(), "an ability button of no element")) {
            onGladionAbilityButtonPressed(found->second);
        }
    } else if (name == "gladion_popupBtn_earth" || name == "gladion_popupBtn_fire" || name == "gladion_popupBtn_wind" ||
               name == "gladion_popupBtn_water" || name == "gladion_popupBtn_heart") {
    } else {
        handled = false;
        AbstractScene::onMenuItemPressed(sender);
    }
    // A handled press that leaves a replacement pending keeps its button in the selected state.
    // Presses passed to the base scene are left alone.
    if (handled && isReplacementPending()) {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
    if (hud_) hud_->checkTooltipAtPosition(engine::Point(0.0f, 0.0f));
}

void PlanetEngine::onHudPressButton(const std::string&) {
    if (tapScope_) {
        tapScope_->setVisible(false);
        if (tapHint_) tapHint_->setVisible(false);
    }
}

// Both clips share one loop, with key 0 for the boss button and key 1 for the prestige button,
// also in flashCountdown_. Placement comes afterwards, because each button's offset depends on
// whether the other is visible.
void PlanetEngine::updateButtons() {
    const int w = getTargetWidth();
    const int h = getTargetHeight();
    QuillanMenuScene* clips[2] = {bossButtonMenu_.get(), prestigeButton_.get()};
    for (int key = 0; key < 2; ++key) {
        QuillanMenuScene* clip = clips[key];
        if (!clip) continue;
        int n = flashCountdown_[key];
        clip->update(kFrame);
        if (clip->isVisible()) {
            const int endFlash = clip->getFrameByLabel("end_flash");
            if (endFlash >= 0 && clip->currentFrame() >= endFlash) {
                // Stopping one frame before the label keeps this test from firing again on the
                // next update. The pause until the next flash is 300 updates plus a random part of
                // 120.
                clip->gotoAndStop(endFlash - 1);
                n = static_cast<int>(MathUtil::random() * 120.0 + 300.0);
            }
            // The countdown runs only while the clip stands still, and a value of 0 means no flash
            // is scheduled.
            if (n >= 1 && !clip->isPlaying()) {
                --n;
                if (n == 0) {
                    if (clickblockCount_ > 0) {
                        // While something blocks clicks the flash is put off by another 60 updates
                        // rather than dropped.
                        n = 60;
                    } else {
                        clip->gotoAndPlay(1);
                    }
                }
            }
        }
        if (engine::ImageButton* button = clip->getButtonByName("boss_btn")) {
            const std::uint8_t g = button->isSelected() ? 155 : 255;
            // The label is dimmed half as much as the icon: 155 gives (155 + 255) / 2 = 205. The
            // sum is computed as int, so it does not wrap at 255.
            const std::uint8_t text = static_cast<std::uint8_t>((g + 255) / 2);
            if (engine::Sprite* icon = clip->getSpriteByName("icon_mc")) icon->setColor(engine::Color3B(g, g, g));
            if (engine::TTFLabel* label = clip->getTextByName("boss_txt")) label->setColor(engine::Color3B(text, text, text));
        }
        flashCountdown_[key] = n;
    }
    const bool bossVisible = bossButtonMenu_ && bossButtonMenu_->isVisible();
    const bool prestigeVisible = prestigeButton_ && prestigeButton_->isVisible();
    auto place = [&](float offset, engine::Point& p, float& s) {
        p = engine::Point(static_cast<float>(w / 2), static_cast<float>(h - 100));
        if (hud_) {
            engine::Node* holder = hud_->getChildByName("enemy_progress_placeholder");
            if (holder && holder->parent()) {
                const engine::Point local(holder->position().x + offset, holder->position().y + 20.0f);
                p = worldToNode(holder->parent()->nodeToWorld(local));
            }
        }
        // Dividing by this node's own scale cancels it, so the button follows the HUD's size: with
        // scale 2 and a HUD scale of 1 the result is 0.425.
        s = hud_ ? 0.85f / scale() * hud_->scale() : 0.85f;
        if (getIsReadyToPrestige()) {
            p = engine::Point(p.x + 11.0f, p.y - 4.75f);
            s *= 0.9525f;
        }
    };
    if (bossVisible) {
        engine::Point p;
        float s = 0.0f;
        // Side by side, the two buttons move 70 units to either side of the placeholder; alone,
        // each sits near its middle.
        place(prestigeVisible ? -70.0f : 8.0f, p, s);
        bossButtonMenu_->setScale(s);
        bossButtonMenu_->setPosition(p);
    }
    if (prestigeVisible) {
        engine::Point p;
        float s = 0.0f;
        place(bossVisible ? 70.0f : 0.0f, p, s);
        if (bossVisible) {
            p = engine::Point(p.x + 12.0f, p.y - 5.0f);
            s *= 0.9295125f;
        }
        prestigeButton_->setScale(s);
        prestigeButton_->setPosition(p);
    }
    if (solvaneButton_) {
        const engine::Point target(solvaneButtonAnchor_.x, solvaneButtonAnchor_.y - 80.0f);
        const engine::Point now = solvaneButton_->position();
        // Each update covers a quarter of the remaining distance, so a gap of 100 shrinks to 75
        // and then to 56.25.
        solvaneButton_->setPosition(
            engine::Point(now.x + (target.x - now.x) * 0.25f, now.y + (target.y - now.y) * 0.25f));
    }
}

// The host is hidden while the link is applied, so each way out after that point has to show it
// again.
void PlanetEngine::onDeepLinkSet() {
    if (DeepLinkingUtil::FINISHED) return;
    DeepLinkingUtil::STARTED = true;
    engine::Node* host = parent();
    if (host) host->setVisible(false);
    std::string location =
        DeepLinkingUtil::DEEP_LINK_URL_PATH.empty() ? std::string() : DeepLinkingUtil::DEEP_LINK_URL_PATH.front();
    const bool valid = DeepLinkingUtil::isValidLocation(location);
    if (!valid) {
        location = "engine";
        VyrHud::HUD_CURRENT_PAGE = "engine";
        DeepLinkingUtil::parseDeepLink();
    }
    // "engine" is exempt from the page lookup, which lets the fallback for an invalid location
    // through.
    if (location != "engine" && DeepLinkingUtil::pageFromLocationId(location).empty()) {
        DebugManager::check(false, "a deep-link location without a page");
        if (host) host->setVisible(true);
        return;
    }
    if (valid && hud_) {
        engine::RefPtr<engine::ImageButton> press = engine::ImageButton::create(
            engine::Node::create(), engine::Node::create(), engine::Node::create(), nullptr);
        if (press) {
            // The HUD tells buttons apart by name, so the location "shop" would be sent as
            // "shop_btn". The button lives only until the end of this block, and activate() is
            // called while hud_ still holds the HUD.
            press->setUserObject(engine::String::create(StringUtil::formatString("%s_btn", location.c_str())));
            VyrHud* hud = hud_.get();
            press->setCallback([hud](engine::MenuItem* item) { hud->onMenuItemPressed(item); });
            press->activate();
        }
    }
    if (host) host->setVisible(true);
}

void PlanetEngine::updateAchievements() {
    // Frame 60 is below the limit, so the first run is on frame 120 and then on every 60th frame.
    if (frameCount_ >= 61 && frameCount_ % 60 == 0) VyrAchievementsManager::sharedManager()->update(kFrame);
}

void PlanetEngine::doDevInstakill() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    damageEnemyToDeath();
}

// With the list emptied first, finishing this kill ends the area, unless it is a boss stage whose
// boss has not been requested; there another enemy follows.
void PlanetEngine::doDevNextArea() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    while (enemies()->getChoreographedEnemyCount() > 0) enemies()->removeEnemyFromChoreographedEnemySequence();
    damageEnemyToDeath();
    updateProgressOrBossButtonDisplay();
}

void PlanetEngine::doDevPrestige() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    // This makes getIsReadyToPrestige() true on any stage.
    devReadyToPrestige_ = true;
    doShowPrestige();
}

void PlanetEngine::setHudForTesting(VyrHud* hud) { hud_ = hud; }
