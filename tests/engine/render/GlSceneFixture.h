#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "tests/engine/render/GlTestSupport.h"

namespace gltest {

// The director drawing into the shared 720 × 1280 offscreen view at a fixed 1/60 s, with each
// frame's pixels kept from just before the swap.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(view(), nullptr);
        engine::Director& director = gltest::startDirector(view());
        view()->setFrameEndHandler([this] { frame_ = view()->readPixels(0, 0, 720, 1280); });
        scene_ = engine::Scene::create();
        director.runScene(scene_.get());
    }

    void TearDown() override {
        engine::Director& director = engine::Director::shared();
        view()->setFrameEndHandler(nullptr);
        director.reset();
        director.setFixedDelta(0.0f);
        director.setContentScaleFactor(1.0f);
        director.setGLView(nullptr);
        scene_.reset();
        engine::AutoreleasePool::shared().drain();
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::shared().stepFrame();
    }

    // The last frame's pixel, from the top-left.
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= 720 || y >= 1280 || frame_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &frame_[static_cast<size_t>((y * 720 + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // The same with y from the bottom, as node space counts.
    Rgba atGL(int x, int y) const { return at(x, 1279 - y); }

    engine::Scene* scene() { return scene_.get(); }

    engine::RefPtr<engine::Scene> scene_;
    std::vector<unsigned char> frame_;
};

}  // namespace gltest
