#pragma once

namespace engine {

/// A game-pad listener the game attaches: it receives button and axis reports of players 0–3,
/// from game controllers and from the keyboard as player 0.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void onButton(int player, int button, bool down) = 0;
    /// `axis` 0–11, `value` −1..1.
    virtual void onAxis(int player, int axis, float value) = 0;
};

}  // namespace engine
