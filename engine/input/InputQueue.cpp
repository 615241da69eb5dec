/*
 * Collects input events from several threads in one vector under a mutex until a consumer takes
 * them all at once. The inject methods build an event of one kind and pass it to `push`, which
 * does the locking.
 */
#include "engine/input/InputQueue.h"

namespace engine {

void InputQueue::push(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
}

void InputQueue::injectTouch(int id, TouchPhase phase, float x, float y) {
    // Fields that a kind does not set keep the defaults of `InputEvent`; the same holds for the
    // other inject methods.
    InputEvent event;
    event.kind = InputEvent::Kind::Touch;
    event.id = id;
    event.phase = phase;
    event.x = x;
    event.y = y;
    push(event);
}

void InputQueue::injectKey(int code, bool down) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.code = code;
    event.down = down;
    push(event);
}

void InputQueue::injectPad(int player, int button, bool down) {
    InputEvent event;
    event.kind = InputEvent::Kind::PadButton;
    event.player = player;
    event.code = button;
    event.down = down;
    push(event);
}

void InputQueue::injectPadAxis(int player, int axis, float value) {
    InputEvent event;
    event.kind = InputEvent::Kind::PadAxis;
    event.player = player;
    event.code = axis;
    event.value = value;
    push(event);
}

void InputQueue::injectWindow(WindowEvent window) {
    InputEvent event;
    event.kind = InputEvent::Kind::Window;
    event.window = window;
    push(event);
}

std::vector<InputEvent> InputQueue::drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<InputEvent> events;
    // Swapping under the lock leaves `events_` empty, so an event pushed right after waits for the
    // next drain and none is delivered twice.
    events.swap(events_);
    return events;
}

bool InputQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.empty();
}

void InputQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

}  // namespace engine
