#pragma once

#include <string>

#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// The speech-bubble tooltip the HUD shows over a locked hero's slot or a power ring.
///
/// States: 0 opening (grows from the arrow tip) -> 1 open (for its shown seconds, or until its
/// button is held) -> 2 closing (fades) -> 3 closed -> 4 removed; `closeTooltip` jumps from 0 or
/// 1 straight to 3. The arrow points at the spot; on the upper half of the screen the bubble
/// hangs below it. The bubble slides sideways to stay on screen.
class VyrTooltipPopup : public AbstractScene {
public:
    static constexpr int STATE_OPENING = 0;
    static constexpr int STATE_OPEN = 1;
    static constexpr int STATE_CLOSING = 2;
    static constexpr int STATE_CLOSED = 3;
    static constexpr int STATE_REMOVED = 4;
    static constexpr float ANIMATION_SECONDS = 0.4166667f;

    static VyrTooltipPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyForwardClicked() override {}
    void keyLeftClicked() override {}
    void keyRightClicked() override {}

    /// Does nothing before the popup has a parent, or without its arrow and bubble.
    void showTooltip(const engine::Point& at, const std::string& text, float seconds);
    void closeTooltip();
    void doClose();
    bool isTooltipClosing() const { return state_ >= STATE_CLOSING; }
    bool isTooltipClosed() const { return state_ == STATE_REMOVED; }
    void animateIn();
    void animateOut();

    int getTooltipState() const { return state_; }
    float getShownSeconds() const { return shownSeconds_; }
    float getElapsed() const { return elapsed_; }
    KSpriteNode* getContainer() const { return container_; }
    /// Sideways shift that keeps a bubble of half-width `halfWidth` centred at world x `x` at
    /// least 5 inside a screen of the width.
    static float bubbleShiftFor(float x, float halfWidth, float screenWidth);

protected:
    VyrTooltipPopup() = default;

private:
    void setStateOpen();
    void setStateClosed();

    int state_ = STATE_OPENING;
    float elapsed_ = 0.0f;
    float shownSeconds_ = 1.0f;
    KSpriteNode* container_ = nullptr;
};
