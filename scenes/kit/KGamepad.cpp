/*
 * Collects pad input per player: once attached to a dispatcher, the feed writes button and axis
 * reports into the records, and a poller reads them and then calls update. Held and pressed states
 * are kept apart, so clearing the presses leaves held buttons held.
 */
#include "scenes/kit/KGamepad.h"

#include <memory>

#include "engine/input/InputSource.h"
#include "engine/input/KeyDispatcher.h"

namespace {
// Writes the engine's pad reports into the records; reports of unknown players are dropped.
class GamepadFeed : public engine::InputSource {
public:
    void onButton(int player, int button, bool down) override {
        if (KGamepad* pad = KGamepad::get(player)) pad->setIsDown(button, down);
    }
    void onAxis(int player, int axis, float value) override {
        if (KGamepad* pad = KGamepad::get(player)) pad->setAxis(axis, value);
    }
};

// One object for the whole process, so attaching and detaching name the same source.
GamepadFeed& feed() {
    static GamepadFeed shared;
    return shared;
}
}  // namespace

KGamepad* KGamepad::get(int player) {
    if (player < 0 || player >= PLAYERS) return nullptr;
    // Records live for the process, as the page base and the battle keep pointers to them.
    static std::unique_ptr<KGamepad> records[PLAYERS];
    // Made on the first request, which may come from a report or from a reader.
    if (!records[player]) {
        records[player].reset(new KGamepad);
        records[player]->init();
    }
    return records[player].get();
}

void KGamepad::init() {
    name_ = "unknown";
    for (float& axis : axes_) axis = 0.0f;
}

void KGamepad::reset() {
    held_.clear();
    for (int i = 2; i < AXES; ++i) axes_[i] = 0.0f;
    pressed_.clear();
}

void KGamepad::update() { pressed_.clear(); }

// The map lookup adds a false entry for a button not seen before, so this cannot be const.
bool KGamepad::isDown(int button) { return held_[button]; }

bool KGamepad::wasDown(int button) { return pressed_[button]; }

void KGamepad::setIsDown(int button, bool down) {
    held_[button] = down;
    // A release leaves the mark, so a press and release between two polls is still seen.
    if (down) pressed_[button] = true;
}

std::set<int> KGamepad::getAllWasDowns() const {
    std::set<int> buttons;
    for (const auto& entry : pressed_) buttons.insert(entry.first);
    return buttons;
}

float KGamepad::getAxis(int axis) const { return axis >= 0 && axis < AXES ? axes_[axis] : 0.0f; }

void KGamepad::setAxis(int axis, float value) {
    if (axis >= 0 && axis < AXES) axes_[axis] = value;
}

void KGamepad::attachTo(engine::KeyDispatcher& dispatcher) {
    if (!dispatcher.hasSource(&feed())) dispatcher.attachSource(&feed());
}

void KGamepad::detachFrom(engine::KeyDispatcher& dispatcher) { dispatcher.detachSource(&feed()); }
