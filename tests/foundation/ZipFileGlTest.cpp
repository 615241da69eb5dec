/*
 * Walks an archive with nextFile() under a live GL view and checks which entries become engine
 * objects. PNG entries become sprites whose textures enter the shared cache, property lists become
 * dictionaries, and the entry name is attached as the user object. Entries that cannot be turned
 * into an object give null without ending the walk, so callers must go by isComplete().
 */
#include <gtest/gtest.h>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "foundation/FileUtil.h"
#include "foundation/ZipFile.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

class ZipFileGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gltest::view(), nullptr);
        // The texture cache is shared by the whole process. It is emptied on both sides of a test
        // so that a find() by name reflects this test's walk alone.
        engine::TextureCache::shared().removeAll();
        std::vector<unsigned char> png = gltest::solidPNG(4, 2, 255, 0, 0, 255);
        archive = folders.base + "sheet.zip";
        ASSERT_TRUE(writeMinizipArchive(archive, {{"layout.json", "{}"},
                                                  {"ZipFileGl_icon.png", std::string(png.begin(), png.end())},
                                                  {"ZipFileGl_frames.plist",
                                                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                                                   "<string>b</string></dict></plist>"},
                                                  {"ZipFileGl_broken.png", "\x89PNG not really"},
                                                  {"notes.txt", "text"}}));
    }
    void TearDown() override { engine::TextureCache::shared().removeAll(); }

    // Reads back the entry name attached to an object. A null object, or a user object that is not
    // a string, gives an empty name.
    static std::string nameOf(engine::Object* object) {
        engine::String* name = object ? dynamic_cast<engine::String*>(object->userObject()) : nullptr;
        return name ? name->str() : "";
    }

    FreshFolders folders;
    std::string archive;
};

TEST_F(ZipFileGl, ImagesBecomeSpritesAndPropertyListsDictionariesTaggedWithTheirNames) {
    ZipFile zip;
    zip.init(archive);
    std::vector<engine::Object*> made;
    while (!zip.isComplete()) made.push_back(zip.nextFile());
    ASSERT_EQ(6u, made.size());  // five entries, then the call that finishes the walk
    EXPECT_EQ(nullptr, made[0]);
    auto* sprite = dynamic_cast<engine::Sprite*>(made[1]);
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ("ZipFileGl_icon.png", nameOf(sprite));
    EXPECT_NE(nullptr, engine::TextureCache::shared().find("ZipFileGl_icon.png"));
    EXPECT_EQ("ZipFileGl_icon.png", FileUtil::fullPathFromRelativePath("ZipFileGl_icon.png"));
    auto* dictionary = dynamic_cast<engine::Dictionary*>(made[2]);
    ASSERT_NE(nullptr, dictionary);
    EXPECT_EQ("b", dictionary->text("a"));
    EXPECT_EQ("ZipFileGl_frames.plist", nameOf(dictionary));
    // The broken image has a PNG extension and signature but cannot be decoded, so it gives null
    // just as the text file does.
    EXPECT_EQ(nullptr, made[3]);
    EXPECT_EQ(nullptr, made[4]);
    EXPECT_EQ(nullptr, made[5]);
}

TEST_F(ZipFileGl, WithOnlyPngAcceptedOtherKindsGiveNullAndTheWalkGoesOn) {
    ZipFile zip;
    zip.init(archive);
    zip.setValidTypes({FileTypeNS::PNG});
    int sprites = 0;
    int calls = 0;
    // The cap of 10 calls is above the six this archive needs, so a walk that never completes
    // fails the test instead of hanging it.
    while (!zip.isComplete() && calls++ < 10) {
        if (dynamic_cast<engine::Sprite*>(zip.nextFile())) ++sprites;
    }
    EXPECT_EQ(1, sprites);
    EXPECT_EQ(nullptr, engine::TextureCache::shared().find("ZipFileGl_broken.png"));
}

}  // namespace
