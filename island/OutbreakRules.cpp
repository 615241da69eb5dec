/*
 * Computes the fill of the personal bar and decodes a milestone's reward text into credits,
 * diamonds, prestige points and a crate type. Both work from their arguments alone, apart from the
 * crate manager's lookup of a crate name. Amounts of the same kind add up, and whole-number
 * amounts saturate instead of overflowing.
 */
#include "island/OutbreakRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"
#include "state/VyrCrateManager.h"

namespace {

// A server number saturated to the int range.
int saturated(double value) {
    // Only NaN differs from itself; it has no int value, so it becomes 0.
    if (!(value == value)) return 0;
    const double top = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::clamp(value, -top, top));
}

}  // namespace

float OutbreakRules::getPersonalFraction(int score, const std::vector<int>& milestones) {
    // The leading 0 gives the first milestone a span to fill from, and lines the marks up with the
    // percent table.
    std::vector<int> marks{0};
    for (std::size_t i = 0; i < milestones.size() && i < static_cast<std::size_t>(MAX_MILESTONES); ++i) {
        marks.push_back(milestones[i]);
    }
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        if (score > marks[i + 1]) continue;
        // A milestone equal to the one before it would divide by zero: its mark is reached.
        if (marks[i + 1] == marks[i]) return MARK_PERCENT[i + 1] / 100.0f;
        // With milestones 100 and 300, a score of 200 is halfway from 13 to 38 percent, so the
        // fill is 0.255.
        const double within = static_cast<double>(score - marks[i]) / static_cast<double>(marks[i + 1] - marks[i]);
        const double percent = MARK_PERCENT[i] + within * (MARK_PERCENT[i + 1] - MARK_PERCENT[i]);
        return std::clamp(static_cast<float>(percent / 100.0), 0.0f, 1.0f);
    }
    // Reached when the score lies above the last milestone used, or when there are no milestones
    // and so no span to search.
    return 1.0f;
}

CrateReward OutbreakRules::parseReward(const std::string& text, long long rank, int* crateType) {
    CrateReward reward;
    if (crateType) *crateType = -1;
    for (const std::string& part : StringUtil::splitToStrings(text, ",")) {
        const std::size_t colon = part.find(':');
        // A part without a colon keeps an empty key and ends in the check at the bottom.
        const bool keyed = part.size() >= 2 && colon != std::string::npos;
        const std::string key = keyed ? part.substr(0, colon) : std::string();
        const std::string value = keyed ? part.substr(colon + 1) : std::string();
        if (key == "crate") {
            if (crateType) *crateType = VyrCrateManager::sharedManager()->getTypeByInternalName(value);
        } else if (key == "planetoids") {
            // Two parts of one kind are both paid, so the popup shows their sum.
            BigNumber* credits = BigNumber::createWithString(value);
            BigNumber* zero = BigNumber::create();
            if (credits && credits->isGreaterThan(zero)) {
                credits->multiply(static_cast<float>(rank));
                // The sum so far is held as text, so it is read back into a number before adding.
                if (!reward.credits.empty()) credits->add(BigNumber::createWithString(reward.credits));
                reward.credits = credits->toString();
            }
        } else if (key == "diamonds") {
            // Text that is no number reads as 0 and is skipped; fractions are cut off. Unlike
            // credits and prestige, diamonds ignore the rank.
            const int diamonds = saturated(std::atof(value.c_str()));
            if (diamonds > 0) reward.diamonds = saturated(static_cast<double>(reward.diamonds) + diamonds);
        } else if (key == "prestige") {
            const int points = saturated(std::atof(value.c_str()));
            if (points > 0) {
                // Rounds up to a multiple of 5 after scaling: 7 points at rank 3 make 21 and pay
                // 25. Each part is rounded before it is added.
                const double scaled = std::ceil(static_cast<double>(points) * static_cast<double>(rank) / 5.0) * 5.0;
                reward.prestige = saturated(static_cast<double>(reward.prestige) + scaled);
            }
        } else {
            DebugManager::check(false, "unknown event reward part");
        }
    }
    return reward;
}
