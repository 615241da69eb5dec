#pragma once

#include <array>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Point.h"

namespace engine {
class Touch;
class TouchSet;
}  // namespace engine
class PlanetEngine;

/// The battle page's touch queue and key routing. A touch is only recorded: one point per touch
/// event goes into a double-buffered queue that the battle's normal state empties on its next
/// frame, and the time of the touch holds back in-app messages and tells rapid tapping apart.
/// Fixed buffers, so touch handling allocates nothing.
class BattleInput {
public:
    static constexpr int SLOTS = 11;
    /// Points a buffer takes; the eleventh slot is never filled.
    static constexpr int LIMIT = 10;
    /// Frames a touch or drag holds back in-app messages.
    static constexpr int MESSAGE_HOLD_FRAMES = 112;
    /// A touch fewer frames than this after the previous one is a rapid repeat.
    static constexpr int RAPID_FRAMES = 18;

    /// Touches began at the given battle frame: always records the time and the message hold;
    /// queues one point of the set (window coordinates) while the buffer has room.
    void touchesBegan(engine::TouchSet* touches, int frameCounter);
    /// A drag holds back messages but queues nothing and is no touch.
    void touchesMoved(int frameCounter);
    /// A touch without a point (tutorial steps advancing).
    void fakeTouch(int frameCounter) { lastTouchFrame_ = frameCounter; }
    bool isRapidTouch(int frameCounter) const { return frameCounter - lastTouchFrame_ < RAPID_FRAMES; }
    int getFramesBetweenTouch(int frameCounter) const { return frameCounter - lastTouchFrame_; }
    int getLastTouchFrame() const { return lastTouchFrame_; }
    /// The game pad's tap: one point straight into the current buffer (same limit).
    void pushPoint(const engine::Point& point);
    /// Closes the current buffer and answers its points in order (at most ten); new touches go
    /// into the other buffer from now on.
    std::vector<engine::Point> drain();
    int getQueuedCount() const { return counts_[current_]; }

    /// The back key: to the open popup, else one skip of the running transition, else the HUD's
    /// "settings_btn". Answers which of the three took it (0 none).
    static int routeBackKey(PlanetEngine* page);

private:
    std::array<std::array<engine::Point, SLOTS>, 2> points_{};
    std::array<std::array<engine::RefPtr<engine::Touch>, SLOTS>, 2> touches_{};
    std::array<int, 2> counts_{0, 0};
    int current_ = 0;
    int lastTouchFrame_ = 0;
};
