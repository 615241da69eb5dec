#pragma once

#include <vector>

namespace engine {

class InputSource;
class KeypadHandler;

/// Delivers keys and pad reports: the back key to keypad handlers (layers) newest first, and the
/// arrows and Enter to the attached pad sources as player 0's buttons (← 2, → 3, ↑ 0, ↓ 1,
/// Enter 6). Handlers and sources are not retained: they remove themselves before they die.
class KeyDispatcher {
public:
    void addKeypadHandler(KeypadHandler* handler);
    void removeKeypadHandler(KeypadHandler* handler);
    bool hasKeypadHandler(const KeypadHandler* handler) const;

    void attachSource(InputSource* source);
    void detachSource(InputSource* source);
    bool hasSource(const InputSource* source) const;

    /// An Android key code: back (4) or Escape (111) going down calls every keypad handler.
    void dispatchKey(int code, bool down);
    void dispatchPadButton(int player, int button, bool down);
    void dispatchPadAxis(int player, int axis, float value);

private:
    std::vector<KeypadHandler*> keypad_;
    std::vector<InputSource*> sources_;
};

}  // namespace engine
