/*
 * Writes a JSON file and a zip archive into fresh folders, then loads objects back from both and
 * checks the failure results. A loader that fails gives a null pointer, while the text reader
 * gives an empty string. Returned trees belong to the caller, so the test holds them in
 * unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/JSONFileUtil.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

class JSONFileUtilTest : public ::testing::Test {
protected:
    FreshFolders folders;
};

TEST_F(JSONFileUtilTest, AnObjectLoadsFromDiskOrFromAZipEntry) {
    writeWholeFile(folders.writable + "a.json", "{\"k\":3}");
    std::string zip = folders.base + "layout.zip";
    ASSERT_TRUE(writeMinizipArchive(zip, {{"layout.json", "{\"k\":4}"}, {"list.json", "[1,2]"}}));
    std::unique_ptr<JSONValue> disk(JSONFileUtil::getJSONFromDisk(folders.writable + "a.json"));
    ASSERT_TRUE(disk);
    EXPECT_EQ(3, JSONUtil::intValueForKey("k", disk->objectValue()));
    std::unique_ptr<JSONValue> entry(JSONFileUtil::getJSONFromZip("layout.json", zip));
    ASSERT_TRUE(entry);
    EXPECT_EQ(4, JSONUtil::intValueForKey("k", entry->objectValue()));
    // The entry exists and is valid JSON, but its outermost value is an array, so it is refused
    // like a missing one.
    EXPECT_EQ(nullptr, JSONFileUtil::getJSONFromZip("list.json", zip));
    EXPECT_EQ(nullptr, JSONFileUtil::getJSONFromZip("missing.json", zip));
    // A zip path of one character or none means the plain file.
    std::unique_ptr<JSONValue> plain(JSONFileUtil::getJSONFromDiskOrZip(folders.writable + "a.json", "x"));
    EXPECT_TRUE(plain);
    EXPECT_EQ("{\"k\":3}", JSONFileUtil::getJSONStringFromDisk(folders.writable + "a.json"));
    EXPECT_EQ("", JSONFileUtil::getJSONStringFromDisk(folders.writable + "none.json"));
}

}  // namespace
