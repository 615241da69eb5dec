/*
 * Reads and writes a menu item's touch padding behind a null check.
 */
#include "scenes/kit/MenuItemUtil.h"

#include "engine/ui/MenuItem.h"

void MenuItemUtil::setPadding(engine::MenuItem* item, float padding) {
    if (item) item->setPadding(padding);
}

float MenuItemUtil::getPadding(const engine::MenuItem* item) { return item ? item->padding() : 0.0f; }
