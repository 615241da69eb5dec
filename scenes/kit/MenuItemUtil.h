#pragma once

namespace engine {
class MenuItem;
}

/// The touch margin of menu items: the menu's hit test widens an item's rectangle on every side
/// by the margin divided by the item's x scale. Null items are ignored (padding 0).
class MenuItemUtil {
public:
    static void setPadding(engine::MenuItem* item, float padding);
    static float getPadding(const engine::MenuItem* item);
};
