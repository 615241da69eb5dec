#pragma once

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

enum class WindowEvent { Hidden, Shown, Closed, FocusLost, FocusGained, Resized };

/// One queued platform event; which fields count depends on `kind`.
struct InputEvent {
    enum class Kind { Touch, Key, PadButton, PadAxis, Window };
    Kind kind = Kind::Touch;
    // Touch: finger id and view location in points (top-left origin).
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;
    // Key: Android key code; pad: player and button or axis index.
    int code = 0;
    bool down = false;
    int player = 0;
    float value = 0.0f;
    WindowEvent window = WindowEvent::Shown;
};

}  // namespace engine
