#include <gtest/gtest.h>

#include "foundation/ServerConfig.h"

namespace {

TEST(ServerConfigAddresses, DerivedAddressesFollowTheBases) {
    ServerConfig::configure("https://g.example/", "https://c.example", "https://s.example/", "https://t.example");
    EXPECT_EQ("https://c.example/", ServerConfig::CDN_PATH);
    EXPECT_EQ("https://g.example/config/v1.4.0/", ServerConfig::CONFIG_URL);
    EXPECT_EQ("https://c.example/assets/v1.4.0.1/", ServerConfig::ASSETS_URL);
    EXPECT_EQ("https://c.example/files/lang/", ServerConfig::LANG_URL);
    EXPECT_EQ("https://s.example/files/v001/", ServerConfig::LANG_VER_URL);
    EXPECT_EQ("https://s.example/", ServerConfig::CLOUDSAVE_URL_LOOKUP);
    EXPECT_EQ("cs.cfg", ServerConfig::CLOUDSAVE_CONFIG_FILENAME);
    EXPECT_EQ("https://t.example/request/v1/consentreceipts", ServerConfig::TRUST_STORE_CONSENT);
    EXPECT_EQ("https://g.example/php/consent.php?", ServerConfig::TRUST_WITHDRAW_CONSENT);
    EXPECT_EQ("", ServerConfig::TEST_URL);
}

}  // namespace
