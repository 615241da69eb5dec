#pragma once

#include <string>
#include <vector>

#include "state/GameTypes.h"

/// One section of the crate balancing file: what a crate kind holds, how many draws an opening
/// makes, its diamond price and its unlock time.
class CrateBalancingInfo {
public:
    std::string internalName;
    CrateTypeNS::CrateType type = CrateTypeNS::NONE;
    int drops = 0;
    /// "SC", "HC", "PP", "2*" ... "5*", in file order.
    std::vector<std::string> items;
    std::vector<int> weights;
    std::vector<int> quantities;
    int cost = 0;
    /// Unlock time in minutes.
    int time = 0;

    /// Applies one key row (the key in the first cell). Rows of fewer than two cells, empty keys
    /// and unknown keys change nothing; list rows stop at the first empty cell and append.
    void add(const std::vector<std::string>& cells);
    /// The faults of the section, in a fixed order; empty when it is sound.
    std::vector<std::string> findFaults() const;
    /// Checks the section; a development build with assertions stops on a fault.
    void verify() const;

    /// Whether an item name is one a draw knows.
    static bool isKnownItem(const std::string& item);
};
