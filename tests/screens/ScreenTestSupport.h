#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/GLView.h"
#include "engine/core/Scene.h"
#include "foundation/FileUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/shop/ScreenBattleLink.h"
#include "tests/engine/render/GlTestSupport.h"
#include <vector>

/// The director drawing into the shared 720 x 1280 offscreen view at a fixed step of 1/60 s
/// (suites using it end in Gl), no battle, clean page statics, bare names read from the built
/// package; the page peers and the battle hooks are the test's to set.
class ScreenFixture {
public:
    void setUpScreens() {
        AbstractScene::resetClassStateForTesting();
        AbstractScene::resetSoundStateForTesting();
        auto& director = engine::Director::shared();
        director.reset();
        director.setContentScaleFactor(1.0f);
        director.setGLView(gltest::view());
        director.setFixedDelta(1.0f / 60.0f);
        director.restoreGLDefaults();
        director.startAnimation();
        if (gltest::view()) gltest::view()->setFrameEndHandler([this] { frame_ = gltest::view()->readPixels(0, 0, 720, 1280); });
        ScreenBattleLink::setHooks({});
#ifdef SOLVANE_PACKAGE_ZIP
        // Bare layout, picture and data names resolve into the built package.
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
#endif
    }
    void tearDownScreens() {
        if (gltest::view()) gltest::view()->setFrameEndHandler(nullptr);
        auto& director = engine::Director::shared();
        director.reset();
        director.setFixedDelta(0.0f);
        director.setDrawEvery(1);
        director.setGLView(nullptr);
        ScreenBattleLink::setHooks({});
        AbstractScene::setPeers(AbstractScene::Peers());
        AbstractScene::resetClassStateForTesting();
        PageRegistry::unbindAll();
        engine::AutoreleasePool::shared().drain();
    }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::shared().stepFrame();
    }
    /// Runs a new scene holding the node and lets its entrance finish.
    static engine::Scene* runWith(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        if (node) scene->addChild(node);
        engine::Director::shared().runScene(scene);
        steps(2);
        return scene;
    }
    /// The running scene's first child of the class, or null.
    template <class T>
    static T* running() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }
    static AbstractScene* runningPage() { return running<AbstractScene>(); }
    /// The last frame's pixel, y from the bottom as node space counts.
    gltest::Rgba pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= 720 || y >= 1280 || frame_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &frame_[static_cast<std::size_t>(((1279 - y) * 720 + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    /// The last frame's pixel at the node's anchor, moved by `offset`; -1s for no node.
    gltest::Rgba under(engine::Node* node, const engine::Point& offset = engine::Point()) const {
        if (!node) return {-1, -1, -1, -1};
        const engine::Point p = node->nodeToWorld(engine::Point(node->contentSize().width * node->anchorPoint().x,
                                                                node->contentSize().height * node->anchorPoint().y)) +
                                offset;
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static int brightness(const gltest::Rgba& c) { return c.r + c.g + c.b; }
    /// The node's content box in window points; empty for no node.
    static engine::Rect worldBox(engine::Node* node) {
        if (!node) return engine::Rect();
        const engine::Size size = node->contentSize();
        const engine::Point low = node->nodeToWorld(engine::Point());
        const engine::Point high = node->nodeToWorld(engine::Point(size.width, size.height));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    /// The popups' gold title letters.
    static bool isTitleYellow(const gltest::Rgba& c) { return c.r > 200 && c.g > 170 && c.b < 170; }
    /// How many of the last frame's pixels within `box` (window points) `accept` takes.
    template <class Accept>
    int countPixels(const engine::Rect& box, Accept accept) const {
        int count = 0;
        for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y) {
            for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) count += accept(pixel(x, y)) ? 1 : 0;
        }
        return count;
    }
    std::vector<unsigned char> frame_;
    /// With SOLVANE_SCREENSHOT_DIR set, writes the last frame there as NAME.ppm.
    void savePicture(const std::string& name) const {
        const char* folder = std::getenv("SOLVANE_SCREENSHOT_DIR");
        if (!folder || frame_.empty()) return;
        FILE* out = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
        if (!out) return;
        std::fprintf(out, "P6 720 1280 255\n");
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 720; ++x) std::fwrite(&frame_[static_cast<std::size_t>((y * 720 + x) * 4)], 1, 3, out);
        }
        std::fclose(out);
    }

    static std::string runningPageName() {
        AbstractScene* page = runningPage();
        return page ? page->getCurrentPageName() : std::string("none");
    }
};
