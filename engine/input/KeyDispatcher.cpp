/*
 * Routes key and pad reports to registered listeners. Back and escape go to the keypad handlers,
 * while arrow, enter and center keys become pad buttons of player 0 and take the same path as real
 * pad input. Listeners are held as plain pointers, so they must be removed before they are
 * destroyed.
 */
#include "engine/input/KeyDispatcher.h"

#include <algorithm>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeypadHandler.h"

namespace engine {

namespace {
template <class T>
bool contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

int padButtonForKey(int code) {
    switch (code) {
        case KeyCode::kUp: return PadButton::kUp;
        case KeyCode::kDown: return PadButton::kDown;
        case KeyCode::kLeft: return PadButton::kLeft;
        case KeyCode::kRight: return PadButton::kRight;
        case KeyCode::kEnter:
        case KeyCode::kCenter: return PadButton::kForward;
        default: return -1;
    }
}
}  // namespace

void KeyDispatcher::addKeypadHandler(KeypadHandler* handler) {
    if (!handler) return;
    // Adding a handler again moves it to the front instead of listing it twice; the latest added
    // is called first.
    keypad_.erase(std::remove(keypad_.begin(), keypad_.end(), handler), keypad_.end());
    keypad_.insert(keypad_.begin(), handler);
}

void KeyDispatcher::removeKeypadHandler(KeypadHandler* handler) {
    keypad_.erase(std::remove(keypad_.begin(), keypad_.end(), handler), keypad_.end());
}

bool KeyDispatcher::hasKeypadHandler(const KeypadHandler* handler) const { return contains(keypad_, handler); }

void KeyDispatcher::attachSource(InputSource* source) {
    if (source && !contains(sources_, source)) sources_.push_back(source);
}

void KeyDispatcher::detachSource(InputSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool KeyDispatcher::hasSource(const InputSource* source) const { return contains(sources_, source); }

void KeyDispatcher::dispatchKey(int code, bool down) {
    if (code == KeyCode::kBack || code == KeyCode::kEscape) {
        // Only the press acts; the release is swallowed and does not reach the pad sources either.
        if (!down) return;
        // A handler may add or remove handlers while it is called, so the loop runs over a copy.
        // The `contains` check compares pointers only and skips those removed meanwhile; ones
        // added now wait for the next key.
        const std::vector<KeypadHandler*> handlers = keypad_;
        for (KeypadHandler* handler : handlers) {
            if (contains(keypad_, handler)) handler->keyBackClicked();
        }
        return;
    }
    const int button = padButtonForKey(code);
    if (button >= 0) dispatchPadButton(0, button, down);
}

void KeyDispatcher::dispatchPadButton(int player, int button, bool down) {
    if (player < 0 || player > 3 || button < 0) return;
    // Same copy and check as in `dispatchKey`, as a source may detach itself or others from its
    // callback.
    const std::vector<InputSource*> sources = sources_;
    for (InputSource* source : sources) {
        if (contains(sources_, source)) source->onButton(player, button, down);
    }
}

void KeyDispatcher::dispatchPadAxis(int player, int axis, float value) {
    if (player < 0 || player > 3 || axis < 0 || axis > 11) return;
    // 1.5 becomes 1 and -3 becomes -1. NaN is the one value unequal to itself, which the first
    // test uses.
    const float clamped = value != value ? 0.0f : std::max(-1.0f, std::min(1.0f, value));  // NaN reads as rest
    const std::vector<InputSource*> sources = sources_;
    for (InputSource* source : sources) {
        if (contains(sources_, source)) source->onAxis(player, axis, clamped);
    }
}

}  // namespace engine
