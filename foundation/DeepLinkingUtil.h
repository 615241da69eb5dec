#pragma once

#include <map>
#include <string>
#include <vector>

/// Deep links handed over by in-app messages: "scheme://location:attribute:attribute/...".
///
/// `buildDeepLinkInfo` parses a link into the statics below (only the first part is ever carried
/// out); the battle page takes the pending link up, opens the page its location names, and that
/// page (or the battle, for its own location) lands it with `parseDeepLink`. A location that
/// names no known page becomes "engine", the battle. Main thread only.
class DeepLinkingUtil {
public:
    static std::vector<std::string> DEEP_LINK_URL_PATH;
    static std::vector<std::string> DEEP_LINK_URL_MODIFIER;
    static std::string DEEP_LINK_LOCATION;
    static std::vector<std::string> DEEP_LINK_ATTRIBUTES;
    static bool STARTED;
    static bool FINISHED;

    static void buildDeepLinkInfo(const std::string& link);
    /// Location + "_btn" to page id.
    static std::map<std::string, std::string> getValidLocationMap();
    static bool isValidLocation(const std::string& location);
    /// The page id the location names, "" when none.
    static std::string pageFromLocationId(const std::string& location);
    /// Lands the first part of the pending link; nothing when none is pending.
    static void parseDeepLink();
    static bool isAttributeSet(const std::string& attribute);
    /// Sends the event named after every "trigger_iam" attribute and asks for an in-app message
    /// at once.
    static void triggerIAM();

    /// Receivers in higher layers: the battle's return from another page (the HUD's
    /// "fight_btn"), the analytics event sender, the in-app-message poll request and the
    /// developer message box.
    struct Receivers {
        void (*returnToBattle)() = nullptr;
        void (*sendEvent)(const std::string& name) = nullptr;
        void (*pollInAppMessages)() = nullptr;
        void (*showMessage)(const std::string& title, const std::string& text) = nullptr;
    };
    static void setReceivers(const Receivers& receivers);

    /// Forgets any pending link (tests only).
    static void resetForTesting();
};
