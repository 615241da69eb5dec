#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/MegaBossInfo.h"
#include "devtools/LanguageCheckerStateNS.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Development page that asks the localisation service for every text the game can show, once
/// each, so that the texts the language pack lacks are logged: it builds every registered screen
/// and a few others, plays the announcements and tutorials far enough to ask for their texts,
/// reads the data files that carry texts, and finally has the log written. It shows nothing and
/// is opened by nothing but its own `scene()`.
class VyrLanguageCheckerPage : public AbstractScene {
public:
    using State = LanguageCheckerStateNS::LanguageCheckerState;
    /// The page ids the walk leaves out.
    static const std::vector<std::string>& skippedPageIds();
    /// Sets the input statics a registered screen reads as it is built by id (the crate type of a
    /// crate popup, the quest slot, the information page, a time skip's earnings); other ids
    /// change nothing.
    static void prepareInputs(const std::string& id);
    /// The tutorial advance limit per tutorial.
    static constexpr int TUTORIAL_STEP_LIMIT = 1000;

    static VyrLanguageCheckerPage* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void changeState(State next) { state = next; }

    State getState() const { return state; }
    const std::vector<std::string>& getMenuNames() const { return menuNames; }
    const std::vector<std::string>& getDialogueNames() const { return dialogueNames; }
    /// Every key this page requested itself, in order (the screens it builds ask for theirs).
    const std::vector<std::string>& getRequestedKeys() const { return requested_; }
    /// The island catalogue's description cell rule: cells 2.. joined, outer quotes dropped,
    /// doubled quotes made single.
    static std::string descriptionText(const std::vector<std::string>& cells);

private:
    void request(const std::string& key, const std::string& englishDefault);
    void request(const LocalisationInfo& info) { request(info.key, info.englishDefault); }
    static void dispose(engine::Node* node);
    std::string packagedText(const std::string& name) const;

    void updateStateMenus(bool entered);
    void updateStateDialogues(bool entered);
    void updateStateTickers(bool entered);
    void updateStateTutorials(bool entered);
    void updateStateMegaBossTaunts(bool entered);
    void updateStateTransitions(bool entered);
    void updateStateQuizes(bool entered);
    void updateStateAbilities(bool entered);
    void updateStateLocations(bool entered);
    void updateStateCharacters(bool entered);
    void updateStateCrates(bool entered);
    void updateStateQuests(bool entered);
    void updateStateIslandItems(bool entered);
    void updateStateScatteredBits(bool entered);
    void updateStateFinish(bool entered);

    int framesInState = 0;
    State lastState = LanguageCheckerStateNS::None;
    State state = LanguageCheckerStateNS::Menus;
    std::vector<std::string> menuNames;
    std::size_t menuIndex = 0;
    std::vector<std::string> dialogueNames;
    std::size_t dialogueIndex = 0;
    std::vector<int> tutorialIds;
    std::size_t tutorialIndex = 0;
    std::map<int, MegaBossInfo> megaBossInfos;
    std::size_t megaBossIndex = 0;
    std::vector<std::string> requested_;
};
