#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FillMeter.h"
#include "engine/render/Sprite.h"
#include "island/IslandGroundCache.h"
#include "island/IslandHazeRows.h"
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
    // The island at its overview with every tile loaded and faded in, past the opening zoom and
    // still within the low-detail map's time; its frames not drawn.
    IslandEngine* openOverviewWithTheTilesLoaded() {
        engine::Director::shared().setDrawEvery(1000000);
        engine::Director::shared().runScene(IslandEngine::scene());
        steps(3);
        IslandEngine* page = running<IslandEngine>();
        if (!page) return nullptr;
        // Undrawn frames are quick: the bound leaves the loader thread time on a busy machine.
        int tiles = 0, solid = 0;
        for (int frame = 0; frame < 30000 && (tiles == 0 || solid < tiles); ++frame) {
            steps(1);
            countTiles(page, tiles, solid);
        }
        if (tiles == 0 || solid != tiles) return nullptr;
        steps(90);
        return page;
    }
    // Whether two frames are one picture but for the rasteriser's rounding between its 8-bit and
    // float paths, which a frame meets as its bins go one way or the other: no channel more than 8
    // apart, and no more than one colour channel in ten thousand more than 3. A ground out of date
    // (moved, faded) differs by far more. The window's alpha, which no one sees, also differs by
    // the order a washed shadow and the tint under it are laid in (a few units).
    static bool alikeButForRounding(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.size() != b.size() || a.empty()) return false;
        std::size_t pastThree = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int apart = std::abs(a[i] - b[i]);
            if (apart > 8) return false;
            pastThree += apart > 3 && i % 4 != 3 ? 1 : 0;
        }
        return pastThree * 10000 <= a.size();
    }
    // Draws frames until the ground is the copy; false past `limit` frames.
    static bool drawUntilCopied(IslandEngine* page, int limit) {
        engine::Director::shared().setDrawEvery(1);
        const int before = page->getGroundCache()->getCopiedDraws();
        for (int frame = 0; frame < limit; ++frame) {
            steps(1);
            if (page->getGroundCache()->getCopiedDraws() > before) return true;
        }
        return false;
    }
    // Draws frames until one draws the ground from its copy as it stands, without making the copy
    // afresh: the ground has held still. False past `limit` frames.
    static bool drawUntilHeldStill(IslandEngine* page, int limit) {
        engine::Director::shared().setDrawEvery(1);
        for (int frame = 0; frame < limit; ++frame) {
            const int captures = page->getGroundCache()->getCaptures();
            const int copied = page->getGroundCache()->getCopiedDraws();
            steps(1);
            if (page->getGroundCache()->getCopiedDraws() > copied && page->getGroundCache()->getCaptures() == captures) {
                return true;
            }
        }
        return false;
    }
    // The fill of the layers whose path holds `part`, in screens.
    static double layerFill(const std::string& part) {
        double pixels = 0.0;
        for (const auto& layer : engine::FillMeter::layers()) {
            if (layer.path.find(part) != std::string::npos) pixels += layer.pixels;
        }
        return pixels / (720.0 * 1280.0);
    }
    // The running scene drawn once more as it stands with every draw whole and nothing copied; the
    // frames after draw as the page draws them.
    static void drawDirectly(std::vector<unsigned char>& pixels) {
        drawAgain(false, pixels);
        engine::CoverCuller::setEnabled(true);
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
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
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

// Held still from one frame to the next, the ground (the low-detail map and the tiles, large
// textures shown small) draws from one copy the size of the window: the frame samples no tile,
// blends less, and the picture is the ground's own.
TEST_F(IslandMapFillGl, AGroundHeldStillIsDrawnFromOneCopyAndNoTileIsSampled) {
    ASSERT_NE(gltest::view(), nullptr);
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getGroundCache(), nullptr);
    // The low-detail map hides itself once its time is over, which changes the ground: on a busy
    // machine the tiles load in fewer frames and that time ends while they are measured. Its end
    // is waited for undrawn, so the ground's first copy is its last.
    engine::Node* lowRes = nullptr;
    for (const auto& layer : page->getMapLayer()->children()) {
        if (layer->name() == "lowRes") lowRes = layer.get();
    }
    ASSERT_NE(lowRes, nullptr);
    for (int frame = 0; frame < 1000 && lowRes->isVisible(); ++frame) steps(1);
    ASSERT_FALSE(lowRes->isVisible());
    ASSERT_TRUE(drawUntilHeldStill(page, 200));
    const int captures = page->getGroundCache()->getCaptures();
    const int copiedDraws = page->getGroundCache()->getCopiedDraws();
    engine::FillMeter::setEnabled(true);
    engine::FillMeter::reset();
    steps(1);
    engine::FillMeter::setEnabled(false);
    EXPECT_EQ(page->getGroundCache()->getCaptures(), captures);
    EXPECT_EQ(page->getGroundCache()->getCopiedDraws(), copiedDraws + 1);
    const std::vector<unsigned char> copied = frame_;
    const double blended = engine::FillMeter::blendedPixels() / (720.0 * 1280.0);
    EXPECT_EQ(layerFill("/tiles/"), 0.0);
    EXPECT_EQ(layerFill("/lowRes/"), 0.0);
    // Drawn directly this overview blends 3.16 screens of its 3.79; from the copies, with the haze
    // left out where it adds nothing, the map left out under the element buttons' opaque bar and
    // the items' picture drawn only where the cloud shadows reach and it is more than its tint,
    // 1.21 to 1.61 of 2.18 to 2.59 as the shadows drift over the map, frame by frame (1.86 to
    // 1.90 of 2.84 to 2.88 with the picture drawn wherever it holds items; which frame is
    // measured follows the time the tiles took to load).
    EXPECT_LT(blended, 1.68);
    EXPECT_LT(engine::FillMeter::pixels() / (720.0 * 1280.0), 2.66);
    EXPECT_EQ(page->getGroundCache()->getCaptures(), 1);
    EXPECT_GE(page->getGroundCache()->getCopiedDraws(), 3);
    std::vector<unsigned char> direct;
    drawDirectly(direct);
    EXPECT_TRUE(alikeButForRounding(copied, direct));
}

// Whatever changes the ground draws it afresh on the next frame, and once it holds still again a
// new copy shows the change.
TEST_F(IslandMapFillGl, AChangedGroundIsDrawnAfreshAndCopiedAgainOnceStill) {
    ASSERT_NE(gltest::view(), nullptr);
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
    // The low-detail map hides itself after a while; the tiles stay.
    engine::Node* tiles = nullptr;
    for (const auto& layer : page->getMapLayer()->children()) {
        if (layer->name() == "tiles") tiles = layer.get();
    }
    ASSERT_NE(tiles, nullptr);
    ASSERT_FALSE(tiles->children().empty());
    auto* tile = dynamic_cast<KAsyncSprite*>(tiles->children().front().get());
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->getSprite(), nullptr);
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"the camera moved", [page] { page->lookAt(engine::Point() - page->getMapLayer()->position() + engine::Point(60.0f, 0.0f)); }},
        {"a tile faded", [tile] { tile->setOpacity(120); }},
        {"a tile's sides feathered", [tile] { tile->setEdges(false, false, false, false); }},
        {"a tile's picture moved", [tile] { tile->getSprite()->setPosition(tile->getSprite()->position() + engine::Point(24.0f, 0.0f)); }},
        {"a tile's picture hidden", [tile] { tile->getSprite()->setVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(drawUntilCopied(page, 200));
        const int captures = page->getGroundCache()->getCaptures();
        const int copied = page->getGroundCache()->getCopiedDraws();
        c.apply();
        steps(1);
        EXPECT_EQ(page->getGroundCache()->getCopiedDraws(), copied);
        std::vector<unsigned char> drawn = frame_, direct;
        drawDirectly(direct);
        EXPECT_EQ(bytesApart(drawn, direct), 0u);
        ASSERT_TRUE(drawUntilCopied(page, 200));
        EXPECT_EQ(page->getGroundCache()->getCaptures(), captures + 1);
        drawn = frame_;
        drawDirectly(direct);
        EXPECT_TRUE(alikeButForRounding(drawn, direct));
    }
}

// The element buttons' bar is opaque across the window's width: the map's layers (the ground's
// copy, the cloud shadows, the items' picture, the haze) draw nothing under it, and the frame is
// the one drawn whole.
TEST_F(IslandMapFillGl, UnderTheElementButtonsBarNoLayerOfTheMapIsDrawn) {
    ASSERT_NE(gltest::view(), nullptr);
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
    engine::Director::shared().setDrawEvery(1);
    steps(3);
    int bottom = 0, top = 0;
    ASSERT_TRUE(page->elementBarRows(engine::Mat4::identity(), bottom, top));
    EXPECT_GT(top - bottom, 150);
    engine::Node* bar = page->getChildByName("bar_bg");
    ASSERT_NE(bar, nullptr);
    // Its rows are the bar's, and nothing of the map shows through them (through the bar as it was
    // drawn before, a tenth of the map did: 3 to 20 units).
    std::vector<unsigned char> shown, hidden, noMap;
    drawAgain(false, shown);
    bar->setVisible(false);
    drawAgain(false, hidden);
    bar->setVisible(true);
    page->getMapLayer()->setVisible(false);
    page->getHazeSprite()->setVisible(false);
    drawAgain(false, noMap);
    page->getMapLayer()->setVisible(true);
    page->getHazeSprite()->setVisible(true);
    for (int y = bottom; y < top; ++y) {
        // The frame's rows run from the window's top.
        const std::size_t row = static_cast<std::size_t>(1279 - y) * 720 * 4;
        int changed = 0, seen = 0;
        for (std::size_t i = row; i < row + 720 * 4; i += 4) {
            changed += std::memcmp(&shown[i], &hidden[i], 3) != 0 ? 1 : 0;
            // A few units apart where the rasteriser rounds a bin the map reaches otherwise.
            for (std::size_t k = i; k < i + 3; ++k) seen += std::abs(shown[k] - noMap[k]) > 3 ? 1 : 0;
        }
        EXPECT_GT(changed, 100) << "row " << y;
        EXPECT_EQ(seen, 0) << "row " << y;
    }
    // In the page's frame the ground's copy, over the whole band, fills the bar's rows less, and so
    // does the whole map.
    engine::CoverCuller::setEnabled(true);
    const auto pageFill = [](const std::string& part) {
        steps(2);
        engine::FillMeter::setEnabled(true);
        engine::FillMeter::reset();
        steps(1);
        engine::FillMeter::setEnabled(false);
        return layerFill(part);
    };
    const double barRows = (top - bottom - 2) / 1280.0;
    const struct {
        const char* layer;
        double fill;
    } layers[] = {{"ScissorNode/RenderTexture/", pageFill("ScissorNode/RenderTexture/")}, {"ScissorNode/", pageFill("ScissorNode/")}};
    bar->setVisible(false);
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.layer);
        EXPECT_LT(layer.fill, pageFill(layer.layer) - barRows);
    }
    bar->setVisible(true);
    pageFill("");
    const std::vector<unsigned char> cut = frame_;
    std::vector<unsigned char> direct;
    drawDirectly(direct);
    EXPECT_TRUE(alikeButForRounding(cut, direct));
}

// Away from its items the items' picture is its tint alone: the ground's copy holds the tint there,
// the cloud shadows draw washed by it, and the picture draws only its items' box. The frame is
// the one drawn the old way but for a few units of rounding; a new picture (a purchase) makes the
// box and the copy afresh.
TEST_F(IslandMapFillGl, TheItemsPicturesTintIsLaidIntoTheGroundsCopyAwayFromItsItems) {
    ASSERT_NE(gltest::view(), nullptr);
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->getItemsWash().known());
    int bottom = 0, top = 0;
    ASSERT_TRUE(page->elementBarRows(engine::Mat4::identity(), bottom, top));
    const auto frameFill = [this](std::vector<unsigned char>& pixels) {
        engine::FillMeter::setEnabled(true);
        engine::FillMeter::reset();
        steps(1);
        engine::FillMeter::setEnabled(false);
        pixels = frame_;
        return layerFill("/lowResItems/");
    };
    const auto compare = [&](const std::vector<unsigned char>& drawn, const std::vector<unsigned char>& direct) {
        ASSERT_EQ(drawn.size(), direct.size());
        int most = 0;
        std::size_t pastTwo = 0;
        for (int y = 0; y < 1280; ++y) {
            if (y >= bottom && y < top) continue;
            const std::size_t row = static_cast<std::size_t>(1279 - y) * 720 * 4;
            for (std::size_t i = row; i < row + 720 * 4; ++i) {
                if (i % 4 == 3) continue;  // the window's alpha is not seen
                const int apart = std::abs(drawn[i] - direct[i]);
                most = std::max(most, apart);
                pastTwo += apart > 2 ? 1 : 0;
            }
        }
        EXPECT_LE(most, 4);
        EXPECT_LT(pastTwo, 720u * 1280u * 3u / 1000u);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as opened" : "after a new picture");
        ASSERT_TRUE(drawUntilCopied(page, 200));
        std::vector<unsigned char> drawn, direct;
        const double items = frameFill(drawn);
        drawDirectly(direct);
        compare(drawn, direct);
        // The picture drew its box only: less than the band it covered whole.
        EXPECT_LT(items, layerFill("ScissorNode/RenderTexture/") - 0.05);
        const std::uint32_t version = page->getItemsWash().version();
        const int captures = page->getGroundCache()->getCaptures();
        page->redrawLowResMap();
        EXPECT_EQ(page->getItemsWash().version(), version + 1);
        EXPECT_TRUE(page->getItemsWash().known());
        ASSERT_TRUE(drawUntilCopied(page, 200));
        EXPECT_EQ(page->getGroundCache()->getCaptures(), captures + 1);
    }
}

// The additive haze leaves out the window rows where, at the opacity it has, it adds nothing:
// across its faint middle. Each row left out is one where the whole haze changes no pixel.
TEST_F(IslandMapFillGl, TheHazeLeavesOutOnlyTheRowsItAddsNothingTo) {
    ASSERT_NE(gltest::view(), nullptr);
    IslandEngine* page = openOverviewWithTheTilesLoaded();
    ASSERT_NE(page, nullptr);
    engine::Sprite* haze = page->getHazeSprite();
    ASSERT_NE(haze, nullptr);
    IslandHazeRows rows;
    ASSERT_TRUE(rows.load(engine::Files::shared().fullPathFromRelativePath("overlay2.png")));
    engine::Director::shared().setDrawEvery(1);
    steps(3);
    // The haze's own opacities run from 78 to 146; the fainter, the more rows it leaves out.
    const struct {
        int opacity;
        int rowsLeftOut;
    } cases[] = {{78, 300}, {146, 80}, {255, 0}};
    for (const auto& c : cases) {
        const int opacity = c.opacity;
        SCOPED_TRACE(opacity);
        haze->setOpacity(static_cast<std::uint8_t>(opacity));
        std::vector<unsigned char> whole, none;
        drawAgain(false, whole);
        haze->setVisible(false);
        drawAgain(false, none);
        haze->setVisible(true);
        engine::CoverCuller::setEnabled(true);
        rows.cut(*haze, engine::Mat4::fromAffine(haze->nodeToWorldTransform()));
        ASSERT_TRUE(haze->hasPiecesForNextDraw());
        std::vector<bool> drawn(1280, false);
        for (const auto& piece : haze->piecesForNextDraw()) {
            for (int y = std::max(0, piece[1]); y < std::min(1280, piece[1] + piece[3]); ++y) {
                drawn[static_cast<std::size_t>(y)] = true;
            }
        }
        haze->setPiecesForNextDraw(nullptr);
        int leftOut = 0, changedThere = 0;
        for (int y = 0; y < 1280; ++y) {
            if (drawn[static_cast<std::size_t>(y)]) continue;
            ++leftOut;
            // The frame's rows run from the window's top.
            const std::size_t row = static_cast<std::size_t>(1279 - y) * 720 * 4;
            for (std::size_t i = row; i < row + 720 * 4; ++i) changedThere += whole[i] != none[i] ? 1 : 0;
        }
        EXPECT_EQ(changedThere, 0);
        EXPECT_GE(leftOut, c.rowsLeftOut);
    }
    // In the page's frame the haze fills less than the map's band.
    steps(2);
    engine::FillMeter::setEnabled(true);
    engine::FillMeter::reset();
    steps(1);
    engine::FillMeter::setEnabled(false);
    double hazeFill = 0.0, band = 0.0;
    for (const auto& layer : engine::FillMeter::layers()) {
        const std::string& path = layer.path;
        const std::string hazePath = "IslandEngine/ScissorNode/Sprite";
        if (path.size() >= hazePath.size() &&
            path.compare(path.size() - hazePath.size(), hazePath.size(), hazePath) == 0) {
            hazeFill += layer.pixels;
        }
        if (path.find("ScissorNode/RenderTexture/") != std::string::npos) band += layer.pixels;
    }
    EXPECT_GT(band, 0.0);
    EXPECT_LT(hazeFill, band - 0.05 * 720.0 * 1280.0);
}

}  // namespace
