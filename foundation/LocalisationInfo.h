#pragma once

#include <string>

/// A text the player sees, named by its localisation key and carried with its English default,
/// so a missing pack or key still shows readable English. Name getters of the rule managers
/// return one; the screen showing it resolves it when it is built.
struct LocalisationInfo {
    std::string key;
    std::string englishDefault;

    /// The text in the language in use (`LanguageManager::getText`): a missing key gives the
    /// first non-empty default given for it, " " when there is none.
    std::string getText() const;
};
