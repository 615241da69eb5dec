/*
 * Gives each tutorial a fixed integer id as a compile-time constant. The type is a plain alias of
 * int, so the compiler accepts other integers in its place. The ids are unique and run in
 * ascending order with gaps, so a new tutorial has to take a number that is not yet used here.
 */
#pragma once

/// The ids of the tutorials the overlay knows; each is registered with a name in `VyrTutorial`.
namespace TutorialTypeNS {
using TutorialType = int;

// Zero, so a value-initialised TutorialType equals None.
inline constexpr TutorialType None = 0;
inline constexpr TutorialType GoBackToTheFightRecycling = 50;
inline constexpr TutorialType IdleEarnings = 51;
inline constexpr TutorialType GladionIntro = 101;
inline constexpr TutorialType JunkMonster = 102;
inline constexpr TutorialType GladionLevelUp = 103;
inline constexpr TutorialType GladionLevelUpReminder = 104;
inline constexpr TutorialType TheFight7 = 107;
inline constexpr TutorialType DoubleDamage = 150;
inline constexpr TutorialType Tapping = 151;
inline constexpr TutorialType Bosses1 = 201;
inline constexpr TutorialType Solvane2 = 202;
inline constexpr TutorialType MegaBoss1 = 301;
inline constexpr TutorialType MegaBoss2 = 302;
inline constexpr TutorialType MegaBoss7 = 307;
inline constexpr TutorialType PrestigeFlow2 = 502;
inline constexpr TutorialType PrestigeFlow3 = 503;
inline constexpr TutorialType PrestigeFlow4 = 504;
inline constexpr TutorialType PreRun1 = 601;
inline constexpr TutorialType PreRun2 = 602;
inline constexpr TutorialType PreRun3 = 603;
inline constexpr TutorialType PreRun4 = 604;
inline constexpr TutorialType PreRun5 = 605;
inline constexpr TutorialType Sunmere = 701;
inline constexpr TutorialType CrateCollection2 = 711;
// The digit in a name is no offset to count on: CrateCollection2 is 711 but CrateCollection3 is
// 713, so an id cannot be worked out from its neighbour.
inline constexpr TutorialType CrateCollection3 = 713;
inline constexpr TutorialType ChestBoss1 = 750;
inline constexpr TutorialType ChestBoss2 = 751;
inline constexpr TutorialType ChestBoss3 = 752;
inline constexpr TutorialType UpgradeAbility = 753;
inline constexpr TutorialType Recycling1 = 801;
inline constexpr TutorialType MegaBoss3Run2 = 903;
inline constexpr TutorialType BrantPassiveSkill = 1000;
inline constexpr TutorialType Prestige1Run2 = 1001;
inline constexpr TutorialType Prestige2Run2 = 1002;
inline constexpr TutorialType Prestige4Run2 = 1004;
inline constexpr TutorialType Prestige5Run2 = 1005;
}  // namespace TutorialTypeNS
