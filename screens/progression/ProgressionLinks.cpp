/*
 * Forwards requests from the progression screens to hooks installed at run time, testing each hook
 * first because calling an empty std::function throws. The hooks live in one function-local
 * static, and setHooks replaces the whole set, so an entry left empty in the new set drops its
 * former hook. Stage and boss points are also stored in static members, whether or not a hook
 * takes them.
 */
#include "screens/progression/ProgressionLinks.h"

#include <utility>

namespace {
// Built on first use, so a call made during another file's static initialisation still finds a
// constructed, empty set.
ProgressionLinks::Hooks& installed() {
    static ProgressionLinks::Hooks hooks;
    return hooks;
}
}  // namespace

int ProgressionLinks::stagePoints_ = 0;
int ProgressionLinks::bossPoints_ = 0;

// Assigns into the same object, so a reference taken earlier from hooks() stays valid and shows
// the new entries.
void ProgressionLinks::setHooks(Hooks hooks) { installed() = std::move(hooks); }
const ProgressionLinks::Hooks& ProgressionLinks::hooks() { return installed(); }

void ProgressionLinks::setCrateRewardInputs(int crateType, const CrateReward& reward, const std::string& nextPage) {
    if (hooks().setCrateRewardInputs) hooks().setCrateRewardInputs(crateType, reward, nextPage);
}
void ProgressionLinks::setCrateRewardHasBackground(bool on) {
    if (hooks().setCrateRewardHasBackground) hooks().setCrateRewardHasBackground(on);
}
engine::Node* ProgressionLinks::createCrateRewardPopup() {
    return hooks().createCrateRewardPopup ? hooks().createCrateRewardPopup() : nullptr;
}
engine::Node* ProgressionLinks::createRevealPage(int ability) {
    return hooks().createRevealPage ? hooks().createRevealPage(ability) : nullptr;
}
bool ProgressionLinks::revealPageFinished(engine::Node* page) {
    return hooks().revealPageFinished ? hooks().revealPageFinished(page) : false;
}
int ProgressionLinks::takeRevealShortfall(engine::Node* page) {
    return hooks().takeRevealShortfall ? hooks().takeRevealShortfall(page) : 0;
}
engine::Node* ProgressionLinks::createSkipQuestPopup(int slot) {
    return hooks().createSkipQuestPopup ? hooks().createSkipQuestPopup(slot) : nullptr;
}
void ProgressionLinks::setShopPrestige(bool on) {
    if (hooks().setShopPrestige) hooks().setShopPrestige(on);
}
// Both values are stored before the hook runs, so a hook that reads islandStagePoints() already
// sees the new number. The chest points are only passed on, not kept.
void ProgressionLinks::setIslandPrestigePoints(int stage, int boss, int chests) {
    stagePoints_ = stage;
    bossPoints_ = boss;
    if (hooks().setIslandPrestigePoints) hooks().setIslandPrestigePoints(stage, boss, chests);
}
void ProgressionLinks::setIslandPrestigeResult(int points, int bonusLevel) {
    if (hooks().setIslandPrestigeResult) hooks().setIslandPrestigeResult(points, bonusLevel);
}
std::string ProgressionLinks::islandItemName(int id) {
    return hooks().islandItemName ? hooks().islandItemName(id) : std::string();
}
void ProgressionLinks::applyNextAdventure(engine::Node* hud) {
    if (hooks().applyNextAdventure) hooks().applyNextAdventure(hud);
}
void ProgressionLinks::triggerEvent(engine::Node* hud) {
    if (hooks().triggerEvent) hooks().triggerEvent(hud);
}
void ProgressionLinks::requestPrestige() {
    if (hooks().requestPrestige) hooks().requestPrestige();
}
void ProgressionLinks::setDidPrestige() {
    if (hooks().setDidPrestige) hooks().setDidPrestige();
}
void ProgressionLinks::pleaseDisplayPopup(engine::Node* popup) {
    if (hooks().pleaseDisplayPopup) hooks().pleaseDisplayPopup(popup);
}
void ProgressionLinks::setHudPopPage(const std::string& id) {
    if (hooks().setHudPopPage) hooks().setHudPopPage(id);
}
bool ProgressionLinks::hudSceneTransitioning() {
    return hooks().hudSceneTransitioning ? hooks().hudSceneTransitioning() : false;
}
// Clears the points along with the hooks, as both are static and would otherwise carry over from
// one test to the next.
void ProgressionLinks::resetForTesting() {
    installed() = Hooks();
    stagePoints_ = 0;
    bossPoints_ = 0;
}
