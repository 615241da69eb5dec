#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

// The whole battle drawn on the offscreen driver from the built package, as a returning player
// with one hero sees it; the frame is kept as a screenshot under the build folder.
class BattleScreenFixture : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        PlanetEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::purgeCachedEntries();
        EnemyKinds::registerAll();
        CharacterKinds::registerAll();
        PowerAttackKinds::registerAll();
        LocationKinds::registerAll();
        noTutorialWas_ = DebugManager::DEBUG_NO_TUTORIAL;
        DebugManager::DEBUG_NO_TUTORIAL = true;
        engine::GLView* window = gltest::view();
        ASSERT_NE(window, nullptr);
        window->makeCurrent();
        engine::Director& director = gltest::startDirector(window);
        const engine::Size size = director.winSize();
        width_ = static_cast<int>(size.width);
        height_ = static_cast<int>(size.height);
        window->setFrameEndHandler([this] { frame_ = gltest::view()->readPixels(0, 0, width_, height_); });
    }
    void TearDown() override {
        scene_.reset();
        gltest::view()->setFrameEndHandler(nullptr);
        engine::Director& director = engine::Director::shared();
        director.reset();
        director.setFixedDelta(0.0f);
        director.setGLView(nullptr);
        VyrEnemyProgress::releaseInstance();
        VyrLevelProgress::releaseInstance();
        VyrHud::resetStaticsForTesting();
        PlanetEngine::resetStaticsForTesting();
        DebugManager::DEBUG_NO_TUTORIAL = noTutorialWas_;
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }
    // Brightness (r + g + b) of the last frame at a window point counted from the bottom left.
    int brightness(const engine::Point& p) const {
        const int x = static_cast<int>(p.x), y = height_ - 1 - static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || frame_.empty()) return -1;
        const unsigned char* px = &frame_[static_cast<std::size_t>((y * width_ + x) * 4)];
        return px[0] + px[1] + px[2];
    }
    // A returning player with one hero of level 3 in the battle, run for that many frames.
    bool startBattle(int frames) {
        setHeroLevel(1, 3);
        scene_ = PlanetEngine::scene();
        if (!PlanetEngine::INSTANCE) return false;
        engine::Director::shared().runScene(scene_.get());
        for (int i = 0; i < frames; ++i) engine::Director::shared().stepFrame();
        return true;
    }
    void screenshot(const std::string& name) {
        const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots";
        ::mkdir(folder.c_str(), 0755);
        engine::Image::createWithPixels(frame_.data(), width_, height_, true)->savePNG(folder + "/" + name);
    }
    // Distinct colours of the frame, coarsely: a frame of a few flat fills has a handful.
    std::size_t colourCount() const {
        std::set<int> colours;
        for (std::size_t i = 0; i + 3 < frame_.size(); i += 4 * 97) {
            colours.insert((frame_[i] >> 4) << 8 | (frame_[i + 1] >> 4) << 4 | (frame_[i + 2] >> 4));
        }
        return colours.size();
    }

    engine::RefPtr<engine::Scene> scene_;
    std::vector<unsigned char> frame_;
    int width_ = 0, height_ = 0;
    bool noTutorialWas_ = false;
};
