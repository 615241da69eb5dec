#pragma once

#include <string>

/// The device's language and country codes, asked of the Java layer and cached for the process.
class ApplicationUtil {
public:
    /// A query of the Java layer answering a code ("" when it cannot answer).
    using Query = std::string (*)();

    /// The device language, cached once it has 2 characters or more; exactly "zh" becomes "zhs".
    static std::string getCurrentLanguageCode();
    /// The device country, asked again while the cached code is shorter than 2 characters or "--".
    static std::string getCurrentCountryCode();
    /// Forgets the cached country code.
    static void resetCurrentCountryCode();

    /// Where the codes come from (the platform layer installs the Java queries at start).
    static void setQueries(Query language, Query country);
    /// Forgets both cached codes (tests only).
    static void resetForTesting();
};
