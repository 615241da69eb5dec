#pragma once

#include <string>

class QuillanMenuScene;

/// The quest-complete card the battle drops from the top of the screen: its layout with the
/// quest's name, experience and diamonds in place of the layout's sample texts, and its sparkles.
class VyrQuestCard {
public:
    static constexpr const char* LAYOUT = "VyrQuestDropDown.zip";

    /// The card for a quest of that name, experience text and diamond reward (none below 1);
    /// null when the layout cannot be read.
    static QuillanMenuScene* create(const std::string& questName, const std::string& xp, int diamonds);
    /// The card for the quest in that slot, as the battle shows it when the quest completes.
    static QuillanMenuScene* createForSlot(int slot);
};
