#pragma once

namespace engine {

/// Key codes as Android numbers them; the platform layer translates its keys to these.
namespace KeyCode {
constexpr int kBack = 4;
constexpr int kUp = 19;
constexpr int kDown = 20;
constexpr int kLeft = 21;
constexpr int kRight = 22;
constexpr int kCenter = 23;
constexpr int kEnter = 66;
constexpr int kEscape = 111;
}  // namespace KeyCode

/// The pad buttons the keyboard reports as player 0.
namespace PadButton {
constexpr int kUp = 0;
constexpr int kDown = 1;
constexpr int kLeft = 2;
constexpr int kRight = 3;
constexpr int kForward = 6;
}  // namespace PadButton

}  // namespace engine
