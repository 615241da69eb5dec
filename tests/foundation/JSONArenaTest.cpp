/*
 * Checks who owns the memory of a parsed JSON document and that all of it is given back. Values
 * below the root are placed in one arena, and the tests move them out, change them by hand, reuse
 * their memory or break off the parse. The global counts of live values and objects are noted
 * before a test's work and compared afterwards, so a leak or a double destruction shows as a
 * difference. For that to hold, the parsed root has to be gone before the comparison, hence the
 * inner blocks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/JSONArena.h"
#include "foundation/JSONMemory.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"

namespace {

// The caller owns the root; a text that does not parse gives a null pointer.
std::unique_ptr<JSONValue> parse(const std::string& text) { return std::unique_ptr<JSONValue>(SimpleJSON::Parse(text.c_str())); }

// A document of several pages: long and short keys and texts, nested arrays and objects.
std::string largeDocument() {
    std::string text = "{";
    for (int i = 0; i < 3000; ++i) {
        if (i) text += ',';
        const std::string n = std::to_string(i);
        text += "\"entry_with_a_long_key_" + n + "\":{\"n\":" + n + ",\"t\":\"a text longer than the value itself " + n +
                "\",\"a\":[" + n + ",\"s\",{\"k\":null}]}";
    }
    return text + "}";
}

// Lists a value before its children, so the root is at index 0. No type check is needed: a value
// that is not a container answers AsArray() and AsObject() with empty ones.
void collect(const JSONValue* value, std::vector<const JSONValue*>& out) {
    out.push_back(value);
    for (const JSONValue* item : value->AsArray()) collect(item, out);
    for (const auto& entry : value->AsObject()) collect(entry.second, out);
}

// The live counts, taken once the shared empty objects exist.
struct Counts {
    // Must stay the first member, since members are initialised in order and the counts below have
    // to include the shared empties. Both the non-const and the const AsObject() are called, as
    // either may create one. The result itself is not used.
    bool warm = !JSONValue().AsObject().size() && !static_cast<const JSONValue&>(JSONValue()).AsObject().size();
    long values = JSONValue::globalCount();
    long objects = JSONObject::globalCount();
};

void expectCountsBack(const Counts& before) {
    EXPECT_EQ(JSONValue::globalCount(), before.values);
    EXPECT_EQ(JSONObject::globalCount(), before.objects);
}

TEST(JSONDocumentMemory, EveryValueBelowTheRootLiesInTheDocumentsOneArena) {
    static_assert(sizeof(JSONValue) <= 32, "a value takes four words");
    const Counts before;
    {
        auto root = parse(largeDocument());
        ASSERT_TRUE(root && root->IsObject());
        std::vector<const JSONValue*> values;
        collect(root.get(), values);
        // An entry makes 8 values: its object, n, t, a, the three items of a, and the null under
        // k. With the root that is 1 + 3000 * 8 = 24001.
        ASSERT_EQ(values.size(), 1u + 3000u * 8u);
        EXPECT_EQ(JSONMemory::arenaOf(root.get()), nullptr);  // the root is the pool's: it holds the arena
        std::set<const JSONArena*> arenas;
        for (std::size_t i = 1; i < values.size(); ++i) arenas.insert(JSONMemory::arenaOf(values[i]));
        EXPECT_EQ(arenas.size(), 1u);
        // A null arena would count as a member of the set, so a size of 1 alone does not prove
        // that the values lie in an arena.
        EXPECT_EQ(arenas.count(nullptr), 0u);
        const JSONObject* first = root->AsObject().objectValueForKey("entry_with_a_long_key_0");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->stringValueForKey("t"), "a text longer than the value itself 0");
        EXPECT_EQ(JSONValue::globalCount(), before.values + static_cast<long>(values.size()));
    }
    expectCountsBack(before);
}

TEST(JSONDocumentMemory, ValuesTakenOutOfADocumentOutliveIt) {
    JSONObject keeper;
    JSONObject copy;
    JSONObject swapped;
    std::unique_ptr<JSONValue> array;
    // Taken after the three objects above exist, so they belong to the baseline. At the end they
    // have to be emptied, not destroyed, for the counts to match.
    const Counts before;
    {
        auto root = parse(largeDocument());
        ASSERT_TRUE(root);
        JSONObject& entries = root->AsObject();
        // Moved out as a store loading a file does: the document's shell goes alone.
        for (const auto& entry : entries) keeper.setValueForKey(entry.second, entry.first);
        copy = *entries.objectValueForKey("entry_with_a_long_key_7");
        swapped.swap(*entries.objectValueForKey("entry_with_a_long_key_8"));
        array.reset(new JSONValue(std::vector<JSONValue*>{entries.valueForKey("entry_with_a_long_key_9")}));
        array->SetRecursiveDestroy(false);
        // The keeper now holds the same value pointers. Without this the root would destroy them
        // on leaving the block and the keeper would be left with dangling ones.
        root->SetRecursiveDestroy(false);
    }
    ASSERT_EQ(keeper.size(), 3000u);
    EXPECT_EQ(keeper.objectValueForKey("entry_with_a_long_key_2999")->stringValueForKey("t"),
              "a text longer than the value itself 2999");
    EXPECT_EQ(copy.stringValueForKey("t"), "a text longer than the value itself 7");
    EXPECT_EQ(swapped.stringValueForKey("t"), "a text longer than the value itself 8");
    // The swap left entry 8 empty in the keeper, so its former values are destroyed through
    // swapped.
    EXPECT_EQ(keeper.objectValueForKey("entry_with_a_long_key_8")->size(), 0u);
    EXPECT_EQ(array->AsArray()[0]->AsObject().intValueForKey("n"), 9);
    // The array's one element also belongs to the keeper, which is why recursive destruction was
    // turned off for it.
    array.reset();
    copy.clear();
    swapped.destroyValues();
    keeper.destroyValues();
    expectCountsBack(before);
}

TEST(JSONDocumentMemory, ADocumentChangedByHandDestroysWhatWasPutIntoIt) {
    const Counts before;
    {
        auto root = parse(R"({"a":{"b":{"c":[1,2]},"long text key of the inner":"x"},"d":"a long text that is not inline"})");
        ASSERT_TRUE(root);
        JSONObject* inner = root->AsObject().objectValueForKey("a");
        ASSERT_NE(inner, nullptr);
        inner->setStringValueForKey("a text put in by hand, long enough to need a block", "added");
        inner->objectValueForKey("b")->setValueForKey(new JSONValue(JSONObject()), "c");
        root->AsObject().setIntValueForKey(98765432, "d");
        // Keys go in from k99 down to k0, against the sorted order in which the object keeps them.
        for (int i = 0; i < 100; ++i) inner->setIntValueForKey(i, "k" + std::to_string(99 - i));
        inner->removeValueForKey("k50");
        // "added" was put in after "b" but comes out first, because entries are written in key
        // order.
        EXPECT_EQ(root->Stringify().substr(0, 40), R"({"a":{"added":"a text put in by hand, lo)");
        EXPECT_EQ(root->AsObject().intValueForKey("d"), 98765432);
    }
    expectCountsBack(before);
}

TEST(JSONDocumentMemory, AStoreTakingADocumentsEntriesGrowsAndEmptiesAsOneBuiltByHand) {
    JSONObject store;
    const Counts before;
    store.setIntValueForKey(1, "old");
    {
        auto root = parse(largeDocument());
        ASSERT_TRUE(root);
        // The old value is destroyed before the swap; the root then leaves the block with an empty
        // object and takes none of the entries along.
        store.destroyValues();
        store.swap(root->AsObject());
    }
    // 7919 shares no factor with 5000, so the products hit each number from 0 to 4999 once, in
    // scattered order: 0, 2919, 838 and so on.
    for (int i = 0; i < 5000; ++i) store.setIntValueForKey(i, "added_" + std::to_string(i * 7919 % 5000));
    store.removeValueForKey("entry_with_a_long_key_5");
    store.setStringValueForKey("replaced", "entry_with_a_long_key_6");
    // One entry was removed, while setting an existing key replaces its value and leaves the size
    // alone.
    EXPECT_EQ(store.size(), 3000u + 5000u - 1u);
    EXPECT_EQ(store.stringValueForKey("entry_with_a_long_key_6"), "replaced");
    EXPECT_EQ(store.objectValueForKey("entry_with_a_long_key_2998")->arrayValueForKey("a").size(), 3u);
    const auto first = store.begin();
    EXPECT_EQ(first->first, "added_0");
    store.destroyValues();
    EXPECT_TRUE(store.empty());
    expectCountsBack(before);
}

// Chunks come back from earlier documents with their bytes: empty arrays and objects must not
// read any of them when destroyed one by one.
TEST(JSONDocumentMemory, EmptyContainersInReusedMemoryAreDestroyedCleanly) {
    const Counts before;
    for (int round = 0; round < 3; ++round) {
        std::string text = "{\"first\":[";
        // A pass adds three items, so 60000 passes give the 180000 checked below.
        for (int i = 0; i < 60000; ++i) text += i ? ",[],{},[[]]" : "[],{},[[]]";
        text += "],\"repeated\":[],\"repeated\":{}}";
        auto root = parse(text);
        ASSERT_TRUE(root && root->IsObject()) << round;
        EXPECT_EQ(root->AsObject().arrayValueForKey("first").size(), 180000u);
        root->AsObject().setIntValueForKey(round, "changed");  // destroyed value by value
        // A large text of non-zero bytes, freed at the end of the round, so that the next round's
        // parse can be given memory that is not blank.
        auto filler = parse("[\"" + std::string(3000000, 'z') + "\",\"" + std::string(100, 'y') + "\"]");
    }
    expectCountsBack(before);
}

TEST(JSONDocumentMemory, AMalformedTextLeavesNothingBehind) {
    const Counts before;
    // The texts break off at different depths, after some values have already been built, and a
    // failed parse has to destroy those itself.
    for (const char* text : {R"({"a":[1,2,{"b":"a text longer than inline"}],"c":)", R"([{"x":1},{"y":[)", R"({"k":"v","k2":})"}) {
        EXPECT_EQ(SimpleJSON::Parse(text), nullptr) << text;
        expectCountsBack(before);
    }
}

}  // namespace
