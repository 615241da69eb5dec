/*
 * Builds layout archives in a temporary folder, loads them into menus within a GL scene and checks
 * the nodes, textures, texts and fonts that result. Most tests go through load(), which writes the
 * archive and calls useZippedMenu; some call the create...WithDictionary methods directly with a
 * parsed JSON value. The texture cache is shared by the whole process, so the fixture empties it
 * before and after each test. The later tests cover the property-list form and a menu on stage,
 * driven by rendered frames instead of explicit gotos.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/GameConfig.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"

using layouttest::layout;
using layouttest::object;
using layouttest::still;

namespace {

// An opaque 8 by 8 image of one colour, returned as a string because archive entries are given as
// strings.
std::string png(int r, int g, int b) {
    std::vector<unsigned char> bytes = gltest::solidPNG(8, 8, static_cast<unsigned char>(r),
                                                        static_cast<unsigned char>(g), static_cast<unsigned char>(b), 255);
    return std::string(bytes.begin(), bytes.end());
}

// Records the name each press arrives with. The name is read from the sender's user object, not
// from the node's own name; a null sender or another kind of user object is recorded as an empty
// string, so presses are still counted.
class PressRecorder : public QuillanMenuScene {
public:
    static PressRecorder* create() {
        auto* menu = new PressRecorder;
        menu->init();
        menu->autorelease();
        return menu;
    }
    void onMenuItemPressed(engine::Node* sender) override {
        // The base handler runs first, so its own handling of the press stays part of what is
        // tested.
        QuillanMenuScene::onMenuItemPressed(sender);
        auto* name = sender ? dynamic_cast<engine::String*>(sender->userObject()) : nullptr;
        pressed.push_back(name ? name->str() : std::string());
    }
    std::vector<std::string> pressed;
};

class QuillanMenuSceneGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A cached image wins over a new one of the same name, and several tests pack different
        // pictures as up.png, so a texture left from an earlier test would be used in place of the
        // test's own.
        engine::TextureCache::shared().removeAll();
        // With the override on, each font name maps to the override font, which would spoil the
        // tests that expect particular files.
        GameConfig::setShouldOverrideFont(0);
    }
    void TearDown() override {
        GameConfig::resetFontOverrideForTesting();
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    // Two archives loaded in one test need different names, since both are written to the same
    // folder.
    engine::RefPtr<QuillanMenuScene> load(const layouttest::Entries& entries, const std::string& name = "gl.zip") {
        engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
        menu->useZippedMenu(folder_.write(name, entries));
        return menu;
    }
    // Extra keys are appended after the defaults and may repeat one of them. The tall_txt case
    // depends on that: its second "frame" is the one that takes effect.
    static std::string text(const std::string& name, const std::string& extra, const std::string& frames = still(2)) {
        return object("text", name, frames,
                      "\"fontName\":\"\",\"fontSize\":20,\"frame\":\"{{10,20},{300,40}}\"" +
                          (extra.empty() ? std::string() : "," + extra));
    }
    layouttest::ArchiveFolder folder_;
};

// Folders are cut from the names, so images/icon.png is found as icon.png. sheet-hd.png does not
// stand in for sheet.png, and only-hd.png, which has no plain form, is cached neither under its
// own name nor without the mark.
TEST_F(QuillanMenuSceneGl, ImagesAreCachedUnderTheirBaseNamesAndHdImagesAreNeverRead) {
    auto menu = load({{"layout.json", layout({object("sprite", "icon_mc", still(2), "\"sprite\":\"icon.png\"")})},
                      {"images/icon.png", png(255, 0, 0)},
                      {"sheet.png", png(0, 255, 0)},
                      {"sheet-hd.png", png(0, 0, 255)},
                      {"only-hd.png", png(0, 0, 255)}});
    engine::TextureCache& cache = engine::TextureCache::shared();
    ASSERT_NE(cache.find("icon.png"), nullptr);
    EXPECT_NE(cache.find("sheet.png"), nullptr);
    EXPECT_EQ(cache.find("only.png"), nullptr);
    EXPECT_EQ(cache.find("only-hd.png"), nullptr);
    engine::Sprite* icon = menu->getSpriteByName("icon_mc");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->texture(), cache.find("icon.png"));
    // The texture carries its image name as its user object, so code that holds only a sprite can
    // tell which picture it shows.
    auto* imageName = dynamic_cast<engine::String*>(icon->texture()->userObject());
    ASSERT_NE(imageName, nullptr);
    EXPECT_EQ(imageName->str(), "icon.png");
}

// Both archives pack shared.png, first red and then blue. The cache must still hold the very same
// texture object after the second load, and the second menu's sprite must use it.
TEST_F(QuillanMenuSceneGl, AnImageAlreadyCachedIsSharedAndNotDecodedAgain) {
    auto first = load({{"layout.json", layout({object("sprite", "a_mc", still(2), "\"sprite\":\"shared.png\"")})},
                       {"shared.png", png(255, 0, 0)}}, "first.zip");
    engine::Texture* cached = engine::TextureCache::shared().find("shared.png");
    ASSERT_NE(cached, nullptr);
    auto second = load({{"layout.json", layout({object("sprite", "b_mc", still(2), "\"sprite\":\"shared.png\"")})},
                        {"shared.png", png(0, 0, 255)}}, "second.zip");
    EXPECT_EQ(engine::TextureCache::shared().find("shared.png"), cached);
    EXPECT_EQ(second->getSpriteByName("b_mc")->texture(), cached);
}

// A scale of 0 in the layout counts as 1. With a content scale factor of 2 this gives scaleX 1 * 2
// = 2 and scaleY 0.5 * 2 = 1, while the anchor and position are taken over unscaled.
TEST_F(QuillanMenuSceneGl, SpriteScalesTakeTheContentScaleFactor) {
    engine::Director::shared().setContentScaleFactor(2.0f);
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    std::unique_ptr<JSONValue> value(JSONUtil::getJSONFromString(
        R"({"name":"s_mc","sprite":"none.png","scaleX":0,"scaleY":0.5,"anchor":"{0.5,1}","position":"{3,4}"})"));
    engine::Sprite* sprite = menu->createSpriteWithDictionary(nullptr, value->objectValue());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->scaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->scaleY(), 1);
    EXPECT_FLOAT_EQ(menu->objectScale, 2);
    EXPECT_EQ(sprite->anchorPoint(), engine::Point(0.5f, 1));
    EXPECT_EQ(sprite->position(), engine::Point(3, 4));
}

// The keys of "contents" are frame numbers. Frame 30 repeats the text of frame 1 and is left out
// of textsByFrame, so only real changes remain. Frame 61 has no entry and takes the one at 60.
// After setStringForText the timeline no longer writes the text, so going back to frame 2 keeps
// "fixed".
TEST_F(QuillanMenuSceneGl, TextsFollowTheTimelineUntilCodeSetsThem) {
    auto menu = load({{"layout.json",
                       layout({text("title_txt", R"("contents":{"1":"A","30":"A","60":"B"})", still(80))})}});
    ItemInfo* item = menu->getItemInfoByName("title_txt");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->textsByFrame, (std::map<int, std::string>{{1, "A"}, {60, "B"}}));
    EXPECT_EQ(menu->getStringForText("title_txt"), "A");
    menu->gotoAndStop(61);
    EXPECT_EQ(menu->getStringForText("title_txt"), "B");
    EXPECT_TRUE(item->textChanged);
    menu->setStringForText("fixed", "title_txt");
    menu->gotoAndStop(2);
    EXPECT_EQ(menu->getStringForText("title_txt"), "fixed");
    EXPECT_EQ(menu->getStringForText("missing_txt"), "");
}

TEST_F(QuillanMenuSceneGl, WithoutContentsTheContentTextShowsFromFrameOne) {
    auto menu = load({{"layout.json", layout({text("plain_txt", R"("content":"Hello")")})}});
    EXPECT_EQ(menu->getStringForText("plain_txt"), "Hello");
}

// From frame 299 the entry at 1 is 298 frames back, beyond the limit, so nothing is found and the
// text already showing stays. Frame 350 finds the entry at 300. Frame 290 lies before 300 and 289
// frames after 1, so again nothing is found and "second" remains, though the timeline has gone
// back past it.
TEST_F(QuillanMenuSceneGl, TextsAreLookedForAtMost256FramesBack) {
    auto menu = load({{"layout.json", layout({text("far_txt", R"("contents":{"1":"first","300":"second"})", still(400))})}});
    menu->gotoAndStop(299);
    EXPECT_EQ(menu->getStringForText("far_txt"), "first");
    menu->gotoAndStop(350);
    EXPECT_EQ(menu->getStringForText("far_txt"), "second");
    menu->gotoAndStop(290);
    EXPECT_EQ(menu->getStringForText("far_txt"), "second");
}

struct FontCase {
    const char* display;
    const char* file;
};

// The font lookup is a static method, so this fixture needs neither a scene nor a GL context, only
// the override setting in a known state.
class QuillanMenuSceneFonts : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override { GameConfig::setShouldOverrideFont(0); }
    void TearDown() override { GameConfig::resetFontOverrideForTesting(); }
};

TEST_P(QuillanMenuSceneFonts, DisplayNamesMapToPackagedFiles) {
    EXPECT_EQ(QuillanMenuScene::getFontFileForFontName(GetParam().display), GetParam().file);
}

// An empty name and "x" fall back to the condensed bold face, and a name outside the table, such
// as "Some Face.ttf", comes back unchanged. "Menlo Regular" maps to a name without a file ending.
INSTANTIATE_TEST_SUITE_P(Table, QuillanMenuSceneFonts,
                         ::testing::Values(FontCase{"Exo 2 Bold", "Exo2-Bold.ttf"},
                                           FontCase{"", "FuturaStd-CondensedBold.ttf"},
                                           FontCase{"x", "FuturaStd-CondensedBold.ttf"},
                                           FontCase{"Trebuchet MS", "trebuc.ttf"},
                                           FontCase{"Menlo Regular", "Menlo"},
                                           FontCase{"Some Face.ttf", "Some Face.ttf"}));

// The override is applied even to an empty name, ahead of the usual fallback.
TEST_F(QuillanMenuSceneGl, TheOverrideFontReplacesEveryFace) {
    GameConfig::setShouldOverrideFont(1);
    EXPECT_EQ(QuillanMenuScene::getFontFileForFontName("Exo 2 Bold"), GameConfig::getOverrideFontName());
    EXPECT_EQ(QuillanMenuScene::getFontFileForFontName(""), GameConfig::getOverrideFontName());
}

// The menu's scale and the layout's frame go in; the expected text scale and the label's width at
// that scale come out.
struct TextScaleCase {
    float menuScale;
    const char* frame;
    float textScale;
    float width;
};

class QuillanMenuSceneTextScale : public QuillanMenuSceneGl, public ::testing::WithParamInterface<TextScaleCase> {};

// A label is laid out textScale times larger and shrunk by 1 / textScale, so its size on the stage
// stays that of the layout: 100 * 0.75 = 75 wide, shown at 1 / 0.75, is 100 again.
TEST_P(QuillanMenuSceneTextScale, TextsRenderAtTheScreensDensityWithinLimits) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->setScale(GetParam().menuScale);
    std::unique_ptr<JSONValue> value(JSONUtil::getJSONFromString(std::string(R"({"name":"t_txt","fontSize":30,"frame":")") +
                                                                 GetParam().frame + "\"}"));
    TextLabel* label = menu->createTextWithDictionary(nullptr, value->objectValue());
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->scaleX(), 1.0f / GetParam().textScale, 1e-3);
    EXPECT_NEAR(menu->objectScale, 1.0f / GetParam().textScale, 1e-3);
    EXPECT_NEAR(label->dimensions().width, GetParam().width, 0.1);
    EXPECT_TRUE(label->deferTexture);
    EXPECT_EQ(label->string(), "-");
}

// Menu scales 0.5 and 3 give text scales 0.75 and 1.75, so a frame 100 wide becomes 75 and 175. In
// the last case the width decides: 1500 would pass 1024, so the scale drops to 1024 / 1500, about
// 0.683. That is below the 0.75 of the first case, so the width limit has the last word.
INSTANTIATE_TEST_SUITE_P(Cases, QuillanMenuSceneTextScale,
                         ::testing::Values(TextScaleCase{0.5f, "{{0,0},{100,40}}", 0.75f, 75},
                                           TextScaleCase{3.0f, "{{0,0},{100,40}}", 1.75f, 175},
                                           TextScaleCase{1.0f, "{{0,0},{1500,100}}", 1024.0f / 1500.0f, 1024}));

TEST_F(QuillanMenuSceneGl, TextAnchorsAndOutlineSizesFollowTheLayout) {
    auto menu = load({{"layout.json",
                       layout({text("top_txt", R"("outlineType":1,"outlineSize":5,"fontSize":28)"),
                               text("mid_txt", R"("fontAlignV":"center","outlineType":2,"outlineSize":8,"outlineAngle":90)"),
                               text("tall_txt", R"("frame":"{{0,0},{100,200}}")")})}});
    auto* top = dynamic_cast<TextLabel*>(menu->getTextByName("top_txt"));
    auto* mid = dynamic_cast<TextLabel*>(menu->getTextByName("mid_txt"));
    auto* tall = dynamic_cast<TextLabel*>(menu->getTextByName("tall_txt"));
    // All three are checked before any is used, since a failed cast gives null.
    ASSERT_TRUE(top && mid && tall);
    EXPECT_EQ(top->anchorPoint(), engine::Point(0, 1));
    EXPECT_EQ(mid->anchorPoint(), engine::Point(0.5f, 0.5f));
    EXPECT_NEAR(top->outlineSize, 2.0f, 1e-4);
    EXPECT_NEAR(mid->outlineSize, 1.0f, 1e-4);
    // The layout gives the angle in degrees and the label holds radians with the opposite sign, so
    // 90 becomes -pi / 2.
    EXPECT_NEAR(mid->outlineAngle, -3.1415927f / 2, 1e-4);
    EXPECT_EQ(top->shrinkMode, TextLabel::SHRINK_SINGLE_LINE);
    // The frame decides how a long text shrinks: 300 by 40 at this size counts as a single line,
    // 100 by 200 as several.
    EXPECT_EQ(tall->shrinkMode, TextLabel::SHRINK_MULTI_LINE);
}

TEST_F(QuillanMenuSceneGl, ButtonPressesArriveWithTheButtonsName) {
    engine::RefPtr<PressRecorder> menu(PressRecorder::create());
    menu->useZippedMenu(folder_.write(
        "buttons.zip", {{"layout.json",
                         layout({object("button", "ok_btn", still(2), R"("up":"up.png","down":"down.png")"),
                                 object("button", "broken_btn", still(2), R"("up":"up.png")")})},
                        {"up.png", png(0, 255, 0)},
                        {"down.png", png(0, 128, 0)}}));
    engine::ImageButton* ok = menu->getButtonByName("ok_btn");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->normalImage()->name(), "ok_btn");
    ok->activate();
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"ok_btn"});
    EXPECT_EQ(menu->getButtonByName("broken_btn"), nullptr);
    ASSERT_NE(menu->getItemInfoByName("broken_btn"), nullptr);
    EXPECT_EQ(menu->getItemInfoByName("broken_btn")->getObject(), nullptr);
    EXPECT_NE(menu->getButtonByNameNotNull("broken_btn"), nullptr);
}

// Buttons that follow one another in the layout share a parent, and the sprite in between ends the
// run. Under one parent for all three, gap_mc could not be drawn between b_btn and c_btn.
TEST_F(QuillanMenuSceneGl, ConsecutiveButtonsShareOneButtonMenu) {
    auto menu = load({{"layout.json",
                       layout({object("button", "a_btn", still(2), R"("up":"up.png","down":"up.png")"),
                               object("button", "b_btn", still(2), R"("up":"up.png","down":"up.png")"),
                               object("sprite", "gap_mc", still(2)),
                               object("button", "c_btn", still(2), R"("up":"up.png","down":"up.png")")})},
                      {"up.png", png(9, 9, 9)}});
    engine::Node* a = menu->getButtonByName("a_btn");
    engine::Node* c = menu->getButtonByName("c_btn");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->parent(), menu->getButtonByName("b_btn")->parent());
    EXPECT_NE(a->parent(), c->parent());
}

// Both missing names give the same label, so whatever is stored on it does not belong to one name.
TEST_F(QuillanMenuSceneGl, ThePlaceholderLabelIsSharedAndShowsASpace) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    engine::TTFLabel* placeholder = menu->getTextByNameNotNull("missing_txt");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->string(), " ");
    EXPECT_EQ(menu->getTextByNameNotNull("other_txt"), placeholder);
}

// The new label replaces the sprite in the item as well as in the layer, so the timeline goes on
// moving whatever is registered as value_mc.
TEST_F(QuillanMenuSceneGl, AChildConvertedToALabelKeepsItsTimeline) {
    auto menu = load({{"layout.json", layout({object("sprite", "value_mc", "100,200,1,1,0,255|n")})}});
    menu->convertChildToLabel("value_mc", "Exo 2 Bold", 20, -1, 0, "42");
    auto* label = dynamic_cast<TextLabel*>(menu->getChildByName("value_mc"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "42");
    EXPECT_EQ(label->fontName(), "Exo2-Bold.ttf");
    // On whole screen pixels of the scaled stage.
    EXPECT_NEAR(label->position().x, 100, 1);
    EXPECT_NEAR(label->position().y, 200, 1);
    EXPECT_EQ(menu->getItemInfoByName("value_mc")->getObject(), label);
    EXPECT_EQ(label->parent(), menu->getCurrentLayer());
}

TEST_F(QuillanMenuSceneGl, ADevelopmentBuildRewritesTypographicCharactersAtTheSameLength) {
    if (!DebugManager::DEBUG_ENABLED) GTEST_SKIP() << "release flavour";
    // The apostrophe takes three bytes in UTF-8 and becomes one plain quote and two spaces; the
    // ellipsis also takes three and becomes three dots. The text is 2 + 3 + 1 + 3 = 9 bytes long
    // before and after.
    auto menu = load({{"layout.json", layout({text("quote_txt", "\"content\":\"it\xE2\x80\x99s\xE2\x80\xA6\"")})}});
    EXPECT_EQ(menu->getStringForText("quote_txt"), "it'  s...");
}

}  // namespace

namespace {

// A menu reading the property-list form, as a subclass does by clearing the switch after init.
class PlistMenu : public QuillanMenuScene {
public:
    static PlistMenu* create() {
        auto* menu = new PlistMenu;
        menu->init();
        menu->useJSONLayouts = false;
        menu->autorelease();
        return menu;
    }
};

// tile_mc has two frames and note_txt one, so the menu is two frames long and the label "end" sits
// on its last frame.
const char* kPlistLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>stageSize</key><string>{720,1140}</string>
<key>frame_labels</key><string>2,end</string>
<key>objects</key><array>
  <dict><key>type</key><string>sprite</string><key>name</key><string>tile_mc</string>
        <key>sprite</key><string>tile.png</string><key>frames</key><string>5,6,1,1,0,255|n</string></dict>
  <dict><key>type</key><string>text</string><key>name</key><string>note_txt</string>
        <key>fontName</key><string>Trebuchet MS</string><key>fontSize</key><string>20</string>
        <key>fontAlign</key><string>left</string><key>frame</key><string>{{0,0},{200,30}}</string>
        <key>frames</key><string>10,10,1,1,0,255</string>
        <key>contents</key><dict><key>1</key><string>from a plist</string></dict></dict>
</array></dict></plist>)";

// Describes tile.png as a 4 by 4 piece of sheet_tex.png; the archive holds no image called
// tile.png.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>tile.png</key><dict><key>rect</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>sheet_tex.png</string></dict>
</dict></plist>)";

TEST_F(QuillanMenuSceneGl, ThePropertyListFormReadsItsSheetAndObjects) {
    engine::RefPtr<PlistMenu> menu(PlistMenu::create());
    menu->useZippedMenu(folder_.write("plist.zip", {{"layout.plist", kPlistLayout},
                                                   {"sheet.plist", kSheet},
                                                   {"sheet_tex.png", png(255, 255, 0)}}));
    engine::Sprite* tile = menu->getSpriteByName("tile_mc");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->texture(), engine::TextureCache::shared().find("sheet_tex.png"));
    // The sheet's picture is 8 by 8, so a size of 4 by 4 shows that the sprite uses only its
    // rectangle.
    EXPECT_EQ(tile->contentSize(), engine::Size(4, 4));
    EXPECT_EQ(tile->position(), engine::Point(5, 6));
    EXPECT_EQ(menu->getFrameByLabel("end"), 2);
    EXPECT_EQ(menu->getStringForText("note_txt"), "from a plist");
    EXPECT_EQ(menu->totalFrames(), 2);
}

TEST_F(QuillanMenuSceneGl, TheFontFixNudgesTrebuchetTextsWhenSwitchedOn) {
    engine::RefPtr<PlistMenu> menu(PlistMenu::create());
    // Has to be set before the archive is loaded, as the offsets are stored in the item when the
    // text is created. This archive holds no images, which does not matter for a text.
    menu->fontFix = true;
    menu->useZippedMenu(folder_.write("fix.zip", {{"layout.plist", kPlistLayout}}));
    ItemInfo* note = menu->getItemInfoByName("note_txt");
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->offsetX, 2);
    EXPECT_FLOAT_EQ(note->offsetY, -2);
}

}  // namespace

namespace {

// The first rendered frame gets the menu running and its number is read, not assumed, so the test
// does not depend on how many steps entering the stage takes. The menu outlives its removal
// because the RefPtr still holds it, and without a parent it no longer advances.
TEST_F(QuillanMenuSceneGl, OnStageTheTimelineMovesOneFrameARenderedFrame) {
    auto menu = load({{"layout.json", layout({object("sprite", "box_mc", still(10))})}});
    scene()->addChild(menu.get());
    frames(1);
    const int start = menu->currentFrame();
    frames(3);
    EXPECT_EQ(menu->currentFrame(), start + 3);
    menu->stop();
    frames(2);
    EXPECT_EQ(menu->currentFrame(), start + 3);
    menu->play();
    frames(1);
    EXPECT_EQ(menu->currentFrame(), start + 4);
    menu->removeFromParentAndCleanup(1);
    frames(2);
    EXPECT_EQ(menu->currentFrame(), start + 4);
}

// With nothing to step through, the menu stays on frame 1 and never runs to a completion, so it
// still reports itself as playing.
TEST_F(QuillanMenuSceneGl, AOneFrameTimelineIsNotScheduledOnEntering) {
    auto menu = load({{"layout.json", layout({object("sprite", "box_mc", still(1))})}});
    scene()->addChild(menu.get());
    frames(2);
    EXPECT_EQ(menu->currentFrame(), 1);
    EXPECT_TRUE(menu->isPlaying());
}

}  // namespace
