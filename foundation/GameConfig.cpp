#include "foundation/GameConfig.h"

#include <cstdlib>

#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrGameConfigManager.h"

std::map<std::string, int> GameConfig::DEFAULT_CONFIG_PARAMS;
std::map<std::string, std::string> GameConfig::DEFAULT_CONFIG_PARAMS_S;
std::string GameConfig::SOFT_CURRENCY_NAME = "Planetoids";
std::string GameConfig::HARD_CURRENCY_NAME = "Diamonds";
std::string GameConfig::PRESTIGE_CURRENCY_NAME = "Folium";
bool GameConfig::SOUND_ENABLED = !DebugManager::DEBUG_ENABLED;
bool GameConfig::BACKGROUND_MUSIC_ENABLED = true;
float GameConfig::DEVICE_SIZE = 3.5f;
engine::Rect GameConfig::MARGINS;
std::string GameConfig::IP_ADDRESS = "...";
const bool GameConfig::ENABLE_ADS = true;
const bool GameConfig::ENABLE_IAP = true;

namespace {
bool g_filled = false;
int g_overrideFont = -1;
}  // namespace

void GameConfig::fillDefaults() {
    if (g_filled) return;
    g_filled = true;
    DEFAULT_CONFIG_PARAMS = {{"config.int_test", 123},
                             {"config.facebook_login_reward", 25},
                             {"config.friend_info_update_interval", 3600},
                             {"config.ttu_index_start", 10}};
    DEFAULT_CONFIG_PARAMS_S = {{"config.shards_to_credits_rate", "150"},   {"config.adverts_to_credits_rate", "150"},
                               {"config.welcome_back_popup_credits", "100"}, {"config.welcome_back_popup_shards", "10"},
                               {"config.rpd_multiplier", "1.0"},           {"config.skip_cost_FirstMission", "1"},
                               {"config.skip_cost_PlayForXDays", "1"},     {"config.skip_cost_CompleteThreeMissions", "1"}};
    struct Product { const char* suffix; int diamonds; const char* credits; };
    const Product products[] = {
        {"tricklediamonds", 200, nullptr}, {"streamdiamonds", 550, nullptr},  {"eruptiondiamonds", 1400, nullptr},
        {"oceandiamonds", 4000, nullptr},  {"starterpack", 1250, nullptr},    {"carbonbank", 1, nullptr},
        {"dualpowerpack", 1250, nullptr},  {"blazingheart", 1250, "1T"},      {"primalrage", 1250, "1T"},
        {"heartofthestorm", 1250, "1T"},   {"flameandice", 1250, "1T"},       {"stormyseas", 250, "1B"},
        {"forestdefenders", 250, "1B"},    {"furiousfrost", 250, "1B"}};
    for (const Product& product : products) {
        std::string key = std::string("config.product.") + product.suffix;
        DEFAULT_CONFIG_PARAMS[key + ".diamonds"] = product.diamonds;
        if (product.credits) DEFAULT_CONFIG_PARAMS_S[key + ".credits"] = product.credits;
    }
}

std::string GameConfig::getAsString(const std::string& key) {
    fillDefaults();
    std::string builtIn;
    const std::string android = key + "_android";
    if (DEFAULT_CONFIG_PARAMS_S.count(android)) {
        builtIn = DEFAULT_CONFIG_PARAMS_S[android];
    } else if (DEFAULT_CONFIG_PARAMS.count(android)) {
        builtIn = StringUtil::formatString("%d", DEFAULT_CONFIG_PARAMS[android]);
    } else if (DEFAULT_CONFIG_PARAMS_S.count(key)) {
        builtIn = DEFAULT_CONFIG_PARAMS_S[key];
    } else if (DEFAULT_CONFIG_PARAMS.count(key)) {
        builtIn = StringUtil::formatString("%d", DEFAULT_CONFIG_PARAMS[key]);
    }
    VyrGameConfigManager* remote = VyrGameConfigManager::sharedManager();
    std::string platform = remote->getString(android, "_DO_NOT_USE_");
    if (!platform.empty() && platform != "_DO_NOT_USE_") return platform;
    return remote->getString(key, builtIn);
}

int GameConfig::get(const std::string& key) { return std::atoi(getAsString(key).c_str()); }

std::string GameConfig::getIAPSuffix(const std::string& productId) {
    std::size_t dot = productId.find_last_of('.');
    return dot == std::string::npos ? productId : productId.substr(dot + 1);
}

bool GameConfig::getShouldOverrideFont() {
    if (LanguageManager::FORCE_BUNDLE_ONLY) return false;
    if (g_overrideFont != -1) return g_overrideFont != 0;
    std::string language = LanguageManager::sharedManager()->getLanguageCode();
    g_overrideFont = (language == "en" || language == "de" || language == "fr") ? 0 : 1;
    return g_overrideFont != 0;
}

void GameConfig::setShouldOverrideFont(int value) {
    if (DebugManager::DEBUG_SHOW_DEV_TOOLS) g_overrideFont = value;
}

std::string GameConfig::getFontName() {
    return getShouldOverrideFont() ? getOverrideFontName() : std::string(DEFAULT_FONT_NAME);
}

std::string GameConfig::getCustomFontName(const std::string& fontName) {
    return getShouldOverrideFont() ? getOverrideFontName() : fontName;
}

float GameConfig::getFontScale() { return getShouldOverrideFont() ? 0.8f : 1.0f; }

void GameConfig::resetFontOverrideForTesting() { g_overrideFont = -1; }
