#include "bench/support/MeteredFrames.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>

#include "bench/support/FrameMeter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"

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
    return count > 0 ? total / static_cast<double>(count) : 0.0;
}
