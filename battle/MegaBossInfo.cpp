/*
 * Turns the split lines of a boss's section into translation entries, sorted into three lists by
 * the prefix of the line's name. internalName must be set before add is called, because it becomes
 * part of each key.
 */
#include "battle/MegaBossInfo.h"

#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A badly written file cannot make the unquoting loop for long.
constexpr int MAX_DOUBLED_QUOTES = 128;

}  // namespace

std::string MegaBossInfo::unquoteValue(const std::vector<std::string>& cells) {
    std::string value;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (i > 1) value += ",";
        value += cells[i];
    }
    // The enclosing quotes go first, then the doubled ones: "Say ""no""" becomes Say ""no"" and
    // then Say "no".
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    if (!value.empty() && value.back() == '"') value.pop_back();
    for (int i = 0; i < MAX_DOUBLED_QUOTES; ++i) {
        const std::size_t pair = value.find("\"\"");
        if (pair == std::string::npos) break;
        value.erase(pair, 1);
    }
    return value;
}

void MegaBossInfo::add(const std::vector<std::string>& cells) {
    // A line without a name or a value is skipped silently, while an unknown name is reported.
    if (cells.size() < 2 || cells[0].empty()) return;
    const std::string& variable = cells[0];
    const bool response = startsWith(variable, "SolvaneResponse");
    const bool taunt = startsWith(variable, "Taunt");
    const bool ticker = startsWith(variable, "Ticker");
    if (!response && !taunt && !ticker) {
        DebugManager::check(false, StringUtil::formatString("unknown variableName: '%s'\n", variable.c_str()).c_str());
        return;
    }
    const std::string value = unquoteValue(cells);
    if (response) {
        solvaneResponses.push_back({"megaBossTauntResponse." + internalName + "." + variable, value});
    } else {
        (taunt ? taunts : tickers).push_back({"megaBossTaunt." + internalName + "." + variable, value});
    }
}
