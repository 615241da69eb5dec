/*
 * Runs the boss side of a planet fight: the boss and prestige buttons, the start of a fight, its
 * countdown, its end by timeout or forfeit, and the notices and sounds around it. A press sets
 * bossRequested_ and clears the current enemy; updateBossBar then counts framesUntilBossWins_
 * down, and both losing paths clear the request again. Both also raise rewardGiven_ before killing
 * the boss so that it pays nothing. Notifiers and buttons are held in member handles that may be
 * empty, so they are tested before use. A mega boss call-out also holds a clickblock, tracked by
 * bossNotifierBlock_, that has to be given back.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrBossFailTransition.h"
#include "battle/PlanetEngineParts.h"
#include "battle/VyrBossFailNotifier.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrMegaBossTaunt.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrCrateManager.h"

using namespace PlanetEngineParts;

// Reuses the existing button unless the boss has changed between normal and mega, which need
// different layouts. Calling it again restarts the animation and refreshes the icon and text.
void PlanetEngine::showBossButton() {
    const std::string layout = getIsMega() ? "beatTheMegaBossBtn.zip" : "beatTheBossBtn.zip";
    if (bossButtonMenu_ && bossButtonMenu_->getCurrentZippedMenu() != layout) {
        // Detach the delegate first, so the outgoing button can't call back into this engine while
        // it is being removed.
        bossButtonMenu_->setDelegate(nullptr);
        bossButtonMenu_->removeFromParentAndCleanup(true);
        bossButtonMenu_.reset();
    }
    if (!bossButtonMenu_) bossButtonMenu_ = addBossRowButton(layout);
    QuillanMenuScene* button = bossButtonMenu_.get();
    button->setVisible(true);
    button->gotoAndPlay(1);
    bossButtonRecorded_ = false;
    // Stamped for normal bosses too, despite the stat's name.
    stats()->setCurrentValueForStat(static_cast<std::int64_t>(NumberUtil::getCurrentTime()),
                                    StatTypeNS::LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP);
    showBossIcon(button);
    LanguageManager* language = LanguageManager::sharedManager();
    std::string text = language->getText(getIsMega() ? "beatBossButton.boss_mega_txt" : "beatBossButton.boss_normal_txt", "");
    // When prestige is also available the boss button takes a shorter label, whichever boss it is
    // for.
    if (getIsReadyToPrestige()) {
        button->hideChildByName("instance1");
        text = language->getText("beatBossButton.boss_short_txt", "FIGHT BOSS");
    }
    button->setStringForText(text, "boss_txt");
    onResize();
}

// Shared by the boss and prestige buttons. The new button becomes a child of this node and reports
// to it as delegate; the caller stores the returned pointer in its own handle.
QuillanMenuScene* PlanetEngine::addBossRowButton(const std::string& layout) {
    QuillanMenuScene* button = QuillanMenuScene::create();
    button->useZippedMenu(layout);
    button->animify("");
    button->setDelegate(this);
    addChild(button);
    return button;
}

// Strips the first occurrence of each variant marker, so variants of one boss share an icon:
// "fooSide2" loses "2", then "Side", and gives "icon_boss_foo.png". Removal is by position found,
// not just at the end of the name.
std::string PlanetEngine::bossIconFor(const std::string& internalName) {
    std::string name = internalName;
    for (const char* part : {"2", "Face", "Side"}) {
        const std::size_t at = name.find(part);
        if (at != std::string::npos) name.erase(at, std::string(part).size());
    }
    return "icon_boss_" + name + ".png";
}

// Returns null when there is no button or no icon_mc sprite. If the picture can't be created, the
// icon keeps its present image and is still returned.
engine::Sprite* PlanetEngine::showBossIcon(QuillanMenuScene* button) {
    engine::Sprite* icon = button ? button->getSpriteByName("icon_mc") : nullptr;
    if (!icon) return nullptr;
    const std::string file = bossIconFor(enemies()->getInternalNameByEnemy(enemies()->getBoss()));
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!DebugManager::check(picture != nullptr, StringUtil::formatString("missing %s", file.c_str()).c_str())) return icon;
    icon->setTexture(picture->texture());
    // The rectangle, rotation flag and size must come from the same picture as the texture, or the
    // icon would show the wrong region of it.
    icon->setTextureRect(picture->textureRect(), picture->isTextureRectRotated(), picture->contentSize());
    return icon;
}

void PlanetEngine::hideBossButton() {
    if (bossButtonMenu_) bossButtonMenu_->setVisible(false);
}

// The label depends on whether the boss button is visible at this moment, so show or hide that one
// first; a later change there doesn't update this text.
void PlanetEngine::showPrestigeButton() {
    if (!prestigeButton_) {
        QuillanMenuScene* button = addBossRowButton("beatTheMegaBossBtn.zip");
        // This button uses the mega boss layout, so its inner boss_btn is given a user object of
        // its own to tell the two apart.
        if (engine::Node* press = button->getButtonByName("boss_btn")) press->setUserObject(engine::String::create("prestige_btn"));
        prestigeButton_ = button;
    }
    QuillanMenuScene* button = prestigeButton_.get();
    button->setVisible(true);
    button->gotoAndPlay(1);
    if (engine::Sprite* icon = button->getSpriteByName("icon_mc")) icon->setColor(engine::Color3B(0, 0, 0));
    LanguageManager* language = LanguageManager::sharedManager();
    const bool bossShown = bossButtonMenu_ && bossButtonMenu_->isVisible();
    button->setStringForText(bossShown ? language->getText("beatMurkhulButton.boss_short_txt", "MURKHUL!")
                                       : language->getText("beatMurkhulButton.boss_normal_txt", "FIGHT MURKHUL!"),
                             "boss_txt");
    onResize();
}

void PlanetEngine::hidePrestigeButton() {
    if (prestigeButton_) prestigeButton_->setVisible(false);
}

// True when neither button is on screen. A button that exists but is hidden doesn't count, since
// hiding keeps the object for reuse.
bool PlanetEngine::getEnemyProgressTargetVisibility() {
    return !(bossButtonMenu_ && bossButtonMenu_->isVisible()) && !(prestigeButton_ && prestigeButton_->isVisible());
}

void PlanetEngine::doBossBtnPressed() {
    // Ignore presses during a boss fight, during a transition or while any clickblock is held, so
    // one request can't be started on top of another.
    if (getIsFightingBoss() || transitionClip_ || clickblockCount_ > 0) return;
    bossRequested_ = true;
    cleanupEnemy();
    // The junk enemy leaves unpaid; its reward mark must not carry over to the boss.
    rewardGiven_ = false;
    updateProgressOrBossButtonDisplay();
    if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) progress->setVisible(false);
    // The request above stands even if the clip can't be created; just the announcement and the
    // clearing of particles and crates are skipped.
    if (VyrBossAnnouncementTransition* clip = VyrBossAnnouncementTransition::create()) {
        clip->gotoAndPlay(1);
        solvaneButtonInRequest_ = true;
        removeAllParticles();
        removeAllCrates();
        showTransition(clip);
    }
    bossButtonRecorded_ = true;
}

// Counts one frame per call while the boss is in play; in states 3 and 4 the clock stands still,
// which also keeps the timeout from firing twice.
void PlanetEngine::updateBossBar() {
    if (!enemy_ || enemy_->getState() == 3 || enemy_->getState() == 4) return;
    const int before = framesUntilBossWins_--;
    // Tests the value before the decrement: at 2 the counter drops to 1 and the fight goes on, at
    // 1 it drops to 0 and the boss wins.
    if (before > 1) return;
    // Must be set before doInstakill(), so that this kill counts as already rewarded.
    rewardGiven_ = true;
    bossRequested_ = false;
    bossFailed_ = true;
    enemy_->doInstakill();
    stopPlayingBossFightSounds();
}

void PlanetEngine::onBossFailed() {
    // Consumes the mark left by updateBossBar, so one timeout is reported once.
    bossFailed_ = false;
    showBossFailNotifier();
    playGameSound(SoundTypeNS::NEGATIVE3B, false, 0.5f, 1.0f);
    const bool room = static_cast<int>(player()->getCrates().size()) < VyrCrateManager::SLOTS;
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "boss_fight", {{"area_number", StringUtil::formatString("%ld", static_cast<long>(stage()))},
                       {"success", "false"},
                       {"box_room", room ? "true" : "false"},
                       {"seconds_remaining", StringUtil::formatString("%d", std::max(0, framesUntilBossWins_ / 60))},
                       {"seconds_total", StringUtil::formatString("%d", std::max(0, framesToBeatBoss_ / 60))}});
}

void PlanetEngine::doForfeit() {
    // A boss with no health left is already beaten and can't be forfeited. Below 2 frames the
    // timeout in updateBossBar is about to decide the fight, or has done so.
    if (!getIsFightingBoss() || enemy_->getHealthRatio() <= 0.0f || framesUntilBossWins_ < 2) return;
    bossRequested_ = false;
    framesUntilBossWins_ = 0;
    rewardGiven_ = true;
    // Unlike a timeout, a forfeit isn't marked as a failure; it plays its own transition instead.
    bossFailed_ = false;
    enemy_->doInstakill();
    cleanupEnemy();
    // The boss left without its prize; the next enemy's reward must still be paid.
    rewardGiven_ = false;
    stopPlayingBossFightSounds();
    if (VyrBossFailTransition* clip = VyrBossFailTransition::create()) {
        clip->gotoAndPlay(1);
        showTransition(clip);
    }
}

// Replaces any notifier still showing. A normal boss gets just the animation; a mega boss also
// blocks clicks, slows TIMESCALE and puts the engine in the WAITING state.
void PlanetEngine::showBossNotifier() {
    if (bossNotifier_) bossNotifier_->removeFromParentAndCleanup(true);
    bossNotifier_.reset();
    const bool mega = getIsMega();
    QuillanMenuScene* notifier = QuillanMenuScene::create();
    notifier->useZippedMenu(mega ? "megaBossCallOut.zip" : "VyrBossNotifier.zip");
    notifier->gotoAndPlay(mega ? 15 : 1);
    if (engine::Layer* first = notifier->getFirstLayer()) first->setPositionY(0.0f);
    if (foregroundNode_) foregroundNode_->addChild(notifier);
    bossNotifier_ = notifier;
    if (!mega) return;
    // The flag ensures one clickblock at most is taken, even if a call-out is replaced while its
    // block is still held.
    if (!bossNotifierBlock_) {
        bossNotifierBlock_ = true;
        increaseClickblock();
    }
    TIMESCALE = 0.1f;
    setState(PlanetEngineStateNS::WAITING);
    solvaneCountdown_ = 15;
    VyrHud::INVALIDATE = true;
    if (hud_) hud_->updateImmediately();
}

void PlanetEngine::updateBossNotifier() {
    QuillanMenuScene* notifier = bossNotifier_.get();
    if (!notifier) return;
    const int last = notifier->totalFrames();
    // Ten frames before the end, input is released and a mega call-out hands over to the taunt;
    // with 60 frames that is frame 50. Clearing the flag stops this from running twice if the same
    // frame is seen again.
    if (notifier->currentFrame() == last - 10 && bossNotifierBlock_) {
        bossNotifierBlock_ = false;
        decreaseClickblock();
        if (notifier->getCurrentZippedMenu() == "megaBossCallOut.zip") doShowMegaBossTaunt(false, false, true);
    }
    if (notifier->currentFrame() >= last) removeBossNotifier();
}

void PlanetEngine::removeBossNotifier() {
    if (!bossNotifier_) return;
    bossNotifier_->removeFromParentAndCleanup(true);
    bossNotifier_.reset();
    // Covers a notifier removed before its release frame, when the clickblock may still be held.
    releaseClickblock(bossNotifierBlock_);
}

void PlanetEngine::doShowMegaBossTaunt(bool first, bool nearBoss, bool facingBoss) {
    // These statics are set before create(), so the taunt can read them while it is being built.
    VyrMegaBossTaunt::IS_FIRST = first;
    VyrMegaBossTaunt::IS_NEAR_BOSS = nearBoss;
    VyrMegaBossTaunt::IS_FACING_BOSS = facingBoss;
    VyrMegaBossTaunt* taunt = VyrMegaBossTaunt::create();
    if (taunt) {
        if (facingBoss) VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT = taunt->getSolvaneResponseToTaunt();
        displayPopup(taunt);
    }
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::showBossFailNotifier() {
    if (bossFailNotifier_) bossFailNotifier_->removeFromParentAndCleanup(true);
    bossFailNotifier_.reset();
    // A call-out still on screen goes too, along with any clickblock it holds.
    removeBossNotifier();
    VyrBossFailNotifier* notifier = VyrBossFailNotifier::create();
    if (!notifier) return;
    notifier->gotoAndPlay(1);
    if (foregroundNode_) foregroundNode_->addChild(notifier);
    bossFailNotifier_ = notifier;
}

// Reports whether the handle is filled, not whether the notifier is visible.
bool PlanetEngine::isBossFailNotifierShown() const { return static_cast<bool>(bossFailNotifier_); }

void PlanetEngine::stopPlayingBossFightSounds() {
    if (bossLoopSoundId_ > 0) stopNonInterruptibleSound(bossLoopSoundId_);
    // Zero means no loop is playing, so a repeated call skips the stop above and just stops the
    // music.
    bossLoopSoundId_ = 0;
    AbstractScene::stopMusic();
}

// Waits 0.8 seconds before the explosion. The callback captures this, and the action runs on this
// same node.
void PlanetEngine::playBossExplosionSoundDelayed() {
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.8f), engine::Call::create([this]() { onPlayBossExplosionSound(0); })}));
}

int PlanetEngine::onPlayBossExplosionSound(int) {
    playGameSound(SoundTypeNS::EXPLOSION_MASSIVE_BOSS, false, 1.0f, 0.7f);
    AbstractScene::stopMusic();
    return 0;
}

int PlanetEngine::getFramesUntilBossWins() const { return framesUntilBossWins_; }
int PlanetEngine::getFramesToBeatBoss() const { return framesToBeatBoss_; }
void PlanetEngine::resetPrestigeRunTime() { prestigeRunSeconds_ = 0.0f; }
void PlanetEngine::resetOverkillBossCount() { overkillBossCount_ = 0; }
