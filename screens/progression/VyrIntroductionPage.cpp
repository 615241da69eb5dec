/*
 * Plays the opening story on a clock slower than the update rate and lets the player jump ahead
 * once skipping is on. stepTimeline handles a single story frame and its labels, which start
 * skipCountdown; when that runs out, toggleSkipButton turns the skip on. Presses are looked at in
 * update and in onMenuItemPressed, with skipHeld shared between them, and both lead to
 * playNextBit. The end of the timeline calls doExit, which opens the battle once.
 */
#include "screens/progression/VyrIntroductionPage.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/progression/StorySkipControl.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"

VyrIntroductionPage* VyrIntroductionPage::create() { return ScreenPattern::create<VyrIntroductionPage>(); }

engine::Scene* VyrIntroductionPage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrIntroductionPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::INTRODUCTION_PAGE);
    skipEnabled = -1;
    useZippedMenu(LAYOUT);
    precache();
    VyrTutorial::sendStepEvent("Tutorial_Step_1", {{"description", "Comic book intro"}, {"previous_step", "none"}});
    hideChildByName("skip_placeholder");
    skipButton = StorySkipControl::takeSkipButton(this, &skipButtonScale);
    toggleSkipButton(false);
    StorySkipControl::addFullScreenSkip(this);
    addBlackBars(this);
    return true;
}

void VyrIntroductionPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // The music waits until the scene transition is over instead of starting in init.
    playMusic(MUSIC, true);
}

void VyrIntroductionPage::update(float dt) {
    timelineAccumulator += StorySkipControl::TIMELINE_STEP;
    if (timelineAccumulator >= 1.0f) {
        // Subtracting 1 instead of resetting to 0 carries the remainder into the next update, so
        // the story does not slow down.
        timelineAccumulator -= 1.0f;
        stepTimeline(dt);
    }
    // Every update looks at the skip, not only those that step the timeline: a short tap lands on any.
    if (exited_) return;
    if (StorySkipControl::wentDown(this, &skipHeld)) playNextBit();
    // Tested outside the timeline step, so a skip that lands on the last frame leaves in the same
    // update.
    if (!exited_ && currentFrame() >= totalFrames()) doExit();
}

void VyrIntroductionPage::stepTimeline(float dt) {
    AbstractScene::update(dt);
    if (exited_) return;
    const std::string label = currentFrameLabel();
    // While the story is halted the same label is read on every step. The test for a count below 1
    // keeps it from restarting a countdown that is under way.
    if (StorySkipControl::startsWith(label, "skip_show") && skipCountdown < 1) skipCountdown = 1;
    if (StorySkipControl::startsWith(label, "stop")) {
        stop();
        if (skipCountdown < 1) skipCountdown = 1;
    }
    if (label == "loop_end1") gotoAndPlay("loop_start1");
    if (skipCountdown > 0) {
        // The label's own frame already raises the count from 1 to 2, so the count is 14 on the
        // 13th frame after it, and the button comes on then.
        if (skipCountdown == 14) {
            skipCountdown = 0;
            toggleSkipButton(true);
        } else {
            ++skipCountdown;
        }
    }
}

void VyrIntroductionPage::toggleSkipButton(bool on) {
    const int state = on ? 1 : 0;
    // A real change of state cancels a running countdown. Setting the state it already has leaves
    // the countdown alone and merely refreshes the look.
    if (state != skipEnabled) {
        skipCountdown = 0;
        skipEnabled = state;
    }
    StorySkipControl::applyLook(skipButton.get(), skipButtonScale, on);
}

void VyrIntroductionPage::beginShowSkip() {
    if (skipCountdown == 0) skipCountdown = 1;
}

void VyrIntroductionPage::playNextBit() {
    const bool devSkip = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    // Until the button is on, a press does nothing, unless the developer tools are shown.
    if (skipEnabled != 1 && !devSkip) return;
    toggleSkipButton(StorySkipControl::jumpToNextBit(this, skipEnabled == 1, false));
    playSound(SKIP_SOUND, false, 1.0f, 30);
}

void VyrIntroductionPage::doExit() {
    if (exited_) return;
    exited_ = true;
    TextureCacheUtil::removeTexturesWithPrefix(IMAGE_PREFIX);
    gotoSceneByName(PageIdNS::ENGINE);
    unscheduleUpdate();
}

void VyrIntroductionPage::onMenuItemPressed(engine::Node* sender) {
    if (sender && sender->name() == StorySkipControl::SKIP_BUTTON) {
        // A press that went down and up between two updates is seen only here; one seen going down was handled.
        if (!skipHeld) playNextBit();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrIntroductionPage::keyBackClicked() { engine::Director::shared().end(); }
