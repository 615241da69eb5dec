/*
 * Gives a story page its skip control and moves its clip between skipping and normal play.
 * takeSkipButton supplies the visible button and its scale, which applyLook takes as the full
 * size, while addFullScreenSkip registers a tap area under the name that wentDown looks up.
 * jumpToNextBit picks its frame through findLabel and returns the new skipping state, which the
 * caller must keep and pass in next time.
 */
#include "screens/progression/StorySkipControl.h"

#include <algorithm>

#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/pages/AbstractScene.h"

engine::ImageButton* StorySkipControl::takeSkipButton(AbstractScene* page, float* scale) {
    if (!page) return nullptr;
    engine::RefPtr<QuillanMenuScene> skipLayout(QuillanMenuScene::create());
    if (!skipLayout) return nullptr;
    skipLayout->useZippedMenu(SKIP_LAYOUT);
    // Holds the button while it has no parent, between leaving the skip layout and joining the new
    // menu.
    engine::RefPtr<engine::ImageButton> button(skipLayout->getButtonByName(SKIP_BUTTON));
    if (!button) return nullptr;
    if (scale) *scale = button->scale();
    engine::Point place = button->position();
    if (engine::Node* placeholder = page->getChildByName("skip_placeholder")) {
        // The placeholder's position is relative to its parent, so it passes through world space
        // to reach page coordinates.
        place = placeholder->parent() ? page->worldToNode(placeholder->parent()->nodeToWorld(placeholder->position()))
                                      : placeholder->position();
    }
    const engine::Size& window = page->getWindowSize();
    // A 640 x 1136 window has a ratio of about 0.56 and gets the shift; 768 x 1024, at 0.75, does
    // not.
    if (window.height > 0.0f && window.width / window.height <= 0.65f) place.y -= 50.0f;
    button->removeFromParentAndCleanup(false);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Point(0.0f, 0.0f));
    // A display of the skip state: the page's own "skip_btn" takes the taps.
    menu->setTouchEnabled(false);
    menu->addChild(button.get());
    button->setPosition(place);
    page->addChild(menu);
    return button.get();
}

void StorySkipControl::addFullScreenSkip(AbstractScene* page) {
    if (!page || page->getButtonByName(SKIP_BUTTON)) return;
    engine::ImageButton* button = engine::ImageButton::create(
        "finger_glow.png", "finger_glow_down.png", {}, [page](engine::MenuItem* item) { page->_onMenuItemPressed(item); });
    if (!button) return;
    const float width = static_cast<float>(page->getTargetWidth());
    const float height = static_cast<float>(page->getTargetHeight());
    button->setName(SKIP_BUTTON);
    button->setUserObject(engine::String::create(SKIP_BUTTON));
    button->setContentSize(engine::Size(width, height));
    button->setAnchorPoint(engine::Point(0.5f, 0.5f));
    button->setPosition(engine::Point(width / 2.0f, height / 2.0f));
    button->setDrawEnabled(false);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Point(0.0f, 0.0f));
    menu->addChild(button);
    page->addChild(menu);
    // The button is the menu's child, not the page's, so it is entered here under its name for
    // lookups through the page.
    page->addToChildrenByName(button, SKIP_BUTTON);
}

void StorySkipControl::applyLook(engine::ImageButton* button, float scale, bool on) {
    if (!button) return;
    if (auto* normal = dynamic_cast<engine::Sprite*>(button->normalImage())) {
        KShaderUtil::applyColorToSprite(normal, 1.0f, 0.05f, true, SKIP_SHADER);
    }
    KShaderUtil::updateSaturation(on ? 1.0f : 0.1f, SKIP_SHADER);
    button->setColor(on ? engine::Color3B(255, 255, 255) : engine::Color3B(155, 155, 155));
    button->setOpacity(on ? 255 : 155);
    // Scales from the passed size, not the current one, so repeated calls do not shrink the button
    // further: a scale of 0.5 gives 0.4 each time it is off.
    button->setScale(on ? scale : 0.8f * scale);
}

bool StorySkipControl::wentDown(AbstractScene* page, bool* held) {
    engine::ImageButton* skip = page ? page->getButtonByName(SKIP_BUTTON) : nullptr;
    const bool down = skip && skip->isSelected();
    // A press held over several updates answers true once; the release updates the stored state
    // but answers false.
    if (!held || down == *held) return false;
    *held = down;
    return down;
}

int StorySkipControl::findLabel(QuillanMenuScene* clip, const std::string& target, bool orLoopEnd) {
    if (!clip) return 1;
    const int first = clip->currentFrame();
    // The range is inclusive: from frame 100 it ends at 1123, or at the clip's last frame if that
    // is lower. The inner max keeps the end from falling below the start.
    const int last = std::min(first + LABEL_SEARCH_FRAMES - 1, std::max(clip->totalFrames(), first));
    for (int frame = first; frame <= last; ++frame) {
        const std::string label = clip->getLabelByFrame(frame);
        if (startsWith(label, target) || (orLoopEnd && startsWith(label, "loop_end"))) return frame;
    }
    return last;
}

bool StorySkipControl::jumpToNextBit(QuillanMenuScene* clip, bool skippingOn, bool orLoopEnd) {
    if (!clip) return skippingOn;
    const int frame = findLabel(clip, skippingOn ? "stop" : "skip_show", orLoopEnd);
    // A search begins at the current frame, so a "stop" found at 200 resumes at 201 to avoid
    // finding the same label again.
    clip->gotoAndPlay(skippingOn ? frame + 1 : frame);
    return !skippingOn;
}
