// A file mapped for one pass of reading: its bytes end in a NUL whatever its length, the pages
// given back read the file again, and the reader gives them back as it passes them.
#include "foundation/MappedFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/JSONDocument.h"
#include "foundation/JSONReadProgress.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

class MappedFileTest : public ::testing::Test {
protected:
    FreshFolders folders;
    std::string path() const { return folders.writable + "mapped.json"; }
};

TEST_F(MappedFileTest, TheBytesEndInANulWhateverTheLength) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"one byte", "{"},
        {"a page less one", std::string(page - 1, 'a')},
        {"a whole page", std::string(page, 'b')},
        {"two whole pages", std::string(2 * page, 'c')},
        {"a NUL inside", std::string("ab\0cd", 5)},
    };
    for (const Case& c : cases) {
        writeWholeFile(path(), c.bytes);
        MappedFile file(path());
        ASSERT_TRUE(file.readable()) << c.name;
        ASSERT_EQ(file.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(std::string(file.data(), file.size()), c.bytes) << c.name;
        EXPECT_EQ(file.data()[file.size()], '\0') << c.name;
    }
    writeWholeFile(path(), "");
    MappedFile empty(path());
    EXPECT_TRUE(empty.readable());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.data()[0], '\0');
    MappedFile missing(folders.writable + "missing.json");
    EXPECT_FALSE(missing.readable());
    EXPECT_EQ(missing.data()[0], '\0');
    MappedFile folder(folders.writable);
    EXPECT_FALSE(folder.readable());
}

TEST_F(MappedFileTest, PagesGivenBackReadTheFileAgain) {
    std::string bytes(24u * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    writeWholeFile(path(), bytes);
    MappedFile file(path());
    ASSERT_EQ(file.size(), bytes.size());
    for (std::size_t at : {std::size_t{0}, bytes.size() / 3, bytes.size() / 2, bytes.size()}) {
        file.releaseBefore(file.data() + at);
        ASSERT_EQ(std::string(file.data(), file.size()), bytes) << at;
    }
    // Pointers outside the bytes are ignored.
    file.releaseBefore(nullptr);
    file.releaseBefore(file.data() + file.size() + 1);
    EXPECT_EQ(std::string(file.data(), file.size()), bytes);
}

// The reader tells how far it has come through the outermost value, first at its first entry and
// then about once a step, never going back; the tree is the one read without being told.
TEST_F(MappedFileTest, TheReaderTellsItsProgressThroughTheOutermostValue) {
    std::string large = "{";
    for (int i = 0; i < 400000; ++i) large += (i ? ",\"" : "\"") + std::to_string(1000000 + i) + "\":[1,{\"x\":2}]";
    large += "}";
    std::string array = "[";
    for (int i = 0; i < 400000; ++i) array += (i ? ",\"" : "\"") + std::to_string(i) + "abcdefghijklmnopqrstuvwxyz\"";
    array += "]";
    struct Case {
        const char* name;
        std::string text;
        std::size_t reports;  // at least
    };
    const Case cases[] = {
        {"nested values", R"({"a":1,"b":{"c":[1,2,3],"d":{}},"e":"f"})", 1},
        {"an array", R"([1,[2,3],{"x":4}])", 1},
        {"white space around", R"( {"a":1} )", 1},
        {"an empty object", "{}", 0},
        {"a text", R"("text")", 0},
        {"cut short", R"({"a":1,"b":)", 1},
        {"a large object", large, large.size() / JSONReadProgress::STEP_BYTES},
        {"a large array", array, array.size() / JSONReadProgress::STEP_BYTES},
    };
    for (const Case& c : cases) {
        std::vector<const char*> reached;
        const JSONReadProgress progress{
            [](void* context, const char* upTo) { static_cast<std::vector<const char*>*>(context)->push_back(upTo); },
            &reached};
        std::unique_ptr<JSONValue> told(SimpleJSON::Parse(c.text.c_str(), c.text.size(), &progress));
        std::unique_ptr<JSONValue> plain(SimpleJSON::Parse(c.text.c_str()));
        EXPECT_EQ(told ? told->Stringify() : "null", plain ? plain->Stringify() : "null") << c.name;
        EXPECT_GE(reached.size(), c.reports) << c.name;
        EXPECT_LE(reached.size(), c.reports + 1) << c.name;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            EXPECT_GT(reached[i], c.text.c_str()) << c.name;
            EXPECT_LE(reached[i], c.text.c_str() + c.text.size()) << c.name;
            if (i) {
                EXPECT_GE(static_cast<std::size_t>(reached[i] - reached[i - 1]), JSONReadProgress::STEP_BYTES) << c.name;
            }
        }
    }
}

TEST_F(MappedFileTest, AMappedDocumentReadsAsItsText) {
    std::string text = "{";
    for (int i = 0; i < 300000; ++i) text += (i ? ",\"" : "\"") + std::to_string(100000 + i) + "_k\":\"v" + std::to_string(i) + "\"";
    text += "}";
    writeWholeFile(path(), text);
    MappedFile file(path());
    JSONDocument mapped = JSONDocument::parse(file);
    ASSERT_TRUE(mapped.object());
    EXPECT_EQ(mapped.object()->size(), 300000u);
    EXPECT_EQ(mapped->Stringify(), JSONDocument::parse(text)->Stringify());
    for (const char* bad : {"{\"a\":", "[1,2", "{\"a\":1} x", ""}) {
        writeWholeFile(path(), bad);
        MappedFile badFile(path());
        EXPECT_FALSE(JSONDocument::parse(badFile)) << bad;
    }
}

}  // namespace
