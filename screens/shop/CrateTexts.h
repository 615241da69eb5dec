#pragma once

#include <string>

/// The texts the crate screens share: translations with their English defaults, crate names
/// and the ways an unlock time is written.
class CrateTexts {
public:
    /// `LanguageManager::getText(key, english)`; the English text without a language manager.
    static std::string text(const std::string& key, const std::string& english);
    /// The crate type's translated display name.
    static std::string crateName(int crateType);
    /// A full unlock time on the crate popups: "%dmin" of seconds / 60 below an hour, else "%dhr"
    /// of seconds / 3600, both truncated.
    static std::string unlockTime(int seconds);
    /// An unstarted crate's time on the crates page: "%dh %dm", "%dh" or "%dm"; whole days dropped.
    static std::string waitingTime(int seconds);
    /// What one video takes off an unlock: "- %dm" below an hour, else "- %dh".
    static std::string videoSkip(int seconds);
    /// A crate announced on a popup: "name: unlock time" of the crate type.
    static std::string nameAndUnlockTime(int crateType);
};
