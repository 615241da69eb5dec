/*
 * Links enemy kind numbers to the classes that implement them, so that enemies can be built from a
 * number alone. The table lives inside all(), and registerAll() walks it to pass every kind and
 * its factory to VyrEnemyManager. Adding an enemy class takes both an include and a table row
 * here.
 */
#include "actors/enemies/EnemyKinds.h"

#include "actors/enemies/CanObject.h"
#include "actors/enemies/TrashObject.h"
#include "actors/enemies/ToxicWasteObject.h"
#include "actors/enemies/CarObject.h"
#include "actors/enemies/DumpsterObject.h"
#include "actors/enemies/TrashPileObject.h"
#include "actors/enemies/BananaPeelObject.h"
#include "actors/enemies/CanCubeObject.h"
#include "actors/enemies/FutureFlierObject.h"
#include "actors/enemies/SmogMonsterObject.h"
#include "actors/enemies/ChemicalFactoryObject.h"
#include "actors/enemies/ChemicalFactory2Object.h"
#include "actors/enemies/FactoryObject.h"
#include "actors/enemies/DrVexleyObject.h"
#include "actors/enemies/FalloxObject.h"
#include "actors/enemies/GorvashObject.h"
#include "actors/enemies/GrabbardObject.h"
#include "actors/enemies/OozmundObject.h"
#include "actors/enemies/ScurrikObject.h"
#include "actors/enemies/ClankrowObject.h"
#include "actors/enemies/Fallox2Object.h"
#include "actors/enemies/FalloxFaceObject.h"
#include "actors/enemies/EvilOilrigObject.h"
#include "actors/enemies/FutureFlierSideObject.h"
#include "actors/enemies/HoverVillainObject.h"
#include "actors/enemies/MetalBirdObject.h"
#include "actors/enemies/MutantPlantFaceObject.h"
#include "actors/enemies/MutantPlantSideObject.h"
#include "actors/enemies/MutantRatObject.h"
#include "actors/enemies/ScurrikcopterObject.h"
#include "actors/enemies/OozmundSprayObject.h"
#include "actors/enemies/OozmundSprayFaceObject.h"
#include "actors/enemies/SmogMonsterSideObject.h"
#include "actors/enemies/TentacleMutantObject.h"
#include "actors/enemies/ToxicMonsterObject.h"
#include "actors/enemies/ToxicMonsterSideObject.h"
#include "actors/enemies/ToxicSlimeObject.h"
#include "state/VyrEnemyManager.h"

// Hands out a reference to one shared table, not a copy. Because the table is a function-local
// static, it is built on the first call and stays valid for later callers, so code running during
// static initialisation elsewhere can use it without depending on the order of source files.
// Callers get it as const and cannot add rows at run time.
const std::vector<EnemyKinds::Kind>& EnemyKinds::all() {
    // Kinds run from 101 to 108, 201 to 205 and 301 to 324, which gives 8 + 5 + 24 = 37 rows with
    // no number repeated. Each factory is a plain pointer to createEnemyObject instantiated for
    // that row's class, so filling the table creates no enemies. The compiler cannot tell whether
    // number, name and class belong together. Row 204, for example, pairs "ChemicalFactory2" with
    // the class whose init() sets "enemy_ChemicalFactory2.zip", so a renamed clip has to be
    // changed in both places.
    static const std::vector<Kind> kinds = {
        {101, "Can", &AbstractEnemy::createEnemyObject<CanObject>},
        {102, "Trash", &AbstractEnemy::createEnemyObject<TrashObject>},
        {103, "ToxicWaste", &AbstractEnemy::createEnemyObject<ToxicWasteObject>},
        {104, "Car", &AbstractEnemy::createEnemyObject<CarObject>},
        {105, "Dumpster", &AbstractEnemy::createEnemyObject<DumpsterObject>},
        {106, "TrashPile", &AbstractEnemy::createEnemyObject<TrashPileObject>},
        {107, "BananaPeel", &AbstractEnemy::createEnemyObject<BananaPeelObject>},
        {108, "CanCube", &AbstractEnemy::createEnemyObject<CanCubeObject>},
        {201, "FutureFlier", &AbstractEnemy::createEnemyObject<FutureFlierObject>},
        {202, "SmogMonster", &AbstractEnemy::createEnemyObject<SmogMonsterObject>},
        {203, "ChemicalFactory", &AbstractEnemy::createEnemyObject<ChemicalFactoryObject>},
        {204, "ChemicalFactory2", &AbstractEnemy::createEnemyObject<ChemicalFactory2Object>},
        {205, "Factory", &AbstractEnemy::createEnemyObject<FactoryObject>},
        {301, "DrVexley", &AbstractEnemy::createEnemyObject<DrVexleyObject>},
        {302, "Fallox", &AbstractEnemy::createEnemyObject<FalloxObject>},
        {303, "Gorvash", &AbstractEnemy::createEnemyObject<GorvashObject>},
        {304, "Grabbard", &AbstractEnemy::createEnemyObject<GrabbardObject>},
        {305, "Oozmund", &AbstractEnemy::createEnemyObject<OozmundObject>},
        {306, "Scurrik", &AbstractEnemy::createEnemyObject<ScurrikObject>},
        {307, "Clankrow", &AbstractEnemy::createEnemyObject<ClankrowObject>},
        {308, "Fallox2", &AbstractEnemy::createEnemyObject<Fallox2Object>},
        {309, "FalloxFace", &AbstractEnemy::createEnemyObject<FalloxFaceObject>},
        {310, "EvilOilrig", &AbstractEnemy::createEnemyObject<EvilOilrigObject>},
        {311, "FutureFlierSide", &AbstractEnemy::createEnemyObject<FutureFlierSideObject>},
        {312, "HoverVillain", &AbstractEnemy::createEnemyObject<HoverVillainObject>},
        {313, "MetalBird", &AbstractEnemy::createEnemyObject<MetalBirdObject>},
        {314, "MutantPlantFace", &AbstractEnemy::createEnemyObject<MutantPlantFaceObject>},
        {315, "MutantPlantSide", &AbstractEnemy::createEnemyObject<MutantPlantSideObject>},
        {316, "MutantRat", &AbstractEnemy::createEnemyObject<MutantRatObject>},
        {317, "Scurrikcopter", &AbstractEnemy::createEnemyObject<ScurrikcopterObject>},
        {318, "OozmundSpray", &AbstractEnemy::createEnemyObject<OozmundSprayObject>},
        {319, "OozmundSprayFace", &AbstractEnemy::createEnemyObject<OozmundSprayFaceObject>},
        {320, "SmogMonsterSide", &AbstractEnemy::createEnemyObject<SmogMonsterSideObject>},
        {321, "TentacleMutant", &AbstractEnemy::createEnemyObject<TentacleMutantObject>},
        {322, "ToxicMonster", &AbstractEnemy::createEnemyObject<ToxicMonsterObject>},
        {323, "ToxicMonsterSide", &AbstractEnemy::createEnemyObject<ToxicMonsterSideObject>},
        {324, "ToxicSlime", &AbstractEnemy::createEnemyObject<ToxicSlimeObject>},
    };
    return kinds;
}

// Passes on the number and the factory but not the internal name: for row 104 the manager receives
// 104 and the function that creates a CarObject. No enemy is built at this point.
void EnemyKinds::registerAll() {
    for (const Kind& kind : all()) VyrEnemyManager::registerEnemyFactory(kind.kind, kind.factory);
}
