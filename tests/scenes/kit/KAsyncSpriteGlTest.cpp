/*
 * Tests a sprite that shows its image once it can be had. A texture already cached shows at once;
 * a file on disk waits in a shared queue for a loader that takes one image at a time; a missing
 * file is reported to a download delegate. Creation is tried when the sprite is made, during its
 * updates, and whenever attemptToCreateSprite() is called. Queue, loader, delegate and last
 * download time are shared by all sprites, and the fixture resets them around each test. Tests of
 * the waiting rules also fix the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/FadeTo.h"
#include "engine/base/String.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "foundation/NumberUtil.h"
#include "scenes/kit/KAsyncSprite.h"
#include "scenes/kit/KFeatherSprite.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/NodeUtil.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// Stands in for the downloader and keeps the requested names in order.
class DownloadRecorder : public engine::Object {
public:
    void requested(engine::Object* name) {
        auto* text = dynamic_cast<engine::String*>(name);
        // An argument that is not a string is still recorded, as "?", so the number of requests
        // stays right.
        names.push_back(text ? text->c_str() : "?");
    }
    std::vector<std::string> names;
};

class KAsyncSpriteGl : public gltest::SceneFixture {
protected:
    // Starts without queued sprites, without a delegate and with no download on record, since
    // these outlive a single test.
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        KAsyncSprite::clear();
        KAsyncSprite::setLastDownloadTime(0);
        KAsyncSprite::setDownloadDelegate(nullptr, nullptr);
    }
    void TearDown() override {
        // The shared loader must be idle before the director is reset under it.
        KAsyncSprite::clear();
        // The limit of 600 frames keeps a stuck loader from hanging the run.
        for (int i = 0; i < 600 && KAsyncSprite::isLoaderBusy(); ++i) frames(1);
        KAsyncSprite::setDownloadDelegate(nullptr, nullptr);
        // Undoes the fixed clock of the waiting tests, which would otherwise stay on for later
        // ones.
        NumberUtil::useRealTime();
        engine::TextureCache::shared().removeAll();
        gltest::SceneFixture::TearDown();
    }
    // Writes a solid blue image and returns its path, which is also the key under which its
    // texture is cached.
    std::string image(const std::string& name, int w, int h) {
        return folder_.write(name, gltest::solidPNG(w, h, 0, 0, 255, 255));
    }
    // Steps frames until the texture is cached (at most 600).
    bool loadedWithin(const std::string& path, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (engine::TextureCache::shared().find(path)) return true;
            frames(1);
        }
        // Looks once more, for a load that finished in the last frame stepped.
        return engine::TextureCache::shared().find(path) != nullptr;
    }
    gltest::TempFolder folder_;
};

// With the texture cached beforehand, create() finishes the whole job: the image stands at full
// opacity with no action running, and the queue is never joined.
TEST_F(KAsyncSpriteGl, ACachedImageShowsAtOnceWithoutFadingOrQueueing) {
    const std::string path = image("cached.png", 40, 20);
    ASSERT_NE(engine::TextureCache::shared().load(path), nullptr);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isCreated());
    EXPECT_TRUE(sprite->isLoaded());
    EXPECT_FALSE(sprite->isQueued());
    ASSERT_NE(sprite->getSprite(), nullptr);
    EXPECT_EQ(sprite->getSprite()->opacity(), 255);
    EXPECT_EQ(sprite->getSprite()->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 40.0f);
    EXPECT_EQ(KAsyncSprite::queuedCount(), 0u);
}

TEST_F(KAsyncSpriteGl, ALoadedImageAppearsAndFadesIn) {
    const std::string path = image("later.png", 32, 32);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    sprite->setPosition(engine::Point(360, 640));
    scene()->addChild(sprite);
    EXPECT_FALSE(sprite->isCreated());
    ASSERT_TRUE(loadedWithin(path));
    frames(3);
    // After its first 59 frames a sprite checks only once a second.
    for (int i = 0; i < 120 && !sprite->isCreated(); ++i) frames(1);
    ASSERT_TRUE(sprite->isCreated());
    ASSERT_NE(sprite->getSprite(), nullptr);
    // Long enough for the fade to finish, so the opacity and the screen pixel can be checked at
    // full strength.
    frames(12);
    EXPECT_EQ(sprite->getSprite()->opacity(), 255);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {0, 0, 255, 255}));
}

// Order in the queue depends on the distance from the screen centre and not on when a sprite was
// made: the far one is created before the near one but must load after it.
TEST_F(KAsyncSpriteGl, TheSpriteNearestTheCentreLoadsFirst) {
    const std::string busy = image("busy.png", 8, 8);
    const std::string far = image("far.png", 8, 8);
    const std::string near = image("near.png", 8, 8);
    KAsyncSprite* first = KAsyncSprite::create(busy);  // takes the loader
    KAsyncSprite* offScreen = KAsyncSprite::create(far);
    KAsyncSprite* centred = KAsyncSprite::create(near);
    offScreen->setPosition(engine::Point(5000, -3000));
    centred->setPosition(engine::Point(360, 640));
    for (KAsyncSprite* s : {first, offScreen, centred}) scene()->addChild(s);
    // The first sprite occupies the loader, so just the other two are waiting and can be compared.
    EXPECT_EQ(KAsyncSprite::queuedCount(), 2u);
    bool either = false;
    for (int i = 0; i < 600 && !either; ++i) {
        frames(1);
        // Stops at whichever image arrives first; if the far one won, the checks below would show
        // it.
        either = engine::TextureCache::shared().find(far) || engine::TextureCache::shared().find(near);
    }
    ASSERT_TRUE(either);
    EXPECT_NE(engine::TextureCache::shared().find(near), nullptr);
    EXPECT_EQ(engine::TextureCache::shared().find(far), nullptr);
    // Being far away delays an image but does not cancel it.
    EXPECT_TRUE(loadedWithin(far));
}

// Attempts are held at least three seconds apart, and requests stop after the third even though
// attempts may go on.
TEST_F(KAsyncSpriteGl, AMissingFileAsksTheDelegateOnItsFirstThreeAttemptsOnly) {
    engine::RefPtr<DownloadRecorder> recorder = engine::RefPtr<DownloadRecorder>::adopt(new DownloadRecorder);
    KAsyncSprite::setDownloadDelegate(recorder.get(), &DownloadRecorder::requested);
    NumberUtil::setFixedTime(1000);
    const std::string missing = folder_.path() + "/tile_missing.png";
    KAsyncSprite* sprite = KAsyncSprite::create(missing);
    ASSERT_NE(sprite, nullptr);
    // create() makes the first attempt itself. A file that does not exist is asked for and not put
    // in the queue.
    EXPECT_EQ(recorder->names.size(), 1u);
    EXPECT_FALSE(sprite->isQueued());
    sprite->attemptToCreateSprite();  // within the three seconds: no new attempt
    EXPECT_EQ(recorder->names.size(), 1u);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // The clock goes to 1004, 1008, 1012 and 1016, each beyond the three-second wait. With the
        // one from create() that makes five attempts, of which the first three send a request.
        NumberUtil::setFixedTime(1000 + 4 * attempt);
        sprite->attemptToCreateSprite();
    }
    ASSERT_EQ(recorder->names.size(), 3u);
    EXPECT_EQ(recorder->names[0], missing);
    EXPECT_EQ(sprite->getDownloadRequestCount(), 3);
    EXPECT_EQ(sprite->getSprite(), nullptr);
}

// One second after the failed attempt at 2000 nothing new is tried. Recording a download at 2001,
// later than that attempt, lifts the wait, so the next call asks again although the clock has not
// moved.
TEST_F(KAsyncSpriteGl, ANewerDownloadEndsTheWaitAtTheNextCheck) {
    engine::RefPtr<DownloadRecorder> recorder = engine::RefPtr<DownloadRecorder>::adopt(new DownloadRecorder);
    KAsyncSprite::setDownloadDelegate(recorder.get(), &DownloadRecorder::requested);
    NumberUtil::setFixedTime(2000);
    KAsyncSprite* sprite = KAsyncSprite::create(folder_.path() + "/later_download.png");
    EXPECT_EQ(recorder->names.size(), 1u);
    NumberUtil::setFixedTime(2001);
    sprite->attemptToCreateSprite();
    EXPECT_EQ(recorder->names.size(), 1u);
    KAsyncSprite::setLastDownloadTime(2001);
    sprite->attemptToCreateSprite();
    EXPECT_EQ(recorder->names.size(), 2u);
}

// The requested width is kept until the image size is known and is then turned into a scale: 100 /
// 40 = 2.5. The content size stays that of the image.
TEST_F(KAsyncSpriteGl, AWidthSetBeforeTheImageStaysOnScreen) {
    const std::string path = image("wide.png", 40, 10);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    sprite->setWidth(100);
    scene()->addChild(sprite);
    ASSERT_TRUE(loadedWithin(path));
    // Called directly, so the test need not wait for the sprite's next check of its own.
    sprite->attemptToCreateSprite();
    ASSERT_TRUE(sprite->isCreated());
    EXPECT_FLOAT_EQ(NodeUtil::getWidth(sprite), 100.0f);
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 40.0f);
}

TEST_F(KAsyncSpriteGl, ADroppedSpriteIsSkippedWithoutLoading) {
    const std::string busy = image("busy2.png", 8, 8);
    const std::string dropped = image("dropped.png", 8, 8);
    const std::string kept = image("kept.png", 8, 8);
    scene()->addChild(KAsyncSprite::create(busy));
    KAsyncSprite::create(dropped);  // released at the end of this frame, held only by the queue
    scene()->addChild(KAsyncSprite::create(kept));
    // The loader gets past the abandoned entry, and the sprite behind it still receives its image.
    ASSERT_TRUE(loadedWithin(kept));
    EXPECT_EQ(engine::TextureCache::shared().find(dropped), nullptr);
}

// A flat node shows a captured picture of its children, so an image arriving later is invisible
// until the node captures again. The image goes in at full opacity, which lets a single new
// capture be enough.
TEST_F(KAsyncSpriteGl, AFlatAncestorRedrawsAndTheImageShowsWithoutFading) {
    const std::string path = image("flat.png", 16, 16);
    KFlatNode* flat = KFlatNode::create();
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    for (int i = 0; i < 5; ++i) sprite->update(1.0f / 60.0f);  // late enough to fade without a flat parent
    flat->addChild(sprite);
    scene()->addChild(flat);
    flat->flatten();  // captured before any load can end
    EXPECT_EQ(flat->getRedrawCount(), 1);
    for (int i = 0; i < 600 && !sprite->isCreated(); ++i) frames(1);
    ASSERT_TRUE(sprite->isCreated());
    EXPECT_EQ(sprite->getSprite()->opacity(), 255);
    EXPECT_EQ(sprite->getSprite()->runningActionCount(), 0u);
    frames(2);
    // One capture from flatten() and one for the arriving image; no further one is pending.
    EXPECT_EQ(flat->getRedrawCount(), 2);
    EXPECT_FALSE(flat->isDirty());
}

// An action set before the image exists is kept and handed to the image when it is made. It takes
// the place of the usual fade-in, so the final opacity is the action's 200 and not 255.
TEST_F(KAsyncSpriteGl, APendingActionRunsOnTheImageInsteadOfTheFade) {
    const std::string path = image("action.png", 16, 16);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    scene()->addChild(sprite);
    sprite->setAction(engine::FadeTo::create(0.1f, 200));
    ASSERT_NE(engine::TextureCache::shared().load(path), nullptr);
    sprite->attemptToCreateSprite();
    ASSERT_TRUE(sprite->isLoaded());
    // The image starts out invisible, so the action brings it in from zero.
    EXPECT_EQ(sprite->getSprite()->opacity(), 0);
    EXPECT_EQ(sprite->getSprite()->runningActionCount(), 1u);
    // The action lasts 0.1 seconds and is over within these twelve frames.
    frames(12);
    EXPECT_EQ(sprite->getSprite()->opacity(), 200);
}

// The outer sprite shows nothing itself, so opacity, colour and soft edges must be passed on to
// the inner image. The getters report the same values as the image.
TEST_F(KAsyncSpriteGl, EdgesOpacityAndColourReachTheImage) {
    const std::string path = image("shown.png", 16, 16);
    ASSERT_NE(engine::TextureCache::shared().load(path), nullptr);
    KAsyncSprite* shown = KAsyncSprite::create(path);
    ASSERT_TRUE(shown->isCreated());
    shown->setEdges(true, true, false, true);
    EXPECT_EQ(shown->getSprite()->getVertex(12)->color.a, 0);
    shown->setOpacity(90);
    shown->setColor(engine::Color3B(10, 20, 30));
    EXPECT_EQ(shown->getSprite()->opacity(), 90);
    EXPECT_EQ(shown->getOpacity(), 90);
    EXPECT_EQ(shown->getColor().g, 20);
    EXPECT_EQ(shown->getSprite()->color().g, 20);
    EXPECT_FALSE(shown->isOpacityModifyRGB());
}

// A program set on the sprite reaches its image too, and the return to the foreground must put the
// standard one back on both. Resetting just the outer sprite would leave the image drawing with
// the other program.
TEST_F(KAsyncSpriteGl, ComingBackToTheForegroundRestoresTheStandardProgram) {
    const std::string path = image("fg.png", 16, 16);
    ASSERT_NE(engine::TextureCache::shared().load(path), nullptr);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    scene()->addChild(sprite);
    engine::ShaderProgram* standard = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
    engine::ShaderProgram* other = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionColor);
    sprite->setShaderProgram(other);
    EXPECT_EQ(sprite->getSprite()->program(), other);
    engine::NotificationCenter::shared().post("event_come_to_foreground");
    // Lets one frame run after the event before the programs are compared.
    frames(1);
    EXPECT_EQ(sprite->program(), standard);
    EXPECT_EQ(sprite->getSprite()->program(), standard);
}

TEST_F(KAsyncSpriteGl, TheBlurredCopyAddsTwoTexturesOfTwiceTheSize) {
    const std::string path = image("blur.png", 20, 10);
    engine::Sprite* source = engine::Sprite::create(path);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(engine::TextureCache::shared().load(path), nullptr);
    KAsyncSprite* sprite = KAsyncSprite::create(path);
    // The cached image is already a child, so the new textures are found by counting on from here.
    const std::size_t before = sprite->childCount();
    sprite->createBlurSprite(source);
    ASSERT_EQ(sprite->childCount(), before + 2);
    auto* first = dynamic_cast<engine::RenderTexture*>(sprite->children()[before].get());
    auto* second = dynamic_cast<engine::RenderTexture*>(sprite->children()[before + 1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The source is 20 by 10, so twice its size is 40 by 20, which leaves a margin for the blur to
    // spread into.
    EXPECT_EQ(first->pixelWidth(), 40);
    EXPECT_EQ(first->pixelHeight(), 20);
    // The two textures stand side by side, at one and two times their width of 40.
    EXPECT_FLOAT_EQ(first->positionX(), 40.0f);
    EXPECT_FLOAT_EQ(second->positionX(), 80.0f);
    // The first texture holds the finished picture and is shown; the second stays hidden.
    EXPECT_TRUE(first->sprite()->isVisible());
    EXPECT_FALSE(second->sprite()->isVisible());
    // The blue image, smeared, sits in the middle of the last destination; its corners stay clear.
    const engine::Color4B middle = first->readPixel(20, 10);
    EXPECT_GT(middle.b, 200);
    // Unscaled, the image would cover x from 10 to 30 and y from 5 to 15, so (1, 1) lies well
    // outside it and should be almost clear.
    EXPECT_LT(first->readPixel(1, 1).a, 10);
}

}  // namespace
