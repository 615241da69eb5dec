/*
 * Builds crate texts by looking names and durations up in the crate manager and formatting seconds
 * with integer division, so partial units are cut off, not rounded.
 */
#include "screens/shop/CrateTexts.h"

#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "state/VyrCrateManager.h"

std::string CrateTexts::text(const std::string& key, const std::string& english) {
    LanguageManager* language = LanguageManager::sharedManager();
    return language ? language->getText(key, english) : english;
}

std::string CrateTexts::crateName(int crateType) {
    const LocalisationInfo name = VyrCrateManager::sharedManager()->getNameByType(crateType);
    return text(name.key, name.englishDefault);
}

std::string CrateTexts::unlockTime(int seconds) {
    // 3599 seconds gives "59min" and 5400 gives "1hr": from an hour upward the minutes are lost.
    if (seconds < 3600) return StringUtil::formatString("%dmin", seconds / 60);
    return StringUtil::formatString("%dhr", seconds / 3600);
}

std::string CrateTexts::waitingTime(int seconds) {
    // Each unit subtracts what the next larger one covers: 93900 seconds is 26 hours less 24, so
    // 2, and 1565 minutes less 1560, so "2h 5m". Below a minute the result is "0m".
    const int hours = seconds / 3600 - (seconds / 86400) * 24;
    const int minutes = seconds / 60 - (seconds / 3600) * 60;
    if (hours >= 1 && minutes >= 1) return StringUtil::formatString("%dh %dm", hours, minutes);
    if (hours >= 1) return StringUtil::formatString("%dh", hours);
    return StringUtil::formatString("%dm", minutes);
}

std::string CrateTexts::videoSkip(int seconds) {
    if (seconds < 3600) return StringUtil::formatString("- %dm", seconds / 60);
    return StringUtil::formatString("- %dh", seconds / 3600);
}

std::string CrateTexts::nameAndUnlockTime(int crateType) {
    const int seconds = VyrCrateManager::sharedManager()->getDurationForCrateByType(crateType);
    return StringUtil::formatString("%s: %s", crateName(crateType).c_str(), unlockTime(seconds).c_str());
}
