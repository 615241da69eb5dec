#pragma once

#include <string>
#include <vector>

#include "foundation/LocalisationInfo.h"

/// One mega boss's section of "megaboss-taunts.csv": its taunts, ticker lines and Solvane's
/// replies, each keyed for translation and carrying the file's text as the English default.
struct MegaBossInfo {
    int kind = 0;
    std::string internalName;
    std::vector<LocalisationInfo> taunts;
    std::vector<LocalisationInfo> tickers;
    std::vector<LocalisationInfo> solvaneResponses;

    /// Adds one line of the section, already split at commas. The first cell names the line
    /// ("Taunt...", "Ticker..." or "SolvaneResponse..."); the remaining cells are the value, which
    /// may be quoted, with a doubled quote standing for one. Unknown names are ignored.
    void add(const std::vector<std::string>& cells);

    /// The value of cells 1.. joined again with commas, enclosing quotes dropped and doubled quotes
    /// made single.
    static std::string unquoteValue(const std::vector<std::string>& cells);
};
