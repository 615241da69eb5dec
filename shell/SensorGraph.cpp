/*
 * Turns surface callbacks into a request for the page layer to recover its graphics. The first
 * `pause()` clears `clean_`, and from then on both surface callbacks raise the shared flag. At a
 * first start, creation and change leave the flag alone; after a pause, either one sets it.
 */
#include "shell/SensorGraph.h"

#include "engine/base/Log.h"
#include "scenes/pages/AbstractScene.h"
#include "foundation/PerformanceConfig.h"

SensorGraph& SensorGraph::shared() {
    static SensorGraph glue;
    return glue;
}

void SensorGraph::init() {
    PerformanceConfig::BIG_TILES = true;
    engine::log(engine::LogPriority::Info, "end init\n");
}

void SensorGraph::flagRenderIssueIfDirty() {
    if (clean_) return;
    engine::log(engine::LogPriority::Info, "SURFACE WAS DESTROYED AND RE-CREATED\n");
    AbstractScene::RENDER_ISSUE_FLAG = true;
}

void SensorGraph::surfaceCreated() {
    engine::log(engine::LogPriority::Info, "JNI_surfaceCreated");
    flagRenderIssueIfDirty();
    engine::log(engine::LogPriority::Info, "end surface created\n");
}

void SensorGraph::surfaceChanged(int width, int height) {
    engine::log(engine::LogPriority::Info, "JNI_surfaceChanged: %d, %d, %d", width, height, clean_ ? 1 : 0);
    flagRenderIssueIfDirty();
    engine::log(engine::LogPriority::Info, "end surface changed\n");
}

// `resume()` does not undo this, because the surface callbacks that follow must still see it.
void SensorGraph::pause() { clean_ = false; }

void SensorGraph::keyChanged(int keyCode, float value) {
    engine::log(engine::LogPriority::Info, "keyChanged: %d, %.2f\n", keyCode, static_cast<double>(value));
}
