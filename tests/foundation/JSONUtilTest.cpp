/*
 * Tests static helpers that read, convert, write and remove values of a JSON object given by
 * pointer, and that load objects from text, disk or zip entries. A null object or a missing key
 * gives a zero, empty or null result instead of a failure. A JSONObject passed or returned by
 * value shares its children with the tree, so the tests follow the global value count to show
 * which call destroys a child and which leaves it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/JSONUtil.h"
#include "foundation/SimpleJSON.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

std::unique_ptr<JSONValue> parse(const std::string& text) {
    return std::unique_ptr<JSONValue>(SimpleJSON::Parse(text.c_str()));
}

class JSONUtilFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = parse("{\"s7\":\"7\",\"one\":1,\"t\":true,\"f\":2.9,\"arr\":[1.9,\"a\",[1],{},true,null],"
                      "\"obj\":{\"x\":{\"y\":1}},\"big\":\"5000000000\"}");
        ASSERT_TRUE(root_ && root_->IsObject());
    }
    // The pointer belongs to root_ and must not outlive it.
    JSONObject* object() { return root_->objectValue(); }
    std::unique_ptr<JSONValue> root_;
};

// Int and long reads also parse a text, and a string read also formats a number. A float read of a
// text gives 0, and a bool read of the number 1 gives false.
TEST_F(JSONUtilFixture, TypedReadsAcceptOnlyTheirOwnTypes) {
    EXPECT_EQ(JSONUtil::intValueForKey("s7", object()), 7);
    EXPECT_EQ(JSONUtil::floatValueForKey("s7", object()), 0.0f);
    EXPECT_EQ(JSONUtil::floatValueForKey("f", object()), 2.9f);
    EXPECT_FALSE(JSONUtil::boolValueForKey("one", object()));
    EXPECT_TRUE(JSONUtil::boolValueForKey("t", object()));
    EXPECT_EQ(JSONUtil::longValueForKey("big", object()), 5000000000L);
    EXPECT_EQ(JSONUtil::stringValueForKey("one", object()), "1");
    EXPECT_EQ(JSONUtil::stringValueForKey("arr", object()), "");
    EXPECT_TRUE(JSONUtil::valueExistsForKey("t", object()));
    EXPECT_FALSE(JSONUtil::valueExistsForKey("missing", object()));
    EXPECT_EQ(JSONUtil::intValueForKey("s7", nullptr), 0);
    EXPECT_EQ(JSONUtil::stringValueForKey(nullptr, object()), "");
}

TEST_F(JSONUtilFixture, ConvertsSingleValues) {
    auto items = JSONUtil::arrayValueForKey("arr", object());
    ASSERT_EQ(items.size(), 6u);
    // Numbers are cut to whole ones before they become text, so 1.9 gives "1". Containers give a
    // bracketed label, while true and null give an empty text.
    const char* texts[] = {"1", "a", "[Array]", "[Object]", "", ""};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(JSONUtil::valueAsString(items[i]), texts[i]) << i;
    EXPECT_EQ(JSONUtil::valueAsString(root_->AsObject().valueForKey("f")), "2");
    EXPECT_EQ(JSONUtil::valueAsString(nullptr), "");
    EXPECT_EQ(JSONUtil::valueAsInt(items[0]), 1);
    EXPECT_EQ(JSONUtil::valueAsInt(items[1]), 0);
    EXPECT_EQ(JSONUtil::valueAsLong(nullptr), 0);
    EXPECT_EQ(JSONUtil::valueAsArray(items[2]).size(), 1u);
    EXPECT_TRUE(JSONUtil::valueAsArray(items[1]).empty());
    EXPECT_NE(JSONUtil::valueAsObject(items[3]), nullptr);
    EXPECT_EQ(JSONUtil::valueAsObject(nullptr), nullptr);
    const std::vector<std::string> strings = {"1", "a", "[Array]", "[Object]", "", ""};
    EXPECT_EQ(JSONUtil::stringArrayValueForKey("arr", object()), strings);
}

TEST_F(JSONUtilFixture, ObjectCopiesShareChildrenAndLeaveTheTreeIntact) {
    long before = JSONValue::globalCount();
    {
        // copy holds the same child pointers as the tree; its end must not destroy them, or root_
        // would be left with dangling children.
        JSONObject copy = JSONUtil::objectValueForKey("obj", object());
        EXPECT_EQ(copy.size(), 1u);
        EXPECT_EQ(copy.objectValueForKey("x")->intValueForKey("y"), 1);
    }
    EXPECT_EQ(JSONValue::globalCount(), before);
    EXPECT_EQ(root_->Stringify().find("{\"x\":{\"y\":1}}") != std::string::npos, true);
    EXPECT_EQ(JSONUtil::objectValueForKey("arr", object()).size(), 0u);
}

TEST_F(JSONUtilFixture, WritesReplaceTheOldValue) {
    JSONUtil::setBoolValueForKey(false, "t", object());
    JSONUtil::setIntValueForKey(3, "one", object());
    JSONUtil::setFloatValueForKey(0.5f, "f", object());
    JSONUtil::setStringValueForKey("s", "s7", object());
    // -5000000000 does not fit an int and is stored as a text, hence the quotes around it below.
    JSONUtil::setLongValueForKey(-5000000000L, "big", object());
    EXPECT_EQ(root_->Stringify(),
              "{\"arr\":[1.9,\"a\",[1],{},true,null],\"big\":\"-5000000000\",\"f\":0.5,\"obj\":{\"x\":{\"y\":1}},"
              "\"one\":3,\"s7\":\"s\",\"t\":false}");
    JSONUtil::setIntValueForKey(1, "k", nullptr);  // ignored
}

TEST_F(JSONUtilFixture, StoringAnObjectCopySharesItsChildren) {
    JSONObject source;
    source.setIntValueForKey(4, "n");
    JSONUtil::setObjectValueForKey(source, "copy", object());
    EXPECT_EQ(object()->objectValueForKey("copy")->intValueForKey("n"), 4);
    // Replacing a key by a copy of its own object keeps the children alive.
    JSONUtil::setObjectValueForKey(*object()->objectValueForKey("obj"), "obj", object());
    // The source was the very object being replaced, so its child pointers had to be copied before
    // the old value went, and the old value must not have taken "x" with it.
    EXPECT_EQ(object()->objectValueForKey("obj")->objectValueForKey("x")->intValueForKey("y"), 1);
}

TEST_F(JSONUtilFixture, RemovalsDestroyOrKeepChildren) {
    long before = JSONValue::globalCount();
    // Fetched before the removal, because "x" cannot be reached through the tree afterwards;
    // keeper then holds the path to it.
    JSONValue* shared = root_->AsObject().valueForKey("obj")->AsObject().valueForKey("x");
    JSONObject keeper;
    keeper.setValueForKey(shared, "x");
    JSONUtil::safeRemoveValue("obj", object());
    EXPECT_FALSE(JSONUtil::valueExistsForKey("obj", object()));
    // Just the "obj" value itself goes; "x" and its number stay alive. Deleting through keeper
    // below takes those two, which gives -3.
    EXPECT_EQ(JSONValue::globalCount(), before - 1);
    EXPECT_EQ(keeper.objectValueForKey("x")->intValueForKey("y"), 1);
    JSONUtil::deleteJSONObjectAndChildren(&keeper);
    EXPECT_EQ(keeper.size(), 0u);
    EXPECT_EQ(JSONValue::globalCount(), before - 3);
    JSONUtil::removeValueForKey("arr", object());
    // removeValueForKey destroys the whole subtree: the array, its six elements and the 1 inside
    // [1] make 8 values, from -3 to -11.
    EXPECT_EQ(JSONValue::globalCount(), before - 11);
    JSONUtil::safeRemoveValue("missing", object());
    JSONUtil::safeRemoveValue("t", nullptr);
    JSONUtil::deleteJSONObjectAndChildren(nullptr);
}

TEST(JSONUtilLoading, AcceptsOnlyObjects) {
    // The array, the number, the quoted text and null are valid JSON and still refused, because
    // the result must be an object.
    const char* rejected[] = {"[1]", "3", "\"x\"", "{", "", "null"};
    for (const char* text : rejected) EXPECT_EQ(JSONUtil::getJSONFromString(text), nullptr) << text;
    std::unique_ptr<JSONValue> empty(JSONUtil::getJSONFromString("{}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->AsObject().size(), 0u);
}

class JSONUtilFiles : public ::testing::Test {
protected:
    FreshFolders folders;
};

TEST_F(JSONUtilFiles, AnObjectLoadsFromDiskOrFromAZipEntry) {
    writeWholeFile(folders.writable + "a.json", "{\"k\":3}");
    std::string zip = folders.base + "layout.zip";
    ASSERT_TRUE(writeMinizipArchive(zip, {{"layout.json", "{\"k\":4}"}, {"list.json", "[1,2]"}}));
    std::unique_ptr<JSONValue> disk(JSONUtil::getJSONFromDisk(folders.writable + "a.json"));
    ASSERT_TRUE(disk);
    EXPECT_EQ(3, JSONUtil::intValueForKey("k", disk->objectValue()));
    std::unique_ptr<JSONValue> entry(JSONUtil::getJSONFromZip("layout.json", zip));
    ASSERT_TRUE(entry);
    EXPECT_EQ(4, JSONUtil::intValueForKey("k", entry->objectValue()));
    EXPECT_EQ(nullptr, JSONUtil::getJSONFromZip("list.json", zip));
    EXPECT_EQ(nullptr, JSONUtil::getJSONFromZip("missing.json", zip));
    EXPECT_EQ(nullptr, JSONUtil::getJSONFromDisk(folders.writable + "none.json"));
    EXPECT_EQ("{\"k\":3}", JSONUtil::getJSONStringFromDisk(folders.writable + "a.json"));
    EXPECT_EQ("", JSONUtil::getJSONStringFromDisk(folders.writable + "none.json"));
}

TEST_F(JSONUtilFiles, AZipPathOfOneCharacterOrNoneMeansThePlainFile) {
    writeWholeFile(folders.writable + "a.json", "{\"k\":3}");
    for (const char* zip : {"", "x"}) {
        std::unique_ptr<JSONValue> plain(JSONUtil::getJSONFromDiskOrZip(folders.writable + "a.json", zip));
        ASSERT_TRUE(plain) << zip;
        EXPECT_EQ(3, JSONUtil::intValueForKey("k", plain->objectValue()));
    }
    // A longer path is taken as an archive, and when that is missing the call does not fall back
    // to the plain file, although the file exists.
    EXPECT_EQ(nullptr, JSONUtil::getJSONFromDiskOrZip(folders.writable + "a.json", folders.base + "none.zip"));
}

}  // namespace
