/*
 * Follows the shared SensorGraph through surface and lifecycle calls and watches the global render
 * issue flag. A pause marks the surface as no longer clean, and from then on a created or changed
 * surface raises the flag.
 */
#include <gtest/gtest.h>

#include "scenes/pages/AbstractScene.h"
#include "foundation/PerformanceConfig.h"
#include "shell/SensorGraph.h"

namespace {

class SensorGlue : public ::testing::Test {
protected:
    void SetUp() override {
        SensorGraph::shared().resetForTesting();
        AbstractScene::RENDER_ISSUE_FLAG = false;
    }
    // Runs the same reset after the test, because the graph and the flag are shared by the whole
    // process.
    void TearDown() override { SetUp(); }
};

TEST_F(SensorGlue, ANewSurfaceIsARenderIssueOnlyAfterAPause) {
    SensorGraph& glue = SensorGraph::shared();
    glue.surfaceCreated();
    glue.surfaceChanged(720, 1280);
    EXPECT_FALSE(AbstractScene::RENDER_ISSUE_FLAG);
    glue.resume();
    glue.pause();
    EXPECT_FALSE(glue.isClean());
    EXPECT_FALSE(AbstractScene::RENDER_ISSUE_FLAG);
    // The same call with the same size as before the pause; only the pause in between makes it
    // raise the flag.
    glue.surfaceChanged(720, 1280);
    EXPECT_TRUE(AbstractScene::RENDER_ISSUE_FLAG);
    AbstractScene::RENDER_ISSUE_FLAG = false;
    // A resume does not make the surface clean again.
    glue.resume();
    glue.surfaceCreated();
    EXPECT_TRUE(AbstractScene::RENDER_ISSUE_FLAG);
}

TEST_F(SensorGlue, InitMarksBigTiles) {
    // The setting is global, so it is put back after the check.
    const bool saved = PerformanceConfig::BIG_TILES;
    PerformanceConfig::BIG_TILES = false;
    SensorGraph::shared().init();
    EXPECT_TRUE(PerformanceConfig::BIG_TILES);
    PerformanceConfig::BIG_TILES = saved;
}

}  // namespace
