#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Point.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
}  // namespace engine
class AbstractScrollableScene;

/// The all-screens walk's tap check: the middle of every control showing on top of the window is
/// tapped as a finger would (offered to the menus and lists of the running scene as the touch
/// dispatcher offers it), and a control drawn beneath by another page, popup or HUD taking that
/// touch is a fault.
class AllScreensTapChecks {
public:
    /// Called once per fault: the check's name and "TAPPED>REACTED" (names of the two controls).
    using Report = std::function<void(const std::string& check, const std::string& object)>;

    /// The controls under `root` that show on top at their middle, tapped against everything in
    /// `scene` that takes touches.
    static void tapEveryControl(engine::Node* root, engine::Node* scene, const Report& report);
    /// The control a new touch at a world point of `scene` goes to, or null: the menus in the
    /// order the dispatcher offers them a touch, then the lists that test their own buttons.
    static engine::MenuItem* takerAt(const engine::Point& point, engine::Node* scene);
    /// The check's name in the walk's fault lines.
    static constexpr const char* TAP_THROUGH = "tap-through";

private:
    struct Takers {
        std::vector<engine::MenuItem*> controls;
        std::vector<engine::Menu*> menus;
        std::vector<AbstractScrollableScene*> lists;
    };
    static void gather(engine::Node* node, Takers& found);
    static engine::MenuItem* takerAt(const engine::Point& point, const Takers& takers);
};
