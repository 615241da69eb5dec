/*
 * Writes a small sprite sheet and its plist to a temporary folder, loads them through the shared
 * frame cache and follows the frames from parsed geometry to pixels on screen. The frame cache and
 * the texture cache both outlive a test, so the fixture clears them around it. The last part shows
 * which frames survive a purge once the sprites using them are gone.
 */
#include <gtest/gtest.h>

#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::FrameCache;

// Three 8 x 8 frames on a 16 x 16 sheet, each covering a different case. The red one is plain; the
// white one is trimmed from a 10 x 10 source, has an offset and puts spaces inside its braces,
// which the parser must accept; the third is marked as rotated. The texture name has no folder.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>red.png</key>
    <dict>
      <key>rect</key><string>{{0,0},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
    <key>white.png</key>
    <dict>
      <key>rect</key><string>{ {8, 8}, {8, 8} }</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{10,10}</string>
    </dict>
    <key>turned.png</key>
    <dict>
      <key>rect</key><string>{{0,8},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict>
</plist>
)";

class FrameCacheGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Frames left by an earlier test would change the counts checked below and could hide a
        // failed load.
        FrameCache::shared().removeAll();
        folder_.write("sheet.png", gltest::quadrantPNG(16, 16));
        plist_ = folder_.write("sheet.plist", std::string(kSheet));
    }
    void TearDown() override {
        // Frames refer to their texture, so they are dropped before the texture cache is emptied.
        FrameCache::shared().removeAll();
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    gltest::TempFolder folder_;
    std::string plist_;
};

TEST_F(FrameCacheGl, ReadsSheetFramesWithTheirGeometry) {
    ASSERT_TRUE(FrameCache::shared().addSheet(plist_));
    EXPECT_EQ(FrameCache::shared().count(), 3u);
    engine::SpriteFrame* white = FrameCache::shared().frame("white.png");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->rect(), engine::Rect(8, 8, 8, 8));
    EXPECT_EQ(white->offset(), engine::Point(1, -1));
    EXPECT_EQ(white->originalSize(), engine::Size(10, 10));
    EXPECT_TRUE(FrameCache::shared().frame("turned.png")->isRotated());
    // The bare name in the metadata is looked up beside the plist, and the texture lands in the
    // shared cache under that full path.
    EXPECT_EQ(white->texture(), engine::TextureCache::shared().find(folder_.path() + "/sheet.png"));
    EXPECT_EQ(FrameCache::shared().frame("missing.png"), nullptr);
    EXPECT_EQ(engine::Sprite::createFromFrameName("missing.png"), nullptr);
    // A second add of the same file is skipped.
    FrameCache::shared().remove("red.png");
    // Skipping still returns true, yet nothing is read again: the frame just removed stays
    // missing. A file that does not exist gives false.
    EXPECT_TRUE(FrameCache::shared().addSheet(plist_));
    EXPECT_EQ(FrameCache::shared().frame("red.png"), nullptr);
    EXPECT_FALSE(FrameCache::shared().addSheet(folder_.path() + "/none.plist"));
}

TEST_F(FrameCacheGl, SpritesFromFramesShowTheirPartOfTheSheet) {
    ASSERT_TRUE(FrameCache::shared().addSheet(plist_));
    engine::Sprite* red = engine::Sprite::createFromFrameName("red.png");
    engine::Sprite* white = engine::Sprite::createFromFrameName("white.png");
    engine::Sprite* turned = engine::Sprite::createFromFrameName("turned.png");
    ASSERT_TRUE(red && white && turned);
    // The size is that of the untrimmed source, 10 x 10, not the 8 x 8 cut from the sheet, so
    // trimming does not change the layout.
    EXPECT_EQ(white->contentSize(), engine::Size(10, 10));
    for (engine::Sprite* s : {red, white, turned}) {
        // One sheet pixel becomes 10 screen pixels, and nearest filtering keeps colours from
        // blending at the quadrant borders.
        s->setScale(10);
        s->setFiltering(engine::Texture::Filter::Nearest);
        scene()->addChild(s);
    }
    red->setPosition(100, 100);
    white->setPosition(300, 100);
    turned->setPosition(500, 100);
    frames();
    EXPECT_TRUE(gltest::near(atGL(100, 100), {255, 0, 0, 255}));
    // The trimmed frame sits off centre by its offset: 10 px right, 10 px down.
    EXPECT_TRUE(gltest::near(atGL(310, 90), {255, 255, 255, 255}));
    // The sprite's full box spans 250 to 350, but the 80 px of real image, moved 10 px right,
    // start at 270. A point at 262 is therefore in the trimmed margin and shows the background.
    EXPECT_TRUE(gltest::near(atGL(262, 100), {0, 0, 0, 255}));
    // The rotated frame reads the bottom-left quadrant (blue) turned back.
    EXPECT_TRUE(gltest::near(atGL(500, 100), {0, 0, 255, 255}));

    // Sprites hold on to their frames, so they must be gone before the purge. Removing them drops
    // the scene's references and draining the pool drops the ones left over from creation. After
    // that only kept refers to a frame from outside the cache, which is why one of three remains.
    scene()->removeAllChildren(true);
    red = nullptr;
    engine::AutoreleasePool::shared().drain();
    engine::RefPtr<engine::SpriteFrame> kept(FrameCache::shared().frame("white.png"));
    FrameCache::shared().removeUnused();
    EXPECT_EQ(FrameCache::shared().count(), 1u);
    EXPECT_EQ(FrameCache::shared().frame("white.png"), kept.get());
}

}  // namespace
