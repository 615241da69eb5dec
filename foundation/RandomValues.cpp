/*
 * Draws a whole table from the seeded generator at once, so later calls to the shared generator
 * cannot disturb a sequence being replayed.
 */
#include "foundation/RandomValues.h"

#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"

namespace {
std::uint32_t g_state = 0;
}

void myown::srand(int seed) { g_state = static_cast<std::uint32_t>(seed); }

int myown::rand() {
    g_state = g_state * 1103515245u + 12345u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void RandomValues::init(int seed, int count) {
    position_ = -1;
    myown::srand(seed);
    int n = count < 1 ? 1 : count > MAX_COUNT ? MAX_COUNT : count;
    table_.clear();
    table_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) table_.push_back(static_cast<float>(myown::rand() / 32767.0));
    // Later users of the shared state must not repeat this seed's sequence.
    myown::srand(static_cast<int>(NumberUtil::clockSeed() % 16384));
    position_ = -1;
}

float RandomValues::getNext() {
    if (!DebugManager::check(!table_.empty(), "RandomValues: empty table")) return 0.0f;
    int next = position_ + 1;
    // The second test sends a position below -1 back to the first entry instead of indexing before
    // the table.
    if (next >= size() || position_ < -1) next = 0;
    position_ = next;
    return table_[static_cast<std::size_t>(next)];
}

void RandomValues::setPosition(int p) {
    // The stored index counts as already returned: with 5 values, p = 7 stores 2 and getNext then
    // gives entry 3.
    position_ = p < 0 || table_.empty() ? -1 : p % size();
}
