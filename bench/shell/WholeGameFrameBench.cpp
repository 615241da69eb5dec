#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/CommandRun.h"

// The whole game's frame, headless and unpaced at 720 x 1280: the real jar calls the real library
// through JNI once a frame, which runs the page and renders it on the offscreen driver. The
// activity times its frames from frame 61 on, past the installation; compare the engine's bare
// frame, BM_FrameClearAndSwap, in the same run.
namespace {

void BM_WholeGameFrameBootPage(benchmark::State& state) {
    const std::string data = "/tmp/solvane_bench_" + std::to_string(getpid());
    double totalMillis = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A fresh data folder each time: every run installs, then shows the splashes.
        const CommandRun run = runCommand("rm -rf '" + data + "' && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '" +
                                          SOLVANE_JAVA + "' -jar '" + SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY +
                                          "' --package '" + SOLVANE_PACKAGE_ZIP + "' --headless --unpaced --skip-intro 0 " +
                                          "--frames 600 --data '" + data + "' 2>&1");
        const std::string marker = "frames 61 to 600: ";
        const std::size_t at = run.output.find(marker);
        if (run.status != 0 || at == std::string::npos) {
            state.SkipWithError("the game did not run its 600 frames");
            break;
        }
        const double millis = std::strtod(run.output.c_str() + at + marker.size(), nullptr);
        state.SetIterationTime(millis / 1000.0);
        totalMillis += millis;
        ++runs;
    }
    std::system(("rm -rf '" + data + "'").c_str());
    if (runs > 0) state.counters["fps"] = 1000.0 / (totalMillis / runs);
}
BENCHMARK(BM_WholeGameFrameBootPage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
