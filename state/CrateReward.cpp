/*
 * Builds the text by appending only the parts the reward holds, so an empty reward gives just the
 * two braces.
 */
#include "state/CrateReward.h"

#include "foundation/StringUtil.h"
#include "state/VyrAbilityManager.h"

std::string CrateReward::toString() const {
    std::string text = "{\n";
    // Credits are text, so only emptiness hides them: a stored "0" is still printed, unlike 0
    // diamonds or 0 prestige.
    if (!credits.empty()) text += StringUtil::formatString("\tcredits: %s\n", credits.c_str());
    if (diamonds > 0) text += StringUtil::formatString("\tdiamonds: %d\n", diamonds);
    if (prestige > 0) text += StringUtil::formatString("\tprestige: %d\n", prestige);
    if (!abilities.empty()) {
        text += "\tabilities: {\n";
        for (const AbilityReward& entry : abilities) {
            const std::string name = VyrAbilityManager::sharedManager()->getInternalName(entry.ability);
            text += StringUtil::formatString("\t\t%s: %d\n", name.c_str(), entry.quantity);
        }
        text += "\t}\n";
    }
    text += "}";
    return text;
}
