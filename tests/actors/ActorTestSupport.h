#pragma once

#include <string>
#include <vector>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/CanObject.h"
#include "battle/PlanetEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/Image.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "foundation/FileUtil.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/state/RulesTestSupport.h"

// The actors' clips written in the test under the names the classes load, and a battle page
// that holds a current enemy without building a battle.
namespace actortest {

/// Writes a layout archive and makes the bare name resolve to it.
class Clips {
public:
    void add(const std::string& name, const std::string& layoutText) {
        FileUtil::setFullPathFromRelativePath(folder_.write(name, {{"layout.json", layoutText}}), name);
    }
    /// Writes a plain PNG image and makes the bare name resolve to it.
    void image(const std::string& name, int width, int height) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 255);
        const std::string path = folder_.path() + name;
        engine::Image::createWithPixels(pixels.data(), width, height, true)->savePNG(path);
        FileUtil::setFullPathFromRelativePath(path, name);
        engine::Files::shared().setFullPathFromRelativePath(path, name);
    }
    /// A sprite object with n frames at a place.
    static std::string sprite(const std::string& name, int frames, float x = 0, float y = 0) {
        std::string keys = std::to_string(x) + "," + std::to_string(y) + ",1,1,0,255";
        for (int i = 1; i < frames; ++i) keys += "|n";
        return layouttest::object("sprite", name, keys);
    }
    /// A clip with the given objects padded to n frames and the frame labels.
    static std::string clip(int frames, std::vector<std::string> objects, const std::string& labels = "") {
        objects.insert(objects.begin(), sprite("frame_pad", frames));
        return layouttest::layout(objects, labels);
    }
    /// An enemy clip: "enemy" at the origin, "attack_target" 120 above it.
    static std::string enemy(int frames, std::vector<std::string> extra = {}, const std::string& labels = "") {
        extra.insert(extra.begin(), sprite("attack_target", frames, 0, 120));
        extra.insert(extra.begin(), sprite("enemy", frames));
        return clip(frames, extra, labels);
    }

private:
    layouttest::ArchiveFolder folder_;
};

/// A battle page that only holds an enemy; the real page's effect calls run against it.
class TestBattle : public PlanetEngine {
public:
    void holdEnemy(AbstractEnemy* enemy) { enemy_ = enemy; }
    /// The strength of the last screen shake asked for; clearing it marks the next one.
    float lastScreenShake() const { return shakeStrength_; }
    void clearScreenShake() { shakeStrength_ = 0.0f; }
};

/// The rules fixture with clips, the actor classes registered and a battle page as the live one.
class ActorFixture : public RulesFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    /// A current enemy, idle, from the can's clip.
    AbstractEnemy* idleEnemy();
    static void updates(AbstractEnemy* enemy, int n) {
        for (int i = 0; i < n; ++i) enemy->update(1.0f / 60.0f);
    }
    static engine::TouchSet* touchAt(engine::Touch* touch) {
        engine::TouchSet* set = engine::TouchSet::create();
        set->add(touch);
        return set;
    }

    Clips clips;
    engine::RefPtr<TestBattle> battle;
};

/// The same with the director drawing into the shared offscreen view, so images load.
class ActorGlFixture : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        ASSERT_NE(gltest::view(), nullptr);
        engine::Director::shared().reset();
        engine::Director::shared().setContentScaleFactor(1.0f);
        engine::Director::shared().setGLView(gltest::view());
    }
    void TearDown() override {
        ActorFixture::TearDown();
        engine::Director::shared().reset();
        engine::Director::shared().setGLView(nullptr);
    }
};

}  // namespace actortest
