#pragma once

#include <map>
#include <string>

#include "engine/base/Rect.h"

/// Tunable values by key ("config." followed by a name) and a few process-wide switches.
///
/// A key's value is, in order: the remote value of key + "_android" unless it is empty or
/// "_DO_NOT_USE_"; the remote value of the plain key (even an empty one); the built-in default
/// (its "_android" variant first, a text default before an int one). Remote values come from
/// `VyrGameConfigManager`. Also decides the override font for languages the game's own fonts
/// lack. Main thread only.
class GameConfig {
public:
    static std::map<std::string, int> DEFAULT_CONFIG_PARAMS;
    static std::map<std::string, std::string> DEFAULT_CONFIG_PARAMS_S;

    static std::string SOFT_CURRENCY_NAME;
    static std::string HARD_CURRENCY_NAME;
    static std::string PRESTIGE_CURRENCY_NAME;
    static bool SOUND_ENABLED;
    static bool BACKGROUND_MUSIC_ENABLED;
    static float DEVICE_SIZE;
    static engine::Rect MARGINS;
    static std::string IP_ADDRESS;
    static const bool ENABLE_ADS;
    static const bool ENABLE_IAP;

    /// The configuration value of the key ("" for an unknown key).
    static std::string getAsString(const std::string& key);
    /// atoi of the value (0 for an empty or non-numeric value).
    static int get(const std::string& key);
    /// The text after the product id's last "."; the whole id when it has none.
    static std::string getIAPSuffix(const std::string& productId);

    /// The face of texts whose layout names no known font (the timeline menu scene's default).
    static constexpr const char* DEFAULT_FONT_NAME = "FuturaStd-CondensedBold.ttf";

    static bool getShouldOverrideFont();
    /// Only the developer menu may decide (with `DebugManager::DEBUG_SHOW_DEV_TOOLS`).
    static void setShouldOverrideFont(int value);
    static std::string getOverrideFontName() { return "Thonburi-Bold"; }
    static std::string getFontName();
    static std::string getCustomFontName(const std::string& fontName);
    static float getFontScale();
    static bool canShowPlacements() { return true; }
    static bool isDeviceSmall() { return false; }
    static void restore() {}

    /// Forgets the cached font decision (tests only).
    static void resetFontOverrideForTesting();

private:
    static void fillDefaults();
};
