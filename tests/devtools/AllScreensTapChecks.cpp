#include "tests/devtools/AllScreensTapChecks.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchCover.h"
#include "scenes/pages/AbstractScrollableScene.h"
#include "tests/screens/progression/SpotlightChecks.h"

void AllScreensTapChecks::gather(engine::Node* node, Takers& found) {
    if (!node || !node->isVisible()) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) found.controls.push_back(item);
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) found.menus.push_back(menu);
    if (auto* list = dynamic_cast<AbstractScrollableScene*>(node)) found.lists.push_back(list);
    for (const auto& child : node->children()) gather(child.get(), found);
}

namespace {

std::string nameOf(const engine::Node* node) { return node->name().empty() ? std::string("(unnamed)") : node->name(); }

}  // namespace

engine::MenuItem* AllScreensTapChecks::takerAt(const engine::Point& point, engine::Node* scene) {
    Takers takers;
    gather(scene, takers);
    return takerAt(point, takers);
}

engine::MenuItem* AllScreensTapChecks::takerAt(const engine::Point& point, const Takers& takers) {
    for (engine::ClaimingTouchHandler* handler : engine::Director::shared().touchDispatcher().claimingHandlers()) {
        auto* menu = dynamic_cast<engine::Menu*>(handler);
        if (!menu || std::find(takers.menus.begin(), takers.menus.end(), menu) == takers.menus.end()) continue;
        if (engine::MenuItem* item = menu->itemClaimedAt(point)) return item;
    }
    for (AbstractScrollableScene* list : takers.lists) {
        if (engine::MenuItem* button = list->buttonAt(point)) return button;
    }
    return nullptr;
}

void AllScreensTapChecks::tapEveryControl(engine::Node* root, engine::Node* scene, const Report& report) {
    if (!root || !scene) return;
    Takers tapped;
    gather(root, tapped);
    Takers takers;
    gather(scene, takers);
    const engine::Size window = engine::Director::shared().winSize();
    for (engine::MenuItem* control : tapped.controls) {
        // Only what the player sees: a control faded out (as the island's help button is while a
        // marker passes under it) leaves its place to what is drawn there.
        if (!spotlight::shows(control)) continue;
        const engine::Size size = control->contentSize();
        if (size.width <= 0.0f || size.height <= 0.0f) continue;
        const engine::Point middle = control->nodeToWorld(engine::Point(size.width / 2.0f, size.height / 2.0f));
        if (middle.x < 0.0f || middle.y < 0.0f || middle.x > window.width || middle.y > window.height) continue;
        // Only what shows on top there: a control under another layer's picture is not tapped.
        if (!engine::TouchCover::reaches(*control, middle)) continue;
        engine::MenuItem* taker = takerAt(middle, takers);
        // What the control's own page holds is its own affair, and a control drawn over it (a
        // tutorial's catcher) rightly takes the touch; another page's control beneath must not.
        if (!taker || taker == control || taker->drawOrder() > control->drawOrder() ||
            engine::TouchCover::layerOf(*taker) == engine::TouchCover::layerOf(*control)) {
            continue;
        }
        report(TAP_THROUGH, nameOf(control) + ">" + nameOf(taker));
    }
}
