#pragma once

#include "engine/core/Node.h"
#include "engine/input/KeypadHandler.h"
#include "engine/input/TouchHandler.h"

namespace engine {

/// A node that can take touches and the back key. Starts at window size.
///
/// Touches and keys reach a layer only while it runs and its switch is on. Turning touches off
/// while a finger is down cancels that touch for the layer; turning them on again makes the layer
/// the newest handler.
class Layer : public Node, public TouchHandler, public KeypadHandler {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    /// Kept for the game's set-up; the engine raises no accelerometer events.
    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    void onEnter() override;
    void onExit() override;

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

}  // namespace engine
