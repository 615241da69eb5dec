/*
 * Draws an id at random in proportion to integer weights, by way of running sums kept beside the
 * weights. Changing a weight or applying a theme only marks the sums stale, and the next draw or
 * cache dump rebuilds them, so a batch of changes costs one rebuild. A draw scales rand() to the
 * total and scans the enabled range for the id whose interval holds the result. Themes are member
 * functions found by id in a shared table.
 */
#include "foundation/KFrequencyMachine.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"

namespace {

using Theme = void (KFrequencyMachine::*)();

std::map<int, Theme>& themes() {
    static std::map<int, Theme> map;
    return map;
}

bool validId(int id) { return id >= 0 && id < KFrequencyMachine::SIZE; }

}  // namespace

KFrequencyMachine::KFrequencyMachine() : weights_(), forced_(), cumulative_() {}

void KFrequencyMachine::init() {
    currentTheme_ = 0;
    lowest_ = 0;
    highest_ = 0;
    total_ = 0;
    dirty_ = true;
}

void KFrequencyMachine::setFrequencyValue(int id, int weight) {
    if (!DebugManager::check(validId(id), "KFrequencyMachine: id out of range")) return;
    if (weights_[id] == weight) return;
    weights_[id] = weight;
    dirty_ = true;
}

int KFrequencyMachine::getFrequencyValue(int id) const { return validId(id) ? weights_[id] : 0; }

bool KFrequencyMachine::enabled(int id) const {
    return validId(id) && (weights_[id] >= 1 || forced_[id]);
}

// cumulative_[i] is the sum of the weights before i. With weight 2 at id 3 and 1 at id 5,
// cumulative_[3] is 0, cumulative_[5] is 2 and the total is 3, so 0 and 1 draw id 3 and 2 draws id
// 5.
void KFrequencyMachine::rebuildCache() {
    // Summed wide and saturated: weights this large never occur, but must not overflow.
    long long sum = 0;
    // The bounds start crossed, so with nothing enabled lowest stays 1023 and highest 0, which the
    // draw reads as an empty machine.
    int lowest = SIZE - 1;
    int highest = 0;
    for (int i = 0; i < SIZE; ++i) {
        cumulative_[i] = static_cast<int>(sum);
        sum += weights_[i];
        if (sum > INT_MAX) sum = INT_MAX;
        if (sum < INT_MIN) sum = INT_MIN;
        if (weights_[i] > 0 || forced_[i]) {
            if (i > highest) highest = i;
            if (i < lowest) lowest = i;
        }
    }
    lowest_ = lowest;
    highest_ = highest;
    total_ = static_cast<int>(sum);
    dirty_ = false;
}

int KFrequencyMachine::getRandomIndex() {
    if (dirty_) rebuildCache();
    float r = static_cast<float>(std::rand());
    // The factor is 2 to the power -31, which turns rand() into a fraction of the total.
    int x = static_cast<int>(r * 4.656612873077393e-10f * static_cast<float>(total_));
    if (lowest_ > highest_) return highest_;
    for (int j = lowest_; j <= highest_; ++j) {
        int upper = j + 1 < SIZE ? cumulative_[j + 1] : total_;
        if (cumulative_[j] <= x && x < upper) return j;
    }
    // Reached when rounding to float lifts x up to the total, or when the enabled ids are forced
    // but have no weight and so own empty intervals.
    return highest_;
}

std::string KFrequencyMachine::getNameById(int id) const {
    auto it = names_.find(id);
    return it == names_.end() ? std::string() : it->second;
}

void KFrequencyMachine::applyThemeUnknown() {
    for (int i = 0; i < SIZE; ++i) {
        weights_[i] = 0;
        forced_[i] = false;
    }
}

bool KFrequencyMachine::setCurrentTheme(int id) {
    if (id == currentTheme_) return false;
    currentTheme_ = id;
    // currentTheme_ is already changed here, so an id missing from the table still becomes current
    // while the weights stay as they were.
    _setCurrentTheme(id);
    return true;
}

void KFrequencyMachine::_setCurrentTheme(int id) {
    std::map<int, Theme>& map = themes();
    if (map.empty()) map[0] = &KFrequencyMachine::applyThemeUnknown;
    auto it = map.find(id);
    if (it == map.end()) return;
    // The theme function clears weights directly, without setFrequencyValue, so the cache is
    // marked stale here.
    dirty_ = true;
    (this->*(it->second))();
}

void KFrequencyMachine::reseed() {
    std::int64_t now = NumberUtil::clockSeed();
    std::srand(static_cast<unsigned>(now % 4096));
    int discard = static_cast<int>(now % 64);
    // A clock value divisible by 64 gives 0, which is raised to one discarded draw.
    if (discard < 1) discard = 1;
    for (int i = 0; i < discard; ++i) (void)std::rand();
}

void KFrequencyMachine::debugCache() {
    if (dirty_) rebuildCache();
    if (!DebugManager::DEBUG_ENABLED) return;
    engine::log(engine::LogPriority::Debug, "KFrequencyMachine: ids %d to %d, total %d", lowest_, highest_, total_);
    for (int i = 0; i < SIZE; ++i) {
        if (enabled(i)) {
            engine::log(engine::LogPriority::Debug, "  %d %s: weight %d from %d", i, getNameById(i).c_str(),
                        weights_[i], cumulative_[i]);
        }
    }
}

void KFrequencyMachine::debugMachine() {
    std::vector<int> counts(SIZE, 0);
    for (int i = 0; i < 1000000; ++i) ++counts[static_cast<std::size_t>(getRandomIndex())];
    if (!DebugManager::DEBUG_ENABLED) return;
    for (int i = 0; i < SIZE; ++i) {
        if (counts[static_cast<std::size_t>(i)] == 0) continue;
        engine::log(engine::LogPriority::Debug, "KFrequencyMachine: %d %s drawn %d times", i,
                    getNameById(i).c_str(), counts[static_cast<std::size_t>(i)]);
    }
}
