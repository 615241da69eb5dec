/*
 * Trades a piece of junk for one carbon and credits, and shows the carbon count as progress in
 * steps of ten up to a maximum.
 */
#include "island/RecyclingRules.h"

#include <algorithm>

#include "foundation/StringUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrUserManager.h"

int RecyclingRules::recycleOne() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    player->incAchievementKeyThingsRecycled();
    // Read before the decrement, so the count returned still includes the recycled piece.
    const int junk = player->getJunkCount();
    BigNumber* credits = VyrBalancingManager::getCreditsForJunk();
    player->decrementJunkCount();
    player->incrementCarbonCount();
    player->addToTotalCredits(credits, "");
    return junk;
}

float RecyclingRules::getBarFill(int carbon) {
    if (carbon >= CARBON_MAX) return 1.0f;
    // The second remainder keeps negative counts in range: -3 gives 7.
    const float within = static_cast<float>(((carbon % 10) + 10) % 10) / 10.0f;
    return std::clamp(within * 0.98f + 0.02f, 0.0f, 1.0f);
}

bool RecyclingRules::isLevel(int carbon) { return carbon < CARBON_MAX && carbon % 10 == 0; }

std::string RecyclingRules::getReadout(int carbon) {
    // A full ten shows a blank instead of "0/10".
    if (isLevel(carbon)) return " ";
    if (carbon < CARBON_MAX) return StringUtil::formatString("%d/%d", carbon % 10, 10);
    return "REACHED MAX!";
}
