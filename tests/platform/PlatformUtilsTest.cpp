#include "platform/PlatformUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "platform/VyrJniHelper.h"

namespace {

int g_purges = 0;

class PlatformUtilities : public ::testing::Test {
protected:
    void SetUp() override { PlatformUtils::destroyForTesting(); }
    void TearDown() override { PlatformUtils::destroyForTesting(); }
};

TEST_F(PlatformUtilities, TheLowMemoryWarningPurgesTheEnginesCaches) {
    static bool registered = false;
    if (!registered) {
        engine::Director::shared().addCachePurger([] { ++g_purges; });
        registered = true;
    }
    const int before = g_purges;
    VyrJniHelper::sendLowMemoryWarning();  // no receiver before the utilities exist
    EXPECT_EQ(g_purges, before);
    PlatformUtils::sharedUtils();
    VyrJniHelper::sendLowMemoryWarning();  // what the Java layer's low-memory native does
    EXPECT_EQ(g_purges, before + 1);
    PlatformUtils::sharedUtils()->handleLowMemoryWarning();
    EXPECT_EQ(g_purges, before + 2);
}

TEST_F(PlatformUtilities, NotificationPermissionIsTheSystemsOnThisPlatform) {
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    utils->registerForLocalNotifications();
    EXPECT_TRUE(utils->hasPermissionForLocalNotifications());
    EXPECT_FALSE(utils->getHasSeenPermissions());
    utils->logMemory();
    utils->setTitle("Solvane");
}

TEST_F(PlatformUtilities, TheLinksHaveTheirKindsAndPaths) {
    EXPECT_EQ(PlatformUtils::RATE_MY_APP_URL.find("https://"), 0u);
    const std::string details = "/store/apps/details?id=" + PlatformUtils::APP_PACKAGE_NAME;
    EXPECT_EQ(PlatformUtils::RATE_MY_APP_URL.substr(PlatformUtils::RATE_MY_APP_URL.size() - details.size()), details);
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(PlatformUtils::MORE_GAMES_URL, "/games/mobile/")) << PlatformUtils::MORE_GAMES_URL;
    EXPECT_EQ(PlatformUtils::PRIVACY_POLICY_URL.find("https://"), 0u);
    EXPECT_TRUE(endsWith(PlatformUtils::PRIVACY_POLICY_URL, "/footer/legal/privacy.html"));
    EXPECT_EQ(PlatformUtils::TERMS_OF_USE_URL.find("https://"), 0u);
    EXPECT_TRUE(endsWith(PlatformUtils::TERMS_OF_USE_URL, "/footer/legal/terms-of-use.html"));
    EXPECT_NE(PlatformUtils::SUPPORT_EMAIL.find('@'), std::string::npos);
}

}  // namespace
