/*
 * Loads the quest layout into a menu scene, overwrites its sample texts by child name and lays a
 * looping sparkle clip on top. The slot variant only looks up a quest's values and passes them on.
 */
#include "battle/VyrQuestCard.h"

#include "engine/base/Point.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrObjectivesManager.h"

QuillanMenuScene* VyrQuestCard::create(const std::string& questName, const std::string& xp, int diamonds) {
    QuillanMenuScene* card = QuillanMenuScene::create();
    if (!card) return nullptr;
    card->useZippedMenu(LAYOUT);
    card->hideChildByName("progressBar_number_txt");
    card->setStringForText(questName, "progressBar_txt");
    card->setStringForText(xp, "xpReward_txt");
    // A reward below 1 is written as a single space, and the icon follows the same test: 5 gives
    // "5" beside the diamond, 0 gives neither.
    card->setStringForText(diamonds >= 1 ? StringUtil::formatString("%d", diamonds) : " ", "CurrencyReward_txt");
    card->toggleChildByName("diamond_icon", diamonds > 0);
    card->setStringForText(LanguageManager::sharedManager()->getText("questDropDown.questTitle", "QUEST COMPLETE!"),
                           "questTitle");
    // The sparkles are optional: when their scene cannot be made, the card is still returned
    // without them.
    if (AnimatedMenuScene* spangs = AnimatedMenuScene::create()) {
        spangs->useZippedMenu("VyrRewardSpangs.zip");
        spangs->setPosition(engine::Point(0.0f, 0.0f));
        spangs->setScale(0.7f);
        spangs->looping = true;
        spangs->play();
        card->addChild(spangs);
    }
    return card;
}

QuillanMenuScene* VyrQuestCard::createForSlot(int slot) {
    VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
    return create(StringUtil::toUpperCase(quests->getObjectiveName(slot)), quests->getXP(slot), quests->getReward(slot));
}
