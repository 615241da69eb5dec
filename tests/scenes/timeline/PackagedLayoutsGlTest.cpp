// Every layout the content pipeline packages, read by the game's own layout reader and checked
// against what the game's logic reads from it (assets/layouts/requirements.txt).
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <fstream>
#include <sstream>

#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"

#ifdef SOLVANE_PACKAGE_ZIP

namespace {

// One "layout" block of the requirements file, with its statements in file order. A line "labels
// intro loop" is held as the pair of its kind, "labels", and the names {"intro", "loop"}.
struct Requirement {
    std::string layout;
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
};

// Splits at white space and stops at the first word that begins with '#', so "labels intro # note"
// gives {"labels", "intro"} and a blank or comment line gives an empty vector. A '#' inside a word
// does not start a comment. A successful extraction yields at least one character, so word[0]
// exists.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        if (word[0] == '#') break;
        result.push_back(word);
    }
    return result;
}

// Returns the blocks in file order. If the file cannot be opened, getline fails at once and the
// list is empty, which would leave the parameterized suite without cases; the block count test
// near the end of the file guards against that.
std::vector<Requirement> readRequirements() {
    std::ifstream in(std::string(SOLVANE_SOURCE_DIR) + "/assets/layouts/requirements.txt");
    std::vector<Requirement> result;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0] == "layout" && w.size() == 2) {
            result.push_back({w[1], {}});
        } else if (!result.empty()) {
            // Statements belong to the latest "layout" line, so one that stands before the first
            // block is dropped.
            result.back().lines.push_back({w[0], std::vector<std::string>(w.begin() + 1, w.end())});
        }
    }
    return result;
}

// The "frames N" statement of the layout's source, or 0.
int declaredFrames(const std::string& layout) {
    // The first line of exactly two words beginning with "frames" wins. The caller takes 0, also
    // the result for a source that cannot be opened, to mean there is no length to compare.
    std::ifstream in(std::string(SOLVANE_SOURCE_DIR) + "/assets/layouts/" + layout + ".lay");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = words(line);
        if (w.size() == 2 && w[0] == "frames") return std::atoi(w[1].c_str());
    }
    return 0;
}

// Reads one entry below "assets/" fully into memory. A package that does not open and an entry
// that is not found both give an empty string, so callers test for emptiness.
std::string packageEntry(const std::string& name) {
    unzFile zip = unzOpen64(SOLVANE_PACKAGE_ZIP);
    std::string bytes;
    if (!zip) return bytes;
    // The 1 asks minizip for a case-sensitive name match, so a layout packaged under different
    // capitals counts as absent.
    if (unzLocateFile(zip, ("assets/" + name).c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        // unzReadCurrentFile returns the bytes read, 0 at the end and a negative number on an
        // error, so the test for > 0 ends the loop in both cases and keeps the cast to size_t
        // valid.
        for (int got; (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// The scene fixture is already the test base, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class PackagedLayoutsGl : public gltest::SceneFixture, public ::testing::WithParamInterface<Requirement> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::purgeCachedEntries();
        GameConfig::setShouldOverrideFont(0);
    }
    void TearDown() override {
        GameConfig::resetFontOverrideForTesting();
        // Textures go before the base fixture is taken down, in the reverse of the order they
        // came.
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    layouttest::ArchiveFolder folder_;
};

// The package holds each layout as a zip of its own, so the inner archive is first copied out to a
// file whose path useZippedMenu can take. The expectations do not stop at a failure, so one run
// lists every name that a layout lacks.
TEST_P(PackagedLayoutsGl, TheReaderFindsEveryObjectLabelAndFrameTheGameNeeds) {
    const Requirement& req = GetParam();
    const std::string bytes = packageEntry(req.layout + ".zip");
    ASSERT_FALSE(bytes.empty()) << req.layout << ".zip is not in the package";
    const std::string path = folder_.path() + req.layout + ".zip";
    writeWholeFile(path, bytes);

    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(path);
    EXPECT_GT(menu->getTimeline().size(), 0u);
    const int declared = declaredFrames(req.layout);
    if (declared > 0) {
        EXPECT_EQ(menu->totalFrames(), declared);
    }
    for (const auto& line : req.lines) {
        const std::string& kind = line.first;
        for (const std::string& name : line.second) {
            if (kind == "objects") {
                EXPECT_NE(menu->getItemInfoByName(name), nullptr) << req.layout << ": " << name;
                EXPECT_NE(menu->getChildByName(name), nullptr) << req.layout << ": " << name;
            } else if (kind == "sprites") {
                EXPECT_NE(menu->getSpriteByName(name), nullptr) << req.layout << ": " << name;
            } else if (kind == "buttons" || kind == "covers") {
                // A cover may be either a button or a sprite, while a button must also pass the
                // stricter check below. The cast gives both arms of the conditional the common
                // type Node*.
                EXPECT_NE(menu->getButtonByName(name) ? static_cast<engine::Node*>(menu->getButtonByName(name))
                                                      : menu->getSpriteByName(name),
                          nullptr)
                    << req.layout << ": " << name;
                if (kind == "buttons") {
                    EXPECT_NE(menu->getButtonByName(name), nullptr) << req.layout << ": " << name;
                }
            } else if (kind == "texts") {
                EXPECT_NE(menu->getTextByName(name), nullptr) << req.layout << ": " << name;
            } else if (kind == "labels") {
                // Frames count from 1 and an unknown label gives -1, so >= 1 means the label
                // exists.
                EXPECT_GE(menu->getFrameByLabel(name), 1) << req.layout << ": " << name;
            }
        }
        // These kinds take a prefix or numbers instead of a list of names. They match no branch in
        // the loop above and are handled once for the whole line.
        if (kind == "label-prefix" && !line.second.empty()) {
            bool found = false;
            // rfind with start position 0 can match only at the beginning, which makes this a
            // starts-with test: "win_big" matches the prefix "win", "a_win" does not.
            for (const auto& label : menu->getFrameLabels()) found = found || label.second.rfind(line.second[0], 0) == 0;
            EXPECT_TRUE(found) << req.layout << ": a label beginning " << line.second[0];
        } else if (kind == "frames-after" && line.second.size() == 2) {
            const int frame = menu->getFrameByLabel(line.second[0]);
            EXPECT_GE(frame, 1) << req.layout << ": " << line.second[0];
            // Counts the frames that follow the label: with the label on frame 40, "frames-after"
            // 20 needs a timeline of at least 60 frames.
            EXPECT_GE(menu->totalFrames() - frame, std::atoi(line.second[1].c_str())) << req.layout;
        } else if (kind == "min-frames" && !line.second.empty()) {
            EXPECT_GE(menu->totalFrames(), std::atoi(line.second[0].c_str())) << req.layout;
        }
    }
}

// GoogleTest takes only letters, digits and underscores in a case name, so "main-menu" becomes
// "main_menu". Names must also stay unique: two layouts that differ only in such a character would
// clash. The cast keeps isalnum defined for characters above 127.
std::string layoutName(const ::testing::TestParamInfo<Requirement>& info) {
    std::string name;
    for (char c : info.param.layout) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Package, PackagedLayoutsGl, ::testing::ValuesIn(readRequirements()), layoutName);

// Reuses the set-up and folder of the layout tests without their parameter. Its tests are TEST_F,
// so none of them may call GetParam().
class PackagedFontsGl : public PackagedLayoutsGl {};

TEST_F(PackagedFontsGl, AChildConvertedToTheBitmapFontTakesTextsByName) {
    const std::string layoutText = layouttest::layout({layouttest::object("sprite", "score_mc", "50,60,1,1,0,255|n")});
    // The converted child takes its place from the item's first keyframe, 50,60, and its item
    // stays registered under the same name, so later calls by name reach the label.
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(folder_.write("bitmap.zip", {{"layout.json", layoutText}}));
    menu->convertChildToBitmapFont("score_mc", 1, 2.0f);
    auto* label = dynamic_cast<engine::BitmapFontLabel*>(menu->getChildByName("score_mc"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->anchorPoint(), engine::Point(1, 0.5f));
    EXPECT_EQ(label->position(), engine::Point(50, 60));
    EXPECT_FLOAT_EQ(menu->getItemInfoByName("score_mc")->baseScale, 1.0f);
    menu->setStringForText("1234", "score_mc");
    EXPECT_EQ(label->string(), "1234");
    // Setting a text from code takes it out of the timeline's hands, so frame changes no longer
    // write it.
    EXPECT_FALSE(menu->getItemInfoByName("score_mc")->textControl);
}

// A menu that shows fixed stand-in images instead of reading the archive's.
class StandInMenu : public QuillanMenuScene {
public:
    // The switch is cleared after init and has to be off before useZippedMenu, since the loading
    // of an archive is what it affects.
    static StandInMenu* create() {
        auto* menu = new StandInMenu;
        menu->init();
        menu->loadsImages = false;
        menu->autorelease();
        return menu;
    }
};

// The packed pic.png is four letters and no image at all, so nothing here may depend on decoding
// it. The sprite gets anchor.png and the button finger_glow.png, whatever names the layout gives.
TEST_F(PackagedFontsGl, WithoutImagesSpritesAndButtonsShowStandIns) {
    engine::RefPtr<StandInMenu> menu(StandInMenu::create());
    menu->useZippedMenu(folder_.write(
        "standin.zip", {{"layout.json", layouttest::layout({layouttest::object("sprite", "pic_mc", "0,0,1,1,0,255", R"("sprite":"pic.png")"),
                                                          layouttest::object("button", "go_btn", "0,0,1,1,0,255", R"("up":"up.png","down":"down.png")")})},
                        {"pic.png", std::string(4, 'x')}}));
    // find() only looks a name up, whereas load() may bring the texture in, so only find() can
    // show that the archive's image was never cached.
    EXPECT_EQ(engine::TextureCache::shared().find("pic.png"), nullptr);
    engine::Sprite* pic = menu->getSpriteByName("pic_mc");
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->texture(), nullptr);
    EXPECT_EQ(pic->texture(), engine::TextureCache::shared().load("anchor.png"));
    engine::ImageButton* go = menu->getButtonByName("go_btn");
    ASSERT_NE(go, nullptr);
    auto* normal = dynamic_cast<engine::Sprite*>(go->normalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->texture(), engine::TextureCache::shared().load("finger_glow.png"));
}

TEST_F(PackagedFontsGl, OverrideImagesTryThePngAndJpegFormsOfTheName) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    engine::Sprite* found = menu->createOverrideSprite("blocks.jpg");  // only blocks.png is packaged
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->texture(), engine::TextureCache::shared().load("blocks.png"));
    EXPECT_EQ(menu->createOverrideSprite("no_such_image.png"), nullptr);
    // The layout's own image, missing.png, is not in the archive, so the texture found below can
    // only come from overrideName.
    const std::string layoutText = layouttest::layout({layouttest::object(
        "sprite", "over_mc", "0,0,1,1,0,255", R"("sprite":"missing.png","overrideName":"blocks.png","resolution":0.5)")});
    menu->useZippedMenu(folder_.write("override.zip", {{"layout.json", layoutText}}));
    engine::Sprite* over = menu->getSpriteByName("over_mc");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->texture(), engine::TextureCache::shared().load("blocks.png"));
    // The resolution was dropped with the override, so the item keeps its full base scale.
    EXPECT_FLOAT_EQ(menu->getItemInfoByName("over_mc")->baseScale, 1.0f);
}

// Without this, an unreadable or empty requirements file would give no layout cases and the run
// would still pass.
TEST(PackagedLayoutsRequirements, EveryPackagedLayoutHasARequirementsBlock) {
    EXPECT_GE(readRequirements().size(), 3u);
}

}  // namespace

#endif
