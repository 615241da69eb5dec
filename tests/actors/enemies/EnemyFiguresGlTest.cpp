#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "actors/enemies/EnemyKinds.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

// Every enemy kind from the built package, idle on the offscreen driver and standing on its spot;
// each frame is kept under the build folder's screenshots, so a look at them shows the whole cast.
class EnemyFiguresGl : public actortest::ActorGlFixture {
protected:
    void SetUp() override {
        ActorGlFixture::SetUp();
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::purgeCachedEntries();
        engine::Director& director = engine::Director::shared();
        director.setFixedDelta(1.0f / 60.0f);
        director.restoreGLDefaults();
        director.startAnimation();
        gltest::view()->setFrameEndHandler([this] { frame_ = gltest::view()->readPixels(0, 0, kWidth, kHeight); });
    }
    void TearDown() override {
        gltest::view()->setFrameEndHandler(nullptr);
        engine::Director::shared().setFixedDelta(0.0f);
        ActorGlFixture::TearDown();
    }
    const unsigned char* at(int x, int row) const { return &frame_[static_cast<std::size_t>((row * kWidth + x) * 4)]; }
    void save(const std::string& name) const {
        const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots";
        ::mkdir(folder.c_str(), 0755);
        engine::Image::createWithPixels(frame_.data(), kWidth, kHeight, true)->savePNG(folder + "/" + name);
    }

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1280;
    std::vector<unsigned char> frame_;
};

TEST_F(EnemyFiguresGl, EveryKindStandsDrawnInInkOnItsSpot) {
    const engine::Point spot(360.0f, 520.0f);
    for (const EnemyKinds::Kind& kind : EnemyKinds::all()) {
        SCOPED_TRACE(kind.internalName);
        engine::RefPtr<AbstractEnemy> enemy(VyrEnemyManager::sharedManager()->createByType(kind.kind));
        ASSERT_NE(enemy.get(), nullptr);
        // The enemy sways about its own origin, so a holder stands it on the spot, as the location does.
        engine::Scene* scene = engine::Scene::create();
        engine::Node* holder = engine::Node::create();
        holder->setPosition(spot);
        holder->addChild(enemy.get());
        scene->addChild(holder);
        engine::Director::shared().runScene(scene);
        for (int i = 0; i < 60; ++i) {
            enemy->update(1.0f / 60.0f);
            engine::Director::shared().stepFrame();
        }
        ASSERT_FALSE(frame_.empty());
        save(std::string("enemy_") + kind.internalName + ".png");

        // The drawn box (what differs from the empty corner) and the outline ink inside it.
        const unsigned char* empty = at(0, 0);
        int left = kWidth, right = -1, top = kHeight, bottom = -1, ink = 0;
        for (int row = 0; row < kHeight; ++row) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = at(x, row);
                if (std::abs(p[0] - empty[0]) + std::abs(p[1] - empty[1]) + std::abs(p[2] - empty[2]) < 12) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                if (std::abs(p[0] - 0x1f) < 6 && std::abs(p[1] - 0x1a) < 6 && std::abs(p[2] - 0x2e) < 6) ++ink;
            }
        }
        ASSERT_GE(right, 0) << "something is drawn";
        // Rows count from the top; the spot from the bottom.
        const int spotRow = kHeight - 1 - static_cast<int>(spot.y);
        EXPECT_LE(left, spot.x);
        EXPECT_GE(right, spot.x);
        // It stands on the spot, or hovers a little above it.
        EXPECT_LE(top, spotRow - 100);
        EXPECT_GE(bottom, spotRow - 80);
        EXPECT_LE(bottom, spotRow + 40);
        EXPECT_GE(right - left, 120) << "a figure, not a marker";
        EXPECT_LE(right - left, 560) << "one canvas wide at most, with the car's smoke";
        EXPECT_GE(bottom - top, 100);
        EXPECT_LE(bottom - top, 460);
        EXPECT_GT(ink, 1500) << "outlined in the game's ink, not a generated flat shape";
        scene->removeAllChildren(true);
        engine::AutoreleasePool::shared().drain();
    }
}

}  // namespace
