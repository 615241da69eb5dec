/*
 * Drives a frame-by-frame clip through a twelve-image sequence and checks its playhead, looping,
 * ending and frame lookup. The playhead starts at 1.0 and moves half a frame per update, so a
 * frame lasts two updates and a full pass takes 24. Most tests call update() by hand to count
 * steps exactly, while one lets the director do it. Loaded frames and textures land in shared
 * caches, which the fixture empties after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/KAnimatedSprite.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// A twelve-frame sequence written as image files "walk_0001.png" … "walk_0012.png"; frame n is
// n pixels wide so the frame shown can be told from the sprite's size.
class KAnimatedSpriteGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        for (int i = 1; i <= 12; ++i) {
            char name[32];
            // Four digits with leading zeros, the numbering the clip looks for when it plays a
            // base name.
            std::snprintf(name, sizeof name, "walk_%04d.png", i);
            folder_.write(name, gltest::solidPNG(i, 4, 255, 0, 0, 255));
        }
        // The base name stops before the underscore; a frame's full name is this plus, for
        // example, "_0001.png".
        base_ = folder_.path() + "/walk";
    }
    void TearDown() override {
        // The caches outlive the test while its image folder does not, so they are emptied before
        // the base class takes the scene down.
        engine::FrameCache::shared().removeAll();
        engine::TextureCache::shared().removeAll();
        gltest::SceneFixture::TearDown();
    }

    // Creates the clip from its first image, puts it in the scene and starts the sequence. The
    // scene holds the reference, so the returned pointer is not owned by the caller. It is null
    // when creation fails, so callers check it before use.
    KAnimatedSprite* started() {
        KAnimatedSprite* sprite = KAnimatedSprite::create(base_ + "_0001.png");
        if (!sprite) return nullptr;
        scene()->addChild(sprite);
        sprite->play(base_);
        return sprite;
    }

    gltest::TempFolder folder_;
    std::string base_;
};

TEST_F(KAnimatedSpriteGl, ShowsEachFrameForTwoUpdatesAndWrapsAfterTwentyFour) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTotalFrames(), 12);
    EXPECT_EQ(sprite->getCurrentFrame(), 1);
    std::vector<int> shown;
    for (int i = 0; i < 24; ++i) {
        sprite->update(1.0f / 60.0f);
        shown.push_back(sprite->getCurrentFrame());
    }
    const std::vector<int> expected = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 1};
    EXPECT_EQ(shown, expected);
    // The image itself is back to the one-pixel-wide frame, not just the frame number.
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 1.0f);
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_FALSE(sprite->hasEnded());
}

// Two updates of five seconds still move the playhead by 2 * 0.5, from 1.0 to 2.0, so speed
// depends on how often update() runs.
TEST_F(KAnimatedSpriteGl, IgnoresTheElapsedTime) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    sprite->update(5.0f);
    sprite->update(5.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition(), 2.0f);
}

TEST_F(KAnimatedSpriteGl, ALoopCountOfTwoPlaysTwiceAndRestsOnFrameOne) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    sprite->setLoopCount(2);
    // Two passes of 24 updates. The end falls on the second wrap, which is why the clip rests on
    // frame 1 and not on frame 12.
    for (int i = 0; i < 48; ++i) sprite->update(1.0f / 60.0f);
    EXPECT_TRUE(sprite->hasEnded());
    EXPECT_FALSE(sprite->isLooping());
    EXPECT_EQ(sprite->getCurrentFrame(), 1);
    for (int i = 0; i < 5; ++i) sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->getCurrentFrame(), 1);
}

TEST_F(KAnimatedSpriteGl, RemoveAtEndTakesTheClipOffItsParent) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    // Leaving the parent drops the scene's reference, so the test holds its own to examine the
    // clip afterwards.
    engine::RefPtr<KAnimatedSprite> held(sprite);
    sprite->setLoopCount(2);
    sprite->setRemoveAtEnd(true);
    // One update short of two passes: the clip must still be in the scene, and the next update
    // takes it out.
    for (int i = 0; i < 47; ++i) sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->parent(), scene());
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_FALSE(sprite->isPlaying());
}

TEST_F(KAnimatedSpriteGl, WithoutLoopingRestsOnTheLastFrame) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    // Frame 12 is reached after 22 updates; the remaining eight must neither wrap nor push the
    // position past 12.0.
    sprite->setLooping(false);
    for (int i = 0; i < 30; ++i) sprite->update(1.0f / 60.0f);
    EXPECT_TRUE(sprite->hasEnded());
    EXPECT_EQ(sprite->getCurrentFrame(), 12);
    EXPECT_FLOAT_EQ(sprite->getPosition(), 12.0f);
}

TEST_F(KAnimatedSpriteGl, GotoAndStopShowsTheFrameAtOnce) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    // No update is needed for the new frame to show.
    sprite->gotoAndStop(7.0f);
    EXPECT_EQ(sprite->getCurrentFrame(), 7);
    EXPECT_FALSE(sprite->isPlaying());
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->getCurrentFrame(), 7);
    // A position before the first frame shows frame 1.
    sprite->gotoAndStop(0.5f);
    EXPECT_EQ(sprite->getCurrentFrame(), 1);
    sprite->gotoAndPlay(3.0f);
    EXPECT_TRUE(sprite->isPlaying());
    sprite->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition(), 3.5f);
}

// Under the director a frame adds the same half step, so four frames add 2.0. A hidden clip keeps
// its place and goes on from there once shown, and a stopped one stays put.
TEST_F(KAnimatedSpriteGl, TheDirectorDrivesAPlayingClip) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    // One frame runs first, so the start value is read with the scene already running.
    frames(1);
    const float start = sprite->getPosition();
    frames(4);
    EXPECT_FLOAT_EQ(sprite->getPosition(), start + 2.0f);
    sprite->setVisible(false);
    frames(4);
    EXPECT_FLOAT_EQ(sprite->getPosition(), start + 2.0f);
    sprite->setVisible(true);
    frames(2);
    EXPECT_FLOAT_EQ(sprite->getPosition(), start + 3.0f);
    sprite->stop();
    frames(4);
    EXPECT_FLOAT_EQ(sprite->getPosition(), start + 3.0f);
}

TEST_F(KAnimatedSpriteGl, TheHolderKeepsEveryFrame) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getFrameHolder(), nullptr);
    EXPECT_EQ(sprite->getFrameHolder()->childCount(), 12u);
    sprite->play(base_);  // the current sequence: nothing changes
    sprite->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition(), 1.5f);
}

TEST_F(KAnimatedSpriteGl, CreateFromABaseNameShowsTheFirstCachedFrame) {
    engine::Texture* texture = engine::TextureCache::shared().load(folder_.path() + "/walk_0005.png");
    ASSERT_NE(texture, nullptr);
    // The name is in the frame cache alone, with no such file on disk, so the clip must build
    // "sheetwalk_0001.png" from the base name and find it there.
    engine::FrameCache::shared().add(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 5, 4)), "sheetwalk_0001.png");
    engine::Director::shared().setContentScaleFactor(2.0f);
    KAnimatedSprite* sprite = KAnimatedSprite::create("sheetwalk");
    // Restored before the checks, because a failed ASSERT returns at once and would leave the
    // shared director at 2.
    engine::Director::shared().setContentScaleFactor(1.0f);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 5.0f);
    EXPECT_FLOAT_EQ(sprite->scale(), 1.0f);
    EXPECT_EQ(KAnimatedSprite::create("nothing_here"), nullptr);
    EXPECT_EQ(KAnimatedSprite::create(folder_.path() + "/missing.png"), nullptr);
}

TEST_F(KAnimatedSpriteGl, FramesLoadedFromFilesJoinTheFrameCache) {
    KAnimatedSprite* sprite = started();
    ASSERT_NE(sprite, nullptr);
    // Playing loads the whole sequence, so the last frame is cached before it has been shown.
    EXPECT_NE(engine::FrameCache::shared().frame(base_ + "_0012.png"), nullptr);
    sprite->setUseFrameCache(false);
    sprite->setLoadFiles(false);
    // With both sources switched off, a frame of the sequence being played is no longer found by
    // name.
    EXPECT_EQ(sprite->getSpriteFrameByName(base_ + "_0003.png"), nullptr);
}

TEST_F(KAnimatedSpriteGl, LiveInstancesAreCounted) {
    const int before = KAnimatedSprite::liveCount();
    {
        engine::RefPtr<KAnimatedSprite> sprite(KAnimatedSprite::create(base_ + "_0002.png"));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(KAnimatedSprite::liveCount(), before + 1);
        // Pays off the release pending from create(), so the RefPtr is the last holder and the end
        // of the block destroys the clip.
        engine::AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(KAnimatedSprite::liveCount(), before);
}

}  // namespace
