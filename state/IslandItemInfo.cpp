#include "state/IslandItemInfo.h"

#include <cstdlib>

#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"

namespace {

// The file's quoted description: the outer quotes go and doubled quotes become single ones.
// The replacement restarts at the first pair each time, so a run of four quotes ends as one.
std::string unquote(std::string text) {
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    for (int i = 0; i < 128; ++i) {
        const std::size_t pair = text.find("\"\"");
        if (pair == std::string::npos) break;
        text.erase(pair, 1);
    }
    return text;
}

}  // namespace

void IslandItemInfo::add(const std::vector<std::string>& cells) {
    if (cells.size() < 2 || cells[0].empty()) return;
    const std::string& field = cells[0];
    if (field == "name") {
        name = cells[1];
    } else if (field == "deadName") {
        deadName = cells[1];
    } else if (field == "description") {
        // The row was split at every comma; the pieces join without one.
        std::string joined;
        for (std::size_t i = 1; i < cells.size(); ++i) joined += cells[i];
        description = unquote(joined);
    } else if (field == "element") {
        // key, earth, fire, wind, water, heart: an empty cell lists nothing, a written 0 is listed.
        for (int element = 1; element <= 5; ++element) {
            const std::size_t cell = static_cast<std::size_t>(element);
            if (cell >= cells.size() || cells[cell].empty()) continue;
            elements.push_back(element);
            values.push_back(static_cast<float>(std::atof(cells[cell].c_str())));
        }
    } else if (field == "quantityForReference") {
        quantityForReference = std::atoi(cells[1].c_str());
    } else if (field == "cost") {
        cost = std::atoi(cells[1].c_str());
    } else {
        DebugManager::check(false, StringUtil::formatString("unknown variableName: '%s'\n", field.c_str()).c_str());
    }
}

bool IslandItemInfo::verify() const {
    const bool described = description.size() >= 2 && description[0] != '"' && description[0] != ' ';
    return id > 0 && !key.empty() && name.size() >= 2 && deadName.size() >= 2 && described && !elements.empty() &&
           values.size() == elements.size() && cost > 0;
}
