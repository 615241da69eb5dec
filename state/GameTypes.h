#pragma once

// The game's small id types. Each is an integer id kept in its own namespace; 0 means none
// unless a type says otherwise. Ids outside the named values are valid integers that every
// lookup answers with its neutral value.

namespace GladionNS {
/// The five heroes; hero n owns element n.
enum Gladion { NONE = 0, TAVO = 1, BRANT = 2, NESSA = 3, IRU = 4, PEMO = 5 };
}  // namespace GladionNS

namespace ElementNS {
enum Element { NONE = 0, EARTH = 1, FIRE = 2, WIND = 3, WATER = 4, HEART = 5 };
}  // namespace ElementNS

namespace LocationNS {
/// The battle backgrounds; 11 to 13 are the lairs of the mega boss, 99 a scene-only location.
enum Location {
    NONE = 0,
    HORIZONTAL_GRASS = 1,
    VERTICAL_DIRT = 2,
    VERTICAL_DESERT = 3,
    FALLING_HOLE = 4,
    ROCKING_BOAT = 5,
    HORIZONTAL_JUNGLE = 6,
    HORIZONTAL_CITY = 7,
    VERTICAL_DOWN_DESERT = 8,
    FALLING_SEWER = 9,
    HORIZONTAL_ARCTIC = 10,
    HORIZONTAL_LAIR = 11,
    VERTICAL_LAIR = 12,
    ROCKING_LAIR = 13,
    LOW_GRASS = 99
};
}  // namespace LocationNS

namespace CharacterNS {
/// The hero-runner kinds that carry a hero across a location.
enum Character {
    NONE = 0,
    HORIZONTAL_RUNNING = 1,
    VERTICAL_RUNNING = 2,
    FALLING = 3,
    STANDING = 4,
    HORIZONTAL_ECOBIKE = 5,
    VERTICAL_ECOBIKE = 6,
    VERTICAL_DOWN_RUNNING = 7,
    VERTICAL_DOWN_ECOBIKE = 8
};
}  // namespace CharacterNS

namespace CrateTypeNS {
enum CrateType {
    NONE = 0,
    WOODEN = 1,
    STEEL = 2,
    BOSS = 3,
    DRONE = 4,
    QUIZ = 8,
    MASSIVE = 9,
    ELITE = 10,
    COSMIC = 11,
    SHARDS = 14
};
}  // namespace CrateTypeNS

namespace AbilityNS {
/// A power card: the hundreds digit is the owning hero, e.g. 107 EarthUppercut.
using Ability = int;
constexpr Ability NONE = 0;
constexpr Ability EARTH_TAP_BOOST = 104;
constexpr Ability EARTH_UPPERCUT = 107;
constexpr Ability FIRE_METEOR = 203;
constexpr Ability FIRE_TAP_BOOST = 205;
// The steel crate's water booster is the power the crate rules number 406, the registry's
// WaterTapBoost (its WaterSoloDPSBoost is 405).
constexpr Ability WATER_SOLO_DPS_BOOST = 406;
constexpr Ability WATER_TAP_BOOST = 406;
}  // namespace AbilityNS

namespace AbilityTypeNS {
/// What a power's effect does; 7 to 9 are passive (running while equipped), 1 to 6 instant.
enum AbilityType {
    UNKNOWN = 0,
    INSTANT_DAMAGE = 1,
    INSTANT_DAMAGE_BOOST = 2,
    INSTANT_TEAM_DAMAGE_BOOST = 3,
    INSTANT_CREDITS_BOOST = 4,
    INSTANT_TAP_DAMAGE_BOOST = 5,
    INSTANT_TEAM_RECHARGE = 6,
    PASSIVE_CREDITS_BOOST = 7,
    PASSIVE_TEAM_DAMAGE_BOOST = 8,
    PASSIVE_TEAM_RECHARGE = 9
};
}  // namespace AbilityTypeNS

namespace EnemyNS {
/// An enemy kind of the enemy catalogue (three-digit ids).
using Enemy = int;
constexpr Enemy NONE = 0;
// Junk.
constexpr Enemy CAN = 101;
constexpr Enemy TRASH = 102;
constexpr Enemy TOXIC_WASTE = 103;
constexpr Enemy CAR = 104;
constexpr Enemy DUMPSTER = 105;
constexpr Enemy TRASH_PILE = 106;
constexpr Enemy BANANA_PEEL = 107;
constexpr Enemy CAN_CUBE = 108;
// Monsters and machines.
constexpr Enemy FUTURE_FLIER = 201;
constexpr Enemy SMOG_MONSTER = 202;
constexpr Enemy CHEMICAL_FACTORY = 203;
constexpr Enemy CHEMICAL_FACTORY2 = 204;
constexpr Enemy FACTORY = 205;
// Villains and their machines.
constexpr Enemy DR_VEXLEY = 301;
constexpr Enemy FALLOX = 302;
constexpr Enemy GORVASH = 303;
constexpr Enemy GRABBARD = 304;
constexpr Enemy OOZMUND = 305;
constexpr Enemy SCURRIK = 306;
constexpr Enemy CLANKROW = 307;
constexpr Enemy FALLOX2 = 308;
constexpr Enemy FALLOX_FACE = 309;
constexpr Enemy EVIL_OILRIG = 310;
constexpr Enemy FUTURE_FLIER_SIDE = 311;
constexpr Enemy HOVER_VILLAIN = 312;
constexpr Enemy METAL_BIRD = 313;
constexpr Enemy MUTANT_PLANT_FACE = 314;
constexpr Enemy MUTANT_PLANT_SIDE = 315;
constexpr Enemy MUTANT_RAT = 316;
constexpr Enemy SCURRIKCOPTER = 317;
constexpr Enemy OOZMUND_SPRAY = 318;
constexpr Enemy OOZMUND_SPRAY_FACE = 319;
constexpr Enemy SMOG_MONSTER_SIDE = 320;
constexpr Enemy TENTACLE_MUTANT = 321;
constexpr Enemy TOXIC_MONSTER = 322;
constexpr Enemy TOXIC_MONSTER_SIDE = 323;
constexpr Enemy TOXIC_SLIME = 324;
}  // namespace EnemyNS

namespace EnemyTypeNS {
/// An enemy kind's balancing rank.
enum EnemyType { NONE = 0, NORMAL = 1, MINI_BOSS = 2, BOSS = 3 };
}  // namespace EnemyTypeNS

namespace HardCurrencyPurchaseTypeNS {
/// What diamonds buy directly: three premium crates and three time skips.
enum HardCurrencyPurchaseType {
    NONE = 0,
    MASSIVE_CRATE = 1,
    ELITE_CRATE = 2,
    COSMIC_CRATE = 3,
    TIME_SKIP_6_HOURS = 4,
    TIME_SKIP_24_HOURS = 5,
    TIME_SKIP_7_DAYS = 6
};
}  // namespace HardCurrencyPurchaseTypeNS

namespace ObjectiveTypeNS {
/// The fifteen quest types.
enum ObjectiveType {
    UNKNOWN = 0,
    UNLOCK_GLADION_BY_NAME = 1,
    UNLOCK_CRATES = 2,
    DEFEAT_ENEMIES = 3,
    DEFEAT_BOSSES = 4,
    REACH_GLADION_LEVEL_BY_NAME = 5,
    UPGRADE_GLADIONS = 6,
    COLLECT_CRATES = 7,
    INCREASE_MAX_DAMAGE = 8,
    USE_POWERS = 9,
    USE_POWER_BY_NAME = 10,
    COLLECT_CRATE_BY_TYPE = 11,
    UNLOCK_QUIZ_CRATE = 12,
    DEFEAT_ENEMY_BY_TYPE = 13,
    CLEAR_AREAS = 14,
    UNLOCK_CRATE_BY_TYPE = 15
};
}  // namespace ObjectiveTypeNS

namespace StatTypeNS {
/// Statistic ids. From 10000 on an id is a family member: the family id (a multiple of 10000)
/// plus a power id, crate type or enemy kind; members use their family's operation.
enum StatType {
    HIGHEST_AREA = 1,
    PRESTIGE_COUNT = 2,
    CRATES_COLLECTED = 3,
    CRATES_OPENED = 4,
    POWER_GEMS_COLLECTED = 5,
    ENEMIES_DEFEATED = 6,
    HIGHEST_DAMAGE = 7,
    HIGHEST_ENEMY_HEALTH = 8,
    OBJECTIVES_COMPLETED = 9,
    HIGHEST_COMBO = 10,
    XP_COLLECTED = 11,
    HIGHEST_CREDITS = 12,
    PRESTIGE_POINTS_SPENT = 13,
    AREAS_COMPLETED = 14,
    HIGHEST_DEFEATED_ENEMY_HEALTH = 15,
    BOSSES_DEFEATED = 16,
    CURRENT_DAMAGE = 17,
    POWERS_USED = 18,
    PRESTIGE_COUNT_SYNCED = 19,
    QUIZ_CRATE_OPENED = 21,
    COMBO_BAR_HIGHEST_DAMAGE = 24,
    DRONES_DECODED_WITH_SUCCESS = 25,
    CRATES_OPENED_FOR_RUN = 26,
    HIGHEST_REWARDED_BOSS_DEFEATED = 27,
    CRATES_SPAWNED = 28,
    DRONES_ATTEMPTED = 29,
    PRESTIGE_POINTS_FROM_STAGES = 30,
    PRESTIGE_POINTS_FROM_MURKHUL = 31,
    PRESTIGE_POINTS_FROM_CRATES = 32,
    PRESTIGE_POINTS_FROM_BOSSES = 33,
    PRESTIGE_POINTS_FROM_OVERKILL_BOSSES = 34,
    MEGA_BOSS_DEFEATED_FOR_RUN = 35,
    LIFETIME_OVERKILL_BOSSES = 36,
    LIFETIME_PRESTIGE_POINTS = 37,
    LIFETIME_REFUNDS = 38,
    LIFETIME_HARD_CURRENCY_SPENT_ON_REFUND = 39,
    PRESTIGE_REWARD1_EARNED = 40,
    PRESTIGE_REWARD2_EARNED = 41,
    PRESTIGE_REWARD3_EARNED = 42,
    PRESTIGE_POINTS_SPENT_SUNMERE = 43,
    PRESTIGE_POINTS_SPENT_POWERS = 44,
    HIGHEST_OVERKILL_COUNT_FOR_RUN = 45,
    SC_DRONES_REWARDED = 47,
    HC_DRONES_REWARDED = 48,
    PRESTIGE_RUN_TIME_SECONDS = 50,
    PRESTIGE_RUN_TIME_SECONDS_MIN = 51,
    PRESTIGE_RUN_TIME_SECONDS_MAX = 52,
    LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP = 53,
    SESSIONS_TODAY = 54,
    HC_DRONES_PERIOD_START_TIMESTAMP = 56,
    SC_DRONES_PERIOD_START_TIMESTAMP = 57,
    PP_IAM_REWARDED = 58,
    HC_IAM_REWARDED = 59,
    HC_IAM_REWARD_PERIOD_START_TIMESTAMP = 60,
    PP_IAM_REWARD_PERIOD_START_TIMESTAMP = 61,
    TAVO_HIGHEST_LEVEL = 101,
    TAVO_CURRENT_LEVEL = 102,
    BRANT_HIGHEST_LEVEL = 201,
    BRANT_CURRENT_LEVEL = 202,
    NESSA_HIGHEST_LEVEL = 301,
    NESSA_CURRENT_LEVEL = 302,
    IRU_HIGHEST_LEVEL = 401,
    IRU_CURRENT_LEVEL = 402,
    PEMO_HIGHEST_LEVEL = 501,
    PEMO_CURRENT_LEVEL = 502,
    POWER_USED_BY_NAME = 10000,
    CRATE_COLLECTED_BY_TYPE = 20000,
    ENEMY_DEFEATED_BY_TYPE = 30000,
    CRATE_OPENED_BY_TYPE = 40000
};

/// The member of a family for a power, crate type or enemy kind.
inline StatType member(StatType family, int id) { return static_cast<StatType>(static_cast<int>(family) + id); }
}  // namespace StatTypeNS
