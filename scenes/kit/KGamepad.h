#pragma once

#include <map>
#include <set>
#include <string>

namespace engine {
class KeyDispatcher;
}

/// The state of one of up to four game controllers (players 0 to 3): held buttons, buttons
/// pressed since the last poll, and twelve axis values.
///
/// The page base polls the records every 1/30 s and turns presses into key events; `update()`
/// then forgets the presses it consumed. Nothing writes into the records until an input source
/// is attached (`attachTo`), so by default every button reads as not pressed and every axis as 0.
class KGamepad {
public:
    static constexpr int PLAYERS = 4;
    static constexpr int AXES = 12;

    /// The record of player 0 to 3, made on first use and kept for the process; null for any
    /// other number.
    static KGamepad* get(int player);

    /// Name "unknown", every axis 0.
    void init();
    /// Forgets held and pressed buttons and zeroes the third to twelfth axes (the first two
    /// are left as they are).
    void reset();
    /// Forgets the presses (called after a poll consumed them).
    void update();

    /// Whether the button is held; an unknown button reads (and is recorded) as not held.
    bool isDown(int button);
    /// Whether the button was pressed since the last `update`; an unknown button reads (and
    /// is recorded) as not pressed.
    bool wasDown(int button);
    /// A press also marks the button as pressed until the next `update`.
    void setIsDown(int button, bool down);
    /// Buttons with an entry in the pressed record.
    std::set<int> getAllWasDowns() const;

    /// Axis 0 to 11; 0 outside that range.
    float getAxis(int axis) const;
    /// Ignored outside 0 to 11.
    void setAxis(int axis, float value);
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    /// Feeds the records from the engine's pad reports (controllers, and the keyboard as
    /// player 0). Attaching twice is harmless.
    static void attachTo(engine::KeyDispatcher& dispatcher);
    static void detachFrom(engine::KeyDispatcher& dispatcher);

private:
    KGamepad() = default;

    std::string name_ = "unknown";
    float axes_[AXES] = {};
    std::map<int, bool> held_;
    std::map<int, bool> pressed_;
};
