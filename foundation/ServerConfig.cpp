/*
 * Holds the endpoint strings and rebuilds the derived ones whenever the bases change. The build's
 * values are applied during static initialization, and configureFromBuildSettings later runs the
 * same derivation with environment overrides. That second step also hands the certificate bundle
 * to the HTTP client, which configure alone does not touch.
 */
#include "foundation/ServerConfig.h"

#include <cstdlib>

#include "foundation/HttpClient.h"

// The build's addresses. The game plays offline when they cannot be reached.
#ifndef SOLVANE_SERVER_URL
#define SOLVANE_SERVER_URL "https://game.solvane.invalid/"
#endif
#ifndef SOLVANE_CDN_PATH
#define SOLVANE_CDN_PATH "https://cdn.solvane.invalid/"
#endif
#ifndef SOLVANE_S3_PATH
#define SOLVANE_S3_PATH "https://files.solvane.invalid/"
#endif
#ifndef SOLVANE_CONSENT_URL
#define SOLVANE_CONSENT_URL "https://consent.solvane.invalid/"
#endif

// These definitions must stay above kBuildAddresses: objects in one source file are initialized in
// order of definition, and its initializer assigns to them.
std::string ServerConfig::SERVER_URL;
std::string ServerConfig::CDN_PATH;
std::string ServerConfig::S3_PATH;
std::string ServerConfig::TEST_URL;
std::string ServerConfig::CLOUDSAVE_URL_LOOKUP;
std::string ServerConfig::CLOUDSAVE_CONFIG_FILENAME = "cs.cfg";
std::string ServerConfig::CLOUDSAVE_URL;
std::string ServerConfig::LANG_URL;
std::string ServerConfig::LANG_VER_URL;
std::string ServerConfig::CONFIG_URL;
std::string ServerConfig::ASSETS_URL;
std::string ServerConfig::TRUST_STORE_CONSENT;
std::string ServerConfig::TRUST_WITHDRAW_CONSENT;
std::string ServerConfig::CA_BUNDLE;

namespace {
std::string asBase(std::string url) {
    // An empty base becomes "/", and the test for empty must come first because back() needs a
    // character.
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

std::string setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, so it cannot blank an address.
    return value && *value ? value : fallback;
}
}  // namespace

void ServerConfig::configure(const std::string& serverUrl, const std::string& cdnPath, const std::string& s3Path,
                             const std::string& consentServiceUrl) {
    SERVER_URL = asBase(serverUrl);
    CDN_PATH = asBase(cdnPath);
    S3_PATH = asBase(s3Path);
    // CLOUDSAVE_URL and CA_BUNDLE are left as they are, so configuring again keeps values set at
    // run time.
    TEST_URL.clear();
    CLOUDSAVE_URL_LOOKUP = S3_PATH;
    LANG_URL = CDN_PATH + "files/lang/";
    LANG_VER_URL = S3_PATH + "files/v001/";
    CONFIG_URL = SERVER_URL + "config/v1.4.0/";
    ASSETS_URL = CDN_PATH + "assets/v1.4.0.1/";
    TRUST_STORE_CONSENT = asBase(consentServiceUrl) + "request/v1/consentreceipts";
    TRUST_WITHDRAW_CONSENT = SERVER_URL + "php/consent.php?";
}

// The build's addresses hold from the start, so no request ever goes to an empty base.
const bool kBuildAddresses = (ServerConfig::configure(SOLVANE_SERVER_URL, SOLVANE_CDN_PATH, SOLVANE_S3_PATH,
                                                      SOLVANE_CONSENT_URL),
                              true);

void ServerConfig::configureFromBuildSettings() {
    configure(setting("SOLVANE_SERVER_URL", SOLVANE_SERVER_URL), setting("SOLVANE_CDN_PATH", SOLVANE_CDN_PATH),
              setting("SOLVANE_S3_PATH", SOLVANE_S3_PATH), setting("SOLVANE_CONSENT_URL", SOLVANE_CONSENT_URL));
    CA_BUNDLE = setting("SOLVANE_CA_BUNDLE", "");
    HttpClient::sharedManager()->setCABundle(CA_BUNDLE);
}
