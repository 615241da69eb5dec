/*
 * Drives the process-wide texture cache through a live GL view, using small pictures written to a
 * temporary folder. Synchronous loads, added images and encoded bytes are found under a string key
 * at once, while an asynchronous load is queued and its callback runs from a later pump, or from a
 * director frame in the scene tests. The cache, the autorelease pool and the count of kept bytes
 * outlive a single test, so the fixtures empty the cache when a test ends and byte counts are
 * compared with a baseline. Draining the pool matters wherever a test asks what is still in use.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::Texture;
using engine::TextureCache;

class TextureCacheGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gltest::view(), nullptr);
        TextureCache::shared().removeAll();
        red_ = folder_.write("red.png", gltest::solidPNG(4, 4, 255, 0, 0, 255));
        green_ = folder_.write("green.png", gltest::solidPNG(4, 2, 0, 255, 0, 255));
        blue_ = folder_.write("blue.png", gltest::solidPNG(2, 2, 0, 0, 255, 255));
    }
    // The order matters: the loader is stopped so that it feeds in nothing new, the pump handles
    // what it left, and the cache is emptied last because a pump can itself add textures.
    void TearDown() override {
        TextureCache::shared().stopLoader();
        TextureCache::shared().pump();
        TextureCache::shared().removeAll();
    }

    // Pumps like the frame loop does until `done` or the frame budget is spent.
    template <class Done>
    int pumpUntil(Done done, int frames = 2000) {
        // The predicate is tested before a pump, so a condition that already holds returns 0,
        // while a spent budget returns `frames`. The one-millisecond delay gives the loader time
        // to work, so the default budget waits for about two seconds or more.
        int frame = 0;
        for (; frame < frames && !done(); ++frame) {
            TextureCache::shared().pump();
            engine::AutoreleasePool::shared().drain();
            SDL_Delay(1);
        }
        return frame;
    }

    gltest::TempFolder folder_;
    std::string red_, green_, blue_;
};

TEST_F(TextureCacheGl, LoadsOnceAndFindsByKeyOrFullPath) {
    TextureCache& cache = TextureCache::shared();
    Texture* first = cache.load(red_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.load(red_), first);
    EXPECT_EQ(cache.find(red_), first);
    EXPECT_EQ(first->source(), Texture::Source::File);
    EXPECT_EQ(cache.load(folder_.path() + "/missing.png"), nullptr);
    EXPECT_EQ(cache.find("missing.png"), nullptr);

    // Sixteen bytes are a 2x2 image at four bytes a pixel.
    std::vector<unsigned char> pixels(4 * 4, 200);
    auto image = engine::Image::createWithPixels(pixels.data(), 2, 2, true);
    Texture* added = cache.add(image.get(), "made:in:memory");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(cache.find("made:in:memory"), added);
    // Adding under a key that is taken answers with the cached texture rather than making a second
    // one.
    EXPECT_EQ(cache.add(image.get(), "made:in:memory"), added);
    EXPECT_EQ(cache.add(static_cast<const engine::Image*>(nullptr), "x"), nullptr);
}

TEST_F(TextureCacheGl, EncodedBytesAreCachedUnderTheirKeyKeepingOnlyTheBytesForAReload) {
    const std::vector<unsigned char> png = gltest::solidPNG(64, 64, 0, 0, 255, 255);
    // The count covers all textures, so only its growth is measured. Decoded, this picture would
    // take 64 * 64 * 4 = 16384 bytes; a single-colour PNG is far smaller, which lets the bound
    // below tell the two apart.
    const std::size_t keptBefore = engine::Texture::keptBytes();
    Texture* texture = TextureCache::shared().addEncoded(png.data(), png.size(), "menu/blue.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureCache::shared().find("menu/blue.png"), texture);
    EXPECT_EQ(texture->pixelWidth(), 64);
    EXPECT_EQ(texture->source(), Texture::Source::EncodedBytes);
    // The PNG's bytes, not the 16 KB of decoded pixels.
    EXPECT_LE(engine::Texture::keptBytes() - keptBefore, png.size() + 64);
    EXPECT_EQ(TextureCache::shared().addEncoded(png.data(), png.size(), "menu/blue.png"), texture) << "a cached key is answered";
    EXPECT_EQ(TextureCache::shared().addEncoded(nullptr, 0, "menu/none.png"), nullptr);
    const unsigned char junk[4] = {1, 2, 3, 4};
    EXPECT_EQ(TextureCache::shared().addEncoded(junk, sizeof junk, "menu/junk.png"), nullptr);
    EXPECT_TRUE(texture->reload());
    EXPECT_TRUE(texture->isValid());
}

// A picture loaded from its file is uploaded premultiplied, as one made from a decoded image is,
// keeps none of its pixels (a reload reads the file again), and leaves a caller's image as it was.
TEST_F(TextureCacheGl, AFileTextureIsPremultipliedAndKeepsNothingForItsReload) {
    const std::string path = folder_.write("glass.png", gltest::solidPNG(8, 8, 255, 100, 0, 128));
    const std::size_t keptBefore = engine::Texture::keptBytes();
    Texture* loaded = TextureCache::shared().load(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(engine::Texture::keptBytes(), keptBefore);
    EXPECT_TRUE(loaded->premultiplied());
    ASSERT_TRUE(loaded->isUniform());
    // With alpha 128 the channels become 255 * 128 / 255 = 128 and 100 * 128 / 255 = 50 (rounded),
    // and alpha itself stays as it is.
    const engine::Color4B premultiplied(128, 50, 0, 128);
    EXPECT_EQ(loaded->uniformTexel(), premultiplied);
    EXPECT_TRUE(loaded->reload());
    EXPECT_EQ(loaded->uniformTexel(), premultiplied) << "the file is read and premultiplied again";

    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, 255, 100, 0, 128);
    std::unique_ptr<engine::Image> image = engine::Image::decode(png.data(), png.size());
    ASSERT_NE(image, nullptr);
    // This copy is taken before the texture is made, so that a change to the caller's image in
    // place would show up in the comparison.
    const std::vector<unsigned char> decoded = image->pixels();
    engine::RefPtr<Texture> made(Texture::create(image.get()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->uniformTexel(), premultiplied);
    EXPECT_EQ(image->pixels(), decoded) << "the caller's image is not premultiplied";
    // Had the kept copy been premultiplied already, a reload would scale it twice and give roughly
    // (64, 25, 0, 128).
    EXPECT_TRUE(made->reload());
    EXPECT_EQ(made->uniformTexel(), premultiplied) << "its kept copy was not premultiplied either";
}

TEST_F(TextureCacheGl, RemovesByKeyTexturePrefixAndUse) {
    TextureCache& cache = TextureCache::shared();
    Texture* red = cache.load(red_);
    cache.load(green_);
    Texture* blue = cache.load(blue_);
    std::vector<unsigned char> pixels(16, 1);
    auto image = engine::Image::createWithPixels(pixels.data(), 2, 2, true);
    cache.add(image.get(), "island1_1.jpg");
    cache.add(image.get(), "island1_2.jpg");
    cache.add(image.get(), "other.jpg");
    // Three files and three added images. The prefix then takes two away, the removal by pointer
    // one and the removal by key one, which leaves green and blue.
    EXPECT_EQ(cache.count(), 6u);

    std::vector<std::string> keys = cache.keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    cache.removeWithPrefix("island1_");
    EXPECT_EQ(cache.count(), 4u);
    EXPECT_EQ(cache.find("island1_2.jpg"), nullptr);

    cache.remove(red);
    EXPECT_EQ(cache.find(red_), nullptr);
    cache.remove("other.jpg");
    EXPECT_EQ(cache.count(), 2u);

    // Blue must be held before the pool is drained. After the drain green has no owner but the
    // cache and counts as unused, while blue survives through this reference.
    engine::RefPtr<Texture> held(blue);
    engine::AutoreleasePool::shared().drain();  // as at the end of the frame that made them
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.find(blue_), blue);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    // With the cache's and the pool's references gone, only `held` keeps the texture alive.
    EXPECT_EQ(held->retainCount(), 1u);
}

TEST_F(TextureCacheGl, AsyncLoadsAnswerInRequestOrderOnTheMainThread) {
    TextureCache& cache = TextureCache::shared();
    std::vector<std::string> order;
    std::vector<Texture*> answers;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool offThread = false;
    // The returned callback copies `name`, because it runs long after the argument has gone. The
    // other captures are references to locals of this test, which are still in scope while it
    // pumps.
    auto record = [&](const std::string& name) {
        return [&, name](Texture* texture) {
            order.push_back(name);
            answers.push_back(texture);
            // Once set the flag stays set, so a single answer on the wrong thread is not hidden by
            // later ones.
            offThread = offThread || std::this_thread::get_id() != mainThread;
        };
    };
    cache.loadAsync(red_, nullptr, record("red"));
    // A file that can't be loaded still takes its place in the queue and is answered with null, so
    // a caller counting answers is not left waiting.
    cache.loadAsync(folder_.path() + "/missing.png", nullptr, record("missing"));
    cache.loadAsync(green_, nullptr, record("green"));
    cache.loadAsync(blue_, nullptr, record("blue"));
    EXPECT_EQ(cache.pendingAsync(), 4u);
    EXPECT_TRUE(order.empty());  // nothing is answered before a pump
    pumpUntil([&] { return order.size() == 4; });
    // This has to be an ASSERT: the indexing below needs all four answers, and a spent frame
    // budget would leave fewer.
    ASSERT_EQ(order, (std::vector<std::string>{"red", "missing", "green", "blue"}));
    EXPECT_FALSE(offThread);
    EXPECT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[1], nullptr);
    EXPECT_EQ(answers[2], cache.find(green_));
    EXPECT_EQ(answers[2]->pixelHeight(), 2);
    EXPECT_EQ(cache.pendingAsync(), 0u);
}

// A replayed run decodes on the caller, so every load is answered by the very next pump.
TEST_F(TextureCacheGl, DecodedOnTheCallerEveryLoadIsAnsweredAtTheNextPump) {
    TextureCache& cache = TextureCache::shared();
    cache.setDecodeOnCaller(true);
    std::vector<std::string> order;
    std::vector<Texture*> answers;
    auto record = [&](const std::string& name) {
        return [&, name](Texture* texture) {
            order.push_back(name);
            answers.push_back(texture);
        };
    };
    cache.loadAsync(red_, nullptr, record("red"));
    cache.loadAsync(folder_.path() + "/missing.png", nullptr, record("missing"));
    cache.loadAsync(blue_, nullptr, record("blue"));
    EXPECT_TRUE(order.empty());
    cache.pump();
    // The mode belongs to the shared cache, so it is put back before the ASSERT, which could leave
    // the test early and pass the mode on to later tests.
    cache.setDecodeOnCaller(false);
    ASSERT_EQ(order, (std::vector<std::string>{"red", "missing", "blue"}));
    EXPECT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[1], nullptr);
    EXPECT_EQ(answers[2], cache.find(blue_));
    EXPECT_EQ(cache.pendingAsync(), 0u);
}

TEST_F(TextureCacheGl, CachedPathsAnswerOnTheNextPumpAndTargetsStayAlive) {
    TextureCache& cache = TextureCache::shared();
    Texture* red = cache.load(red_);
    // The new object starts with one reference, owned by this test, and the load adds the cache's
    // own.
    auto* target = new engine::Object;  // not a running node: it still gets its answer
    Texture* answer = nullptr;
    cache.loadAsync(red_, target, [&](Texture* texture) { answer = texture; });
    target->release();
    EXPECT_EQ(target->retainCount(), 1u);  // the cache holds it now
    // Even a path that is already cached is not answered inside `loadAsync`; a caller can count on
    // its callback running later.
    EXPECT_EQ(answer, nullptr);
    // Delivering the answer may drop the last reference to `target`, so it is not touched from
    // here on.
    cache.pump();
    EXPECT_EQ(answer, red);
}

}  // namespace

#include "engine/render/Sprite.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// Runs cache loads inside a scene, where director frames take the place of explicit pumps. Its
// teardown clears the cache while the base fixture is still up.
class AsyncTexturesGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        engine::TextureCache::shared().stopLoader();
        engine::TextureCache::shared().pump();
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    gltest::TempFolder folder_;
};

TEST_F(AsyncTexturesGl, TheDirectorsTickDeliversLoadsOneAtATimeInOrder) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        // The width encodes the request's place: tile0 is 4 wide and tile4 is 8. The recorded
        // widths therefore prove the order without comparing paths.
        paths.push_back(folder_.write("tile" + std::to_string(i) + ".png", gltest::solidPNG(4 + i, 4, 9, 9, 9, 255)));
    }
    // A sprite that is not in the scene still gets its texture.
    engine::RefPtr<engine::Sprite> waiting(engine::Sprite::create());
    std::vector<int> widths;
    for (const std::string& path : paths) {
        // The callback captures a raw pointer, which stays valid because `waiting` holds the
        // sprite until the test ends.
        engine::Sprite* target = waiting.get();
        engine::TextureCache::shared().loadAsync(path, target, [&widths, target](engine::Texture* texture) {
            // A failed load records -1, so the wait below still ends and the failure shows in the
            // list.
            widths.push_back(texture ? texture->pixelWidth() : -1);
            if (texture) target->setTexture(texture);
        });
    }
    int frame = 0;
    for (; frame < 2000 && widths.size() < paths.size(); ++frame) {
        frames();
        SDL_Delay(1);
    }
    EXPECT_EQ(widths, (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(waiting->texture()->pixelWidth(), 8);
    EXPECT_EQ(engine::TextureCache::shared().count(), 5u);
}

}  // namespace

namespace {

TEST_F(AsyncTexturesGl, TheDirectorsPurgeDropsUnusedTextures) {
    engine::Texture* kept = engine::TextureCache::shared().load(folder_.write("kept.png", gltest::solidPNG(2, 2, 1, 1, 1, 255)));
    engine::TextureCache::shared().load(folder_.write("loose.png", gltest::solidPNG(2, 2, 1, 1, 1, 255)));
    // The hold comes before the drain, as the pool may own a reference too. Afterwards the loose
    // picture belongs to the cache alone and is what the purge may drop.
    engine::RefPtr<engine::Texture> hold(kept);
    engine::AutoreleasePool::shared().drain();
    engine::Director::shared().purgeCachedData();
    EXPECT_EQ(engine::TextureCache::shared().count(), 1u);
    EXPECT_EQ(engine::TextureCache::shared().find(folder_.path() + "/kept.png"), kept);
}

}  // namespace
