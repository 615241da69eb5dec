#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"

namespace enginetest {

// A headless 720 × 1280 director stepped by hand at 1/60 s, left clean after each test.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& director = engine::Director::shared();
        director.reset();
        view_ = engine::HeadlessView::create(720, 1280);
        director.setGLView(view_.get());
        director.setContentScaleFactor(1.0f);
        director.setFixedDelta(1.0f / 60.0f);
        director.startAnimation();
    }

    void TearDown() override {
        engine::Director& director = engine::Director::shared();
        director.reset();
        director.setFixedDelta(0.0f);
        director.setContentScaleFactor(1.0f);
        director.setProjection(engine::Director::Projection::TwoD);
        director.setClock(nullptr);
        director.setGLView(nullptr);
        engine::AutoreleasePool::shared().drain();
    }

    engine::Director& director() { return engine::Director::shared(); }

    // A running scene after one frame.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director().runScene(scene);
        director().stepFrame();
        return scene;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director().stepFrame();
    }

    engine::RefPtr<engine::HeadlessView> view_;
    // Outlives the scenes torn down after the test, so their hooks may still write to it.
    std::vector<std::string> log_;
};

}  // namespace enginetest
