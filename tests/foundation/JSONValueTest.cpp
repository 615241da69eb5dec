/*
 * Pins down the JSON reader, writer and value tree: which texts parse, which bytes and doubles
 * come out, and which text is written back. Parsing goes from a C string through SimpleJSON::Parse
 * to a JSONValue tree that the caller owns, and Stringify turns a tree into text that must read
 * back. Several tests compare large or random inputs with std::map, strtod or an output stream as
 * the reference. Others read JSONValue::globalCount() before and after, so a value lost on a
 * failed parse, a repeated key or another thread changes the count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"

namespace {

// Takes ownership of the raw pointer from the reader; null means the text was refused. The text
// ends at its first NUL because it goes through c_str().
std::unique_ptr<JSONValue> parse(const std::string& text) {
    return std::unique_ptr<JSONValue>(SimpleJSON::Parse(text.c_str()));
}

// A failed parse gives NaN, which equals nothing, so the caller's EXPECT_EQ fails as well instead
// of comparing a made-up number.
double number(const std::string& text) {
    auto value = parse(text);
    EXPECT_TRUE(value && value->IsNumber()) << text;
    return value && value->IsNumber() ? value->AsNumber() : std::nan("");
}

std::string string(const std::string& text) {
    auto value = parse(text);
    EXPECT_TRUE(value && value->IsString()) << text;
    return value && value->IsString() ? value->AsString() : std::string("<none>");
}

TEST(JSONReader, AcceptsWhiteSpaceAroundTheValueOnly) {
    EXPECT_TRUE(parse("\t\r\n {\"a\":1} \n\t\r")->IsObject());
    // Vertical tab and form feed do not count as white space, and a second value after the first
    // makes the whole text invalid.
    const char* rejected[] = {"", "   \n\t", "{} x", "{}{}", "{}\v", "\f{}", "1 2"};
    for (const char* text : rejected) EXPECT_EQ(parse(text), nullptr) << '"' << text << '"';
    EXPECT_EQ(SimpleJSON::Parse(nullptr), nullptr);
}

TEST(JSONReader, ReadsBoolsWithoutRegardToCaseButNullOnlyInLowerCase) {
    struct Case { const char* text; bool value; };
    const Case bools[] = {{"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false}};
    for (const Case& c : bools) {
        auto value = parse(c.text);
        ASSERT_TRUE(value && value->IsBool()) << c.text;
        EXPECT_EQ(value->AsBool(), c.value) << c.text;
    }
    EXPECT_TRUE(parse("null")->IsNull());
    EXPECT_EQ(parse("NULL"), nullptr);
    EXPECT_EQ(parse("Null"), nullptr);
    EXPECT_EQ(parse("tru"), nullptr);
}

// 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even neighbour
// 9007199254740992. 2.2250738585072014e-308 is the smallest normal double and 4.9e-324 the
// smallest one above zero, so the low end of the range is covered too.
TEST(JSONReader, ReadsNumbersToTheNearestDouble) {
    EXPECT_EQ(number("0"), 0.0);
    EXPECT_TRUE(std::signbit(number("-0")));
    EXPECT_TRUE(std::signbit(number("-0.0e5")));
    EXPECT_EQ(number("0.5e1"), 5.0);
    EXPECT_EQ(number("1E-2"), 0.01);
    EXPECT_EQ(number("0.3"), 0.3);
    EXPECT_EQ(number("1.23457e+06"), 1234570.0);
    EXPECT_EQ(number("1e-07"), 1e-7);
    EXPECT_EQ(number("-12.5"), -12.5);
    EXPECT_EQ(number("1e+2"), 100.0);
    EXPECT_EQ(number("4294967296"), 4294967296.0);
    // Past 15 digits, and long fractions, the text is rounded once, not digit by digit.
    EXPECT_EQ(number("9007199254740993"), 9007199254740992.0);
    EXPECT_EQ(number("123456789012345678901234567890"), 1.2345678901234568e29);
    EXPECT_EQ(number("3.141592653589793"), 3.141592653589793);
    EXPECT_EQ(number("0.1000000000000000055511151231257827"), 0.1);
    EXPECT_EQ(number("2.2250738585072014e-308"), 2.2250738585072014e-308);
    EXPECT_EQ(number("1.7976931348623157e+308"), 1.7976931348623157e308);
    EXPECT_EQ(number("4.9e-324"), 4.9e-324);
    // Past the range of doubles: an infinity or a zero of the text's sign.
    EXPECT_EQ(number("1.8e308"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("-1" + std::string(400, '0')), -std::numeric_limits<double>::infinity());
    // The value is 1e-401, far below the smallest double, so it reads as 0.
    EXPECT_EQ(number("0." + std::string(400, '0') + "1"), 0.0);
    // The digits alone would overflow to infinity, but 1e400 with the exponent -1000 is 1e-600, so
    // digits and exponent must be weighed together to give 0.
    EXPECT_EQ(number("1" + std::string(400, '0') + "e-1000"), 0.0);
    EXPECT_TRUE(std::signbit(number("-1e-400")));
}

// Whole numbers take an exact integer path only while every one of their digits fits in it: from
// 16 digits on, and past the 64-bit range at 20, they read as the text's nearest double.
TEST(JSONReader, ReadsWholeNumbersOfEveryLengthToTheNearestDouble) {
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, and the next text is
    // one above it. 36893488147419103232 is 2^65, which would wrap to 0 in 64 bits. strtod serves
    // as the reference for the nearest double.
    const char* texts[] = {"999999999999999",      "1000000000000000",     "9007199254740993",     "99999999999999999",
                           "999999999999999999",   "9999999999999999999",  "18446744073709551615", "18446744073709551616",
                           "99999999999999999999", "36893488147419103232", "100000000000000000000"};
    for (const char* text : texts) {
        EXPECT_EQ(number(text), std::strtod(text, nullptr)) << text;
        EXPECT_EQ(number(std::string("-") + text), -std::strtod(text, nullptr)) << text;
    }
}

TEST(JSONReader, RejectsMalformedNumbers) {
    // "0123" and "[01]" fail because a leading zero may not be followed by another digit, and "1."
    // and "1e+" because a point or an exponent needs at least one digit after it.
    const char* rejected[] = {"0123", "1.", ".5", "-", "1e", "1e+", "+1", "--1", "1.e3", "[01]", "-a", "0x10"};
    for (const char* text : rejected) EXPECT_EQ(parse(text), nullptr) << text;
}

TEST(JSONReader, AppliesHugeExponentsInBoundedTime) {
    // A loop per unit of the exponent would take about 10^18 steps here.
    EXPECT_EQ(number("1e999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("-1e999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("1e-999999999999999999"), 0.0);
    // A scale factor of infinity would turn this into 0 * infinity, a NaN, so a zero mantissa has
    // to stay zero whatever the exponent.
    EXPECT_EQ(number("0e999999999999999999"), 0.0);
    EXPECT_EQ(number("5e3"), 5000.0);
}

TEST(JSONReader, ReadsArraysAndObjects) {
    EXPECT_EQ(parse("[]")->AsArray().size(), 0u);
    EXPECT_EQ(parse("[ \n ]")->AsArray().size(), 0u);
    EXPECT_EQ(parse("{}")->AsObject().size(), 0u);
    EXPECT_EQ(parse("{ \t }")->AsObject().size(), 0u);
    auto array = parse("[1, \"a\" ,true,null,[2],{\"k\":3}]");
    ASSERT_TRUE(array && array->IsArray());
    ASSERT_EQ(array->AsArray().size(), 6u);
    EXPECT_TRUE(array->AsArray()[3]->IsNull());
    EXPECT_EQ(array->AsArray()[5]->AsObject().intValueForKey("k"), 3);
}

TEST(JSONReader, KeepsTheLastOfRepeatedKeys) {
    auto object = parse("{\"a\":1,\"b\":0,\"a\":2}");
    ASSERT_TRUE(object && object->IsObject());
    EXPECT_EQ(object->AsObject().size(), 2u);
    EXPECT_EQ(object->AsObject().valueForKey("a")->AsNumber(), 2.0);
}

TEST(JSONReader, SortsKeysInAnyOrderAndKeepsTheLastRepeat) {
    auto object = parse("{\"b\":1,\"a\":2,\"b\":3,\"c\":{\"z\":1,\"y\":[{\"q\":1,\"p\":2}],\"z\":3},\"a\":4}");
    ASSERT_TRUE(object && object->IsObject());
    EXPECT_EQ(object->Stringify(), "{\"a\":4,\"b\":3,\"c\":{\"y\":[{\"p\":2,\"q\":1}],\"z\":3}}");
    long before = JSONValue::globalCount();
    object.reset();
    // The nine values are the root, 4, 3, the "c" object, its array, the object in that array, 2,
    // 1 and the last "z" value. Values that lost to a later repeat, such as the first "b", are not
    // among them.
    EXPECT_EQ(JSONValue::globalCount(), before - 9);
}

// Large objects are placed a few dozen entries at a time: repeats and disorder that span those
// batches must give the same object as a map filled in text order, last repeat winning.
TEST(JSONReader, PlacesLargeObjectsLikeAMapFilledInTextOrder) {
    std::mt19937 random(12);
    for (int round = 0; round < 40; ++round) {
        const int count = 1 + static_cast<int>(random() % 3000);
        // Even rounds write sorted, distinct keys, and every fourth round then repeats one of them
        // at the very end. Odd rounds draw from just 2000 names, which gives unsorted keys and, in
        // larger objects, repeats.
        const bool sorted = round % 2 == 0;
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i) keys.push_back("key_" + std::to_string(random() % (sorted ? 100000 : 2000)));
        if (sorted) {
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            if (round % 4 == 0 && !keys.empty()) keys.push_back(keys[random() % keys.size()]);  // a late repeat
        }
        std::map<std::string, int> expected;
        std::string text = "{";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            text += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
            expected[keys[i]] = static_cast<int>(i);
        }
        text += "}";
        const long before = JSONValue::globalCount();
        {
            std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
            ASSERT_TRUE(value && value->IsObject()) << round;
            ASSERT_EQ(value->AsObject().size(), expected.size()) << round;
            auto want = expected.begin();
            for (const auto& entry : value->AsObject()) {
                EXPECT_EQ(entry.first, want->first) << round;
                EXPECT_EQ(entry.second->intValue(), want->second) << round << " " << entry.first;
                ++want;
            }
            // One value for each distinct key plus the root object; a losing repeat that was kept
            // alive would raise the count.
            EXPECT_EQ(JSONValue::globalCount(), before + static_cast<long>(expected.size()) + 1) << round;
        }
        EXPECT_EQ(JSONValue::globalCount(), before) << round;
    }
}

// Objects of many thousand entries, outermost, side by side in an array, and nested, in shuffled
// order with repeats: each must equal a map filled in text order, and no value may be lost.
TEST(JSONReader, PlacesVeryLargeObjectsWhereverTheyStand) {
    std::mt19937 random(29);
    auto makeObject = [&random](int count, std::map<std::string, int>& expected) {
        std::string text = "{";
        for (int i = 0; i < count; ++i) {
            // A range of three quarters of count forces repeats: 8000 entries, for example, draw
            // from 6000 names.
            const std::string key = "entry_" + std::to_string(random() % static_cast<unsigned>(count * 3 / 4));
            text += (i ? ",\"" : "\"") + key + "\":" + std::to_string(i);
            expected[key] = i;
        }
        return text + "}";
    };
    auto matches = [](const JSONValue* value, const std::map<std::string, int>& expected) {
        if (!value || !value->IsObject() || value->AsObject().size() != expected.size()) return false;
        auto want = expected.begin();
        for (const auto& entry : value->AsObject()) {
            if (entry.first != want->first || entry.second->intValue() != want->second) return false;
            ++want;
        }
        return true;
    };
    for (int round = 0; round < 4; ++round) {
        const int count = 5000 + static_cast<int>(random() % 20000);
        std::map<std::string, int> first;
        std::map<std::string, int> second;
        const std::string a = makeObject(count, first);
        const std::string b = makeObject(count / 2, second);
        const long before = JSONValue::globalCount();
        {
            std::unique_ptr<JSONValue> outermost(SimpleJSON::Parse(a.c_str()));
            EXPECT_TRUE(matches(outermost.get(), first)) << round;
            std::unique_ptr<JSONValue> array(SimpleJSON::Parse(("[" + a + "," + b + "]").c_str()));
            ASSERT_TRUE(array && array->IsArray() && array->AsArray().size() == 2) << round;
            EXPECT_TRUE(matches(array->AsArray()[0], first)) << round;
            EXPECT_TRUE(matches(array->AsArray()[1], second)) << round;
            std::unique_ptr<JSONValue> nested(SimpleJSON::Parse(("{\"z\":1,\"b\":" + b + ",\"a\":" + a + "}").c_str()));
            ASSERT_TRUE(nested && nested->IsObject() && nested->AsObject().size() == 3) << round;
            EXPECT_TRUE(matches(nested->AsObject().valueForKey("a"), first)) << round;
            EXPECT_TRUE(matches(nested->AsObject().valueForKey("b"), second)) << round;
            // Both the array and the nested object hold this many values below their two objects.
            // The sum is 1 + first for the outermost tree, 3 + values for the array with its two
            // objects, and 4 + values for the nested root, its number and its two objects.
            const long values = static_cast<long>(first.size() + second.size());
            // The three roots, the array's objects, the nested object's number and objects, and their values.
            EXPECT_EQ(JSONValue::globalCount(), before + 1 + static_cast<long>(first.size()) + 3 + values + 4 + values)
                << round;
        }
        EXPECT_EQ(JSONValue::globalCount(), before) << round;
    }
}

// Keys that differ only past a long shared start, only in their last byte, by a NUL or by bytes
// past 127, in shuffled order with repeats, from a handful of entries to thousands: byte order
// as a map of std::string gives it, last repeat winning, at every object size the reader sorts.
TEST(JSONReader, SortsShuffledKeysInByteOrderAtEverySize) {
    const std::string starts[] = {"", "a_long_start_shared_by_all_", "hero_0", "\xC3\xA9t\xC3\xA9_", "x"};
    std::mt19937 random(41);
    for (const std::size_t count : {25u, 2u, 9u, 17u, 33u, 65u, 300u, 5000u}) {
        for (const std::string& shared : starts) {
            std::vector<std::string> keys;
            for (std::size_t i = 0; i < count; ++i) {
                std::string key = shared + std::to_string(random() % (count * 2));
                if (i % 7 == 0) key += '\0';
                // std::string compares bytes as unsigned, so 0xFF sorts after letters and digits;
                // a comparison of signed chars would put it before them.
                if (i % 11 == 0) key += "\xFF";
                // Index 0 is a multiple of 7, 11 and 13, so even an object of two keys includes
                // the bare shared start, which replaces the suffixes added above. For the empty
                // start this is the empty key.
                if (i % 13 == 0) key = shared;
                keys.push_back(key);
            }
            std::shuffle(keys.begin(), keys.end(), random);
            std::map<std::string, int> expected;
            std::string text = "{";
            for (std::size_t i = 0; i < keys.size(); ++i) {
                std::string written = keys[i];
                for (std::size_t at = written.find('\0'); at != std::string::npos; at = written.find('\0')) {
                    written.replace(at, 1, "\\u0000");
                }
                text += (i ? ",\"" : "\"") + written + "\":" + std::to_string(i);
                expected[keys[i]] = static_cast<int>(i);
            }
            text += "}";
            auto value = parse(text);
            ASSERT_TRUE(value && value->IsObject()) << count << " " << shared;
            ASSERT_EQ(value->AsObject().size(), expected.size()) << count << " " << shared;
            auto want = expected.begin();
            for (const auto& entry : value->AsObject()) {
                ASSERT_EQ(entry.first.str(), want->first) << count << " " << shared;
                EXPECT_EQ(entry.second->intValue(), want->second) << count << " " << shared;
                ++want;
            }
        }
    }
}

TEST(JSONReader, RecoversFullyAfterAFailureInsideNestedObjects) {
    long before = JSONValue::globalCount();
    // The text ends with four objects and an array still open, so each level has to give up the
    // values it has read so far.
    EXPECT_EQ(parse("{\"a\":{\"b\":1,\"c\":{\"d\":[1,{\"e\":"), nullptr);
    EXPECT_EQ(JSONValue::globalCount(), before);
    auto next = parse("{\"x\":1}");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Stringify(), "{\"x\":1}");
}

// Long keys wait in the reader's scratch text while objects inside theirs are read: each
// level, failed levels included, must take back exactly its own.
TEST(JSONReader, KeepsTheLongKeysOfEveryLevelApart) {
    const std::string a = "first_long_key_of_the_outer";
    const std::string b = "second_long_key_of_the_outer";
    const std::string inner = "long_key_of_the_inner_object";
    const std::string text = "{\"" + b + "\":{\"" + inner + "2\":2,\"" + inner + "1\":[{\"" + inner +
                             "\":{}}],\"short\":3},\"" + a + "\":1,\"" + b + "\":{\"" + inner + "\":4}}";
    // The second round reads the same text after a failed parse, so leftovers in state that
    // outlasts a call would show.
    for (int round = 0; round < 2; ++round) {
        auto object = parse(text.c_str());
        ASSERT_TRUE(object && object->IsObject());
        EXPECT_EQ(object->Stringify(), "{\"" + a + "\":1,\"" + b + "\":{\"" + inner + "\":4}}");
        // A failure deep inside leaves nothing of its keys behind for the next document.
        EXPECT_EQ(parse(("{\"" + a + "\":{\"" + inner + "\":[{\"" + b + "\":").c_str()), nullptr);
    }
    auto nested = parse(("{\"" + a + "\":{\"" + inner + "\":{\"" + b + "\":5}},\"" + b + "\":6}").c_str());
    ASSERT_TRUE(nested);
    const JSONObject* level = nested->AsObject().objectValueForKey(a);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->objectValueForKey(inner), nullptr);
    EXPECT_EQ(level->objectValueForKey(inner)->intValueForKey(b), 5);
    EXPECT_EQ(nested->AsObject().intValueForKey(b), 6);
    EXPECT_EQ(nested->AsObject().begin()->first.c_str(), a);
}

TEST(JSONReader, ReadsKeysWithEscapesAnywhere) {
    struct Case { const char* text; std::string key; };
    // The written forms of the "fifteen" and "sixteen" keys take 15 and 16 bytes between the
    // quotes, but 14 and 15 once the escape is read. The length of a key is therefore settled
    // after its escapes are decoded, not by its span in the text.
    const Case cases[] = {
        {"\"\"", ""},
        {"\"\\\\\"", "\\"},
        {"\"a\\\"b\"", "a\"b"},
        {"\"\\u00e9t\\u00e9\"", "\xC3\xA9t\xC3\xA9"},
        {"\"fifteen_bytes\\n\"", "fifteen_bytes\n"},
        {"\"sixteen_bytes_\\n\"", "sixteen_bytes_\n"},
        {"\"\\ta long key that starts with an escape\"", "\ta long key that starts with an escape"},
        {"\"a long key that ends with an escape\\/\"", "a long key that ends with an escape/"},
    };
    for (const Case& c : cases) {
        auto object = parse(std::string("{\"z\":0,") + c.text + ":1}");
        ASSERT_TRUE(object && object->IsObject()) << c.text;
        ASSERT_EQ(object->AsObject().size(), 2u) << c.text;
        const JSONObject& read = object->AsObject();
        const auto first = read.begin();
        const auto second = std::next(first);
        // The two keys in byte order, whichever comes first.
        EXPECT_EQ(std::min(first->first.str(), second->first.str()), std::min(c.key, std::string("z"))) << c.text;
        // "z" comes first or last depending on the case: the key starting with byte 0xC3 sorts
        // after it, and the empty key before it.
        EXPECT_EQ(std::max(first->first.str(), second->first.str()), std::max(c.key, std::string("z"))) << c.text;
        EXPECT_EQ(read.intValueForKey(c.key), 1) << c.text;
    }
}

TEST(JSONReader, RejectsMalformedContainers) {
    const char* rejected[] = {
        "[1,]", "[,1]", "[1 2]", "[", "[1", "[1,", "{", "{\"a\"", "{\"a\":", "{\"a\":1", "{\"a\":1,}",
        "{a:1}", "{\"a\" 1}", "{1:1}", "{\"a\":1 \"b\":2}", "]", "}", "[}", "{]", "[\"a\":1]",
        "{\"a\":1,", "[[[]]", "{\"a\":[1,{\"b\":}]}"};
    for (const char* text : rejected) EXPECT_EQ(parse(text), nullptr) << text;
}

TEST(JSONReader, LeavesNoValueBehindOnFailure) {
    long before = JSONValue::globalCount();
    EXPECT_EQ(parse("{\"a\":[1,2,{\"b\":\"c\"}],\"d\":[true,false,"), nullptr);
    // The first two inner arrays are complete when x is met, so finished values must be freed too,
    // not just the one being read.
    EXPECT_EQ(parse("[[1,2],[3,4],[5,x]]"), nullptr);
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONReader, LimitsNestingTo512Levels) {
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
    };
    EXPECT_NE(parse(nested(512, '[', ']')), nullptr);
    EXPECT_EQ(parse(nested(513, '[', ']')), nullptr);
    // Deep enough to overflow the stack of a reader without a bound.
    EXPECT_EQ(parse(nested(1000000, '[', ']')), nullptr);
    std::string objects;
    for (int i = 0; i < 513; ++i) objects += "{\"a\":";
    objects += "1" + std::string(513, '}');
    EXPECT_EQ(parse(objects), nullptr);
    // Dropping the first five characters and the final brace removes one level: substr keeps size
    // - 6 characters, which leaves 512 nested objects, just within the limit.
    EXPECT_EQ(parse(objects.substr(5, objects.size() - 6))->IsObject(), true);
}

TEST(JSONStrings, ReadEscapes) {
    struct Case { const char* text; std::string bytes; };
    const Case cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u00E9")", "\xC3\xA9"},
        {R"("\u0041\u07FF\u20AC")", "A\xDF\xBF\xE2\x82\xAC"},
        // Any escape starting FF is the raw-byte form, U+FFFD included.
        {R"("\uFFFD")", "\xFD"},
        {R"("\uFFE9")", "\xE9"},
        {R"("\uff41")", "A"},
        {R"("\ufF00")", std::string(1, '\0')},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d\ude00x")", "\xF0\x9F\x98\x80x"},
        // A high surrogate that nothing completes stands alone.
        {R"("\uD83Dx")", "\xED\xA0\xBDx"},
        {R"("\uD83D\u0041")", "\xED\xA0\xBD" "A"},
        {"\"a\tb\"", "a\tb"},
        {"\"caf\xC3\xA9\"", "caf\xC3\xA9"},
        {"\"\"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(string(c.text), c.bytes) << c.text;
}

// Strings are scanned eight bytes at a time: whatever stops the scan must be found at every
// position within and across those words, and a tab, which stops a word but is plain, kept.
TEST(JSONStrings, FindEveryStopAtEveryPosition) {
    struct Stop {
        const char* raw;
        const char* read;  // null when the text must be rejected
    };
    const Stop stops[] = {{"\t", "\t"}, {"\\n", "\n"}, {"\\\"", "\""}, {"\xC3\xA9", "\xC3\xA9"}, {"\x01", nullptr},
                          {"\x1F", nullptr}};
    for (const Stop& stop : stops) {
        // Twenty start offsets reach past two eight-byte words, so a stop falls on the first, the
        // middle and the last bytes of a word. The tail lengths put the closing quote right behind
        // the stop, a little later, or in a following word.
        for (std::size_t before = 0; before < 20; ++before) {
            for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{11}}) {
                const std::string head(before, 'h');
                const std::string tail(after, 't');
                const std::string text = "[\"" + head + stop.raw + tail + "\"]";
                auto value = parse(text.c_str());
                if (!stop.read) {
                    EXPECT_EQ(value, nullptr) << text;
                    continue;
                }
                ASSERT_TRUE(value && value->IsArray() && value->AsArray().size() == 1) << text;
                EXPECT_EQ(value->AsArray()[0]->AsString(), head + stop.read + tail) << text;
            }
        }
    }
}

TEST(JSONStrings, RejectMalformedText) {
    const char* rejected[] = {
        "\"abc", "\"a\nb\"", "\"a\x01\"", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\u\"",
        "\"\\", "\"\\u00e\"", "\"\\U0041\"", "'a'"};
    for (const char* text : rejected) EXPECT_EQ(parse(text), nullptr) << text;
}

TEST(JSONWriter, WritesValuesWithoutWhiteSpace) {
    EXPECT_EQ(parse(" [ 1 , { \"b\" : null , \"a\" : [ ] } , true , \"x\" ] ")->Stringify(),
              "[1,{\"a\":[],\"b\":null},true,\"x\"]");
    // A null tree gives an empty text, while a JSON null value gives "null".
    EXPECT_EQ(SimpleJSON::Stringify(nullptr), "");
    EXPECT_EQ(JSONValue().Stringify(), "null");
    EXPECT_EQ(JSONValue(false).Stringify(), "false");
}

TEST(JSONWriter, WritesNumbersOfSixDigitsAsBeforeAndLongerOnesInFull) {
    struct Case { double value; const char* text; };
    // 1e6 needs one digit and keeps the short form 1e+06, while 1234567 needs seven and is written
    // in full, since six would read back as 1234570. A NaN comes out as 0, because JSON has no
    // text for it.
    const Case cases[] = {
        {100, "100"}, {0.5, "0.5"}, {123456, "123456"}, {0.00001, "1e-05"}, {1e6, "1e+06"},
        {0.0001, "0.0001"}, {-2.5, "-2.5"}, {1e100, "1e+100"}, {100000, "100000"}, {1.5e-7, "1.5e-07"},
        {1234567, "1234567"}, {98765432, "98765432"}, {0.30000000000000004, "0.30000000000000004"},
        {123456.789, "123456.789"}, {1e21, "1e+21"}, {1.2345678e21, "1.2345678e+21"},
        {9007199254740991.0, "9007199254740991"}, {1.23456789e-5, "1.23456789e-05"},
        {-0.0, "-0"}, {std::nan(""), "0"},
        // Non-finite numbers are written as large finite ones, which read back.
        {std::numeric_limits<double>::infinity(), "1.79769e+308"},
        {-std::numeric_limits<double>::infinity(), "-1.79769e+308"},
    };
    for (const Case& c : cases) EXPECT_EQ(JSONValue(c.value).Stringify(), c.text) << c.value;
    // The largest double is about 1.797693e308, so the rounded-down 1.79769e+308 still reads as a
    // finite number.
    EXPECT_TRUE(std::isfinite(number(JSONValue(std::numeric_limits<double>::infinity()).Stringify())));
}

// Numbers a saved state holds: each must come back as the very same double.
TEST(JSONWriter, NumbersReadBackExactly) {
    // 16777217 is 2^24 + 1, which a float cannot hold, and 9007199254740991 is 2^53 - 1, so a
    // detour through float or a fixed six digits would change them.
    const double values[] = {0, 1, -1, 0.5, 100, 123456, 1234567, 98765432, 16777217, 2147483648.0,
                             -2147483648.0, 4294967296.0, 9007199254740991.0, 0.1, 1e-7, 123456.789,
                             3.141592653589793, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), 1e21};
    for (double value : values) {
        const std::string text = JSONValue(value).Stringify();
        EXPECT_EQ(number(text), value) << text;
        const std::string nested = JSONValue(std::vector<JSONValue*>{new JSONValue(value)}).Stringify();
        auto back = parse(nested);
        ASSERT_TRUE(back && back->AsArray().size() == 1) << nested;
        EXPECT_EQ(back->AsArray()[0]->AsNumber(), value) << nested;
    }
}

// The shortest digits that read back.
int shortestDigits(double value) {
    // The shortest scientific form of a double takes at most 24 characters: a sign, 17 digits, a
    // point and an exponent such as e-308. The value must be finite, since the text of an infinity
    // has no 'e' for memchr to find.
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const char* first = text[0] == '-' ? text + 1 : text;
    const std::string mantissa(first, static_cast<const char*>(std::memchr(first, 'e', end - first)));
    // For 1234567 the text is 1.234567e+06; its mantissa has 8 characters, and less one for the
    // point gives 7. For 5 the mantissa is a single digit, with no point to take off.
    return static_cast<int>(mantissa.size() - (mantissa.size() > 1 ? 1 : 0));
}

// The writer's number text is that of an output stream at a precision of six, or of the shortest
// digit count that reads back when that is larger (below the normal range, the shortest text).
// Compare over the decades the fast forms cover, the edges where the form or the digit count
// changes, and numbers whose seventh digit is a five; every text must read back to the same double.
TEST(JSONWriter, WritesNumbersAsAStreamAtTheShortestExactPrecision) {
    std::vector<double> values = {999999.4,  999999.5,  999999.6, 99999.95,  99999.949, 9.9999995, 0.1,
                                  0.01,      0.001,     1e-4,     9.9999e-5, 0.099999996, 1.0000005,
                                  2.0000015, 123.4565,  0.5,      1.5,       1e5,       1e6 - 1,
                                  0.12345649999999999, 1700000000.0, 3.0000000000000004,
                                  9.9999996e-5, 9.99999949e-5, 1e-5,     1.5e-17,   1e-17,     9.9999e-18,
                                  1e22,      9.999995e21, 9.9999949e21, 1234567.0, 1e6,  -2.5e-300,
                                  1.79e308,  4.9e-324,  123456789012.0, 0.25f, 0.1f, 1e23};
    std::mt19937_64 random(25);
    for (int i = 0; i < 200000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(1.0, 10.0)(random);
        // Exponents run from -25 to 24, so values fall on both sides of the switches between plain
        // and scientific form.
        const int exponent = static_cast<int>(random() % 50) - 25;
        double value = mantissa * std::pow(10.0, exponent);
        if (i % 3 == 0) value = std::round(value * 1000.0) / 1000.0;  // few decimals, as stored
        // This starts again from mantissa, so it overrides the rounding to three decimals when i
        // is a multiple of 15. mantissa * 1e5 is at least 100000, so rounding it to a whole number
        // leaves about six digits.
        if (i % 5 == 0) value = std::round(mantissa * 1e5) * std::pow(10.0, exponent - 5);  // six digits
        if (i % 7 == 0) value = static_cast<double>(static_cast<float>(value));  // widened floats
        if (i % 2 == 0) value = -value;
        values.push_back(value);
    }
    int mismatches = 0;
    for (double value : values) {
        std::ostringstream stream;
        // The default stream format picks plain or scientific text by exponent and precision and
        // drops trailing zeros, so raising the precision to the digit count is enough: 1234567 at
        // 7 gives 1234567, while at 6 it would give 1.23457e+06.
        stream.precision(std::max(6, shortestDigits(value)));
        stream << value;
        std::string expected = stream.str();
        // Below the normal range six digits may be more than the double holds.
        if (value != 0 && std::fabs(value) < std::numeric_limits<double>::min()) {
            // For 4.9e-324 a stream at six digits would write 4.94066e-324, but the shortest text
            // that reads back is 5e-324.
            char text[40];
            expected.assign(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr);
        }
        const std::string written = JSONValue(value).Stringify();
        // The counter goes up for each mismatch, but just the first five are printed, which keeps
        // the log short when a whole range of values is wrong.
        if ((written != expected || number(written) != value) && ++mismatches <= 5) {
            ADD_FAILURE() << expected << " written as " << written;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(JSONValueModel, ConvertsThroughTheSafeAccessors) {
    EXPECT_EQ(JSONValue(2.9).intValue(), 2);
    EXPECT_EQ(JSONValue(-2.9).intValue(), -2);
    EXPECT_EQ(JSONValue(1e12).intValue(), std::numeric_limits<int>::max());
    // The value itself does not parse texts; digits are taken out of a text by the int read by key
    // in JSONObject.
    EXPECT_EQ(JSONValue("7").intValue(), 0);
    EXPECT_EQ(JSONValue(true).stringValue(), "true");
    EXPECT_EQ(JSONValue(1234567.0).stringValue(), "1234567");
    EXPECT_EQ(JSONValue("x").stringValue(), "x");
    EXPECT_EQ(parse("[1]")->stringValue(), "");
    EXPECT_EQ(JSONValue().objectValue(), nullptr);
    EXPECT_TRUE(JSONValue(1.0).AsArray().empty());
    EXPECT_NE(parse("{}")->objectValue(), nullptr);
    EXPECT_EQ(JSONValue(std::nan("")).AsNumber(), 0.0);
    EXPECT_EQ(JSONValue(static_cast<const char*>(nullptr)).AsString(), "");
}

TEST(JSONValueModel, DestroysChildrenUnlessToldOtherwise) {
    long before = JSONValue::globalCount();
    {
        auto tree = parse("{\"a\":[1,2,3],\"b\":{\"c\":\"d\"}}");
        // Root, array, 1, 2, 3, the inner object and "d" make seven.
        EXPECT_EQ(JSONValue::globalCount(), before + 7);
    }
    EXPECT_EQ(JSONValue::globalCount(), before);
    JSONValue* child = new JSONValue(5.0);
    {
        JSONValue holder(std::vector<JSONValue*>{child});
        // With the flag off the holder leaves child alive, so child must be deleted by hand below.
        holder.SetRecursiveDestroy(false);
    }
    EXPECT_EQ(child->AsNumber(), 5.0);
    delete child;
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONValueModel, ParsesOneValueAtTheCursor) {
    const char* text = "[1,2] rest";
    const char* cursor = text;
    std::unique_ptr<JSONValue> value(JSONValue::Parse(&cursor));
    ASSERT_TRUE(value);
    // The cursor stops right after the value and the rest is not judged, while SimpleJSON::Parse
    // refuses text that follows the value.
    EXPECT_STREQ(cursor, " rest");
    const char* bad = "[1,";
    const char* badCursor = bad;
    EXPECT_EQ(JSONValue::Parse(&badCursor), nullptr);
}

TEST(JSONValueModel, TreesMayDieOnAnotherThread) {
    long before = JSONValue::globalCount();
    std::unique_ptr<JSONValue> made;
    // Values made on one thread are freed on another, here and, the other way round, with killer
    // below. join() orders the threads, so the trees themselves need no lock.
    std::thread worker([&made] { made = parse("{\"a\":[1,2,3],\"b\":\"text\"}"); });
    worker.join();
    ASSERT_TRUE(made);
    auto local = parse("[1,{\"k\":true}]");
    std::thread killer([&local] { local.reset(); });
    killer.join();
    EXPECT_EQ(made->Stringify(), "{\"a\":[1,2,3],\"b\":\"text\"}");
    made.reset();
    EXPECT_EQ(parse("[5]")->Stringify(), "[5]");
    EXPECT_EQ(JSONValue::globalCount(), before);
}

// Integer parts accumulate as v = v x 10 + digit in double; long runs of digits, past the
// point where doubles stop holding every integer, must round at the same steps.
TEST(JSONPrimitives, IntegerPartsAccumulateAsDoublesDo) {
    std::mt19937_64 random(53);
    std::vector<std::string> texts = {"9007199254740993", "999999999999999", "9999999999999999",
                                      "18446744073709551617", "123456789012345678901234567890"};
    for (int i = 0; i < 5000; ++i) {
        // Lengths run from 1 to 30 digits, past the roughly 16 at which doubles stop being exact.
        // Unlike a full number parse, which rounds once, ParseInt rounds as it goes, so its result
        // may differ from the nearest double for long texts.
        std::string digits(1 + random() % 30, '0');
        for (char& c : digits) c = static_cast<char>('0' + random() % 10);
        texts.push_back(digits);
    }
    for (const std::string& text : texts) {
        double expected = 0.0;
        for (char c : text) expected = expected * 10.0 + (c - '0');
        const char* p = text.c_str();
        EXPECT_EQ(SimpleJSON::ParseInt(&p), expected) << text;
        EXPECT_EQ(p, text.c_str() + text.size());
    }
}

TEST(JSONPrimitives, ScanDigitsAndWhiteSpace) {
    const char* p = "1234x";
    EXPECT_EQ(SimpleJSON::ParseInt(&p), 1234.0);
    EXPECT_STREQ(p, "x");
    // ParseDecimal reads the digits after the point, so "25" means 0.25, and like ParseInt it
    // leaves the cursor on the first character it does not use.
    const char* q = "25z";
    EXPECT_EQ(SimpleJSON::ParseDecimal(&q), 0.25);
    EXPECT_STREQ(q, "z");
    const char* w = " \t\r\nv";
    EXPECT_TRUE(SimpleJSON::SkipWhitespace(&w));
    EXPECT_STREQ(w, "v");
    const char* e = "  ";
    EXPECT_FALSE(SimpleJSON::SkipWhitespace(&e));
    // The cursor starts past the opening quote, and a successful call leaves it past the closing
    // one.
    const char* s = "ab\\n\"tail";
    std::string out;
    EXPECT_TRUE(SimpleJSON::ExtractString(&s, out));
    EXPECT_EQ(out, "ab\n");
    EXPECT_STREQ(s, "tail");
}

// A saved state: thousands of keys in one object, texts, numbers, small arrays and nesting.
std::string bigDocument() {
    std::string text = "{";
    for (int i = 0; i < 3000; ++i) {
        if (i) text += ",";
        // 3001 is prime and does not divide 7919, so the 3000 products leave distinct remainders:
        // no key repeats, and the keys come in scrambled order (0, 1917, 833, ...).
        std::string key = "\"key_" + std::to_string(i * 7919 % 3001) + "\":";
        switch (i % 5) {
            // The LL suffix matters: 2995 * 1234567 is about 3.7 billion, past the range of a
            // 32-bit int.
            case 0: text += key + "\"" + std::to_string(i * 1234567LL) + "\""; break;
            case 1: text += key + std::to_string(i) + "." + std::to_string(i % 10); break;
            case 2: text += key + "[" + std::to_string(i) + ",\"x\\n\\u00e9\",true,null]"; break;
            case 3: text += key + "{\"inner\":{\"list\":[[1],[2,3]],\"text\":\"caf\xC3\xA9 \\\"q\\\"\"}}"; break;
            default: text += key + "\"\\uFFE9 raw\""; break;
        }
    }
    return text + "}";
}

TEST(JSONReader, EveryTruncationOfADocumentGivesNull) {
    const std::string text =
        "{\"a\":[1,-2.5e3,true,false,null,\"x\\u00e9\\uD83D\\uDE00\\uFF41\"],\"b\":{\"c\":{}},\"d\":[[]],\"e\":\"\\\"\"}";
    ASSERT_TRUE(parse(text));
    long before = JSONValue::globalCount();
    // The last character is the brace that closes the root object, so a shorter prefix leaves it
    // open and must be refused. n = 0 tests the empty text.
    for (std::size_t n = 0; n < text.size(); ++n) EXPECT_EQ(parse(text.substr(0, n)), nullptr) << n;
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONReader, SurvivesRandomDamage) {
    const std::string text = bigDocument().substr(0, 4000) + "}";
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    long before = JSONValue::globalCount();
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = text;
        // A new byte may be zero, which ends the C string early, or may be a quote, a brace or a
        // byte past 127.
        for (int k = 0; k < 3; ++k) damaged[next() % damaged.size()] = static_cast<char>(next() >> 24);
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(damaged.c_str()));
        // Either result is accepted, but whatever does read must be written as text that reads
        // again.
        if (value) {
            EXPECT_TRUE(parse(value->Stringify()) != nullptr);
        }
    }
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONRoundTrip, LargeNestedDocumentReadsBackToTheSameText) {
    auto first = parse(bigDocument());
    ASSERT_TRUE(first && first->IsObject());
    EXPECT_EQ(first->AsObject().size(), 3000u);
    std::string written = first->Stringify();
    auto second = parse(written);
    ASSERT_TRUE(second);
    // The source text has escapes that the writer need not repeat, so it is not compared directly.
    // The written form has to be a fixed point instead: reading it and writing it again changes
    // nothing.
    EXPECT_EQ(second->Stringify(), written);
    const JSONObject& object = second->AsObject();
    EXPECT_EQ(object.valueForKey("key_0")->AsString(), "0");
    // Entry 2 is an array case: 2 * 7919 % 3001 is 833, so its key is key_833. Entry 4 below has
    // key_1666 and the raw-byte text.
    auto items = object.arrayValueForKey("key_" + std::to_string(2 * 7919 % 3001));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->AsString(), "x\n\xC3\xA9");
    EXPECT_EQ(object.valueForKey("key_" + std::to_string(4 * 7919 % 3001))->AsString(), "\xE9 raw");
}

}  // namespace
