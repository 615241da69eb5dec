/*
 * Reads small property lists from memory and checks the typed getters on them. parse wraps a body
 * in the plist and dict elements, so each test writes just its keys and values. The getters answer
 * a missing key, a value of the wrong kind or a null dictionary with an empty or zero result, so
 * callers need no checks of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Dictionary.h"
#include "foundation/DictionaryUtil.h"

namespace {

engine::Dictionary* parse(const std::string& body) {
    std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return DictionaryUtil::createWithData(reinterpret_cast<const unsigned char*>(plist.data()), plist.size());
}

TEST(DictionaryUtilGetters, StringsAndFloatsComeFromStringValuesOnly) {
    engine::Dictionary* dictionary = parse("<key>name</key><string>frame</string><key>scale</key><string>0.5</string>"
                                           "<key>nested</key><dict/>");
    // The getters accept null and would return their defaults, so a failed parse has to stop the
    // test here to be seen as such.
    ASSERT_NE(nullptr, dictionary);
    EXPECT_EQ("frame", DictionaryUtil::stringValueForKey("name", dictionary));
    EXPECT_EQ("", DictionaryUtil::stringValueForKey("nested", dictionary));
    EXPECT_EQ("", DictionaryUtil::stringValueForKey("missing", dictionary));
    EXPECT_FLOAT_EQ(0.5f, DictionaryUtil::floatValueForKey("scale", dictionary));
    EXPECT_FLOAT_EQ(0.0f, DictionaryUtil::floatValueForKey("nested", dictionary));
    EXPECT_EQ("", DictionaryUtil::stringValueForKey("name", nullptr));
    EXPECT_FLOAT_EQ(0.0f, DictionaryUtil::floatValueForKey("name", nullptr));
}

TEST(DictionaryUtilGetters, ASubDictionaryOfStringsIsKeyedByIntegers) {
    engine::Dictionary* dictionary = parse("<key>labels</key><dict><key>2</key><string>two</string><key>10</key>"
                                           "<string>ten</string><key>7</key><dict/></dict><key>text</key><string>x</string>");
    std::map<int, std::string> labels = DictionaryUtil::dictionaryOfStringsValueForKey("labels", dictionary);
    // Key 7 is left out because its value is a dictionary, not a string. The keys are turned into
    // integers, so 2 sorts before 10, which it would not as text.
    EXPECT_EQ((std::map<int, std::string>{{2, "two"}, {10, "ten"}}), labels);
    EXPECT_TRUE(DictionaryUtil::dictionaryOfStringsValueForKey("text", dictionary).empty());
    EXPECT_TRUE(DictionaryUtil::dictionaryOfStringsValueForKey("missing", dictionary).empty());
    EXPECT_TRUE(DictionaryUtil::dictionaryOfStringsValueForKey("labels", nullptr).empty());
}

TEST(DictionaryUtilGetters, MalformedDataGivesNoDictionary) {
    // The text ends inside an open key element, so there is no complete dictionary to return.
    std::string text = "<plist><dict><key>a";
    EXPECT_EQ(nullptr, DictionaryUtil::createWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    EXPECT_EQ(nullptr, DictionaryUtil::createWithData(nullptr, 0));
}

}  // namespace
