#pragma once

#include <string>

/// The island's number read-outs.
class IslandTexts {
public:
    /// An element's bonus in percent for the bottom read-outs ("0%", "2.50%", "7.5%", "45%").
    static std::string getElementBonusText(float percent);
    /// The prestige points' damage bonus in percent ("0%", "1.50%", "15.0%", "150%").
    static std::string getDamageBonusText(double percent);
    /// An item's bonus in the info bubble: one decimal below 10 %, none from there on.
    static std::string getItemValueText(float value);
};
