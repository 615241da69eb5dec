/*
 * Gathers one crate section row by row and judges it as a whole afterwards. The item, weight and
 * quantity lists are parallel: position i in each describes the same prize. Rows may arrive in any
 * order, because add compares nothing between lists; findFaults does that once the section is
 * complete, and verify reports its result. The internal name and type are not set by add, so they
 * must be filled in before verify runs.
 */
#include "state/CrateBalancingInfo.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "foundation/StringUtil.h"
#include "foundation/DebugManager.h"

bool CrateBalancingInfo::isKnownItem(const std::string& item) {
    static const char* const known[] = {"SC", "HC", "2*", "3*", "4*", "5*", "PP"};
    for (const char* name : known) {
        if (item == name) return true;
    }
    return false;
}

void CrateBalancingInfo::add(const std::vector<std::string>& cells) {
    if (cells.size() < 2 || cells[0].empty()) return;
    const std::string& name = cells[0];
    if (name == "drops" || name == "cost" || name == "time") {
        // Text that is not a number becomes 0, which findFaults later reports for all three
        // fields.
        const int value = std::atoi(cells[1].c_str());
        (name == "drops" ? drops : name == "cost" ? cost : time) = value;
        return;
    }
    const bool isItems = name == "items";
    std::vector<int>* numbers = name == "weights" ? &weights : name == "quantities" ? &quantities : nullptr;
    if (!isItems && !numbers) {
        DebugManager::check(false, StringUtil::formatString("unknown variableName: '%s'\n", name.c_str()).c_str());
        return;
    }
    for (std::size_t i = 1; i < cells.size() && !cells[i].empty(); ++i) {
        if (numbers) {
            numbers->push_back(std::atoi(cells[i].c_str()));
        } else if (isKnownItem(cells[i])) {
            items.push_back(cells[i]);
        } else {
            // The bad cell is skipped without a placeholder: "items,SC,XX,HC" stores two names, so
            // three weights no longer match and HC sits at position 1.
            DebugManager::check(false, StringUtil::formatString("unknown item: '%s'\n", cells[i].c_str()).c_str());
        }
    }
}

std::vector<std::string> CrateBalancingInfo::findFaults() const {
    std::vector<std::string> faults;
    if (weights.size() != items.size()) faults.push_back("numWeights != numItems");
    if (quantities.size() != items.size()) faults.push_back("numQuantities != numItems");
    if (drops < 1) faults.push_back("drops < 1");
    if (internalName.empty()) faults.push_back("internalName.size() == 0");
    if (type < 1) faults.push_back("type < 1");
    if (cost == 0) faults.push_back("cost == 0");
    if (time == 0) faults.push_back("timeInMinutes == 0");
    // The lists may differ in length here, so the shorter one bounds the loop.
    for (std::size_t i = 0; i < quantities.size() && i < weights.size(); ++i) {
        if (quantities[i] == 0 && weights[i] > 0) faults.push_back("it shouldn't be possible to pull an item of quantity 0");
    }
    return faults;
}

void CrateBalancingInfo::verify() const {
    const std::vector<std::string> faults = findFaults();
    if (faults.empty()) return;
    // Logged before the check below, which may stop the program.
    if (DebugManager::DEBUG_ENABLED) {
        for (const std::string& fault : faults) engine::log(engine::LogPriority::Warn, "%s", fault.c_str());
    }
    DebugManager::check(false, ("found issues while parsing '" + internalName + "'").c_str());
}
