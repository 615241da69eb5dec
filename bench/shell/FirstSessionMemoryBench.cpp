#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support/AllowedCores.h"
#include "tests/support/CommandRun.h"
#include "tests/support/PeakResident.h"
#include "tests/support/TempFolder.h"

// Peak resident memory of the whole game (the real jar on the real library, headless, with the
// game's JVM options) through the first session, with every core and on one core (taskset, the first core the bench itself may run on). The
// baseline in the same run is the boot alone: the JVM, the driver and the library at rest.
// Run: build/bench/solvane_bench --benchmark_filter=PeakMemory
namespace {

// Runs the game with `arguments` from a fresh data folder, on one core when `oneCore`, and
// reports the peak as "peak_rss_mb" (the iteration's time is the run's wall time).
void runForPeak(benchmark::State& state, const std::string& arguments) {
    const bool oneCore = state.range(0) == 1;
    const std::string data = testenv::tempRoot() + "solvane_bench_memory_" + std::to_string(getpid());
    const std::string jar = SOLVANE_JAR;
    const std::string options = jar.substr(0, jar.rfind('/') + 1) + "jvm.options";
    long peak = 0;
    for (auto _ : state) {
        const CommandRun run = runCommand("rm -rf '" + data + "' && mkdir -p '" + data + "/data/files' && ALSOFT_DRIVERS=null " +
                                          "SDL_VIDEODRIVER=offscreen " + (oneCore ? "taskset -c " + std::to_string(AllowedCores::first()) + " " : std::string()) + "'" +
                                          SOLVANE_JAVA + "' @'" + options + "' -Dsolvane.country=GB -jar '" + jar +
                                          "' --library '" + SOLVANE_LIBRARY + "' --package '" + SOLVANE_PACKAGE_ZIP +
                                          "' --headless --unpaced --seed 1 --data '" + data + "/data' " + arguments + " 2>&1");
        peak = peakResidentMb(run.output);
        if (run.status != 0 || peak == 0) {
            state.SkipWithError("the game did not report its peak memory");
            break;
        }
    }
    std::system(("rm -rf '" + data + "'").c_str());
    state.counters["peak_rss_mb"] = static_cast<double>(peak);
    state.counters["one_core"] = oneCore ? 1 : 0;
}

// The boot page and its splashes, 300 frames: what the process holds before any screen of play.
void BM_BootPeakMemory(benchmark::State& state) { runForPeak(state, "--skip-intro 0 --frames 300"); }
BENCHMARK(BM_BootPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The whole first session as the FirstBossE2e test plays it: the story, the first battle tapped,
// the bosses, the first prestige, the island and the second run, each start a process of its own.
void BM_FirstSessionPeakMemory(benchmark::State& state) {
    const std::string data = testenv::tempRoot() + "solvane_bench_memory_out_" + std::to_string(getpid());
    runForPeak(state, "--skip-intro 0 --script '" + std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e/first_boss.script' --out '" +
                          data + "'");
    std::system(("rm -rf '" + data + "'").c_str());
}
BENCHMARK(BM_FirstSessionPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
