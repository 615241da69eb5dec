#pragma once

#include <string>

namespace engine {
class ImageButton;
class Menu;
}  // namespace engine
class QuillanMenuScene;

/// A button a screen copies from a layout template: named (its name is also its user object, so
/// presses dispatch on it), aimed at the screen's press handler and held by a menu of its own at
/// the origin. The menu must stay inside the screen, which outlives it.
class CopiedButton {
public:
    static engine::Menu* aim(engine::ImageButton* button, QuillanMenuScene* screen, const std::string& name);
};
