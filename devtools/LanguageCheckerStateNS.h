#pragma once

/// The language checker's walk: one state per source of texts, named after its update.
namespace LanguageCheckerStateNS {
enum LanguageCheckerState {
    None = 0,
    Menus = 1,
    Dialogues = 2,
    Tickers = 3,
    Tutorials = 4,
    MegaBossTaunts = 5,
    Transitions = 6,
    Quizes = 7,
    Abilities = 8,
    Locations = 9,
    Characters = 10,
    Crates = 11,
    Quests = 12,
    ScatteredBits = 13,
    IslandItems = 14,
    Finish = 15
};
}  // namespace LanguageCheckerStateNS
