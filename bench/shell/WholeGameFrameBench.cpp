#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

// The whole game's frame, headless and unpaced at 720 x 1280: the real jar calls the real library
// through JNI once a frame, which runs the page and renders it on the offscreen driver. The
// activity times its frames from frame 61 on, past the installation; compare the engine's bare
// frame, BM_FrameClearAndSwap, in the same run.
namespace {

// Runs the game `frames` frames from a fresh data folder with the given options and reports the
// activity's own mean frame time from frame 61 on. The device reports a country, as phones do.
void runWholeGame(benchmark::State& state, const std::string& options, int frames) {
    const std::string data = testenv::tempRoot() + "solvane_bench_" + std::to_string(getpid());
    const std::string marker = "frames 61 to " + std::to_string(frames) + ": ";
    double totalMillis = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A fresh data folder each time: every run installs first.
        const CommandRun run = runCommand("rm -rf '" + data + "' && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '" +
                                          SOLVANE_JAVA + "' -Dsolvane.country=GB -jar '" + SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY +
                                          "' --package '" + SOLVANE_PACKAGE_ZIP + "' --headless --unpaced " + options +
                                          " --frames " + std::to_string(frames) + " --data '" + data + "' 2>&1");
        const std::size_t at = run.output.find(marker);
        if (run.status != 0 || at == std::string::npos) {
            state.SkipWithError("the game did not run its frames");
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

// The splashes after the installation.
void BM_WholeGameFrameBootPage(benchmark::State& state) { runWholeGame(state, "--skip-intro 0", 600); }
BENCHMARK(BM_WholeGameFrameBootPage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first battle, opened straight from the boot: the location, the first hero fighting, the
// HUD and the welcome over the blurred battle; 1200 frames, 20 s of play.
void BM_WholeGameFrameFirstBattle(benchmark::State& state) {
    runWholeGame(state, "--skip-intro 2", 1200);
}
BENCHMARK(BM_WholeGameFrameFirstBattle)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first session as a player plays it: the e2e player script (the introduction tapped through,
// the first battle tapped, a restart, the offline earnings), each start of the game a process of
// its own. Reports the process CPU a frame of the longest start ("cpu_ms", every thread of the
// game), its wall time a frame, and the highest peak resident memory of any start ("peak_rss_mb").
void BM_WholeGamePlayerScriptFirstSession(benchmark::State& state) {
    const std::string data = testenv::tempRoot() + "solvane_bench_script_" + std::to_string(getpid());
    const std::string script = std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e/first_session.script";
    for (auto _ : state) {
        const CommandRun run = runCommand("rm -rf '" + data + "' && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '" +
                                          SOLVANE_JAVA + "' -jar '" + SOLVANE_JAR + "' --library '" + SOLVANE_LIBRARY +
                                          "' --package '" + SOLVANE_PACKAGE_ZIP + "' --headless --unpaced --skip-intro 0 --script '" +
                                          script + "' --data '" + data + "/data' --out '" + data + "/out' 2>&1");
        // "frames 61 to N: C ms of process CPU a frame; peak resident M MB", one a start.
        long longest = 0;
        double cpuMs = 0.0, peakMb = 0.0;
        const std::string marker = "ms of process CPU a frame; peak resident ";
        for (std::size_t at = run.output.find(marker); at != std::string::npos; at = run.output.find(marker, at + 1)) {
            const std::size_t line = run.output.rfind("frames 61 to ", at);
            if (line == std::string::npos) continue;
            const long last = std::strtol(run.output.c_str() + line + 13, nullptr, 10);
            const std::size_t colon = run.output.find(": ", line);
            const double cpu = std::strtod(run.output.c_str() + colon + 2, nullptr);
            peakMb = std::max(peakMb, std::strtod(run.output.c_str() + at + marker.size(), nullptr));
            if (last > longest) {
                longest = last;
                cpuMs = cpu;
            }
        }
        if (run.status != 0 || longest == 0) {
            state.SkipWithError("the script did not play through");
            break;
        }
        state.SetIterationTime(cpuMs / 1000.0);
        state.counters["cpu_ms"] = cpuMs;
        state.counters["peak_rss_mb"] = peakMb;
        state.counters["frames"] = static_cast<double>(longest);
    }
    std::system(("rm -rf '" + data + "'").c_str());
}
BENCHMARK(BM_WholeGamePlayerScriptFirstSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
