/*
 * Checks the engine's text, array and dictionary objects: how text reads as numbers, how order is
 * kept, and what lookups answer when nothing fits. Containers retain what they store and release
 * it when it is replaced, removed or cleared, or when the container is destroyed. The tests read
 * this off retainCount(): an object from create() counts 1 by itself and 2 while a container holds
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;

struct NumberCase {
    const char* text;
    int asInt;
    float asFloat;
    bool asBool;
};

TEST(StringValue, ReadsNumbersLikeAtoiAndAtof) {
    // Reading stops at the first character that doesn't fit, so "1e2" is 1 as an int but 100 as a
    // float. Integers too large for an int stop at 2147483647. "true" counts as true although its
    // number is 0, while "abc" and "0" are false.
    const NumberCase cases[] = {
        {"42", 42, 42.0f, true},       {"  -7px", -7, -7.0f, true},  {"3.75", 3, 3.75f, true},
        {"abc", 0, 0.0f, false},       {"", 0, 0.0f, false},          {"1e2", 1, 100.0f, true},
        {"99999999999", 2147483647, 99999999999.0f, true},            {"true", 0, 0.0f, true},
        {"0", 0, 0.0f, false},
    };
    for (const auto& c : cases) {
        String text(c.text);
        EXPECT_EQ(text.intValue(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(text.floatValue(), c.asFloat) << c.text;
        EXPECT_EQ(text.boolValue(), c.asBool) << c.text;
    }
}

TEST(StringValue, ComparesAndEqualsByText) {
    String* a = String::create("alpha");
    String* b = String::createWithFormat("%s%c", "alph", 'a');
    // a and b are separate objects, so equality has to come from the text and not from the
    // address.
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->compare("alpha"), 0);
    EXPECT_LT(a->compare("beta"), 0);
    // Any text ranks above null, so comparing with null has a defined answer.
    EXPECT_GT(a->compare(nullptr), 0);
    EXPECT_EQ(String::create(static_cast<const char*>(nullptr))->length(), 0u);
    EXPECT_EQ(a->length(), 5u);
}

TEST(ArrayValue, KeepsOrderAndRetainsItsElements) {
    Array* array = Array::create();
    String* one = String::create("1");
    String* two = String::create("2");
    String* three = String::create("3");
    array->add(one);
    array->add(three);
    array->insert(two, 1);
    // Null is ignored, so the count below stays at 3.
    array->add(nullptr);
    EXPECT_EQ(one->retainCount(), 2u);
    ASSERT_EQ(array->count(), 3u);
    std::vector<std::string> seen;
    for (engine::Object* item : *array) seen.push_back(static_cast<String*>(item)->str());
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    // The search goes by equality: this String is a new object that only has the same text as the
    // stored one.
    EXPECT_TRUE(array->contains(String::create("2")));
    EXPECT_EQ(array->indexOf(three), 2u);
    EXPECT_EQ(array->at(7), nullptr);
    EXPECT_TRUE(array->remove(two));
    // The second removal finds nothing and must not release again; the count of 1 below confirms
    // that the array gave up its reference just once.
    EXPECT_FALSE(array->remove(two));
    EXPECT_FALSE(array->removeAt(5));
    EXPECT_EQ(two->retainCount(), 1u);
    array->clear();
    EXPECT_EQ(one->retainCount(), 1u);
    EXPECT_EQ(array->last(), nullptr);
}

TEST(DictionaryValue, IteratesInInsertionOrderAndKeepsAReplacedKeysPlace) {
    Dictionary* dict = Dictionary::create();
    dict->set("zeta", String::create("1"));
    dict->set("alpha", String::create("2"));
    dict->set("mid", String::create("3"));
    // Replacing a value keeps the key where it first stood, so zeta stays in front with its new
    // value.
    dict->set("zeta", String::create("4"));
    EXPECT_EQ(dict->keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dict->text("zeta"), "4");
    EXPECT_TRUE(dict->remove("alpha"));
    dict->set("last", String::create("5"));
    std::vector<std::string> order;
    for (const auto& entry : *dict) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "mid", "last"}));
    // Removing alpha moved mid forward by one place, and a lookup by key must still find its
    // value.
    EXPECT_EQ(dict->text("mid"), "3");
    // Storing null removes the key, which leaves zeta and last.
    dict->set("mid", nullptr);
    EXPECT_FALSE(dict->has("mid"));
    EXPECT_EQ(dict->count(), 2u);
}

TEST(DictionaryValue, TypedGettersAnswerNeutralValuesForMissingOrOtherTypes) {
    Dictionary* dict = Dictionary::create();
    dict->set("n", String::create("12"));
    dict->set("list", Array::create());
    EXPECT_EQ(dict->intValue("n"), 12);
    EXPECT_FLOAT_EQ(dict->floatValue("n"), 12.0f);
    EXPECT_TRUE(dict->boolValue("n"));
    EXPECT_EQ(dict->intValue("missing", 5), 5);
    // The key exists but holds an array, and an array isn't read as a number, so the caller's
    // default comes back just as for a missing key. The getters that return objects answer null
    // instead.
    EXPECT_EQ(dict->intValue("list", -1), -1);
    EXPECT_EQ(dict->stringValue("list"), nullptr);
    EXPECT_NE(dict->arrayValue("list"), nullptr);
    EXPECT_EQ(dict->dictionaryValue("n"), nullptr);
    EXPECT_EQ(dict->object("missing"), nullptr);
    EXPECT_EQ(dict->text("missing", "x"), "x");
}

TEST(DictionaryValue, ReleasesValuesWhenReplacedRemovedOrDestroyed) {
    // Dictionaries from other tests may still be alive, so the counts are compared with this
    // starting value and not with zero.
    const long alive = Dictionary::liveCount();
    // Made with new and not create(), so the release() below drops the only reference and destroys
    // the dictionary at once.
    auto* dict = new Dictionary;
    EXPECT_EQ(Dictionary::liveCount(), alive + 1);
    String* first = String::create("a");
    String* second = String::create("b");
    dict->set("k", first);
    EXPECT_EQ(first->retainCount(), 2u);
    // The replaced value loses the dictionary's reference and the new one gains it, so neither is
    // leaked nor released twice.
    dict->set("k", second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    dict->release();
    EXPECT_EQ(second->retainCount(), 1u);
    EXPECT_EQ(Dictionary::liveCount(), alive);
}

}  // namespace
