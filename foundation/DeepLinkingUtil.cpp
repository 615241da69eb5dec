/*
 * Turns a link into a pending location with attributes, then lands it once. buildDeepLinkInfo
 * fills the path and modifier lists side by side and calls the returnToBattle receiver;
 * parseDeepLink later moves the first entry of each into DEEP_LINK_LOCATION and
 * DEEP_LINK_ATTRIBUTES and empties the lists. FINISHED keeps a second landing from wiping those
 * results. isAttributeSet and triggerIAM read the attributes, so they are of use only after
 * parseDeepLink.
 */
#include "foundation/DeepLinkingUtil.h"

#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"

std::vector<std::string> DeepLinkingUtil::DEEP_LINK_URL_PATH;
std::vector<std::string> DeepLinkingUtil::DEEP_LINK_URL_MODIFIER;
std::string DeepLinkingUtil::DEEP_LINK_LOCATION;
std::vector<std::string> DeepLinkingUtil::DEEP_LINK_ATTRIBUTES;
bool DeepLinkingUtil::STARTED = false;
bool DeepLinkingUtil::FINISHED = false;

namespace {
DeepLinkingUtil::Receivers g_receivers;

// Without a colon, find gives npos and substr returns the whole part: "shop:sale" and "shop" both
// give "shop".
std::string locationOf(const std::string& part) { return part.substr(0, part.find(':')); }
}  // namespace

void DeepLinkingUtil::setReceivers(const Receivers& receivers) { g_receivers = receivers; }

std::map<std::string, std::string> DeepLinkingUtil::getValidLocationMap() {
    return {{"shop_btn", "shop"},         {"island_btn", "sunmere"},       {"crates_btn", "crates"},
            {"settings_btn", "settings"}, {"shield_btn", "shield"},        {"recycle_btn", "tapPalletEngine"},
            {"powers_btn", "powerGallery"}};
}

bool DeepLinkingUtil::isValidLocation(const std::string& location) {
    return getValidLocationMap().count(location + "_btn") != 0;
}

std::string DeepLinkingUtil::pageFromLocationId(const std::string& location) {
    std::map<std::string, std::string> map = getValidLocationMap();
    auto it = map.find(location + "_btn");
    return it == map.end() ? "" : it->second;
}

void DeepLinkingUtil::buildDeepLinkInfo(const std::string& link) {
    std::vector<std::string> pieces = StringUtil::splitToStrings(link, "/");
    if (pieces.empty()) return;
    DEEP_LINK_URL_PATH.clear();
    if (pieces.size() < 3) return;
    std::vector<std::string> parts(pieces.begin() + 2, pieces.end());
    DEEP_LINK_URL_PATH = parts;
    // The prefix goes on the path entry alone: "foo:x" becomes "engine:foo:x" and is cut to
    // "engine" below, while parts keeps "foo:x", whose pieces then land as attributes.
    if (!isValidLocation(locationOf(DEEP_LINK_URL_PATH[0]))) DEEP_LINK_URL_PATH[0] = "engine:" + DEEP_LINK_URL_PATH[0];
    for (std::string& part : DEEP_LINK_URL_PATH) part = locationOf(part);
    FINISHED = false;
    DEEP_LINK_URL_MODIFIER.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Removing the location leaves the attributes with their leading colon: "shop:sale" gives
        // ":sale".
        DEEP_LINK_URL_MODIFIER.push_back(StringUtil::replaceAll(parts[i], DEEP_LINK_URL_PATH[i], ""));
    }
    // Called last, because the receiver may look at the pending link at once and must find it
    // complete.
    if (g_receivers.returnToBattle) g_receivers.returnToBattle();
}

void DeepLinkingUtil::parseDeepLink() {
    if (FINISHED) return;
    DEEP_LINK_LOCATION = DEEP_LINK_URL_PATH.empty() ? "" : DEEP_LINK_URL_PATH[0];
    DEEP_LINK_ATTRIBUTES.clear();
    std::string modifier = DEEP_LINK_URL_MODIFIER.empty() ? "" : DEEP_LINK_URL_MODIFIER[0];
    // ":sale" gives the attributes "" and "sale".
    if (!modifier.empty()) DEEP_LINK_ATTRIBUTES = StringUtil::splitToStrings(modifier, ":");
    if (DebugManager::DEBUG_DEEPLINKS && !DEEP_LINK_ATTRIBUTES.empty() && g_receivers.showMessage) {
        std::string text;
        for (std::size_t i = 0; i < DEEP_LINK_ATTRIBUTES.size(); ++i) {
            text += DEEP_LINK_ATTRIBUTES[i] + StringUtil::formatString("[%d], ", static_cast<int>(i));
        }
        g_receivers.showMessage("Braze", text);
    }
    DEEP_LINK_URL_PATH.clear();
    DEEP_LINK_URL_MODIFIER.clear();
    STARTED = false;
    FINISHED = true;
}

bool DeepLinkingUtil::isAttributeSet(const std::string& attribute) {
    for (const std::string& candidate : DEEP_LINK_ATTRIBUTES) {
        if (candidate == attribute) return true;
    }
    return false;
}

void DeepLinkingUtil::triggerIAM() {
    // Attributes are read as neighbours, the name at i - 1 and its value at i, so a "trigger_iam"
    // in last place sends nothing. With "", "trigger_iam", "Welcome" the match comes at i = 2 and
    // "Welcome" is sent with its case kept.
    for (std::size_t i = 1; i < DEEP_LINK_ATTRIBUTES.size(); ++i) {
        if (StringUtil::toLowerCase(DEEP_LINK_ATTRIBUTES[i - 1]) != "trigger_iam") continue;
        if (g_receivers.sendEvent) g_receivers.sendEvent(DEEP_LINK_ATTRIBUTES[i]);
        if (g_receivers.pollInAppMessages) g_receivers.pollInAppMessages();
    }
}

void DeepLinkingUtil::resetForTesting() {
    DEEP_LINK_URL_PATH.clear();
    DEEP_LINK_URL_MODIFIER.clear();
    DEEP_LINK_LOCATION.clear();
    DEEP_LINK_ATTRIBUTES.clear();
    STARTED = false;
    FINISHED = false;
    g_receivers = Receivers();
}
