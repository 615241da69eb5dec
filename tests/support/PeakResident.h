#pragma once

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

// The highest peak resident memory any start of the game reported in `output` (the activity's
// "peak resident N MB" line); 0 when none did.
inline long peakResidentMb(const std::string& output) {
    static const std::regex line("peak resident (\\d+) MB");
    long peak = 0;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        peak = std::max(peak, std::atol((*it)[1].str().c_str()));
    return peak;
}
