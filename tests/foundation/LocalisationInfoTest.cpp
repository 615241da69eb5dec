#include <gtest/gtest.h>

#include "foundation/LanguageManager.h"
#include "foundation/LocalisationInfo.h"
#include "tests/foundation/LanguageTestSupport.h"

namespace {

class LocalisationInfoTest : public EnglishLanguageTest {};

TEST_F(LocalisationInfoTest, HoldsTheKeyThenTheEnglishDefault) {
    LocalisationInfo info{"locationName.0001", "The Grassland"};
    EXPECT_EQ("locationName.0001", info.key);
    EXPECT_EQ("The Grassland", info.englishDefault);
}

TEST_F(LocalisationInfoTest, ResolvesThroughThePackOrItsDefault) {
    std::string xml = packXml("en", "5", {{"locationName.0001", "Grass [nl] Land"}});
    LanguageManager::sharedManager()->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    EXPECT_EQ("Grass\nLand", (LocalisationInfo{"locationName.0001", "The Grassland"}).getText());
    EXPECT_EQ("The Desert", (LocalisationInfo{"locationName.0003", "The Desert"}).getText());
    // The first non-empty default given for a key wins; none at all gives one space.
    EXPECT_EQ("The Desert", (LocalisationInfo{"locationName.0003", "Other"}).getText());
    EXPECT_EQ(" ", (LocalisationInfo{"locationName.0009", ""}).getText());
    EXPECT_EQ(" ", LocalisationInfo{}.getText());
}

}  // namespace
