/*
 * Checks a keyed object whose entries are walked in byte order of their keys, whatever order they
 * were set in. A fixture covers the lenient typed reads; the other tests drive setters, removal,
 * copying and swapping. Ownership runs through them: values set in an object inside a JSONValue
 * are destroyed with that value, while an object on its own leaves them alive, which is why some
 * tests delete values by hand. Randomized tests compare the object with a std::map given the same
 * operations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"

namespace {

class JSONObjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_.reset(SimpleJSON::Parse(
            "{\"s42\":\"42abc\",\"abc\":\"abc\",\"n39\":3.9,\"m39\":-3.9,\"s25\":\"2.5\",\"nan\":\"nan\","
            "\"t\":true,\"f\":false,\"True\":\"True\",\"true\":\"true\",\"half\":0.5,\"big\":1e12,"
            "\"sp\":\"  -17 \",\"arr\":[1,\"2\",true,null,2.7,[3]],\"obj\":{\"k\":\"v\"},\"nul\":null}"));
        ASSERT_TRUE(root_ && root_->IsObject());
    }
    const JSONObject& object() const { return root_->AsObject(); }
    std::unique_ptr<JSONValue> root_;
};

TEST_F(JSONObjectFixture, ReadsIntsFromNumbersAndLeadingDigitsOfTexts) {
    struct Case { const char* key; int value; };
    // Texts are read up to the first character that does not fit: "42abc" gives 42, "2.5" gives 2,
    // and "  -17 " gives -17 after its spaces. Numbers lose their fraction towards zero, so -3.9
    // gives -3, and 1e12 is held at the int maximum. A boolean, an array, null and a missing key
    // give 0.
    const Case cases[] = {{"s42", 42}, {"abc", 0}, {"n39", 3}, {"m39", -3}, {"s25", 2}, {"t", 0},
                          {"big", 2147483647}, {"sp", -17}, {"arr", 0}, {"nul", 0}, {"missing", 0}};
    for (const Case& c : cases) EXPECT_EQ(object().intValueForKey(c.key), c.value) << c.key;
    EXPECT_EQ(object().longValueForKey("big"), 1000000000000L);
}

TEST_F(JSONObjectFixture, ReadsFloatsAndBools) {
    struct FloatCase { const char* key; float value; };
    // A boolean counts as 1 or 0 here, unlike in the int read. The text "nan" must give 0, since a
    // real NaN would compare unequal even to itself.
    const FloatCase floats[] = {{"s25", 2.5f}, {"nan", 0.0f}, {"t", 1.0f}, {"f", 0.0f}, {"n39", 3.9f},
                                {"abc", 0.0f}, {"obj", 0.0f}, {"missing", 0.0f}};
    for (const FloatCase& c : floats) EXPECT_EQ(object().floatValueForKey(c.key), c.value) << c.key;
    struct BoolCase { const char* key; bool value; };
    // Texts are matched by case: "true" is true and "True" is false. The number 0.5 is true
    // although it would truncate to 0.
    const BoolCase bools[] = {{"True", false}, {"true", true}, {"half", true}, {"t", true}, {"f", false},
                              {"arr", false}, {"missing", false}};
    for (const BoolCase& c : bools) EXPECT_EQ(object().boolValueForKey(c.key), c.value) << c.key;
}

TEST_F(JSONObjectFixture, ReadsTextsAndContainers) {
    EXPECT_EQ(object().stringValueForKey("n39"), "3.9");
    EXPECT_EQ(object().stringValueForKey("t"), "true");
    EXPECT_EQ(object().stringValueForKey("abc"), "abc");
    EXPECT_EQ(object().stringValueForKey("obj"), "");
    EXPECT_EQ(object().arrayValueForKey("arr").size(), 6u);
    EXPECT_TRUE(object().arrayValueForKey("obj").empty());
    // The result keeps one slot per element, so indexes still match the source array: null and the
    // nested array become empty strings instead of being left out.
    const std::vector<std::string> strings = {"1", "2", "true", "", "2.7", ""};
    EXPECT_EQ(object().arrayOfStringsValueForKey("arr"), strings);
    // Inside an array the text "2" gives 0, although an int read by key parses the digits of a
    // text.
    const std::vector<int> ints = {1, 0, 0, 0, 2, 0};
    EXPECT_EQ(object().arrayOfIntsValueForKey("arr"), ints);
    ASSERT_NE(object().objectValueForKey("obj"), nullptr);
    EXPECT_EQ(object().objectValueForKey("obj")->stringValueForKey("k"), "v");
    EXPECT_EQ(object().objectValueForKey("arr"), nullptr);
    EXPECT_TRUE(object().contains("nul"));
    EXPECT_FALSE(object().contains("missing"));
}

TEST(JSONObjectSetters, StoreLongsAsTextsThatReadBack) {
    JSONValue root{JSONObject()};
    JSONObject& object = root.AsObject();
    // Longs are stored as texts, so Stringify puts them in quotes, while ints and floats are
    // written as bare numbers.
    object.setLongValueForKey(1700000000, "t");
    EXPECT_EQ(object.stringValueForKey("t"), "1700000000");
    EXPECT_EQ(object.longValueForKey("t"), 1700000000);
    EXPECT_EQ(object.intValueForKey("t"), 1700000000);
    // Epoch seconds past 2038 keep their value.
    object.setLongValueForKey(4102444800L, "t2100");
    std::unique_ptr<JSONValue> back(SimpleJSON::Parse(root.Stringify().c_str()));
    EXPECT_EQ(back->AsObject().longValueForKey("t2100"), 4102444800L);
    object.setIntValueForKey(1234567, "i");
    std::unique_ptr<JSONValue> reread(SimpleJSON::Parse(root.Stringify().c_str()));
    EXPECT_EQ(reread->AsObject().valueForKey("i")->AsNumber(), 1234567.0);
    EXPECT_EQ(reread->AsObject().intValueForKey("i"), 1234567);
    object.setFloatValueForKey(0.25f, "f");
    object.setStringValueForKey("v", "s");
    EXPECT_EQ(root.Stringify(), "{\"f\":0.25,\"i\":1234567,\"s\":\"v\",\"t\":\"1700000000\",\"t2100\":\"4102444800\"}");
}

TEST(JSONObjectSetters, ReplacingAndRemovingDestroyTheOldValue) {
    long before = JSONValue::globalCount();
    {
        JSONValue root{JSONObject()};
        JSONObject& object = root.AsObject();
        object.setIntValueForKey(1, "a");
        object.setIntValueForKey(2, "a");
        EXPECT_EQ(object.size(), 1u);
        // The two are the root and the second number; the first number was destroyed when its key
        // was set again.
        EXPECT_EQ(JSONValue::globalCount(), before + 2);
        object.removeValueForKey("missing");
        object.removeValueForKey("a");
        EXPECT_EQ(object.size(), 0u);
        EXPECT_EQ(JSONValue::globalCount(), before + 1);
        JSONValue* value = new JSONValue("x");
        object.setValueForKey(value, "k");
        object.setValueForKey(value, "k");  // the same value again must stay alive
        EXPECT_EQ(object.stringValueForKey("k"), "x");
        object.setValueForKey(nullptr, "k");
        EXPECT_FALSE(object.contains("k"));
    }
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONObjectOwnership, OnItsOwnDoesNotDestroyItsValues) {
    long before = JSONValue::globalCount();
    JSONValue* value = new JSONValue(1.0);
    {
        JSONObject object;
        // The bare object stores the pointer without owning it, so its end leaves the value for
        // the test to delete.
        object.setValueForKey(value, "a");
    }
    EXPECT_EQ(JSONValue::globalCount(), before + 1);
    delete value;
    EXPECT_EQ(JSONValue::globalCount(), before);
}

// The object against a map doing the same: keys set, replaced and removed in random order, with
// lookups, copies and walks in between, so keys still waiting to be sorted in are met everywhere.
TEST(JSONObjectOrder, MatchesAMapThroughRandomSetsRemovesAndWalks) {
    std::mt19937 random(3);
    JSONValue root{JSONObject()};
    JSONObject& object = root.AsObject();
    std::map<std::string, int> model;
    // A failed ASSERT returns from the enclosing function, here the lambda, so it ends this walk
    // but not the test.
    auto check = [&](const JSONObject& seen) {
        ASSERT_EQ(seen.size(), model.size());
        auto expected = model.begin();
        for (const auto& entry : seen) {
            ASSERT_EQ(entry.first, expected->first);
            ASSERT_EQ(entry.second->intValue(), expected->second) << entry.first;
            ++expected;
        }
    };
    for (int step = 0; step < 40000; ++step) {
        // Long shared prefixes, as the save's keys have, and some keys past 16 bytes.
        const std::string key = (random() % 2 ? "achievement_progress_" : "k") + std::to_string(random() % 3000);
        // Of 100 draws about 70 set, 15 remove, 14 look up and 1 walks the whole object, so many
        // changes pile up between walks. There are 6000 possible keys for 40000 steps, so sets
        // often hit a key that is already there.
        const int action = static_cast<int>(random() % 100);
        if (action < 70) {
            object.setIntValueForKey(step, key);
            model[key] = step;
        } else if (action < 85) {
            object.removeValueForKey(key);
            model.erase(key);
        } else if (action < 99) {
            const auto found = model.find(key);
            ASSERT_EQ(object.contains(key), found != model.end()) << key;
            EXPECT_EQ(object.intValueForKey(key), found == model.end() ? 0 : found->second) << key;
        } else {
            check(JSONObject(object));  // a copy taken while keys wait is whole and in order
            check(object);
        }
    }
    check(object);
    // "zz" sorts after the "achievement_progress_" and "k" keys, so it cannot be the first entry,
    // which is the one erased below.
    object.setIntValueForKey(1, "zz");  // waits to be sorted in
    model["zz"] = 1;
    auto it = object.find(model.begin()->first);
    ASSERT_NE(it, object.end());
    std::unique_ptr<JSONValue> erased(it->second);  // erase leaves the value alive
    it = object.erase(it);
    model.erase(model.begin());
    ASSERT_NE(it, object.end());
    EXPECT_EQ(it->first, model.begin()->first);
    check(object);
}

TEST(JSONObjectOrder, AnObjectBuiltInAnyOrderIsWrittenAsTheReaderWouldSortIt) {
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i) keys.push_back("quest_" + std::to_string(i) + "_state");
    std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
    JSONValue built{JSONObject()};
    std::string text = "{";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The value is the position at which its key was added, so a key paired with another key's
        // value would change the written text.
        built.AsObject().setIntValueForKey(static_cast<int>(i), keys[i]);
        text += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
    }
    std::unique_ptr<JSONValue> read(SimpleJSON::Parse((text + "}").c_str()));
    ASSERT_TRUE(read);
    EXPECT_EQ(built.Stringify(), read->Stringify());
    EXPECT_EQ(built.AsObject().intValueForKey(keys[1234]), 1234);
}

TEST(JSONObjectOwnership, ClearingAndSwappingMoveNoValue) {
    long before = JSONValue::globalCount();
    JSONObject a;
    JSONObject b;
    // Keys go in from k40 down to k1; in byte order k1 comes first, followed by k10, not k2.
    for (int i = 40; i > 0; --i) a.setIntValueForKey(i, "k" + std::to_string(i));  // out of order
    b.setIntValueForKey(1, "only");
    a.swap(b);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.intValueForKey("k7"), 7);
    EXPECT_EQ(b.begin()->first, "k1");
    // The swap moved the forty values to b, which does not own them, so they are deleted here
    // before clear() drops the pointers.
    for (auto& entry : b) delete entry.second;
    b.clear();
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.valueForKey("k7"), nullptr);
    delete a.valueForKey("only");
    EXPECT_EQ(JSONValue::globalCount(), before);
}

}  // namespace

namespace {

// Keys either side of the inline limit, with NULs and bytes past ASCII inside.
std::vector<std::string> keysOfEveryLength() {
    std::vector<std::string> keys;
    // For sizes 14, 40 and 300, size % 26 is 14, so these keys follow the same letters and the
    // shorter ones are prefixes of the longer. Their order is then decided by length alone.
    for (std::size_t size : {0u, 1u, 14u, 15u, 16u, 17u, 40u, 300u}) {
        std::string key;
        for (std::size_t i = 0; i < size; ++i) key.push_back(static_cast<char>(i % 7 == 3 ? 0 : 'a' + (i * 5 + size) % 26));
        if (size > 2) key[1] = '\xC3';
        keys.push_back(key);
    }
    return keys;
}

// Walks the object beside the sorted keys. The callers store the length of a key as its value,
// which ties a value to its own key without a second table.
void expectKeys(const JSONObject& object, const std::vector<std::string>& sortedKeys) {
    ASSERT_EQ(object.size(), sortedKeys.size());
    std::size_t i = 0;
    for (const auto& entry : object) {
        EXPECT_EQ(entry.first.str(), sortedKeys[i]) << i;
        EXPECT_EQ(entry.first.c_str()[entry.first.size()], '\0') << i;
        EXPECT_EQ(entry.second->intValue(), static_cast<int>(sortedKeys[i].size())) << i;
        EXPECT_EQ(object.intValueForKey(sortedKeys[i]), static_cast<int>(sortedKeys[i].size())) << i;
        ++i;
    }
}

}  // namespace

TEST(JSONObjectKeys, KeysOfEveryLengthOutliveTheTextsAndObjectsTheyCameFrom) {
    std::vector<std::string> keys = keysOfEveryLength();
    JSONValue root{JSONObject()};
    JSONObject& object = root.AsObject();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        std::string key = *it;  // the text goes right after the call
        object.setIntValueForKey(static_cast<int>(key.size()), key);
    }
    std::sort(keys.begin(), keys.end());
    expectKeys(object, keys);

    // Copies and assignments keep their own texts: the source goes first.
    auto source = std::make_unique<JSONObject>(object);
    // The copies share the JSONValue pointers that root owns; what they must not share is the key
    // storage of *source, which is freed below.
    JSONObject copied(*source);
    JSONObject assigned;
    assigned.setIntValueForKey(1, "some key that is longer than fifteen");
    assigned = *source;
    source.reset();
    expectKeys(copied, keys);
    expectKeys(assigned, keys);

    JSONObject swapped;
    swapped.swap(copied);
    expectKeys(swapped, keys);
    EXPECT_TRUE(copied.empty());
}

TEST(JSONObjectKeys, RemovingMostLongKeysKeepsTheOthersWhole) {
    JSONValue root{JSONObject()};
    JSONObject& object = root.AsObject();
    std::map<std::string, int> model;
    for (int i = 0; i < 3000; ++i) {
        // 7919 and 3000 share no factor, so i * 7919 % 3000 takes each number from 0 to 2999 once:
        // 3000 distinct keys in scrambled order (0, 1919, 838, ...).
        const std::string key = "achievement_progress_of_power_" + std::to_string(i * 7919 % 3000);
        object.setIntValueForKey(i, key);
        model[key] = i;
    }
    // Removing nine in ten leaves most of the key texts unused, which packs them.
    for (int i = 0; i < 3000; ++i) {
        if (i % 10 == 0) continue;
        const std::string key = "achievement_progress_of_power_" + std::to_string(i);
        object.removeValueForKey(key);
        model.erase(key);
        // This holds for i = 1, 501, 1001, 1501, 2001 and 2501, so six new long keys arrive among
        // the removals and the object ends with 300 + 6 entries.
        if (i % 500 == 1) object.setIntValueForKey(-i, "x" + key);  // new keys meanwhile
        if (i % 500 == 1) model["x" + key] = -i;
    }
    ASSERT_EQ(object.size(), model.size());
    auto expected = model.begin();
    for (const auto& entry : object) {
        ASSERT_EQ(entry.first, expected->first);
        EXPECT_EQ(entry.second->intValue(), expected->second) << expected->first;
        EXPECT_EQ(object.intValueForKey(expected->first), expected->second) << expected->first;
        ++expected;
    }
}
