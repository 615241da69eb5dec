#pragma once

#include <string>

/// The server endpoints. Every address is a setting: the bases are filled at start-up by
/// `configure` (the build's values, or a local server's), and the derived addresses follow them.
/// Bases end in "/".
class ServerConfig {
public:
    static std::string SERVER_URL;
    static std::string CDN_PATH;
    static std::string S3_PATH;
    static std::string TEST_URL;
    static std::string CLOUDSAVE_URL_LOOKUP;
    static std::string CLOUDSAVE_CONFIG_FILENAME;
    /// Filled at run time by the cloud-save manager.
    static std::string CLOUDSAVE_URL;
    static std::string LANG_URL;
    static std::string LANG_VER_URL;
    static std::string CONFIG_URL;
    static std::string ASSETS_URL;
    static std::string TRUST_STORE_CONSENT;
    static std::string TRUST_WITHDRAW_CONSENT;

    /// Sets the four bases and derives every other address from them. A base given without a
    /// final "/" gets one.
    static void configure(const std::string& serverUrl, const std::string& cdnPath, const std::string& s3Path,
                          const std::string& consentServiceUrl);
    /// PEM bundle of the authorities HTTPS trusts; empty means the system's.
    static std::string CA_BUNDLE;

    /// The build's addresses and the system's authorities, handed to the HTTP client. For a
    /// local development server the environment variables SOLVANE_SERVER_URL, SOLVANE_CDN_PATH,
    /// SOLVANE_S3_PATH and SOLVANE_CONSENT_URL replace the addresses, and SOLVANE_CA_BUNDLE names
    /// the bundle to trust.
    static void configureFromBuildSettings();
};
