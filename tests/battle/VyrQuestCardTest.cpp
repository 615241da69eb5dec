// The quest-complete card built from the package, as the battle and the all-screens walk show it.
#include <gtest/gtest.h>

#include <string>

#include "battle/VyrQuestCard.h"
#include "engine/core/Node.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/screens/PlayerScreenFixture.h"

namespace {

class VyrQuestCardGl : public PlayerScreenFixture {
protected:
    static bool shown(QuillanMenuScene* card, const std::string& name) {
        engine::Node* node = card->getChildByName(name);
        return node && node->isVisible();
    }
};

// The layout's sample texts ("!QUEST", "!1/1", "!0") never reach the player: every text of the
// card holds the quest's own words and numbers, and the count the card does not use is hidden.
TEST_F(VyrQuestCardGl, ShowsTheQuestsWordsInPlaceOfTheLayoutsSamples) {
    engine::RefPtr<QuillanMenuScene> card(VyrQuestCard::create("DEFEAT 10 ENEMIES", "120", 3));
    ASSERT_NE(card.get(), nullptr);
    runWith(card.get());
    EXPECT_EQ(card->getStringForText("questTitle"), "QUEST COMPLETE!");
    EXPECT_EQ(card->getStringForText("progressBar_txt"), "DEFEAT 10 ENEMIES");
    EXPECT_EQ(card->getStringForText("xpReward_txt"), "120");
    EXPECT_EQ(card->getStringForText("CurrencyReward_txt"), "3");
    EXPECT_TRUE(shown(card.get(), "diamond_icon"));
    EXPECT_FALSE(shown(card.get(), "progressBar_number_txt"));
    for (const char* name : {"questTitle", "progressBar_txt", "xpReward_txt", "CurrencyReward_txt"}) {
        const std::string text = card->getStringForText(name);
        EXPECT_TRUE(text.empty() || text[0] != '!') << name << " reads " << text;
    }
}

// A quest that pays no diamonds shows neither a number nor the diamond.
TEST_F(VyrQuestCardGl, AQuestWithoutDiamondsShowsNoReward) {
    engine::RefPtr<QuillanMenuScene> card(VyrQuestCard::create("TAP 50 TIMES", "40", 0));
    ASSERT_NE(card.get(), nullptr);
    runWith(card.get());
    EXPECT_EQ(card->getStringForText("CurrencyReward_txt"), " ");
    EXPECT_FALSE(shown(card.get(), "diamond_icon"));
}

}  // namespace
