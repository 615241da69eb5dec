#include <gtest/gtest.h>

#include <vector>

#include "foundation/NumberUtil.h"
#include "foundation/RandomValues.h"

namespace {

class RandomValuesFixture : public ::testing::Test {
protected:
    void SetUp() override { NumberUtil::setFixedTime(1700000123); }
    void TearDown() override { NumberUtil::useRealTime(); }
};

TEST_F(RandomValuesFixture, GeneratorStepsLikeTheGamesOwnLcg) {
    myown::srand(1);
    EXPECT_EQ(myown::rand(), 16838);
    // state 1103527590 -> next state 1103527590 * 1103515245 + 12345 (mod 2^32)
    const int expected[] = {5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int value : expected) EXPECT_EQ(myown::rand(), value);
    myown::srand(-1);
    int value = myown::rand();
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 32767);
}

TEST_F(RandomValuesFixture, TableHoldsTheSequenceForTheSeed) {
    RandomValues values;
    values.init(1, 256);
    EXPECT_EQ(values.size(), 256);
    EXPECT_EQ(values.position(), -1);
    EXPECT_FLOAT_EQ(values.getNext(), 16838 / 32767.0f);
    EXPECT_FLOAT_EQ(values.getNext(), 5758 / 32767.0f);
    values.reset();
    EXPECT_FLOAT_EQ(values.getNext(), 16838 / 32767.0f);
    // Afterwards the shared state comes from the clock: seconds modulo 16384.
    myown::srand(1700000123 % 16384);
    int fromClock = myown::rand();
    values.init(1, 4);
    EXPECT_EQ(myown::rand(), fromClock);
}

TEST_F(RandomValuesFixture, ReadsCyclicallyAndBoundsItsSize) {
    RandomValues values;
    values.init(3, 3);
    std::vector<float> firstRound = {values.getNext(), values.getNext(), values.getNext()};
    EXPECT_EQ(values.getNext(), firstRound[0]);
    values.setPosition(4);  // 4 mod 3: the next read is the third value
    EXPECT_EQ(values.position(), 1);
    EXPECT_EQ(values.getNext(), firstRound[2]);
    values.setPosition(-7);
    EXPECT_EQ(values.position(), -1);
    struct Case { int count; int size; };
    const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {16384, 16384}, {20000, 16384}};
    for (const Case& c : cases) {
        RandomValues table;
        table.init(9, c.count);
        EXPECT_EQ(table.size(), c.size) << c.count;
    }
}

TEST(RandomValuesEmpty, ReadsZero) {
    RandomValues values;
    EXPECT_EQ(values.getNext(), 0.0f);
    values.setPosition(3);
    EXPECT_EQ(values.position(), -1);
}

}  // namespace
