/*
 * Holds the stage of the run and passes changes on to the statistics and the event tracking. A
 * stage reaches the manager through setStage(): init() feeds it the saved one, and
 * incrementStage() a number one higher after moving the location. reset() bypasses that path and
 * rewrites the held number in place. The other queries combine the stage, or the five heroes, with
 * figures from other managers and from a link the battle registers.
 */
#include "state/VyrGameManager.h"

#include <memory>
#include <utility>

#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"
#include "state/GameTypes.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

// Never destroyed at exit: what the manager holds may reach tables that static destruction has
// already taken down; tests replace the instance through the slot.
std::unique_ptr<VyrGameManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<VyrGameManager>();
    return *slot;
}

// Built on first use, so a link can be registered before the manager exists; until then it is
// empty and tests false.
VyrGameManager::RemainingHealthLink& remainingHealthLink() {
    static VyrGameManager::RemainingHealthLink link;
    return link;
}

BigNumber* numberOf(double value) {
    BigNumber* number = BigNumber::create();
    number->setValue(value);
    return number;
}

}  // namespace

void VyrGameManager::setRemainingHealthLink(RemainingHealthLink link) { remainingHealthLink() = std::move(link); }

VyrGameManager* VyrGameManager::sharedManager() {
    std::unique_ptr<VyrGameManager>& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before init() runs, so a call back into sharedManager() during init()
        // finds this instance instead of building another.
        slot.reset(new VyrGameManager());
        slot->init();
    }
    return slot.get();
}

void VyrGameManager::destroyForTesting() { instanceSlot().reset(); }

void VyrGameManager::init() {
    lastStage_ = 1;
    // If there is no saved stage, setStage() returns early, stage_ stays null and getStage()
    // answers 1.
    setStage(VyrUserManager::sharedManager()->getStage());
}

void VyrGameManager::setStage(BigNumber* stage) {
    if (!stage) return;
    if (!DebugManager::check(stage != stage_.get(), "the stage set to the number it already is")) return;
    stage_ = BigNumber::create(stage);
    VyrObjectivesManager* statistics = VyrObjectivesManager::sharedManager();
    // Must come before the highest area is read back below, so that the reported highest already
    // takes this stage into account.
    statistics->setHighestValueForStat(stage_.get(), StatTypeNS::HIGHEST_AREA);
    lastStage_ = stage_->getValueAsLongLong();
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_AREA_CURRENT, lastStage_, false);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_AREA_HIGHEST,
                                         statistics->getLongValueForStat(StatTypeNS::HIGHEST_AREA), false);
}

void VyrGameManager::incrementStage() {
    VyrUserManager::sharedManager()->setCurrentLocation(VyrLocationManager::sharedManager()->getNextLocation());
    // A new number is needed here, because setStage() refuses the very object it already holds.
    BigNumber* next = BigNumber::create(stage_.get());
    next->add(numberOf(1.0));
    setStage(next);
    VyrObjectivesManager::sharedManager()->addToValueForStat(1, StatTypeNS::AREAS_COMPLETED);
}

std::int64_t VyrGameManager::getStage() const { return stage_ ? stage_->getValueAsLongLong() : 1; }

void VyrGameManager::reset() {
    // Changed in place, without setStage(), so nothing is reported: from stage 42, getStage() then
    // gives 1 while getLastStage() still gives 42.
    if (stage_) stage_->setValue(1.0);
}

int VyrGameManager::getPositionInStage() const {
    // With 10 enemies in the stage and 7 still choreographed, the position is 3.
    const int enemies = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(getStage()));
    return enemies - static_cast<int>(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount());
}

BigNumber* VyrGameManager::getRemainingHealthForEnemy() const {
    BigNumber* health = remainingHealthLink() ? remainingHealthLink()() : nullptr;
    return health ? BigNumber::create(health) : BigNumber::create();
}

BigNumber* VyrGameManager::getTotalDPS() const {
    BigNumber* total = BigNumber::create();
    VyrBalancingManager* balancing = VyrBalancingManager::sharedManager();
    for (int hero = 1; hero <= 5; ++hero) {
        total->add(balancing->getActiveDPSForGladion(static_cast<GladionNS::Gladion>(hero)));
    }
    return total;
}

void VyrGameManager::incrementGladion(int hero) {
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const auto gladion = static_cast<GladionNS::Gladion>(hero);
    // Read before the DPS is raised, so the level stored at the end is one above the level at
    // entry, such as 4 to 5.
    const std::int64_t level = heroes->getLevelForGladion(gladion);
    VyrUserManager::sharedManager()->incrementDPSForGladion(hero);
    heroes->setLevelForGladion(gladion, level + 1);
}

BigNumber* VyrGameManager::calculateCreditsForPrestiging() const { return BigNumber::create(); }

BigNumber* VyrGameManager::calculateCreditsFor24Hours() const { return numberOf(1.0); }
