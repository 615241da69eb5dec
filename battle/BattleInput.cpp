/*
 * Collects battle touches as points in two alternating buffers and sends the back key to whatever
 * is in front. Touches and pad taps append to the current buffer until drain swaps the buffers and
 * returns what was gathered. Touches and drags also push the in-app message hold forward through
 * PlanetEngine's static fields.
 */
#include "battle/BattleInput.h"

#include <algorithm>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/core/Layer.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/ImageButton.h"
#include "scenes/timeline/QuillanMenuScene.h"

void BattleInput::touchesBegan(engine::TouchSet* touches, int frameCounter) {
    lastTouchFrame_ = frameCounter;
    // A touch at frame 100 moves the check to frame 212, and each later touch or drag moves it on
    // again.
    PlanetEngine::TAP_BLOCK_CHECK_FRAME = frameCounter + MESSAGE_HOLD_FRAMES;
    PlanetEngine::IAM_TAP_BLOCKED = true;
    // The time and the hold are already set, so a touch that finds the buffer full still counts
    // for rapid tapping.
    if (!touches || counts_[current_] >= LIMIT) return;
    engine::Touch* touch = touches->any();
    if (!touch) return;
    const int slot = counts_[current_]++;
    points_[current_][slot] = touch->location();
    touches_[current_][slot] = touch;
}

void BattleInput::touchesMoved(int frameCounter) {
    PlanetEngine::IAM_TAP_BLOCKED = true;
    PlanetEngine::TAP_BLOCK_CHECK_FRAME = frameCounter + MESSAGE_HOLD_FRAMES;
}

void BattleInput::pushPoint(const engine::Point& point) {
    if (counts_[current_] >= LIMIT) return;
    points_[current_][counts_[current_]++] = point;
}

std::vector<engine::Point> BattleInput::drain() {
    const int closed = current_;
    // Only the buffer being opened is zeroed. The closed one keeps its count for the copy below
    // and is reset when the next drain reopens it.
    current_ = 1 - current_;
    counts_[current_] = 0;
    const int count = std::clamp(counts_[closed], 0, LIMIT);
    return std::vector<engine::Point>(points_[closed].begin(), points_[closed].begin() + count);
}

int BattleInput::routeBackKey(PlanetEngine* page) {
    if (!page) return 0;
    const auto& popups = page->getPopupStack();
    if (!popups.empty()) {
        // A top popup that is not a Layer does not take the key, which then passes on to the
        // transition and the HUD.
        if (auto* layer = dynamic_cast<engine::Layer*>(popups.back().get())) {
            layer->keyBackClicked();
            return 1;
        }
    }
    if (QuillanMenuScene* clip = page->getTransitionClip()) {
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = true;
        clip->update(0.0f);
        PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
        return 2;
    }
    if (auto* hud = dynamic_cast<VyrHud*>(page->getHud())) {
        if (engine::ImageButton* settings = hud->getButtonByName("settings_btn")) {
            settings->activate();
            return 3;
        }
    }
    return 0;
}
