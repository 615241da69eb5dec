/*
 * Formats percentages with fewer decimals as they grow. The range is chosen before rounding, so an
 * element bonus of 9.96 still takes one decimal and reads "10.0%".
 */
#include "island/IslandTexts.h"

#include "foundation/BigNumber.h"
#include "foundation/StringUtil.h"

std::string IslandTexts::getElementBonusText(float percent) {
    if (percent <= 0.0f) return "0%";
    if (percent < 1.0f) return StringUtil::formatString("%.2f%%", static_cast<double>(percent));
    if (percent < 10.0f) return StringUtil::formatString("%.1f%%", static_cast<double>(percent));
    if (percent < 1000.0f) return StringUtil::formatString("%.0f%%", static_cast<double>(percent));
    // From 1000 % on, the number is shortened by the big number's own formatting.
    BigNumber* large = BigNumber::create();
    large->setValue(static_cast<double>(percent));
    return large->toPrettyString() + "%";
}

std::string IslandTexts::getDamageBonusText(double percent) {
    if (percent <= 0.0) return "0%";
    if (percent < 10.0) return StringUtil::formatString("%.2f%%", percent);
    if (percent < 100.0) return StringUtil::formatString("%.1f%%", percent);
    return StringUtil::formatString("%.0f%%", percent);
}

std::string IslandTexts::getItemValueText(float value) {
    // The value is a fraction, unlike the percentages the other two take: 0.075 reads "7.5%" and
    // 0.25 reads "25%".
    const double percent = static_cast<double>(value) * 100.0;
    return StringUtil::formatString(percent < 10.0 ? "%.1f%%" : "%.0f%%", percent);
}
