/*
 * Runs the battle one frame at a time. Requests left in flags are taken first, then the counters
 * advance, then the handler for the current state runs, and loop volumes, hints and uploads
 * follow. Handlers time their steps by the frames since setState and return to the normal state
 * when done. Popups, banners and messages share one click block counter that also decides input
 * cover, music volume and timescale, so a holder must give back exactly what it took. Saving,
 * uploading and the reset after a cloud sync are here too.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "actors/transitions/DialogueRequest.h"
#include "battle/PageRequests.h"
#include "battle/PlanetEngineParts.h"
#include "battle/TargetObject.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "battle/VyrQuestCard.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/CloudSaveManager.h"
#include "platform/InAppMessageManager.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KGamepad.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrLocationManager.h"

namespace {

// Stops a clip's actions, drops its delegate and takes it off the stage.
void dismissClip(engine::RefPtr<QuillanMenuScene>& clip) {
    if (!clip) return;
    clip->stopAllActions();
    clip->setDelegate(nullptr);
    clip->removeFromParentAndCleanup(true);
    // The reference goes last because the calls above are made through it. An empty reference has
    // already returned, so dismissing twice does nothing.
    clip.reset();
}

}  // namespace

using namespace PlanetEngineParts;

// The order of the blocks matters. Flags and alerts can change the state or the click block before
// the dispatch, so the handler sees the result in the same frame. A restart or prestige returns
// early, leaving the counters and lastUpdateTime_ as they were.
void PlanetEngine::update(float dt) {
    trace("cloudOverwrite");
    // The flag is cleared before the call, so a request raised again during the call is kept for
    // the next frame instead of being wiped.
    if (CONTINUE_OVERWRITE_SAVE) {
        CONTINUE_OVERWRITE_SAVE = false;
        cloudContinueOverwrite();
    }
    if (CANCEL_OVERWRITE_SAVE) {
        CANCEL_OVERWRITE_SAVE = false;
        cloudCancelOverwrite();
    }
    trace("restart");
    if (SHOULD_RESTART_GAME) {
        // While this flag holds, getShouldShowAddGladionPopup answers false, so no new hero is
        // offered during the scene change.
        RESTARTING = true;
        SHOULD_RESTART_GAME = false;
        doResetGameOnCloudSync();
        doDie();
        replaceSceneWithFadeOut(createAbstractSceneByName("planetUnloadingScene"));
        // doDie has unhooked the engine and another scene has been asked for, so nothing below may
        // run in this frame.
        return;
    }
    trace("prestige");
    if (SHOULD_PRESTIGE) {
        SHOULD_PRESTIGE = false;
        doDie();
        DialogueRequest::DIALOGUE = "VyrPrePrestigeAnnouncement";
        DialogueRequest::NEXT_PAGE = "prestige";
        replaceScene(createAbstractSceneByName("dialogue"));
        return;
    }
    trace("unmute");
    if (PENDING_UNMUTE) {
        PENDING_UNMUTE = false;
        loopRefreshRequest_ = true;
        loopSoundsPaused_ = false;
        updateLoopSoundsVolume();
    }
    trace("cloudAlert");
    const int alert = CloudSaveManager::sharedManager()->alertTypeOnScreen();
    // ALERT_BLOCKING turns a polled value into two edges: one block when an alert appears and one
    // release when it goes. An alert that stays for 200 frames still takes a single block.
    if (alert >= 1 && !ALERT_BLOCKING) {
        ALERT_BLOCKING = true;
        setState(PlanetEngineStateNS::WAITING);
        increaseClickblock();
    } else if (alert < 1 && ALERT_BLOCKING) {
        ALERT_BLOCKING = false;
        // The state stays WAITING here. updateStateWaiting returns it to normal, in this same
        // frame if no other block is held.
        decreaseClickblock();
        if (state_ == PlanetEngineStateNS::WAITING) addGladionDue_ = true;
    }
    trace("iamTapBlock");
    // The comparison is strict: with a check frame of 300, this first runs when frameCount_ is
    // 301. Clearing the flag makes it a single check, and the next message shows only if one is
    // stacked and the page allows it.
    if (IAM_TAP_BLOCKED && TAP_BLOCK_CHECK_FRAME < frameCount_) {
        IAM_TAP_BLOCKED = false;
        if (parent()) parent()->setVisible(true);
        if (InAppMessageManagerBridge::sharedManager()->IAMRemainingOnStack() > 0 &&
            InAppMessageManager::sharedManager()->canShowCurrentPage()) {
            InAppMessageManagerBridge::sharedManager()->showNext();
        }
    }
    trace("iamOnScreen");
    if (IAM_ON_SCREEN) {
        // If anything moves the state on while the message is up, the next frame puts WAITING
        // back.
        if (state_ != PlanetEngineStateNS::WAITING) {
            setState(PlanetEngineStateNS::WAITING);
            // The message takes a block only when nothing held one; it gives back only its own.
            if (clickblockCount_ < 1) {
                increaseClickblock();
                iamHoldsBlock_ = true;
            }
        }
        if (IAM_DISMISSED && state_ == PlanetEngineStateNS::WAITING) {
            // The count is tested as well because the block may already be gone, and
            // decreaseClickblock rejects a release at zero.
            if (iamHoldsBlock_ && clickblockCount_ >= 1) decreaseClickblock();
            iamHoldsBlock_ = false;
            IAM_ON_SCREEN = false;
            IAM_DISMISSED = true;
            iamSoundRequest_ = true;
        }
    }
    trace("counters");
    ++frameCount_;
    // Raised before the dispatch while setState resets it to 0, so a handler sees 1 on its first
    // frame in a state. The rank up and quest handlers do their setup on that value.
    ++stateFrameCount_;
    prestigeRunSeconds_ += dt;
    // A negative bossClock_ means it is not running. Once set to zero or more it gathers dt.
    if (bossClock_ >= 0.0f) bossClock_ += dt;
    trace("gamepad");
    if (KGamepad* pad = KGamepad::get(0)) {
        // Holding the button queues a tap on even frames only. The spread uses the width on both
        // axes, so taps fall in a square: a random value of 0 gives x = 0.45w and 0.5 gives the
        // middle.
        if (pad->isDown(6) && frameCount_ % 2 == 0) {
            const float w = static_cast<float>(getTargetWidth());
            const float h = static_cast<float>(getTargetHeight());
            const float r1 = static_cast<float>(MathUtil::random());
            const float r2 = static_cast<float>(MathUtil::random());
            queueGamepadTap(engine::Point(w * 0.5f + w * 0.1f * (r1 - 0.5f), h * 0.6f + w * 0.1f * (r2 - 0.5f)));
        }
        pad->update();
    }
    trace("touchBlock");
    // Cleared first and set again only while the button is pressed, so a missing layer or button
    // reads as not selected. The position keeps its last pressed value.
    TOUCH_BLOCK_IS_SELECTED = false;
    if (clickblockLayer_) {
        if (engine::ImageButton* block = clickblockLayer_->getButtonByName("clickblock")) {
            if (block->isSelected()) {
                TOUCH_BLOCK_IS_SELECTED = true;
                TOUCH_BLOCK_GLOBAL_POS = block->position();
            }
        }
    }
    trace("dispatch");
    switch (state_) {
        case PlanetEngineStateNS::NORMAL: updateStateNormal(dt); break;
        case PlanetEngineStateNS::TRANSITION: updateStateTransition(dt); break;
        case PlanetEngineStateNS::POWER: updateStatePower(dt); break;
        case PlanetEngineStateNS::RANK_UP: updateStateRankUp(dt); break;
        case PlanetEngineStateNS::QUEST_NOTIFICATION: updateStateQuestNotification(dt); break;
        case PlanetEngineStateNS::WAITING: updateStateWaiting(dt); break;
        default: break;
    }
    trace("loopVolumes");
    // A request takes effect in this frame, while a change made without one waits for the next
    // multiple of five. updateLoopSoundsVolume returns early when nothing changed, which keeps the
    // regular call cheap.
    if (loopRefreshRequest_ || frameCount_ % 5 == 0) {
        loopRefreshRequest_ = false;
        updateLoopSoundsVolume();
    }
    trace("iamSound");
    // Played after the dispatch, when the handler has already dealt with the block released above,
    // because playGameSound looks at both state and block count.
    if (iamSoundRequest_) {
        iamSoundRequest_ = false;
        playGameSound(SoundTypeNS::WHOOSHUP3, false, 1.0f, 0.8f);
    }
    trace("tapHint");
    if (state_ == PlanetEngineStateNS::NORMAL || state_ == PlanetEngineStateNS::POWER) {
        updateTapHint();
        updateTapScope(dt);
    }
    trace("upload");
    if (frameCount_ % 60 == 0) uploadIfNecessary(true);
    trace("lastUpdateTime");
    lastUpdateTime_ = NumberUtil::getCurrentTime();
}

void PlanetEngine::setState(int state) {
    const auto next = static_cast<PlanetEngineStateNS::PlanetEngineState>(state);
    // Setting the current state again changes nothing, and in particular does not restart
    // stateFrameCount_.
    if (next == state_) return;
    const auto left = state_;
    state_ = next;
    stateFrameCount_ = 0;
    // Only the flags change here. The volume itself follows at the next regular refresh in update.
    if (next == PlanetEngineStateNS::NORMAL && clickblockCount_ <= 0) {
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = false;
    }
    // The time spent in the pack counts as time away: lastUpdateTime_ is moved back to the opening
    // time before the catch-up. The opening time is zeroed first, so a state change during these
    // calls cannot start the catch-up again.
    if (left == PlanetEngineStateNS::WAITING && starterPackOpenTime_ >= 1) {
        lastUpdateTime_ = starterPackOpenTime_;
        starterPackOpenTime_ = 0;
        whatHappenedWhileWeWereJerkingAbout(false);
        applyReward();
    }
}

// Blocks nest. Two holders bring the count to 2, and the layer, POPPED and the quieter music last
// until both have let go.
void PlanetEngine::increaseClickblock() {
    ++clickblockCount_;
    closeAllTopMenus();
    if (clickblockLayer_) clickblockLayer_->setVisible(true);
    POPPED = true;
    audio()->setBackgroundMusicVolume(0.5f);
}

void PlanetEngine::decreaseClickblock() {
    // An unmatched release stops here, so the count cannot fall below zero and swallow a later
    // holder's block.
    if (!DebugManager::check(clickblockCount_ > 0, "a click block released twice")) return;
    --clickblockCount_;
    if (clickblockCount_ == 0) {
        if (clickblockLayer_) clickblockLayer_->setVisible(false);
        POPPED = false;
        // After a prestige the music stays at the lower volume even when the last block is gone.
        if (!DID_PRESTIGE) audio()->setBackgroundMusicVolume(1.0f);
    }
    // Every release pushes this frame forward, nested ones included, not just the one that reaches
    // zero.
    iamOfferFrame_ = frameCount_ + 97;
}

// The caller's flag records whether it owns a block. It is cleared before the release, so calling
// this twice, as updateStatePower does near the end and at the end, gives back one block only.
void PlanetEngine::releaseClickblock(bool& held) {
    if (!held) return;
    held = false;
    decreaseClickblock();
}

// Must follow the change of the count, since the timescale reads POPPED and the power tells read
// clickblockCount_.
void PlanetEngine::refreshAfterClickblock() {
    updateTimescale();
    powerButtonRefresh_ = true;
    updatePowerButtonTells();
}

void PlanetEngine::enterBlockingState() {
    moveGameBack(true);
    increaseClickblock();
    refreshAfterClickblock();
}

void PlanetEngine::leaveBlockingState() {
    updatePopups();
    // Released before setState, so that a count of zero is seen there and the loop sound pause is
    // lifted. With the two swapped, the pause would outlast the state.
    decreaseClickblock();
    refreshAfterClickblock();
    setState(PlanetEngineStateNS::NORMAL);
}

void PlanetEngine::updateTimescale() {
    const float base = (POPPED || GAME_IS_DOWN) ? 0.5f : 1.0f;
    // The intro starts at a tenth of normal speed and ramps up from frame 45: frame 45 gives 0.1,
    // frame 50 gives 0.55 and frame 54 gives 0.91, then full speed from 55. An open popup or a
    // lowered game halves any of these.
    if (animatedIntro_ && frameCount_ <= 54) {
        const float ramp = std::min(1.0f, std::max(0.0f, (static_cast<float>(frameCount_) - 45.0f) / 10.0f));
        TIMESCALE = (0.1f + 0.9f * ramp) * base;
    } else {
        TIMESCALE = base;
    }
}

// Without a clip the transition finishes on its first frame, and the swap must already have been
// done, for example through swapIfNecessary. With a clip, the block, the swap and the end follow
// its labels.
void PlanetEngine::updateStateTransition(float) {
    if (!transitionClip_) {
        if (backgroundLayer_) backgroundLayer_->update(kFrame);
        updateGladions();
    } else {
        QuillanMenuScene* clip = transitionClip_.get();
        const int frame = clip->currentFrame();
        const int blockEnd = clip->getFrameByLabel("clickblock_end");
        // A negative blockEnd means the label is missing, and then only the last frame ends the
        // clip. With the label on frame 80, it ends on frame 82.
        const bool ended = frame >= clip->totalFrames() || (blockEnd >= 0 && frame == blockEnd + 2);
        if (clip->currentFrameLabel() == "clickblock_start" && !clickblockOnTransition_) {
            clickblockOnTransition_ = true;
            increaseClickblock();
        }
        const int swapEnd = clip->getFrameByLabel("swap_end");
        // A clip that ends without reaching swap_end still swaps here, so the save below stores
        // the new location and not the old one.
        if (!swapped_ && (ended || (swapEnd >= 0 && frame >= swapEnd))) doSwap();
        if (backgroundLayer_) backgroundLayer_->update(kFrame);
        updateGladions();
        if (!ended) return;
    }
    if (transitionClip_) {
        transitionClip_->removeFromParentAndCleanup(true);
        transitionClip_.reset();
    }
    releaseClickblock(clickblockOnTransition_);
    DebugManager::check(swapped_, "a transition ended without its swap");
    doSave();
    setState(PlanetEngineStateNS::NORMAL);
    onBeginArea();
}

void PlanetEngine::updateStatePower(float) {
    QuillanMenuScene* clip = powerAnnouncement_.get();
    // A missing banner counts as finished, so the ability still runs. For a clip of 100 frames the
    // block is released from frame 83 and the ability starts from frame 98, which gives the player
    // input back a little early.
    const bool nearEnd = !clip || clip->currentFrame() >= clip->totalFrames() - 17;
    const bool ended = !clip || clip->currentFrame() >= clip->totalFrames() - 2;
    if (stateFrameCount_ <= 17) updateButtons();
    updateGladionUpgradeTells();
    if (nearEnd) releaseClickblock(clickblockOnPowerAnnouncement_);
    if (!ended) return;
    if (powerAnnouncement_) {
        powerAnnouncement_->removeFromParentAndCleanup(true);
        powerAnnouncement_.reset();
    }
    // The state is back to normal before doAbility starts the attack, and the release after it
    // catches a block that the near-end step did not return.
    setState(PlanetEngineStateNS::NORMAL);
    releaseClickblock(clickblockOnPowerAnnouncement_);
    doAbility(announcedAbility_);
    objectives()->addToValueForStat(1, StatTypeNS::POWERS_USED);
    if (powerAttack_ && powerAttack_->wantsPreWhiteout()) doWhiteout();
}

void PlanetEngine::updateStateRankUp(float) {
    if (stateFrameCount_ == 1) {
        enterBlockingState();
        if (overlayNode_) {
            QuillanMenuScene* clip = QuillanMenuScene::create();
            if (clip) {
                clip->useZippedMenu("VyrShieldUpgrade.zip");
                const long rank = static_cast<long>(player()->getRank());
                clip->setStringForText(StringUtil::formatString("%ld", rank - 1), "level_txt_old");
                clip->setStringForText(StringUtil::formatString("%ld", rank), "level_txt_new");
                engine::Point at = clip->position();
                engine::Node* shield = hud_ ? hud_->getChildByName("shield_btn") : nullptr;
                if (shield && shield->parent()) {
                    const engine::Point local =
                        clip->worldToNode(shield->parent()->nodeToWorld(shield->position()));
                    // Shifts the clip so that its own point (72, 1012) lands on the shield button.
                    // The difference is in clip units, hence the scale. Without a shield button
                    // the clip keeps its initial position.
                    at = engine::Point(at.x + (local.x - 72.0f) * clip->scaleX(),
                                       at.y + (local.y - 1012.0f) * clip->scaleY());
                }
                clip->setPosition(at);
                clip->commitLabels();
                overlayNode_->addChild(clip);
                // Leaves 0.8 seconds after the sound before the clip removes itself. A clip of 180
                // frames waits 2.2 seconds, plays the sound and goes at 3.0. A clip shorter than
                // 48 frames waits zero instead of a negative time.
                const float hold = static_cast<float>(clip->totalFrames()) / 60.0f - 0.8f;
                clip->runAction(engine::Sequence::create(
                    {engine::Delay::create(std::max(0.0f, hold)),
                     engine::Call::create([] {
                         // Looks the engine up when the delay has passed instead of capturing
                         // this, because the engine may be gone by then.
                         if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onPlayLevelUpFlashSound();
                     }),
                     engine::Delay::create(0.8f), engine::RemoveSelf::create()}));
                shieldUpgrade_ = clip;
            }
        }
        playGameSound(SoundTypeNS::LEVELUP_FULL, false, 1.0f, 0.7f);
    }
    updateParticles();
    if (stateFrameCount_ == 188) {
        // Drops only the reference. The clip leaves the stage through its own RemoveSelf action.
        shieldUpgrade_.reset();
        leaveBlockingState();
    }
}

void PlanetEngine::releaseQuestDropDown() {
    dismissClip(questDropDown_);
}

engine::Point PlanetEngine::questDropDownTarget(float lift) {
    // The HUD records its bar's height in window points, which a window of another shape than
    // the battle's does not share with the battle's own space.
    const float barEdge = engine::Director::shared().winSize().height - VyrHud::TOP_MARGIN;
    // A positive lift puts the card above the bar's edge. The point goes from battle space to
    // world to overlay space, because the card is a child of the overlay; without an overlay the
    // world point is returned.
    const engine::Point screen(getTargetWidth() * 0.5f, worldToNode(engine::Point(0.0f, barEdge)).y + lift);
    const engine::Point world = nodeToWorld(screen);
    return overlayNode_ ? overlayNode_->worldToNode(world) : world;
}

// Needs a card to be present, as it is used without a test. The button and delegate are cut off
// first so the departing card takes no more presses.
void PlanetEngine::flickQuestDropDown() {
    QuillanMenuScene* drop = questDropDown_.get();
    drop->stopAllActions();
    if (engine::ImageButton* button = drop->getButtonByName("questNotification_btn")) button->setEnabled(false);
    drop->setDelegate(nullptr);
    const engine::Point off = questDropDownTarget(0.0f);
    drop->runAction(engine::Sequence::create(
        {engine::ExpoIn::create(engine::MoveTo::create(1.0f / 3.0f, engine::Point(off.x, off.y + 200.0f))),
         engine::RemoveSelf::create()}));
    // Jumps near the end of the state, which closes at 130, five counted frames later. While the
    // exit is still running, the closing code sees an action on the card and adds no second exit.
    stateFrameCount_ = 125;
}

void PlanetEngine::updateStateQuestNotification(float) {
    if (stateFrameCount_ == 1) {
        const int slot = completedQuestSlot_;
        // The slot is used up at once, so a quest completed while this card shows can store its
        // own.
        completedQuestSlot_ = 0;
        enterBlockingState();
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = true;
        playGameSound(SoundTypeNS::FANFARE6, false, 0.89f, 1.0f);
        // A card from an earlier notification may still be sliding out, and it is taken down
        // before its reference is reused.
        if (questDropDown_) {
            questDropDown_->unscheduleAll();
            releaseQuestDropDown();
        }
        if (overlayNode_) {
            QuillanMenuScene* drop = VyrQuestCard::createForSlot(slot);
            if (drop) {
                const engine::Point target = questDropDownTarget(6.0f);
                drop->setPosition(engine::Point(target.x, target.y + 200.0f));
                drop->setScale(getEffectiveScale());
                drop->runAction(engine::ElasticOut::create(engine::MoveTo::create(0.5f, target), 1.2f));
                drop->setDelegate(this);
                overlayNode_->addChild(drop);
                questDropDown_ = drop;
                questDropDownButtonHeld_ = false;
            }
        }
    }
    if (questDropDown_) {
        if (engine::ImageButton* button = questDropDown_->getButtonByName("questNotification_btn")) {
            const bool held = button->isSelected();
            // The button's position is recorded whenever the press begins or ends, which gives the
            // drag below its starting point.
            if (held != questDropDownButtonHeld_) {
                questDropDownButtonHeld_ = held;
                questDropDownButtonPos_ = button->nodeToWorld(engine::Point());
            }
            if (held) {
                // Cancels the step made in update, so the card does not time out under a finger:
                // at 60, update makes it 61 and this brings it back to 60. Moving up more than 5
                // units sends the card away.
                --stateFrameCount_;
                const engine::Point now = button->nodeToWorld(engine::Point());
                if (now.y - questDropDownButtonPos_.y > 5.0f) flickQuestDropDown();
            }
        }
    }
    if (stateFrameCount_ >= 130) {
        leaveBlockingState();
        // A card that has left the stage has no parent, and one already moving has a running
        // action; both are left alone. The exit goes on after the state has returned to normal.
        if (questDropDown_ && questDropDown_->parent() && questDropDown_->runningActionCount() == 0) {
            const engine::Point off = questDropDownTarget(0.0f);
            questDropDown_->runAction(engine::Sequence::create(
                {engine::Delay::create(1.0f / 3.0f),
                 engine::ExpoIn::create(engine::MoveTo::create(0.5f, engine::Point(off.x, off.y + 200.0f))),
                 engine::RemoveSelf::create()}));
        }
    }
}

void PlanetEngine::updateStateWaiting(float dt) {
    if (backgroundLayer_) backgroundLayer_->update(kFrame);
    updateGladions();
    updateParticles();
    updateBossNotifier();
    if (enemy_) enemy_->update(kFrame);
    if (fforward_) {
        fforward_->frameDuration = preRunPopupShown_ ? 1.0f / 120.0f : 0.02f;
        fforward_->update(dt);
        // Hides the background behind the first 96 frames of the clip. The exit below shows it
        // again whatever frame the clip has reached.
        if (backgroundNode_) backgroundNode_->setVisible(fforward_->currentFrame() > 96);
        // Its own tick and this one can carry the clip past the label's frame: past it counts too.
        const int loop = fforward_->getFrameByLabel("loop");
        if (loop > 0 && fforward_->currentFrame() >= loop) fforward_->gotoAndPlay(1);
        if (!preRunPopupShown_ && VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
        if (preRunPopupShown_ && fforward_->currentFrame() >= fforward_->totalFrames()) {
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
            FINISHED_ANIMATED_INTRO = true;
        }
    }
    if (areaAnnouncement_ && areaAnnouncement_->isVisible()) {
        areaAnnouncement_->update(kFrame);
        if (areaAnnouncement_->currentFrame() == areaAnnouncement_->totalFrames()) hideAreaAnnouncement();
    }
    if (hud_) hud_->updateOptimisations();
    // WAITING holds no timer of its own and ends when the last block is released. A clip still
    // present restarts, and while it exists updateLoopSoundsVolume keeps the loops silent.
    if (clickblockCount_ <= 0) {
        setState(PlanetEngineStateNS::NORMAL);
        if (fforward_) {
            fforward_->frameDuration = 1.0f / 130.0f;
            fforward_->gotoAndPlay(1);
        }
        if (backgroundNode_) backgroundNode_->setVisible(true);
    }
}

void PlanetEngine::onShowTransition() {
    removeTapScope();
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
    closeAllTopMenus();
}

void PlanetEngine::doSwap() {
    for (auto& target : solvaneTargets_) {
        if (target) target->reset();
    }
    pickChoreographedLocation();
    enemies()->generateChoreographedEnemySequence();
    // doSwap does not test this itself. Callers do, so that one transition does not pick two
    // locations or enemy sequences.
    swapped_ = true;
    areaIsNew_ = true;
}

void PlanetEngine::swapIfNecessary() {
    if (!swapped_) doSwap();
}

bool PlanetEngine::getIsAboutToChangeScene() {
    const int count = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage()));
    // The index counts from zero: with 10 enemies, index 8 still has one to come and index 9 is
    // the last. A boss stage must also have reached its boss, and a living enemy must be at 5%
    // health or less.
    if (player()->getEnemyIndex() + 1 < count) return false;
    if (getIsBossStage() && !getIsFightingBoss()) return false;
    return !enemy_ || enemy_->getHealthRatio() <= 0.05f;
}

void PlanetEngine::cloudContinueOverwrite() {
    // The cast gives null both for no popup and for a popup of another kind, so a late answer is
    // ignored.
    if (auto* prompt = dynamic_cast<CloudSavePrompt*>(cloudSavePopup_.get())) prompt->promptResultContinue();
}

void PlanetEngine::cloudCancelOverwrite() {
    if (auto* prompt = dynamic_cast<CloudSavePrompt*>(cloudSavePopup_.get())) prompt->promptResultCancel();
}

void PlanetEngine::doResetGameOnCloudSync() {
    // Flushing is held off under number 2 while the managers reset and allowed again under the
    // same number, so a half reset game is not written in between. The explicit flush comes after
    // that, and the managers are initialised last.
    player()->disableFlush(2, true);
    VyrGameManager::sharedManager()->reset();
    characters()->reset();
    enemies()->reset();
    for (int hero = 1; hero <= 5; ++hero) balancing()->invalidateGladion(static_cast<GladionNS::Gladion>(hero));
    VyrIslandManager::sharedManager()->invalidate();
    player()->disableFlush(2, false);
    player()->getCloudUUID(true);
    player()->setCloudSaveAccepted();
    player()->setNeedsFlush();
    player()->flushIfNecessary();
    VyrGameManager::sharedManager()->init();
    characters()->init();
    player()->resetCloudSaveSynced();
}

// Stops updates, timers and touches but leaves nodes and click blocks in place. Callers replace
// the scene straight afterwards.
void PlanetEngine::doDie() {
    unscheduleUpdate();
    unscheduleAll();
    setTouchEnabled(false);
    if (bossButtonMenu_) bossButtonMenu_->setDelegate(nullptr);
}

int PlanetEngine::playGameSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) {
    // In the normal state, sounds on the list are dropped while a block or the intro clip covers
    // the battle. The returned 0 means no sound, which is why callers test for an id above zero.
    if (state_ == PlanetEngineStateNS::NORMAL && (clickblockCount_ > 0 || fforward_) &&
        std::find(suppressedSounds_.begin(), suppressedSounds_.end(), type) != suppressedSounds_.end()) {
        return 0;
    }
    // A pitch of zero or less asks for a slight variation: a random value of 0 gives 0.95, and 1
    // gives 1.05.
    if (pitch <= 0.0f) pitch = 1.0f + (static_cast<float>(MathUtil::random()) - 0.5f) * 0.1f;
    const int id = audio()->playSound(type, loop, pitch, 0.0f, 1.0f, false);
    audio()->setVolumeForEffect(id, volume);
    return id;
}

int PlanetEngine::playNonInterruptibleSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) {
    const int id = audio()->playSound(type, loop, pitch, 0.0f, volume, true);
    // A loop begun during silence must start at zero, because updateLoopSoundsVolume acts only
    // when silence begins or ends and would not turn it down later.
    audio()->setVolumeForEffect(id, loopSoundsSilent_ ? 0.0f : volume);
    return id;
}

void PlanetEngine::stopNonInterruptibleSound(int effectId) {
    // The source was locked when the sound started, so the lock is lifted before the stop.
    audio()->unlockSourceIndexForSoundId(effectId);
    audio()->stopEffect(effectId);
}

void PlanetEngine::pauseLoopSounds(bool refresh) {
    // Passing false also cancels a refresh that was already requested; the pause is then heard at
    // the next regular refresh.
    loopRefreshRequest_ = refresh;
    loopSoundsPaused_ = true;
}

void PlanetEngine::resumeLoopSounds(bool refresh) {
    loopRefreshRequest_ = refresh;
    loopSoundsPaused_ = false;
}

void PlanetEngine::stopLoopSounds() {
    loopRefreshRequest_ = false;
    loopSoundsPaused_ = false;
    if (powerAttack_) powerAttack_->stopSoundLoop();
    for (int* id : {&bossLoopSoundId_, &locationLoopSoundId_}) {
        if (*id > 0) {
            stopNonInterruptibleSound(*id);
            *id = 0;
        }
    }
}

void PlanetEngine::updateLoopSoundsVolume() {
    const bool covered = clickblockCount_ > 0 || fforward_;
    if (covered) {
        // The pause outlasts the cover. It is lifted by resumeLoopSounds, by an unmute or by
        // setState on entering the normal state without blocks.
        loopSoundsPaused_ = true;
        loopRefreshRequest_ = false;
    }
    const bool silent = loopSoundsPaused_ || covered;
    if (silent == loopSoundsSilent_) return;
    loopSoundsSilent_ = silent;
    const float v = silent ? 0.0f : 1.0f;
    if (powerAttack_) powerAttack_->setSoundLoopEffectVolume(v);
    if (bossLoopSoundId_ > 0) audio()->setVolumeForEffect(bossLoopSoundId_, v * 0.5f);
    if (locationLoopSoundId_ > 0) audio()->setVolumeForEffect(locationLoopSoundId_, v);
}

MusicTypeNS::MusicType PlanetEngine::getTargetMusicType() {
    return getIsReadyToPrestige() ? MusicTypeNS::DNB : MusicTypeNS::ELECTRO;
}

void PlanetEngine::doSave() {
    // Once a reward has been given nothing more is saved through here. Otherwise the live values
    // are copied to the player before the flush, and the upload check comes last.
    if (rewardGiven_) return;
    trace("doSave");
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
    cloud()->update();
    updateUserData();
    player()->updateLastSaveTimestamp();
    player()->flushIfNecessary();
    uploadIfNecessary(false);
}

void PlanetEngine::updateUserData() {
    BigNumber* current = BigNumber::create();
    current->setValue(static_cast<double>(stage()));
    player()->setStage(current);
    player()->setSequence(getEnemySequence());
    player()->setEnemyIndex(player()->getEnemyIndex());
    player()->setCurrentEnemy(enemy_ ? static_cast<int>(enemy_->getType()) : 0);
    // Without a value for the remaining health, the one stored earlier stays. A missing enemy, by
    // contrast, is stored as type 0.
    if (BigNumber* health = VyrGameManager::sharedManager()->getRemainingHealthForEnemy()) {
        player()->setRemainingHealthForEnemy(health);
    }
    player()->setCurrentLocation(VyrLocationManager::sharedManager()->getCurrentLocation());
    for (GladionNS::Gladion hero : characters()->getGladionSequence()) {
        player()->setLevelForGladion(hero, characters()->getLevelForGladion(hero));
    }
}

void PlanetEngine::uploadIfNecessary(bool forceCheck) {
    if (characters()->getGladionCount() < 1) return;
    const bool canSave = cloud()->getCanWeSave();
    const bool goodTime = cloud()->getIsGoodTimeToUpload(forceCheck);
    if (canSave && goodTime) {
        player()->mergeGoogleAndUserUUID(true);
        const std::string name = cloud()->getLocalZipFileName() + ".zip";
        const std::string path = FileUtil::getWritablePath(false) + "_zips/" + name;
        // An absent or empty zip gives an empty name, so the tests below need no separate check of
        // the file.
        auto localCopy = [&]() { return FileUtil::getFileSize(path) > 0 ? name : std::string(); };
        std::string zip = localCopy();
        // An urgent request rebuilds the zip even if one exists. The name is then read again, and
        // if the save produced nothing there is no upload.
        if (VyrCloudSaveManager::PLEASE_UPLOAD_NOW || zip.empty()) {
            cloud()->saveToLocal("");
            zip = localCopy();
        }
        if (!zip.empty() && cloud()->getCloudID().size() == 36) cloud()->uploadToCloud(zip);
    }
    if (!canSave) cloud()->attemptToResolveKeyInfo(false);
}
