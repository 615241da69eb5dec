/*
 * Pins the percentage text for bonuses and item values at sizes that call for different precision.
 */
#include <gtest/gtest.h>

#include "island/IslandTexts.h"

namespace {

TEST(IslandTextsTest, elementBonusesLoseDecimalsAsTheyGrow) {
    EXPECT_EQ(IslandTexts::getElementBonusText(0.0f), "0%");
    EXPECT_EQ(IslandTexts::getElementBonusText(-3.0f), "0%");
    EXPECT_EQ(IslandTexts::getElementBonusText(0.5f), "0.50%");
    // 7.25 is exact in binary, a true tie between 7.2 and 7.3; the lower digit is expected.
    EXPECT_EQ(IslandTexts::getElementBonusText(7.25f), "7.2%");
    EXPECT_EQ(IslandTexts::getElementBonusText(45.0f), "45%");
    EXPECT_EQ(IslandTexts::getElementBonusText(2500.0f), "2.50K%");
}

// Damage bonuses come in as percent, item values as fractions: 0.05 reads 5.0%.
TEST(IslandTextsTest, damageBonusAndItemValues) {
    EXPECT_EQ(IslandTexts::getDamageBonusText(0.0), "0%");
    EXPECT_EQ(IslandTexts::getDamageBonusText(1.5), "1.50%");
    EXPECT_EQ(IslandTexts::getDamageBonusText(15.0), "15.0%");
    EXPECT_EQ(IslandTexts::getDamageBonusText(150.0), "150%");
    EXPECT_EQ(IslandTexts::getItemValueText(0.05f), "5.0%");
    EXPECT_EQ(IslandTexts::getItemValueText(0.12f), "12%");
}

}  // namespace
