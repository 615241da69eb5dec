#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/core/Director.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FillMeter.h"
#include "scenes/kit/KAsyncSprite.h"
#include "scenes/kit/KFeatherSprite.h"
#include "tests/engine/render/GlSceneFixture.h"
#include "tests/island/IslandTestSupport.h"

namespace {

class IslandMapFillGl : public IslandPageFixture {
protected:
    void TearDown() override {
        engine::CoverCuller::setEnabled(true);
        engine::FillMeter::setEnabled(false);
        IslandPageFixture::TearDown();
    }
    // The island's tiles, how many there are and how many have loaded at full opacity.
    static void countTiles(IslandEngine* page, int& tiles, int& solid) {
        tiles = solid = 0;
        for (const auto& layer : page->getMapLayer()->children()) {
            for (const auto& child : layer->children()) {
                auto* tile = dynamic_cast<KAsyncSprite*>(child.get());
                if (!tile || tile->getFileName().compare(0, 6, "island") != 0) continue;
                ++tiles;
                solid += tile->isLoaded() && tile->getSprite() && tile->getSprite()->opacity() == 255 ? 1 : 0;
            }
        }
    }
    static std::size_t bytesApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.size() != b.size()) return a.size() + b.size();
        std::size_t apart = 0;
        for (std::size_t i = 0; i < a.size(); ++i) apart += std::abs(a[i] - b[i]) > 3 ? 1 : 0;
        return apart;
    }
    // The running scene drawn once more as it stands, with the culling switch as given: its fill.
    static double drawAgain(bool culling, std::vector<unsigned char>& pixels) {
        engine::CoverCuller::setEnabled(culling);
        engine::FillMeter::setEnabled(true);
        engine::FillMeter::reset();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::shared().runningScene()->visit();
        glFinish();
        pixels = gltest::view()->readPixels(0, 0, 720, 1280);
        const double fill = engine::FillMeter::pixels();
        engine::FillMeter::setEnabled(false);
        return fill;
    }
};

TEST_F(IslandMapFillGl, TheLowDetailMapLeavesOutWhatTheLoadedTilesPaintAndTheFrameStaysTheSame) {
    ASSERT_NE(gltest::view(), nullptr);
    engine::Director::shared().setDrawEvery(1000000);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(3);
    IslandEngine* page = running<IslandEngine>();
    ASSERT_NE(page, nullptr);
    // Undrawn frames are quick: the bound leaves the loader thread time on a busy machine.
    int tiles = 0, solid = 0;
    for (int frame = 0; frame < 30000 && (tiles == 0 || solid < tiles); ++frame) {
        steps(1);
        countTiles(page, tiles, solid);
    }
    ASSERT_GT(tiles, 0);
    ASSERT_EQ(solid, tiles);
    steps(90);  // past the opening zoom, still within the low-detail map's time
    // The first draws make what a page draws once (a flattened layer's texture).
    std::vector<unsigned char> whole, cut, wholeAgain;
    for (int i = 0; i < 3; ++i) drawAgain(true, cut);
    const double wholeFill = drawAgain(false, whole);
    const double cutFill = drawAgain(true, cut);
    drawAgain(false, wholeAgain);
    ASSERT_EQ(bytesApart(whole, wholeAgain), 0u) << "the scene changed between its draws";
    // The tiles' solid block covers most of the map's band on the overview.
    EXPECT_LT(cutFill, wholeFill - 0.3 * 720.0 * 1280.0);
    EXPECT_EQ(bytesApart(whole, cut), 0u);
}

}  // namespace
