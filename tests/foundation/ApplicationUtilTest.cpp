/*
 * Checks that a country answered as "--" is not remembered, so two calls make two queries, and
 * that the language "zh" comes back as "zhs". The queries are shared state, so the test resets it
 * before and after.
 */
#include <gtest/gtest.h>

#include "foundation/ApplicationUtil.h"

namespace {

int g_countryQueries = 0;
std::string askCountry() {
    ++g_countryQueries;
    return "--";
}
std::string answerZh() { return "zh"; }

TEST(ApplicationUtilCodes, AnUnknownCountryIsAskedAgainAndZhBecomesZhs) {
    ApplicationUtil::resetForTesting();
    ApplicationUtil::setQueries(answerZh, askCountry);
    g_countryQueries = 0;
    EXPECT_EQ("zhs", ApplicationUtil::getCurrentLanguageCode());
    EXPECT_EQ("--", ApplicationUtil::getCurrentCountryCode());
    EXPECT_EQ("--", ApplicationUtil::getCurrentCountryCode());
    EXPECT_EQ(2, g_countryQueries);
    ApplicationUtil::setQueries(nullptr, nullptr);
    ApplicationUtil::resetForTesting();
}

}  // namespace
