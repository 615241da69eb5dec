#include "bench/support/MeteredFrames.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/support/FrameMeter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "bench/support/BenchDirector.h"
#include "engine/render/GLView.h"

double meteredFrames(benchmark::State& state, const std::function<void(long)>& beforeFrame) {
    engine::Director& director = engine::Director::shared();
    double total = 0.0;
    long count = 0;
    const FrameMeter meter(720.0 * 1280.0);
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(count);
        const auto start = std::chrono::steady_clock::now();
        director.stepFrame();
        glFinish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++count;
        engine::AutoreleasePool::shared().drain();
    }
    meter.report(state, count);
    // A look at what was measured: SOLVANE_FRAME_SHOT names a folder for the last frame's picture
    // of each run, numbered in the order they ran (with SOLVANE_OVERDRAW, their heat maps).
    if (const char* folder = std::getenv("SOLVANE_FRAME_SHOT")) {
        static int shots = 0;
        engine::GLView* view = offscreenBenchView();
        if (view) view->saveScreenshot(std::string(folder) + "/frame-" + std::to_string(++shots) + ".png");
    }
    return count > 0 ? total / static_cast<double>(count) : 0.0;
}
