#pragma once

namespace engine {

/// Receives the back key (keypad-enabled layers).
class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    virtual void keyBackClicked() {}
};

}  // namespace engine
