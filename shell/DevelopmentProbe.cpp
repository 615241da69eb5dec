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
bool g_fixed = false;
std::int64_t g_fixedStartMillis = 0;
double g_fixedElapsed = 0.0;  // seconds of frame time since the fixed clock was set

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

std::int64_t fixedMillis() { return g_fixedStartMillis + static_cast<std::int64_t>(g_fixedElapsed * 1000.0); }

void stepClock(float dt) {
    if (!g_fixed) {
        NumberUtil::setFixedTime(static_cast<std::int64_t>(std::time(nullptr)) + g_offset);
        return;
    }
    g_fixedElapsed += static_cast<double>(dt);
    const std::int64_t millis = fixedMillis();
    NumberUtil::setFixedTime(millis / 1000 + g_offset);
}

// The clock target runs every frame while the clock is offset or fixed.
void scheduleClock() {
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    scheduler.unscheduleUpdate(clockTarget());
    if (!g_fixed && g_offset == 0) {
        NumberUtil::useRealTime();
        return;
    }
    stepClock(0.0f);
    scheduler.scheduleUpdate(clockTarget(), stepClock, 0, false);
}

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
    scheduleClock();
}

std::int64_t DevelopmentProbe::clockOffset() { return g_offset; }

void DevelopmentProbe::setFixedClock(std::int64_t startMillis) {
    if (!DebugManager::DEBUG_ENABLED) return;
    g_fixed = startMillis >= 0;
    g_fixedStartMillis = g_fixed ? startMillis : 0;
    g_fixedElapsed = 0.0;
    scheduleClock();
}

std::int64_t DevelopmentProbe::fixedClockMillis() { return g_fixed ? fixedMillis() : -1; }
