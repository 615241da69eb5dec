/*
 * Hit-tests the menu's last ended touch against a named child, and counts a missing screen or
 * panel as outside.
 */
#include "screens/progression/PanelTap.h"

#include "engine/ui/Menu.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"

bool PanelTap::endedOutside(QuillanMenuScene* screen, const std::string& panelName) {
    engine::Node* panel = screen ? screen->getChildByName(panelName) : nullptr;
    if (!panel) return true;
    return !NodeUtil::hitTest(panel, engine::Menu::lastEndedTouchLocation());
}
