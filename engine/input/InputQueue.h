#pragma once

#include <mutex>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

/// Events waiting for the next frame. The platform layer, the key native and scripted tests all
/// push here; the director delivers the queue at the start of each frame. Safe from any thread.
class InputQueue {
public:
    void push(const InputEvent& event);
    /// A touch at a view location in points (origin top-left).
    void injectTouch(int id, TouchPhase phase, float x, float y);
    /// An Android key code going down or up.
    void injectKey(int code, bool down);
    void injectPad(int player, int button, bool down);
    void injectPadAxis(int player, int axis, float value);
    void injectWindow(WindowEvent event);
    /// Takes every queued event, oldest first.
    std::vector<InputEvent> drain();
    bool empty() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
};

}  // namespace engine
