#include "shell/DevelopmentProbe.h"

#include <ctime>

#include "engine/base/Object.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/GLView.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"

namespace {

std::int64_t g_offset = 0;

const engine::Node* findVisible(const engine::Node* node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    // Layout objects carry their name as the node's name or as a text user object (labels, buttons).
    const auto* label = dynamic_cast<const engine::String*>(node->userObject());
    if (node->name() == name || (label && label->str() == name)) return node;
    for (const engine::RefPtr<engine::Node>& child : node->children()) {
        if (const engine::Node* found = findVisible(child.get(), name)) return found;
    }
    return nullptr;
}

// The clock is re-set at every frame so it keeps moving, ahead by the offset.
engine::Object* clockTarget() {
    static const engine::RefPtr<engine::Object> target = engine::RefPtr<engine::Object>::adopt(new engine::Object());
    return target.get();
}

void stepClock(float) { NumberUtil::setFixedTime(static_cast<std::int64_t>(std::time(nullptr)) + g_offset); }

}  // namespace

bool DevelopmentProbe::objectRect(const std::string& name, engine::Rect& out) {
    if (!DebugManager::DEBUG_ENABLED || name.empty()) return false;
    engine::Director& director = engine::Director::shared();
    const engine::Node* node = findVisible(director.runningScene(), name);
    if (!node) return false;
    const engine::Rect inParent = node->boundingBox();
    const engine::Rect world = node->parent() ? node->parent()->nodeToWorldTransform().apply(inParent) : inParent;
    engine::Point topLeft = director.glToView({world.origin.x, world.origin.y + world.size.height});
    // Taps come in window points, which a frame narrower than the window shifts.
    if (const engine::GLView* view = engine::GLView::current()) topLeft = view->frameToWindow(topLeft);
    out = engine::Rect(topLeft.x, topLeft.y, world.size.width, world.size.height);
    return true;
}

void DevelopmentProbe::setClockOffset(std::int64_t seconds) {
    if (!DebugManager::DEBUG_ENABLED) return;
    g_offset = seconds;
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    scheduler.unscheduleUpdate(clockTarget());
    if (seconds == 0) {
        NumberUtil::useRealTime();
        return;
    }
    stepClock(0.0f);
    scheduler.scheduleUpdate(clockTarget(), stepClock, 0, false);
}

std::int64_t DevelopmentProbe::clockOffset() { return g_offset; }
