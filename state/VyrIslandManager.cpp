/*
 * Loads the island item catalogue from a CSV file and combines it with the player's holdings to
 * produce hero bonuses, crops and tracking figures. The holdings live in the user store under two
 * keys per item: the copies owned and a soft count that is read as no more than the owned copies.
 * Item bonuses feed a cached ratio per hero, which a change in ownership marks as stale and the
 * next read rebuilds. generateCrops() raises soft counts according to the time passed since its
 * last run.
 */
#include "state/VyrIslandManager.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "state/KUserManager.h"
#include "state/VyrCharacterManager.h"

namespace {

VyrIslandManager*& instance() {
    static VyrIslandManager* manager = nullptr;
    return manager;
}

KUserManager* store() { return KUserManager::sharedManager(); }

// The info bubble's picture scale per item id 1..18 and 28..52; 0 elsewhere.
constexpr float kScalesLow[18] = {0.81f, 0.77f, 0.6f,  0.86f, 0.87f, 0.6f,  0.48f, 0.44f, 0.33f,
                                  0.64f, 0.41f, 0.51f, 0.43f, 0.52f, 0.42f, 0.8f,  0.64f, 0.53f};
constexpr float kScalesHigh[25] = {0.48f, 0.6f,  0.64f, 0.76f, 0.57f, 0.62f, 0.62f, 0.63f, 0.64f,
                                   0.68f, 0.65f, 0.62f, 0.65f, 0.76f, 0.56f, 0.36f, 0.43f, 0.65f,
                                   0.54f, 0.77f, 0.79f, 0.79f, 0.36f, 0.45f, 0.38f};
// Ids 44 and 45 stand in both lists and so are shifted on both axes.
constexpr int kShiftedX[] = {9, 18, 36, 39, 44, 45, 51};
constexpr int kShiftedY[] = {8, 11, 12, 15, 40, 44, 45};

}  // namespace

const char* const VyrIslandManager::LAST_CROP_TIME = "last_crop_time";

VyrIslandManager* VyrIslandManager::sharedManager() {
    if (!instance()) {
        // Assigned before init(), so code reached from init() that asks for the manager gets this
        // one.
        instance() = new VyrIslandManager();
        instance()->init();
    }
    return instance();
}

void VyrIslandManager::destroyForTesting() {
    delete instance();
    instance() = nullptr;
}

std::string VyrIslandManager::ownedKey(int id) { return StringUtil::formatString("item_count_%d", id); }
std::string VyrIslandManager::softCountKey(int id) { return StringUtil::formatString("item_soft_count_%d", id); }

void VyrIslandManager::init() {
    const std::string path = FileUtil::fullPathFromRelativePath("island_items.csv");
    // The catalogue has to be parsed before calculateSomeBeef() below, which sums bonuses over its
    // items.
    parseCatalogue(FileUtil::getFileData(path.c_str(), "rb").toString());
    for (int i = 0; i < 18; ++i) scaleById_[1 + i] = kScalesLow[i];
    // Index 0 belongs to id 28, so the 25 entries end at id 52.
    for (int i = 0; i < 25; ++i) scaleById_[28 + i] = kScalesHigh[i];
    for (int id : kShiftedX) xById_[id] = 1.0f;
    for (int id : kShiftedY) yById_[id] = 1.0f;
    calculateSomeBeef();
}

// An item starts at a row whose first cell begins with "+", such as "+12", and takes the rows
// after it until the next such row or the end of the text. Version and review rows may stand
// anywhere and do not end an item.
void VyrIslandManager::parseCatalogue(const std::string& text) {
    const std::vector<std::string> lines = StringUtil::splitToStrings(text, "\n");
    std::unique_ptr<IslandItemInfo> current;
    for (std::string line : lines) {
        // Strips the carriage return of a Windows line ending, which would otherwise stick to the
        // last cell and make "TRUE" fail the comparison below.
        const std::size_t carriageReturn = line.find('\r');
        if (carriageReturn != std::string::npos) line.erase(carriageReturn, 1);
        const std::vector<std::string> cells = StringUtil::splitToStrings(line, ",");
        if (cells.empty()) continue;
        const std::string& first = cells[0];
        if (first.compare(0, 8, "_version") == 0) continue;
        if (first.compare(0, 15, "checked_by_tech") == 0) {
            if (cells.size() >= 2 && cells[1] == "TRUE") checked_ = true;
            continue;
        }
        if (!first.empty() && first[0] == '+') {
            // The next "+" row is what completes the previous item, so that one is stored before
            // it is replaced.
            if (current) addItemInfo(std::move(current));
            current = std::make_unique<IslandItemInfo>();
            current->key = first.substr(1);
            // The key stays as text for the translation lookup, while the number indexes the
            // catalogue; a key that does not start with a number gives id 0.
            current->id = std::atoi(current->key.c_str());
            continue;
        }
        // Rows before the first "+" row belong to no item and are dropped.
        if (current) current->add(cells);
    }
    // The last item has no "+" row after it, so it is stored here.
    if (current) addItemInfo(std::move(current));
    DebugManager::check(!lines.empty() && checked_, "island_items.csv is empty or not reviewed");
}

void VyrIslandManager::addItemInfo(std::unique_ptr<IslandItemInfo> info) {
    if (!info) return;
    DebugManager::check(info->verify(), "malformed island item");
    // Read before the move, which leaves info empty. If an id occurs twice, the later item
    // replaces the earlier one.
    const int id = info->id;
    itemsById_[id] = std::move(info);
}

// The catalogue keeps ownership of the returned item; callers must not delete it, and must handle
// null for an unknown id.
const IslandItemInfo* VyrIslandManager::getItemInfoById(int id) const {
    const auto found = itemsById_.find(id);
    return found == itemsById_.end() ? nullptr : found->second.get();
}

// The selection that the sums, the crops and the tracking figures run over. An item with a
// reference quantity below 1 is left out of all of them, though it can still be looked up by id.
std::vector<int> VyrIslandManager::getAllItemIds() const {
    std::vector<int> ids;
    for (const auto& entry : itemsById_) {
        if (entry.first < 0 || entry.first > MAX_AGGREGATE_ID) continue;
        if (entry.second->quantityForReference >= 1) ids.push_back(entry.first);
    }
    return ids;
}

std::string VyrIslandManager::getNameById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    if (!info) return "unknown";
    // The text key is built from the catalogue key, so item "12" is looked up as
    // "islandItems.12.name".
    return LanguageManager::sharedManager()->getText("islandItems." + info->key + ".name", info->name);
}

std::string VyrIslandManager::getUntranslatedNameById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->name : "unknown";
}

std::string VyrIslandManager::getDeadNameById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->deadName : "unknown";
}

std::string VyrIslandManager::getDescriptionById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->description : "unknown";
}

int VyrIslandManager::getCostById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->cost : 25;
}

int VyrIslandManager::getQuantityById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->quantityForReference : 0;
}

std::vector<int> VyrIslandManager::getElementsById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->elements : std::vector<int>();
}

std::vector<float> VyrIslandManager::getElementValuesById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    return info ? info->values : std::vector<float>();
}

// Finds the element with the largest positive value, or -1 if there is none. Since the comparison
// is strict, the first of equals wins: elements 2, 4, 5 with values 0.1, 0.3, 0.3 give 4.
int VyrIslandManager::getElementById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    if (!info) return -1;
    int best = -1;
    float bestValue = 0.0f;
    // The two lists are read in pairs, so a longer one is cut to the length of the shorter.
    const std::size_t count = std::min(info->elements.size(), info->values.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (info->values[i] > bestValue) {
            bestValue = info->values[i];
            best = info->elements[i];
        }
    }
    return best;
}

float VyrIslandManager::getElementValueById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    const int element = getElementById(id);
    return info && element != -1 ? valueFor(*info, element) : 0.0f;
}

// Counts the positive values: 0.1, 0 and 0.2 give 2.
int VyrIslandManager::getGladionCountById(int id) const {
    const IslandItemInfo* info = getItemInfoById(id);
    if (!info) return 0;
    return static_cast<int>(std::count_if(info->values.begin(), info->values.end(), [](float v) { return v > 0.0f; }));
}

IslandItemTransform VyrIslandManager::getTransformById(int id) const {
    IslandItemTransform transform;
    // Keeps the id inside the per-id tables; other ids get the default transform.
    if (id < 1 || id > 99) return transform;
    transform.x = xById_[id];
    transform.y = yById_[id];
    transform.scaleX = transform.scaleY = scaleById_[id];
    return transform;
}

// ----- Holdings -----

int VyrIslandManager::getOwnedById(int id) const { return store()->getIntValueForKey(ownedKey(id)); }

// decrementItemById() leaves the stored soft count alone, so it can exceed the copies owned.
// Capping it on reading hides that: 5 stored with 3 owned reads as 3.
int VyrIslandManager::getSoftCountById(int id) const {
    return std::min(store()->getIntValueForKey(softCountKey(id)), getOwnedById(id));
}

void VyrIslandManager::incrementSoftCountById(int id) {
    const int stored = store()->getIntValueForKey(softCountKey(id));
    const int owned = getOwnedById(id);
    // Also repairs a stored count that is too high: with 3 owned, 2 becomes 3 and 5 becomes 3.
    store()->setIntValueForKey(stored < owned ? stored + 1 : owned, softCountKey(id));
}

void VyrIslandManager::decrementSoftCountById(int id) {
    // Capped before subtracting, so that a decrement is always visible: 5 stored with 3 owned
    // becomes 2, whereas 5 - 1 = 4 would still read as 3.
    const int stored = std::min(store()->getIntValueForKey(softCountKey(id)), getOwnedById(id));
    store()->setIntValueForKey(std::max(0, stored - 1), softCountKey(id));
}

void VyrIslandManager::incrementItemById(int id) {
    store()->setIntValueForKey(getOwnedById(id) + 1, ownedKey(id));
    // The cached hero ratios depend on the owned counts and must be rebuilt after this write.
    invalidate();
    updateAttributes();
}

void VyrIslandManager::decrementItemById(int id) {
    // Taking a copy from an item that has none leaves the count at 0.
    store()->setIntValueForKey(std::max(0, getOwnedById(id) - 1), ownedKey(id));
    invalidate();
}

int VyrIslandManager::getItemsOwnedCount() const {
    int total = 0;
    // Counts every copy, including those beyond the reference quantity that getBonusByElement()
    // ignores.
    for (int id : getAllItemIds()) total += getOwnedById(id);
    return total;
}

// ----- Bonuses and ratios -----

float VyrIslandManager::valueFor(const IslandItemInfo& info, int element) const {
    const std::size_t count = std::min(info.elements.size(), info.values.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (info.elements[i] == element) return info.values[i];
    }
    return 0.0f;
}

float VyrIslandManager::getBonusByElement(int element) const {
    float bonus = 0.0f;
    for (int id : getAllItemIds()) {
        const IslandItemInfo& info = *itemsById_.at(id);
        // Copies beyond the reference quantity add nothing: 5 owned with a quantity of 3 and a
        // value of 0.02 give 0.06.
        const int counted = std::min(getOwnedById(id), info.quantityForReference);
        bonus += valueFor(info, element) * static_cast<float>(counted);
    }
    return bonus;
}

int VyrIslandManager::getItemsTotalBonus() const {
    // Summed in double, so that 0.45 does not come out as 44.
    double total = 0.0;
    for (int element = 1; element <= 5; ++element) total += static_cast<double>(getBonusByElement(element));
    return static_cast<int>(total * 100.0);
}

void VyrIslandManager::calculateSomeBeef() {
    VyrCharacterManager* characters = VyrCharacterManager::sharedManager();
    for (int hero = 1; hero <= 5; ++hero) {
        const int element = characters->getElementTypeByGladion(static_cast<GladionNS::Gladion>(hero));
        finalRatioByGladion_[hero] = 1.0f + getBonusByElement(element);
    }
}

// Marks the ratios as stale with -1, which getFinalRatioByGladion() recognises by its sign, so
// several changes in a row cost one recalculation at the next read.
void VyrIslandManager::invalidate() {
    for (int hero = 1; hero <= 5; ++hero) finalRatioByGladion_[hero] = -1.0f;
}

// The hero indexes the table directly and must be from 1 to 5, the range that calculateSomeBeef()
// fills.
float VyrIslandManager::getFinalRatioByGladion(int hero) {
    float& entry = finalRatioByGladion_[hero];
    if (entry < 0.0f) calculateSomeBeef();
    return finalRatioByGladion_[hero];
}

void VyrIslandManager::generateCrops() {
    const std::int64_t now = NumberUtil::getCurrentTime();
    const std::int64_t last = store()->getLongValueForKey(LAST_CROP_TIME);
    std::vector<int> candidates;
    for (int id : getAllItemIds()) {
        const int free = getOwnedById(id) - getSoftCountById(id);
        // An id enters once per free copy, so 4 owned with a soft count of 1 gives 3 entries.
        // Items with more free copies are thus more likely to be drawn, and no item can be granted
        // more than it has free.
        for (int i = 0; i < free; ++i) candidates.push_back(id);
    }
    NumberUtil::shuffle(candidates, -1);
    const std::int64_t due = (now - last) / CROP_SECONDS;
    // A clock set back makes the difference negative; without this test it would turn into a huge
    // unsigned count.
    if (due > 0) {
        // Limited by the free copies: 5 crops due with 3 candidates grant 3.
        const std::size_t granted = static_cast<std::size_t>(std::min<std::int64_t>(due, static_cast<std::int64_t>(candidates.size())));
        for (std::size_t i = 0; i < granted; ++i) incrementSoftCountById(candidates[i]);
    }
    store()->setLongValueForKey(now, LAST_CROP_TIME);
}

void VyrIslandManager::updateAttributes() {
    int owned = 0;
    double score = 0.0;
    for (int id : getAllItemIds()) {
        const int count = getOwnedById(id);
        if (count < 1) continue;
        owned += count;
        const IslandItemInfo& info = *itemsById_.at(id);
        float valueSum = 0.0f;
        for (int element : info.elements) valueSum += valueFor(info, element);
        // An item without bonus would report an endless score; it is left out.
        if (valueSum <= 0.0f) continue;
        // Cost per percent of bonus, weighted by copies. Three copies costing 30 with a value sum
        // of 0.03 add 30, and one costing 100 with 0.05 adds 20; divided by the 4 copies below,
        // the score is 12.5.
        score += static_cast<double>(count) * getCostById(id) / (static_cast<double>(valueSum) * 100.0);
    }
    // With nothing owned the score stays 0 instead of becoming 0 / 0.
    if (owned > 0) score /= owned;
    double total = 0.0;
    for (int element = 1; element <= 5; ++element) total += static_cast<double>(getBonusByElement(element));
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_ISLAND_ITEMS_OWNED, owned, false);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_ISLAND_TOTAL_BONUS,
                                         static_cast<std::int64_t>(total * 100.0), false);
    tracking->updateFloatUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_CURRENT_PLAYER_SU_OPTIMISATION_SCORE,
                                       static_cast<float>(score), false);
}
