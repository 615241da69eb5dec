/*
 * Exercises a block pool through take and give, then through the allocator that standard
 * containers use. A block goes back with the size it was taken with, because give is told the size
 * by its caller.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/JSONMemory.h"

namespace {

TEST(JSONMemoryPool, ReusesGivenBlocksOfTheSameSize) {
    void* first = JSONMemory::take(72);
    JSONMemory::give(first, 72);
    EXPECT_EQ(JSONMemory::take(72), first);  // the size class's last freed block comes back
    void* other = JSONMemory::take(128);
    EXPECT_NE(other, first);
    std::memset(first, 0xAB, 72);
    std::memset(other, 0xCD, 128);
    JSONMemory::give(first, 72);
    JSONMemory::give(other, 128);
    JSONMemory::give(nullptr, 72);
}

TEST(JSONMemoryPool, HandsLargeBlocksToTheGeneralAllocator) {
    void* big = JSONMemory::take(4096);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0, 4096);
    JSONMemory::give(big, 4096);
}

TEST(JSONMemoryPool, BlocksMayGoBackOnAnotherThread) {
    std::vector<void*> blocks;
    std::thread maker([&blocks] {
        for (int i = 0; i < 1000; ++i) blocks.push_back(JSONMemory::take(48));
    });
    maker.join();
    // join() has already run, so the maker's writes to the vector are visible here and the blocks
    // change threads without a race.
    for (void* block : blocks) std::memset(block, 1, 48);
    for (void* block : blocks) JSONMemory::give(block, 48);
    void* again = JSONMemory::take(48);
    // Blocks come back last in, first out, so the one given last, blocks.back(), is handed out
    // first.
    EXPECT_EQ(again, blocks.back());
    JSONMemory::give(again, 48);
}

TEST(JSONMemoryAllocator, ServesStandardContainers) {
    std::map<int, std::string, std::less<int>, JSONMemory::Allocator<std::pair<const int, std::string>>> map;
    for (int i = 0; i < 500; ++i) map.emplace(i, std::to_string(i));
    EXPECT_EQ(map.at(321), "321");
    std::vector<int, JSONMemory::Allocator<int>> items(100, 7);
    EXPECT_EQ(items[99], 7);
}

}  // namespace
