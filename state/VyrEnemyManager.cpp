/*
 * Catalogues enemy kinds by number and turns those numbers into actors for a stage. init fills the
 * names and the boss rotation, then reads display names and ranks from the balancing text.
 * Factories and links live in function-level statics outside the instance, so they can be set
 * before the manager exists and they outlast destroyForTesting. A stage flows from
 * generateChoreographedEnemySequence through the location tables to build and append, and
 * removeEnemyFromChoreographedEnemySequence then takes actors off the front. Kind 0 means no enemy
 * in the name lookup, the boss table and the junk draw.
 */
#include "state/VyrEnemyManager.h"

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "foundation/FileUtil.h"
#include "foundation/KFrequencyMachine.h"
#include "foundation/StringUtil.h"
#include "foundation/DebugManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrUserManager.h"

namespace {

struct Registered {
    int kind;
    const char* name;
};

// Each name must equal the first cell of the kind's balancing row, because the rows carry no
// number and are matched by this text alone.
const Registered kEnemies[] = {
    {101, "Can"},          {102, "Trash"},           {103, "ToxicWaste"},       {104, "Car"},
    {105, "Dumpster"},     {106, "TrashPile"},       {107, "BananaPeel"},       {108, "CanCube"},
    {201, "FutureFlier"},  {202, "SmogMonster"},     {203, "ChemicalFactory"},  {204, "ChemicalFactory2"},
    {205, "Factory"},      {301, "DrVexley"},        {302, "Fallox"},           {303, "Gorvash"},
    {304, "Grabbard"},     {305, "Oozmund"},         {306, "Scurrik"},          {307, "Clankrow"},
    {308, "Fallox2"},      {309, "FalloxFace"},      {310, "EvilOilrig"},       {311, "FutureFlierSide"},
    {312, "HoverVillain"}, {313, "MetalBird"},       {314, "MutantPlantFace"},  {315, "MutantPlantSide"},
    {316, "MutantRat"},    {317, "Scurrikcopter"},   {318, "OozmundSpray"},     {319, "OozmundSprayFace"},
    {320, "SmogMonsterSide"}, {321, "TentacleMutant"}, {322, "ToxicMonster"},  {323, "ToxicMonsterSide"},
    {324, "ToxicSlime"},
};

// Indexed by the prestige count modulo its 25 entries, so inserting or reordering one changes
// which villain belongs to a given count. 303 stands in it twice, at positions 3 and 18.
const int kRotation[] = {301, 304, 319, 303, 317, 302, 307, 314, 202, 316, 308, 311, 315,
                         310, 322, 324, 312, 321, 303, 320, 323, 313, 201, 309, 318};

// Shared by every junk kind, so at a location with three kinds each one holds 4 of the 12 parts of
// the draw.
constexpr int kJunkWeight = 4;

// Never destroyed at exit: what the manager holds may reach tables that static destruction has
// already taken down; tests replace the instance through the slot.
std::unique_ptr<VyrEnemyManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<VyrEnemyManager>();
    return *slot;
}

VyrEnemyManager::Links& links() {
    static VyrEnemyManager::Links instance;
    return instance;
}

// Built on the first call, so a factory registered from another file's static initialiser finds
// the map ready whatever the order of initialisation. Registering a kind again replaces its
// earlier factory.
std::map<int, VyrEnemyManager::EnemyFactory>& factories() {
    static std::map<int, VyrEnemyManager::EnemyFactory> registry;
    return registry;
}

bool isIn(int value, std::initializer_list<int> list) {
    for (int entry : list) {
        if (entry == value) return true;
    }
    return false;
}

bool isJunk(int kind) { return kind >= 101 && kind <= 108; }

}  // namespace

void VyrEnemyManager::setLinks(Links newLinks) { links() = std::move(newLinks); }

void VyrEnemyManager::registerEnemyFactory(int kind, EnemyFactory factory) { factories()[kind] = std::move(factory); }

VyrEnemyManager* VyrEnemyManager::sharedManager() {
    std::unique_ptr<VyrEnemyManager>& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before init runs, so a call to sharedManager from within init gets
        // this instance instead of building another.
        slot.reset(new VyrEnemyManager());
        slot->init();
    }
    return slot.get();
}

void VyrEnemyManager::destroyForTesting() { instanceSlot().reset(); }

VyrEnemyManager::~VyrEnemyManager() = default;

// ----- Catalogue -----

void VyrEnemyManager::init() {
    for (const Registered& enemy : kEnemies) {
        internalNames_[enemy.kind] = enemy.name;
        const std::string clip = std::string("enemy_") + enemy.name + ".zip";
        // A missing clip is merely logged, and in debug mode only; the kind stays in the catalogue
        // either way.
        if (DebugManager::DEBUG_ENABLED && !FileUtil::getHasFile(clip)) {
            engine::log(engine::LogPriority::Warn, "missing %s", clip.c_str());
        }
    }
    rotation_.assign(std::begin(kRotation), std::end(kRotation));
    // Comes after the names are filled, since the balancing rows look their kinds up in
    // internalNames_.
    initEnemyBalancing();
}

void VyrEnemyManager::initEnemyBalancing() {
    const std::string path = FileUtil::fullPathFromRelativePath("enemy-balancing.csv");
    parseEnemyBalancing(FileUtil::getFileData(path.c_str(), "rb").toString());
}

void VyrEnemyManager::parseEnemyBalancing(const std::string& text) {
    const std::vector<std::string> lines = StringUtil::splitToStrings(text, "\n");
    // Starts at 1 to pass over the header line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        const std::size_t carriageReturn = line.find('\r');
        // A file with Windows line ends leaves a carriage return on the last cell; kept there, it
        // would make "Boss" fail the exact comparison in setTypeByInternalName.
        if (carriageReturn != std::string::npos) line.erase(carriageReturn, 1);
        const std::vector<std::string> cells = StringUtil::splitToStrings(line, ",");
        if (cells.empty()) continue;
        // The bookkeeping rows are matched by prefix and handled before parseEnemy, which would
        // otherwise take their first cell for an enemy name.
        if (cells[0].compare(0, 15, "checked_by_tech") == 0) {
            if (cells.size() > 1 && cells[1] == "TRUE") balancingReviewed_ = true;
            continue;
        }
        if (cells[0].compare(0, 8, "_version") == 0) continue;
        parseEnemy(cells);
    }
    DebugManager::check(!lines.empty() && balancingReviewed_, "enemy-balancing.csv is empty or not reviewed");
}

void VyrEnemyManager::parseEnemy(const std::vector<std::string>& row) {
    if (row.empty() || row[0].empty()) return;
    if (getEnemyByInternalName(row[0]) == 0 && DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Warn, "Did you forget to call registerEnemy(%s);", row[0].c_str());
    }
    if (row.size() >= 2) setNameByInternalName(row[0], row[1]);
    // The rank is set even when the row has no third cell: the empty text matches no rank and
    // stores NONE.
    setTypeByInternalName(row[0], row.size() >= 3 ? row[2] : std::string());
}

void VyrEnemyManager::setNameByInternalName(const std::string& internalName, const std::string& displayName) {
    const int kind = getEnemyByInternalName(internalName);
    if (kind == 0) return;
    // The localisation key pads the kind to four digits, so 101 becomes "enemyNames.0101"; the
    // text from the file goes along with it.
    names_[kind] = LocalisationInfo{StringUtil::formatString("enemyNames.%04d", kind), displayName};
}

void VyrEnemyManager::setTypeByInternalName(const std::string& internalName, const std::string& typeText) {
    int type = EnemyTypeNS::NONE;
    if (typeText == "Normal") {
        type = EnemyTypeNS::NORMAL;
    } else if (typeText == "MiniBoss") {
        type = EnemyTypeNS::MINI_BOSS;
    } else if (typeText == "Boss") {
        type = EnemyTypeNS::BOSS;
    } else {
        DebugManager::check(false, "an enemy rank that is not Normal, MiniBoss or Boss");
    }
    // An unknown name resolves to 0, so its rank lands under key 0, which getTypeForEnemy answers
    // without a lookup.
    types_[getEnemyByInternalName(internalName)] = type;
}

// Scans in ascending order of kind and compares exactly, case included; 0 means no kind has the
// name.
int VyrEnemyManager::getEnemyByInternalName(const std::string& name) const {
    for (const auto& entry : internalNames_) {
        if (entry.second == name) return entry.first;
    }
    return 0;
}

std::string VyrEnemyManager::getInternalNameByEnemy(int kind) const {
    const auto found = internalNames_.find(kind);
    return found == internalNames_.end() ? "unknown" : found->second;
}

LocalisationInfo VyrEnemyManager::getNameForEnemy(int kind) const {
    const auto found = names_.find(kind);
    return found == names_.end() ? LocalisationInfo{"Unknown", "Unknown"} : found->second;
}

int VyrEnemyManager::getTypeForEnemy(int kind) const {
    if (kind == 0) return 0;
    const auto found = types_.find(kind);
    return found == types_.end() ? 0 : found->second;
}

bool VyrEnemyManager::isMiniBossForEnemy(int kind) const { return getTypeForEnemy(kind) == EnemyTypeNS::MINI_BOSS; }

// A mini boss counts as a boss while it is the mega boss of the moment, so the answer for one kind
// can change with the stage and the prestige count.
bool VyrEnemyManager::isBossForEnemy(int kind) const {
    const int type = getTypeForEnemy(kind);
    return type == EnemyTypeNS::BOSS || (type == EnemyTypeNS::MINI_BOSS && isMegaBossForEnemy(kind));
}

// Both conditions are needed: the kind must be the rotation's pick for the current prestige count,
// and the player must be exactly one stage below the Murkhul stage.
bool VyrEnemyManager::isMegaBossForEnemy(int kind) const {
    return kind == getBossForPrestige(static_cast<long>(VyrBalancingManager::getPrestigeCount())) &&
           VyrGameManager::sharedManager()->getStage() == VyrBalancingManager::getMurkhulStage() - 1;
}

// ----- Actors -----

VyrEnemyManager::Built VyrEnemyManager::build(int kind) {
    const auto found = factories().find(kind);
    // Calling an empty std::function throws, so a kind registered with an empty factory is treated
    // like one that was never registered.
    if (found == factories().end() || !found->second) return Built();
    Built built = found->second(kind);
    // A half-filled result is refused whole, so callers see either both pointers or neither.
    if (!built.enemy || !built.object) return Built();
    return built;
}

AbstractEnemy* VyrEnemyManager::createByType(int kind) { return build(kind).enemy; }

int VyrEnemyManager::drawJunkForLocation(int location) {
    const std::vector<EnemyInfo> choices = getEnemyInfosByLocation(location);
    // No junk means kind 0, for which createByType returns null unless a factory was registered
    // under 0.
    if (choices.empty()) return 0;
    KFrequencyMachine machine;
    machine.init();
    for (const EnemyInfo& choice : choices) machine.setFrequencyValue(choice.kind, choice.weight);
    int kind = machine.getRandomIndex();
    // The forced kind replaces the result after the draw, so it applies only at locations that
    // have junk. A switch value of 0 or less leaves the draw as it is.
    if (DebugManager::DEBUG_ENABLED && links().forcedEnemy && links().forcedEnemy() > 0) kind = links().forcedEnemy();
    return kind;
}

AbstractEnemy* VyrEnemyManager::createRandomEnemyForLocation(int location) {
    return createByType(drawJunkForLocation(location));
}

namespace {

// The kind at one position of a stage; `remaining` counts the positions left, this one included.
int kindForPosition(const VyrEnemyManager& manager, int remaining, int location, std::int64_t stage) {
    // Only the final position is special. In a stage of 5 enemies, remaining runs from 5 to 2 for
    // junk and reaches 1 for the boss, or for the location's mini boss when it is not a boss
    // stage.
    if (remaining == 1) {
        return VyrBalancingManager::isBossStage(static_cast<long>(stage)) ? manager.getBoss()
                                                                          : VyrEnemyManager::getMiniBossTypeForLocation(location);
    }
    return VyrEnemyManager::drawJunkForLocation(location);
}

}  // namespace

AbstractEnemy* VyrEnemyManager::createChoreographedEnemyForLocationByStage(int remaining, int location,
                                                                        std::int64_t stage) {
    return createByType(kindForPosition(*this, remaining, location, stage));
}

// ----- Tables -----

int VyrEnemyManager::getBoss() const {
    const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
    // Below the stage before Murkhul's the location decides the boss; from that stage on the
    // prestige rotation does. The limit is the one isMegaBossForEnemy tests, so the two must
    // change together.
    if (stage < VyrBalancingManager::getMurkhulStage() - 1) {
        return getBossForLocation(VyrLocationManager::sharedManager()->getCurrentLocation());
    }
    return getBossForPrestige(static_cast<long>(VyrBalancingManager::getPrestigeCount()));
}

int VyrEnemyManager::getBossForPrestige(long prestigeCount) const {
    if (rotation_.empty()) return 301;
    const long size = static_cast<long>(rotation_.size());
    // A negative count from a damaged file still lands inside the rotation.
    return rotation_[static_cast<std::size_t>(((prestigeCount % size) + size) % size)];
}

int VyrEnemyManager::getBossForLocation(int location) {
    // Entry 0 is filler that lets the location number serve as the index. The upper limit of 13
    // below must move with the length of the table.
    static const int bosses[] = {0, 304, 303, 307, 301, 310, 302, 302, 309, 312, 302, 308, 316, 313};
    return location >= 1 && location <= 13 ? bosses[location] : 0;
}

int VyrEnemyManager::getMiniBossTypeForLocation(int location) {
    // Covers locations 1 to 10; 11 and above, like 0 and negative numbers, get 201 from the range
    // test instead of the table.
    static const int miniBosses[] = {201, 104, 324, 321, 201, 202, 104, 104, 322, 201, 104};
    return location >= 1 && location <= 10 ? miniBosses[location] : 201;
}

// Groups the variants of a villain under one kind, for example 308 and 309 under 302. A kind in
// none of the lists, junk included, falls to 301.
int VyrEnemyManager::getParent(int kind) {
    if (isIn(kind, {202, 305, 310, 318, 319, 320})) return 305;
    if (isIn(kind, {302, 308, 309, 324})) return 302;
    if (kind == 303) return 303;
    if (isIn(kind, {304, 313, 314, 315, 321})) return 304;
    if (isIn(kind, {306, 316, 317, 322, 323})) return 306;
    return 301;
}

// Lair 13 is the fallback, so a new villain left out of both lists lands there.
int VyrEnemyManager::getLairForEnemy(int kind) {
    if (isIn(kind, {302, 304, 311, 315, 318, 320, 323})) return 11;
    if (isIn(kind, {201, 303, 307, 308, 309, 316, 319, 321, 322, 324})) return 12;
    return 13;
}

std::vector<EnemyInfo> VyrEnemyManager::getEnemyInfosByLocation(int location) {
    std::vector<int> kinds;
    switch (location) {
        case 1:
        case 10: kinds = {107, 102, 105}; break;
        case 2: kinds = {101, 102, 103}; break;
        case 3:
        case 8: kinds = {106, 107, 103}; break;
        case 4:
        case 9: kinds = {108, 102, 103}; break;
        case 5: kinds = {101, 102, 106}; break;
        case 6: kinds = {107, 102, 101}; break;
        case 7: kinds = {101, 107, 102, 106}; break;
        case 11:
        case 12:
        case 13: kinds = {101, 102, 103, 106, 107, 108}; break;
        default: break;
    }
    std::vector<EnemyInfo> infos;
    // An unknown location leaves kinds empty, so the result is an empty list and
    // drawJunkForLocation answers 0.
    for (int kind : kinds) infos.push_back(EnemyInfo{kind, kJunkWeight});
    return infos;
}

// ----- Stage list -----

void VyrEnemyManager::append(const Built& built, int kind) {
    // Kinds that could not be built are skipped, so the stage list can be shorter than the planned
    // count or the stored sequence.
    if (!built.enemy || !built.object) return;
    Held held;
    held.enemy = built.enemy;
    // Held keeps its own reference. The factory's actor is already scheduled for release and would
    // otherwise be gone before its turn came.
    held.object = built.object;
    held.kind = kind;
    stageList_.push_back(std::move(held));
}

void VyrEnemyManager::generateChoreographedEnemySequence() {
    reset();
    std::vector<int> stored = VyrUserManager::sharedManager()->getSequence();
    // A stored sequence takes precedence and is rebuilt kind by kind; only without one is a new
    // stage drawn, for the current stage and location.
    if (stored.empty()) {
        const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
        const int count = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage));
        const int location = VyrLocationManager::sharedManager()->getCurrentLocation();
        // Counts down because kindForPosition expects the positions left, which puts the boss at
        // the end of the list.
        for (int remaining = count; remaining >= 1; --remaining) {
            const int kind = kindForPosition(*this, remaining, location, stage);
            append(build(kind), kind);
        }
        return;
    }
    // Replaces only the first stored kind; the rest of the sequence stays as saved. The test for
    // an empty sequence above ensures that index 0 exists.
    if (DebugManager::DEBUG_ENABLED && links().forcedEnemy && links().forcedEnemy() > 0) stored[0] = links().forcedEnemy();
    for (int kind : stored) append(build(kind), kind);
}

std::vector<AbstractEnemy*> VyrEnemyManager::getChoreographedEnemySequence() const {
    std::vector<AbstractEnemy*> enemies;
    for (const Held& held : stageList_) enemies.push_back(held.enemy);
    return enemies;
}

std::vector<int> VyrEnemyManager::getChoreographedEnemyKinds() const {
    std::vector<int> kinds;
    for (const Held& held : stageList_) kinds.push_back(held.kind);
    return kinds;
}

AbstractEnemy* VyrEnemyManager::removeEnemyFromChoreographedEnemySequence() {
    if (stageList_.empty()) return nullptr;
    Held front = std::move(stageList_.front());
    stageList_.erase(stageList_.begin());
    // The list's reference goes to the release pool, so the actor lives to the end of the frame.
    front.object->retain();
    front.object->autorelease();
    return front.enemy;
}

void VyrEnemyManager::reset() { stageList_.clear(); }

// ----- Battle questions -----

int VyrEnemyManager::getCurrentElementTheme() const {
    VyrLocationManager* locations = VyrLocationManager::sharedManager();
    return locations->getElementByLocation(locations->getCurrentLocation());
}

float VyrEnemyManager::getDamageBonusForEnemyWithElement(AbstractEnemy* enemy, int element) const {
    // Without an enemy or a link the bonus is 0, so the battle layer need not be present.
    if (!enemy || !links().damageBonus) return 0.0f;
    return links().damageBonus(enemy, element);
}

std::vector<int> VyrEnemyManager::getObjectivesEnemyTypes() const {
    std::vector<int> kinds;
    const int location = links().battleLocation ? links().battleLocation() : 0;
    if (location == 0) return kinds;
    for (const EnemyInfo& info : getEnemyInfosByLocation(location)) {
        // The location table lists only kinds from 101 to 108 at present, so all pass; the filter
        // keeps any other kind added there out of the objectives.
        if (isJunk(info.kind)) kinds.push_back(info.kind);
    }
    return kinds;
}
