/*
 * Passes calls from the screens to the battle through one shared set of optional callbacks.
 * `setHooks` fills the set, and each forwarding method looks its callback up again at the time of
 * the call, so a replaced set takes effect at once. With a callback absent, actions do nothing and
 * queries return false, 0, null or an empty string.
 */
#include "screens/shop/ScreenBattleLink.h"

#include <utility>

namespace {
ScreenBattleLink::Hooks& stored() {
    // Built on first use, so hooks can be registered even during static initialisation elsewhere.
    static ScreenBattleLink::Hooks hooks;
    return hooks;
}

// Calling an empty `std::function` throws `std::bad_function_call`, hence the test here and in the
// methods that forward arguments or results.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

// Replaces the whole set: a hook left empty in the new one is gone, even if it was registered
// earlier.
void ScreenBattleLink::setHooks(Hooks hooks) { stored() = std::move(hooks); }
const ScreenBattleLink::Hooks& ScreenBattleLink::hooks() { return stored(); }

bool ScreenBattleLink::battleExists() { return stored().battleExists && stored().battleExists(); }
bool ScreenBattleLink::showsPopup(engine::Node* popup) {
    return popup && stored().showsPopup && stored().showsPopup(popup);
}
void ScreenBattleLink::onPopupClosed(engine::Node* popup) {
    if (stored().onPopupClosed) stored().onPopupClosed(popup);
}
void ScreenBattleLink::fakeTouch() {
    // Needs two hooks: without `battleExists` registered, the touch is dropped even when
    // `fakeTouch` is present.
    if (battleExists() && stored().fakeTouch) stored().fakeTouch();
}
int ScreenBattleLink::framesBetweenTouch() { return stored().framesBetweenTouch ? stored().framesBetweenTouch() : 0; }
QuillanMenuScene* ScreenBattleLink::hud() { return stored().hud ? stored().hud() : nullptr; }
void ScreenBattleLink::updateHud(float dt) {
    if (stored().updateHud) stored().updateHud(dt);
}
QuillanMenuScene* ScreenBattleLink::backgroundLayer() {
    return stored().backgroundLayer ? stored().backgroundLayer() : nullptr;
}
QuillanMenuScene* ScreenBattleLink::bossButtonClip() {
    return stored().bossButtonClip ? stored().bossButtonClip() : nullptr;
}
QuillanMenuScene* ScreenBattleLink::prestigeButtonClip() {
    return stored().prestigeButtonClip ? stored().prestigeButtonClip() : nullptr;
}
void ScreenBattleLink::updateButtons() { call(stored().updateButtons); }
void ScreenBattleLink::updateStateWaiting(float dt) {
    if (stored().updateStateWaiting) stored().updateStateWaiting(dt);
}
void ScreenBattleLink::onSolvaneEnd() { call(stored().onSolvaneEnd); }
void ScreenBattleLink::unlockGladionsIfNecessary() { call(stored().unlockGladionsIfNecessary); }
void ScreenBattleLink::showIdleEarnings() { call(stored().showIdleEarnings); }
void ScreenBattleLink::cleanupEnemy() { call(stored().cleanupEnemy); }
void ScreenBattleLink::resetDidLoseFocus() { call(stored().resetDidLoseFocus); }
void ScreenBattleLink::hudCratesAction() { call(stored().hudCratesAction); }
void ScreenBattleLink::hudRecycleAction() { call(stored().hudRecycleAction); }
void ScreenBattleLink::keepBattleSharp() { call(stored().keepBattleSharp); }
// The reply is returned by value, and an empty string also stands for an absent hook, so callers
// can't tell the two apart.
std::string ScreenBattleLink::takeSolvaneReply() {
    return stored().takeSolvaneReply ? stored().takeSolvaneReply() : std::string();
}
float ScreenBattleLink::hudTopMargin() { return stored().hudTopMargin ? stored().hudTopMargin() : 0.0f; }
float ScreenBattleLink::hudBottomMargin() { return stored().hudBottomMargin ? stored().hudBottomMargin() : 0.0f; }
