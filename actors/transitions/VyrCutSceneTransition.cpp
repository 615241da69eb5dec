/*
 * Supplies the skip button, label search, press detection and sound handling that concrete
 * cut-scenes combine in their own init() and update(). A subclass loads its clip, calls
 * takeSkipButton() and then toggles the button; on each update it polls the touch block and
 * answers a press by jumping ahead. Sound ids are kept from startSounds() until stopSounds(),
 * which a subclass has to call itself, since onExit() here does not.
 */
#include "actors/transitions/VyrCutSceneTransition.h"

#include "actors/stage/ActorStage.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "platform/SoundTypes.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KShaderUtil.h"

VyrCutSceneTransition::VyrCutSceneTransition() = default;

VyrCutSceneTransition::~VyrCutSceneTransition() = default;

void VyrCutSceneTransition::takeSkipButton() {
    engine::RefPtr<QuillanMenuScene> source(QuillanMenuScene::create());
    if (!source) return;
    source->universalPositioning = false;
    source->useZippedMenu("VyrSkipButton.zip");
    engine::ImageButton* button = source->getButtonByName("skip_btn");
    if (!button) return;
    // Holds a reference while the button changes parents, so leaving the old one cannot destroy
    // it. Afterwards this clip's node tree owns it and skipButton is a plain pointer.
    engine::RefPtr<engine::ImageButton> keep(button);
    KDisplayObjectUtil::moveNode(button, this);
    skipButton = button;
    skipButtonScale = button->scale();
    const engine::Size window = engine::Director::shared().winSize();
    // A 640 x 960 window has ratio 0.67 and keeps y at 180; 640 x 1136 has 0.56 and gets 130. The
    // height test avoids dividing by zero.
    const bool narrow = window.height > 0.0f && window.width / window.height <= 0.65f;
    button->setPosition(engine::Point(360.0f, narrow ? 130.0f : 180.0f));
}

void VyrCutSceneTransition::toggleSkipButton(bool lit) {
    const int state = lit ? 1 : 0;
    if (toggleOnlyOnChange && state == skipState) return;
    // Recorded before the null check, so the state is tracked even when no button could be loaded.
    skipState = state;
    if (!skipButton) return;
    if (auto* image = dynamic_cast<engine::Sprite*>(skipButton->normalImage())) {
        KShaderUtil::applyColorToSprite(image, 1.0f, 0.05f, sharedSkipShader, SKIP_SHADER);
        KShaderUtil::updateSaturation(lit ? 1.0f : 0.1f, SKIP_SHADER);
    }
    const std::uint8_t grey = lit ? 255 : 155;
    skipButton->setColor(engine::Color3B(grey, grey, grey));
    skipButton->setOpacity(lit ? 255 : 155);
    // Computed from the scale stored at loading, so repeated toggles do not add up: 0.5 dims to
    // 0.4 and returns to 0.5.
    skipButton->setScale(skipButtonScale * (lit ? 1.0f : 0.8f));
}

bool VyrCutSceneTransition::labelBeginsWith(int frame, const std::string& prefix) const {
    const std::string label = getLabelByFrame(frame);
    return label.size() >= prefix.size() && label.compare(0, prefix.size(), prefix) == 0;
}

// The search starts at offset 0, so a label on the current frame counts as found.
int VyrCutSceneTransition::findLabelAhead(const std::string& prefix) const {
    const int f = currentFrame();
    int i = 0;
    while (i <= MAX_SEARCH && !labelBeginsWith(f + i, prefix)) ++i;
    return i;
}

void VyrCutSceneTransition::jumpPastLabel(const std::string& prefix) {
    // From frame 40 with the label on frame 55 the offset is 15 and the target 56. With no label
    // found the offset is 1024, the target 1065, and the clamp below holds it to the clip's last
    // frame.
    const int target = currentFrame() + findLabelAhead(prefix) + 1;
    gotoAndPlay(target > totalFrames() ? totalFrames() : target);
}

// Reports the change from released to pressed once; a release only updates the stored state. Call
// it once per update, because a second call in the same frame returns false. A block already held
// at the first poll counts as a press.
bool VyrCutSceneTransition::pollTouchBlockPress() {
    if (ActorStage::TOUCH_BLOCK_IS_SELECTED == touchBlockState) return false;
    touchBlockState = ActorStage::TOUCH_BLOCK_IS_SELECTED;
    return touchBlockState;
}

void VyrCutSceneTransition::startSounds() {
    // Without a battle the flag stays clear, so a later update tries again.
    if (soundsStarted || !ActorStage::current()) return;
    soundsStarted = true;
    openingSound = ActorStage::current()->playGameSound(SoundTypeNS::BOSS_ANNOUNCE, false, 1.0f, 1.0f);
    loopSound = ActorStage::current()->playGameSound(SoundTypeNS::LOW_BOSS_LOOP, true, 1.0f, 1.0f);
}

void VyrCutSceneTransition::stopSounds() {
    // Walks over pointers to the members, so the ids themselves are zeroed and a second call stops
    // nothing. soundsStarted stays set, which keeps a later update from starting the sounds again.
    for (int* id : {&loopSound, &openingSound}) {
        if (*id > 0) VyrAudioManager::sharedManager()->stopEffect(*id);
        *id = 0;
    }
}

void VyrCutSceneTransition::onExit() { QuillanMenuScene::onExit(); }
