/*
 * Runs whole preloading passes with real textures, archives, particle files and fonts, and looks
 * at the nodes left under the preloader's holder. Each test writes a preloader.json and the files
 * it names into a fresh bundle folder, calls begin, and steps the pass to its end while counting
 * the steps. The count follows from the lists: one step per entry plus one for each of the five
 * phases to close. Sounds are only recorded through a hook, so their names can be compared with
 * the list. With a package at hand, a last test installs it and checks its own lists in the same
 * way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include <minizip/unzip.h>

#include "engine/files/Files.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "shell/AppLoader.h"
#include "shell/Preloader.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/shell/PreloaderTestSupport.h"

namespace {

// Lives outside the fixture because the hook is a plain function without access to a test object.
// SetUp empties it, so names from an earlier test cannot be counted.
std::vector<std::string> g_sounds;
void recordSound(const std::string& name) { g_sounds.push_back(name); }

// Looks at direct children only. The cast gives null for a node of another kind, while a class
// derived from T counts as T.
template <class T>
int childrenOfKind(engine::Node* holder) {
    int count = 0;
    for (const auto& child : holder->children()) count += dynamic_cast<T*>(child.get()) ? 1 : 0;
    return count;
}

std::string asText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// Files lie in the bundle folder, and every engine loader reads through the game's file layer,
/// as after the installer.
class PreloaderGl : public gltest::SceneFixture {
protected:
    // The shared texture cache is emptied first, so that finding a texture later proves that this
    // test's pass loaded it. The bundle folder must exist before put can write into it.
    void SetUp() override {
        SceneFixture::SetUp();
        engine::TextureCache::shared().removeAll();
        GameFiles::install();
        bundle = folders.base + "bundle/";
        mkdir(bundle.c_str(), 0755);
        FileUtil::setBundlePath(bundle);
        g_sounds.clear();
        Preloader::setEffectPreloader(recordSound);
    }
    // The hooks, the cache and the shared file layer are process-wide and would carry over into
    // the next test, so they are reset here before the base class takes its scene down.
    void TearDown() override {
        Preloader::setEffectPreloader(nullptr);
        Preloader::setParticleFactory(nullptr);
        engine::TextureCache::shared().removeAll();
        engine::Files::setShared(nullptr);
        SceneFixture::TearDown();
    }

    // The purge after each write keeps an earlier cached lookup from answering for a file that has
    // just appeared or changed.
    void put(const std::string& name, const std::string& bytes) {
        writeWholeFile(bundle + name, bytes);
        FileUtil::purgeCachedEntries();
    }

    FreshFolders folders;
    std::string bundle;
};

// Two images and one sound make three entries, and closing the five phases takes five more steps:
// 3 + 5 = 8. The sound leaves no node, so the holder has two children.
TEST_F(PreloaderGl, TwoImagesAndOneSoundTakeEightStepsAndKeepTwoSprites) {
    put("preloader.json", "{\"spritesToLoad\":[\"PreloaderGl_a.png\",\"PreloaderGl_b.png\"],"
                          "\"soundsToLoad\":[\"coin.wav\"]}");
    put("PreloaderGl_a.png", asText(gltest::solidPNG(4, 4, 255, 0, 0, 255)));
    put("PreloaderGl_b.png", asText(gltest::solidPNG(2, 2, 0, 255, 0, 255)));
    put("coin.wav", "RIFF");
    Preloader preloader;
    preloader.begin();
    EXPECT_EQ(8, stepsToFinish(preloader));
    preloader.end();
    EXPECT_EQ(2u, preloader.getHolder()->children().size());
    EXPECT_EQ(2, childrenOfKind<engine::Sprite>(preloader.getHolder()));
    // An image listed by itself is cached under its full path, unlike the images from an archive,
    // which the zip test finds by their bare entry names.
    EXPECT_NE(nullptr, engine::TextureCache::shared().find(bundle + "PreloaderGl_a.png"));
    EXPECT_EQ((std::vector<std::string>{"coin.wav"}), g_sounds);
}

TEST_F(PreloaderGl, AnImageThatCannotBeMadeIsLeftOut) {
    put("preloader.json", "{\"spritesToLoad\":[\"PreloaderGl_broken.png\",\"PreloaderGl_a.png\"]}");
    // The bytes start like a PNG signature but hold no picture, so the file is found and the
    // failure comes from decoding it.
    put("PreloaderGl_broken.png", "\x89PNG not an image");
    put("PreloaderGl_a.png", asText(gltest::solidPNG(4, 4, 255, 0, 0, 255)));
    Preloader preloader;
    preloader.begin();
    // The broken image still costs its step, which gives 2 + 5, but it adds no child. The good
    // image after it is warmed as usual.
    EXPECT_EQ(2 + 5, stepsToFinish(preloader));
    EXPECT_EQ(1u, preloader.getHolder()->children().size());
}

TEST_F(PreloaderGl, AZippedSetOf2000ImagesWarmsOnlyTheFirst1024EntriesTaken) {
    const std::string png = asText(gltest::solidPNG(1, 1, 0, 0, 255, 255));
    std::vector<std::pair<std::string, std::string>> entries;
    // The number in each name is its place in the archive, so the names alone show where the
    // warming stopped.
    for (int i = 0; i < 2000; ++i) entries.push_back({StringUtil::formatString("PreloaderGl_set_%04d.png", i), png});
    ASSERT_TRUE(writeMinizipArchive(bundle + "big_set.zip", entries));
    // Only one of the three entries is an image. The JSON and the text file must not turn into
    // sprites.
    ASSERT_TRUE(writeMinizipArchive(bundle + "small_set.zip", {{"layout.json", "{}"},
                                                               {"PreloaderGl_small.png", png},
                                                               {"notes.txt", "text"}}));
    put("preloader.json", "{\"menusToLoad\":[\"small_set.zip\",\"big_set.zip\"]}");
    Preloader preloader;
    preloader.begin();
    // An archive is one entry of its list and takes one step, however many images it holds: two
    // archives plus five.
    EXPECT_EQ(2 + 5, stepsToFinish(preloader));
    // The small set gives 1 sprite and the big one 1024, so the image from the first archive is
    // not taken off the second one's share.
    EXPECT_EQ(1u + 1024u, preloader.getHolder()->children().size());
    EXPECT_EQ(1025, childrenOfKind<engine::Sprite>(preloader.getHolder()));
    // Counting from 0, entry 1023 is the 1024th and the last one warmed; entry 1024 is the first
    // one left out.
    EXPECT_NE(nullptr, engine::TextureCache::shared().find("PreloaderGl_set_1023.png"));
    EXPECT_EQ(nullptr, engine::TextureCache::shared().find("PreloaderGl_set_1024.png"));
}

TEST_F(PreloaderGl, WithoutAParticleLayerAnEffectIsTheEnginesEmitterKeptStill) {
    put("PreloaderGl_spark.png", asText(gltest::solidPNG(2, 2, 255, 255, 255, 255)));
    put("sparks.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>totalParticles</key><string>10</string><key>emissionRate</key><string>100</string>"
        "<key>duration</key><string>-1</string><key>life</key><string>1</string>"
        "<key>textureFileName</key><string>PreloaderGl_spark.png</string></dict></plist>");
    // The second name has no file behind it. It uses up a step like the first, but only one
    // emitter reaches the holder.
    put("preloader.json", "{\"particlesToLoad\":[\"sparks.plist\",\"absent.plist\"]}");
    Preloader preloader;
    preloader.begin();
    EXPECT_EQ(2 + 5, stepsToFinish(preloader));
    ASSERT_EQ(1u, preloader.getHolder()->children().size());
    auto* effect = dynamic_cast<engine::ParticleEmitter*>(preloader.getHolder()->children().front().get());
    ASSERT_NE(nullptr, effect);
    // The file asks for a rate of 100, so a zero here shows that the preloader stilled the emitter
    // after it was made. The texture is loaded all the same, which is what the warming is for.
    EXPECT_EQ(0.0f, effect->emissionRate());
    EXPECT_NE(nullptr, effect->texture());
    EXPECT_EQ(0u, effect->particleCount());
}

#ifdef SOLVANE_PACKAGE_ZIP
// Counts the entries whose names look like PNG or JPEG files, without unpacking them. An archive
// that cannot be opened starts the loop at the end-of-list status and gives 0, and the handle is
// closed only if there was one.
int imagesIn(const std::string& archive) {
    unzFile zip = unzOpen64(archive.c_str());
    int images = 0;
    for (int status = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; status == UNZ_OK;
         status = unzGoToNextFile(zip)) {
        char name[512];
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        images += StringUtil::isPNGPath(name) || StringUtil::isJPEGPath(name) ? 1 : 0;
    }
    if (zip) unzClose(zip);
    return images;
}

// The bundle path is cleared so that files come from the installed package and not from the
// fixture's folder. Expected numbers are taken from the package's own lists, so the test holds
// when those lists change.
TEST_F(PreloaderGl, TheGamesPackageOnceInstalledWarmsEverythingItsListNames) {
    FileUtil::setBundlePath("");
    FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
    AppLoader installer;
    // The installer works in slices, one per update. The bound turns an installation that never
    // becomes ready into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 10000 && !installer.isReady(); ++frame) installer.update();
    ASSERT_TRUE(installer.isReady());

    Preloader preloader;
    const std::vector<std::string> sprites = preloader.getFileNames("spritesToLoad");
    const std::vector<std::string> menus = preloader.getFileNames("menusToLoad");
    const std::vector<std::string> fonts = preloader.getFileNames("bitmapFontsToLoad");
    const std::vector<std::string> sounds = preloader.getFileNames("soundsToLoad");
    const std::size_t effects = preloader.getFileNames("particlesToLoad").size();
    ASSERT_FALSE(sprites.empty());
    ASSERT_FALSE(sounds.empty());
    int menuImages = 0;
    // Archives add one sprite per image inside, so their images are counted separately from the
    // number of archives, which only matters for the steps.
    for (const std::string& menu : menus) menuImages += imagesIn(FileUtil::fullPathFromRelativePath(menu));

    preloader.begin();
    EXPECT_EQ(static_cast<int>(sprites.size() + menus.size() + effects + fonts.size() + sounds.size() + 5),
              stepsToFinish(preloader));
    preloader.end();
    engine::Node* holder = preloader.getHolder();
    EXPECT_EQ(static_cast<int>(sprites.size()) + menuImages, childrenOfKind<engine::Sprite>(holder));
    EXPECT_EQ(static_cast<int>(fonts.size()), childrenOfKind<engine::BitmapFontLabel>(holder));
    EXPECT_EQ(static_cast<int>(effects), childrenOfKind<engine::ParticleEmitter>(holder));
    for (const auto& child : holder->children()) {
        if (auto* label = dynamic_cast<engine::BitmapFontLabel*>(child.get())) {
            EXPECT_EQ("abcXYZ 12:34.56", label->string());
        }
    }
    // Equality with the whole list means that every listed sound was found and handed over, in
    // list order; a missing file would leave a gap.
    EXPECT_EQ(sounds, g_sounds);

    preloader.reset();
    // Reads through the pointer taken before the reset: the holder itself stays and only its
    // children go.
    EXPECT_TRUE(holder->children().empty());
}
#endif

}  // namespace
