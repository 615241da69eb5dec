/*
 * Tests how property lists in XML become Dictionary, Array and String objects, and that anything
 * outside the expected structure gives null instead of a partial result. Most of the checks use
 * one sample sheet, parsed from memory, from a temporary file or through a replaced file layer.
 * Scalars arrive as strings whatever their element type, and readers convert them when needed. The
 * last part swaps libxml2's allocator for counting functions to find memory that the parser leaves
 * behind.
 */
#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/files/Files.h"
#include "engine/files/PlistReader.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;

// Holds one example of each supported element. b.png comes before a.png, so a dictionary that
// sorted its keys would be noticed.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>b.png</key>
    <dict><key>rect</key><string>{{0,0},{16,16}}</string><key>rotated</key><false/></dict>
    <key>a.png</key>
    <dict><key>rect</key><string>{{16,0},{8,8}}</string><key>rotated</key><true/></dict>
  </dict>
  <key>list</key>
  <array>
    <integer>7</integer>
    <real>-2.5</real>
    <array><string>deep</string></array>
    <dict/>
    <date>2026-01-01T00:00:00Z</date>
    <data>
      aGVs
      bG8=
    </data>
  </array>
  <key>text</key><string>caf&#233; &amp; more</string>
  <key>empty</key><string/>
</dict>
</plist>
)";

// Measures the text with strlen(), so the parser gets the bytes without the closing zero.
Dictionary* read(const char* text) { return Dictionary::fromPlistData(text, std::strlen(text)); }

TEST(PlistReading, BuildsNestedDictsAndArraysInDocumentOrder) {
    Dictionary* root = read(kSheet);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->keys(), (std::vector<std::string>{"frames", "list", "text", "empty"}));
    Dictionary* frames = root->dictionaryValue("frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->keys(), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(frames->dictionaryValue("a.png")->text("rect"), "{{16,0},{8,8}}");
    // The elements <true/> and <false/> carry no text and are stored as the strings "1" and "0".
    EXPECT_EQ(frames->dictionaryValue("a.png")->text("rotated"), "1");
    EXPECT_EQ(frames->dictionaryValue("b.png")->text("rotated"), "0");

    Array* list = root->arrayValue("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 6u);
    EXPECT_EQ(static_cast<String*>(list->at(0))->intValue(), 7);
    EXPECT_FLOAT_EQ(static_cast<String*>(list->at(1))->floatValue(), -2.5f);
    // dynamic_cast checks the type as well, since the point here is that nested containers keep
    // their kind and do not turn into strings.
    auto* inner = dynamic_cast<Array*>(list->at(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(static_cast<String*>(inner->at(0))->str(), "deep");
    EXPECT_EQ(dynamic_cast<Dictionary*>(list->at(3))->count(), 0u);
    EXPECT_EQ(static_cast<String*>(list->at(4))->str(), "2026-01-01T00:00:00Z");
    // Data is not decoded. Only the line breaks and indentation are removed, which joins "aGVs"
    // and "bG8=" into one string.
    EXPECT_EQ(static_cast<String*>(list->at(5))->str(), "aGVsbG8=");
    // The character reference &#233; is U+00E9, which takes the two bytes C3 A9 in UTF-8, and
    // &amp; becomes a plain ampersand.
    EXPECT_EQ(root->text("text"), "caf\xC3\xA9 & more");
    ASSERT_NE(root->stringValue("empty"), nullptr);
    // A key with an empty string counts as present, so the fallback "x" is not used.
    EXPECT_EQ(root->text("empty", "x"), "");
}

TEST(PlistReading, MalformedInputGivesNull) {
    // Together these fix the accepted form: one root value, which must be a dictionary for this
    // call, keys and values in strict alternation, no stray text, no unknown or nested plist
    // elements, and no references to entities declared in the document.
    const char* bad[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>x",
        "<plist><dict><key>a</key><string>1</string>",
        "<plist><dict><string>value without key</string></dict></plist>",
        "<plist><dict><key>a</key><key>b</key><string>1</string></dict></plist>",
        "<plist><array><key>a</key></array></plist>",
        "<plist><dict><key>a</key><integer>1</integer><integer>2</integer></dict></plist>",
        "<plist><unknown/></plist>",
        "<plist><dict/><dict/></plist>",
        "<plist><array/></plist>",
        "<plist><dict>stray text<key>a</key><true/></dict></plist>",
        "<plist><dict><key>a<b/></key><true/></dict></plist>",
        "<plist><plist><dict/></plist></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY e \"boom\">]><plist><dict><key>a</key>"
        "<string>&e;</string></dict></plist>",
        "<plist><dict><key>a</key><string>&undefined;</string></dict></plist>",
    };
    for (const char* text : bad) EXPECT_EQ(read(text), nullptr) << text;
    EXPECT_EQ(Dictionary::fromPlistData(nullptr, 10), nullptr);
    // The XML declaration takes 38 bytes, so 40 bytes end just after the "<" of the DOCTYPE. The
    // length passed in counts, even though the text continues in memory.
    EXPECT_EQ(Dictionary::fromPlistData(kSheet, 40), nullptr);  // cut short
}

TEST(PlistReading, AnArrayRootIsAValueButNotADictionary) {
    const char* text = "<plist><array><string>a</string></array></plist>";
    // parse() returns whatever value the root holds, while fromPlistData() also requires a
    // dictionary. The same text therefore succeeds here and gives null below.
    engine::RefPtr<engine::Object> root = engine::PlistReader::parse(text, std::strlen(text));
    ASSERT_NE(dynamic_cast<Array*>(root.get()), nullptr);
    EXPECT_EQ(read(text), nullptr);
}

// Each entity repeats the previous one ten times. `a` has 10 characters, `b` 100, and `j`, the
// tenth, would expand to 10 to the power of 10, about ten billion characters from a very short
// document.
TEST(PlistReading, AnEntityBombIsRefused) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">";
    const char* names = "bcdefghij";
    for (int i = 0; i < 9; ++i) {
        // The first round refers to `a`, which is declared in the header, and each later round to
        // the name added just before: i = 1 declares `c` from `b`.
        std::string prev(1, i == 0 ? 'a' : names[i - 1]);
        bomb += std::string("<!ENTITY ") + names[i] + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&" + prev + ";";
        bomb += "\">";
    }
    bomb += "]><plist><dict><key>k</key><string>&j;</string></dict></plist>";
    EXPECT_EQ(read(bomb.c_str()), nullptr);
}

TEST(PlistReading, IsReentrantAcrossThreads) {
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 50; ++i) {
                auto dict = engine::PlistReader::parseDictionary(kSheet, std::strlen(kSheet));
                // The sheet has four top-level keys, so a count of 4 marks a complete parse. Each
                // thread counts in its own element, which needs no lock.
                if (dict && dict->count() == 4) ++good[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int count : good) EXPECT_EQ(count, 50);
}

TEST(PlistReading, AMissingFileGivesNull) {
    EXPECT_EQ(Dictionary::fromPlistFile("/nonexistent/file.plist"), nullptr);
}

}  // namespace

namespace {

TEST(PlistReading, ReadsAFileFromDisk) {
    const testenv::TempFolder folder("solvane-plist");
    ASSERT_FALSE(folder.path().empty());
    // write() supplies the path to read from, and `folder` is a local of this test, so it outlives
    // the read.
    Dictionary* root = Dictionary::fromPlistFile(folder.write("sheet.plist", std::string(kSheet)));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->keys(), (std::vector<std::string>{"frames", "list", "text", "empty"}));
    EXPECT_EQ(root->dictionaryValue("frames")->dictionaryValue("b.png")->text("rotated"), "0");
}

// The game's file layer, answering one name from memory.
class MemoryFiles : public engine::Files {
public:
    // Any other name yields no bytes, which the reader turns into null just like a missing file.
    // The end pointer leaves out the closing zero of the text.
    std::vector<unsigned char> getFileData(const std::string& path, const char* mode) override {
        if (path != "memory.plist") return {};
        return std::vector<unsigned char>(kSheet, kSheet + std::strlen(kSheet));
    }
};

TEST(PlistReading, FilesAreReadThroughTheReplaceableFileLayer) {
    engine::Files::setShared(std::make_unique<MemoryFiles>());
    Dictionary* root = Dictionary::fromPlistFile("memory.plist");
    Dictionary* missing = Dictionary::fromPlistFile("other.plist");
    // The default layer is restored before the first ASSERT, which would leave the function on
    // failure and pass the replacement on to later tests.
    engine::Files::setShared(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count(), 4u);
    EXPECT_EQ(missing, nullptr);
}

}  // namespace

namespace {

// libxml2's allocations, counted while a test swaps its allocator in.
std::atomic<long> liveXmlBlocks{0};
// Filled by xmlMemGet() in the test below. The counting functions forward to these pointers, so
// they may be installed only after that call has succeeded.
xmlFreeFunc originalFree = nullptr;
xmlMallocFunc originalMalloc = nullptr;
xmlReallocFunc originalRealloc = nullptr;
xmlStrdupFunc originalStrdup = nullptr;

void* countedMalloc(size_t size) {
    void* block = originalMalloc(size);
    if (block) ++liveXmlBlocks;
    return block;
}
void* countedRealloc(void* block, size_t size) {
    void* moved = originalRealloc(block, size);
    // Only a call without an old block creates a new one. Resizing or moving an existing block
    // leaves the number of live blocks as it was.
    if (!block && moved) ++liveXmlBlocks;
    return moved;
}
char* countedStrdup(const char* text) {
    char* copy = originalStrdup(text);
    if (copy) ++liveXmlBlocks;
    return copy;
}
void countedFree(void* block) {
    // Freeing null is allowed and releases nothing, so it must not lower the count.
    if (block) --liveXmlBlocks;
    originalFree(block);
}

}  // namespace

// The entity is declared but never referenced, so this covers the memory of the declaration
// itself, not of its expansion.
TEST(PlistReaderMemory, DocumentsDeclaringEntitiesLeaveNothingBehind) {
    const std::string declaring =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaa\">]>"
        "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>";
    engine::PlistReader::parse(declaring.data(), declaring.size());  // warms libxml2's own tables
    ASSERT_EQ(0, xmlMemGet(&originalFree, &originalMalloc, &originalRealloc, &originalStrdup));
    // The counting functions only wrap the original ones, so blocks allocated before the swap can
    // still be freed during it, and the other way round.
    ASSERT_EQ(0, xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup));
    const long before = liveXmlBlocks.load();
    for (int i = 0; i < 50; ++i) engine::PlistReader::parse(declaring.data(), declaring.size());
    const long after = liveXmlBlocks.load();
    // Restored before the check, after the count has been read, so later tests run on the original
    // allocator whatever the result.
    xmlMemSetup(originalFree, originalMalloc, originalRealloc, originalStrdup);
    // One leaked block per document would add 50 and fail. The margin below 10 tolerates a few
    // blocks that are allocated once and kept.
    EXPECT_LT(after - before, 10);
}
