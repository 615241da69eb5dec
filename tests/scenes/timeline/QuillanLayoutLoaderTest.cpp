/*
 * Reads small archives written on the spot and checks what the loader keeps from them. One flag of
 * readArchive chooses between the JSON and the property-list form of the layout, and a filter is
 * asked about entries by their base names. The text or bytes then stay in the loader until
 * clearLayout. A missing archive must leave it empty, and the name helper is checked without an
 * archive.
 */
#include "scenes/timeline/QuillanLayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/timeline/LayoutTestSupport.h"

namespace {

class QuillanLayoutLoaderTest : public ::testing::Test {
protected:
    layouttest::ArchiveFolder folder;
    FreshFolders folders;
};

TEST_F(QuillanLayoutLoaderTest, KeepsTheLayoutOfTheChosenFormAndTheFilterDecidesWhatIsRead) {
    const std::string json = layouttest::layout({layouttest::object("text", "title", layouttest::still(1))});
    const std::string path = folder.write("menu.zip", {{"menu/layout.json", json},
                                                       {"menu/layout.plist", "<plist/>"},
                                                       {"menu/skipped_layout.json", "{}"}});
    QuillanLayoutLoader loader;
    std::vector<std::string> asked;
    loader.readArchive(path, false, true, [&](const std::string& entry) {
        asked.push_back(entry);
        return entry != "skipped_layout.json";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"layout.json", "layout.plist", "skipped_layout.json"}));
    EXPECT_EQ(loader.layoutText(), json);
    EXPECT_TRUE(loader.layoutPlist().empty());

    QuillanLayoutLoader plist;
    // An empty filter lets entries through without asking.
    plist.readArchive(path, false, false, {});
    EXPECT_TRUE(plist.layoutText().empty());
    EXPECT_EQ(std::string(plist.layoutPlist().begin(), plist.layoutPlist().end()), "<plist/>");
    plist.clearLayout();
    EXPECT_TRUE(plist.layoutPlist().empty());
}

TEST_F(QuillanLayoutLoaderTest, AMissingArchiveReadsNothing) {
    QuillanLayoutLoader loader;
    loader.readArchive(folder.path() + "none.zip", true, true, {});
    EXPECT_TRUE(loader.layoutText().empty());
    EXPECT_EQ(loader.spriteSheet(), nullptr);
}

// Only the last mark goes, so "a-hd-hd.png" keeps its first one, and a name without a mark is
// returned unchanged.
TEST(QuillanLayoutLoaderNames, TheLastHdMarkIsRemoved) {
    EXPECT_EQ(QuillanLayoutLoader::removeHDSuffix("button-hd.png"), "button.png");
    EXPECT_EQ(QuillanLayoutLoader::removeHDSuffix("a-hd-hd.png"), "a-hd.png");
    EXPECT_EQ(QuillanLayoutLoader::removeHDSuffix("plain.png"), "plain.png");
}

}  // namespace
