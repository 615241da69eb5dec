/*
 * Holds one language and one country code for the process, each fetched on demand through an
 * installed function pointer; with no query installed, a getter returns whatever is cached,
 * possibly an empty string.
 */
#include "foundation/ApplicationUtil.h"

namespace {
std::string g_language;
std::string g_country;
ApplicationUtil::Query g_languageQuery = nullptr;
ApplicationUtil::Query g_countryQuery = nullptr;
}  // namespace

std::string ApplicationUtil::getCurrentLanguageCode() {
    if (g_language.size() < 2 && g_languageQuery) {
        g_language = g_languageQuery();
        if (g_language == "zh") g_language = "zhs";
    }
    return g_language;
}

std::string ApplicationUtil::getCurrentCountryCode() {
    if ((g_country.size() < 2 || g_country == "--") && g_countryQuery) g_country = g_countryQuery();
    return g_country;
}

void ApplicationUtil::resetCurrentCountryCode() { g_country.clear(); }

// Leaves cached codes alone, so new queries show only once a code is asked for again.
void ApplicationUtil::setQueries(Query language, Query country) {
    g_languageQuery = language;
    g_countryQuery = country;
}

void ApplicationUtil::resetForTesting() {
    g_language.clear();
    g_country.clear();
}
