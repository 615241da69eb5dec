/*
 * Parses short texts into an owning document and checks who frees the tree in the end. The
 * ownership tests read the global value count first and compare it again after a move, a release
 * or the end of a scope, so a leaked value shows as a difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "foundation/JSONDocument.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"

TEST(JSONDocument, OwnsTheParsedTreeAndDestroysItWhole) {
    const long before = JSONValue::globalCount();
    {
        JSONDocument document = JSONDocument::parse(R"({"a":[1,2,{"b":"c"}],"d":true})");
        ASSERT_TRUE(document);
        ASSERT_NE(document.object(), nullptr);
        EXPECT_EQ(document.object()->size(), 2u);
        // The seven values are the outer object, its array, 1, 2, the inner object, "c" and true;
        // keys are not counted.
        EXPECT_EQ(JSONValue::globalCount(), before + 7);
        JSONDocument moved = std::move(document);
        EXPECT_FALSE(document);  // NOLINT: a moved-from document is empty
        EXPECT_TRUE(moved->IsObject());
    }
    EXPECT_EQ(JSONValue::globalCount(), before);
}

TEST(JSONDocument, AnswersNullForTextsThatAreNotObjects) {
    struct Case {
        const char* text;
        bool parsed;
    };
    // An array or a number parses but holds no object, so document.object() and parseObject() both
    // come back empty for it.
    const Case cases[] = {{"", false}, {"{", false}, {"[1,2]", true}, {"7", true}, {" {} ", true}};
    for (const Case& c : cases) {
        JSONDocument document = JSONDocument::parse(std::string(c.text));
        EXPECT_EQ(static_cast<bool>(document), c.parsed) << c.text;
        const bool isObject = document && document->IsObject();
        EXPECT_EQ(document.object() != nullptr, isObject) << c.text;
        EXPECT_EQ(static_cast<bool>(JSONDocument::parseObject(c.text)), isObject) << c.text;
    }
}

TEST(JSONDocument, ReleaseHandsTheTreeOver) {
    const long before = JSONValue::globalCount();
    JSONDocument document = JSONDocument::parse("[1,2]");
    std::unique_ptr<JSONValue> taken(document.release());
    EXPECT_FALSE(document);
    EXPECT_EQ(document.object(), nullptr);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->AsArray().size(), 2u);
    EXPECT_EQ(JSONValue::globalCount(), before + 3);
    taken.reset();
    EXPECT_EQ(JSONValue::globalCount(), before);
}
