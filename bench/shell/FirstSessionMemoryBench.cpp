#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/support/AllowedCores.h"
#include "tests/support/CommandRun.h"
#include "tests/support/PeakResident.h"
#include "tests/support/TempFolder.h"

// Peak resident memory of the whole game (the real jar on the real library, headless, with the
// game's JVM options) through the first session, with every core and on one core (taskset, on the
// first core the bench itself may run on). The baseline in the same run is the boot alone: the
// JVM, the driver and the library at rest.
// Run: build/bench/solvane_bench --benchmark_filter=PeakMemory
namespace {

// Runs the game with `arguments` from a fresh data folder, on one core when `oneCore`, and
// reports the peak as "peak_rss_mb" (the iteration's time is the run's wall time). `prepare`,
// when given, writes into the folder of the game's own files before each start.
void runForPeak(benchmark::State& state, const std::string& arguments,
                const std::function<void(const std::string& files)>& prepare = {}) {
    const bool oneCore = state.range(0) == 1;
    const std::string data = testenv::tempRoot() + "solvane_bench_memory_" + std::to_string(getpid());
    const std::string jar = SOLVANE_JAR;
    const std::string options = jar.substr(0, jar.rfind('/') + 1) + "jvm.options";
    const std::string pin = oneCore ? "taskset -c " + std::to_string(AllowedCores::first()) + " " : std::string();
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testenv::removeTree(data);
        std::filesystem::create_directories(data + "/data/files");
        if (prepare) prepare(data + "/data/files/");
        state.ResumeTiming();
        const CommandRun run = runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + pin + javaLauncher(SOLVANE_JAVA) +
                                          " @'" + options + "' -Dsolvane.country=GB -jar '" + jar + "' --library '" +
                                          SOLVANE_LIBRARY + "' --package '" + SOLVANE_PACKAGE_ZIP +
                                          "' --headless --unpaced --seed 1 --data '" + data + "/data' " + arguments +
                                          " 2>&1");
        peak = peakResidentMb(run.output);
        if (run.status != 0 || peak == 0) {
            state.SkipWithError("the game did not report its peak memory");
            break;
        }
    }
    testenv::removeTree(data);
    state.counters["peak_rss_mb"] = static_cast<double>(peak);
    state.counters["one_core"] = oneCore ? 1 : 0;
}

// The boot page and its splashes, 300 frames: what the process holds before any screen of play.
void BM_BootPeakMemory(benchmark::State& state) { runForPeak(state, "--skip-intro 0 --frames 300"); }
BENCHMARK(BM_BootPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The same boot beside a reminders' store of some 66 MB, a file no game of ours wrote: against
// the boot alone, what reading the game's own files beside the save may cost.
void BM_BootPeakMemoryBesideALargeReminderStore(benchmark::State& state) {
    runForPeak(state, "--skip-intro 0 --frames 300", [](const std::string& files) {
        std::FILE* out = std::fopen((files + "_notifications.json").c_str(), "wb");
        if (!out) return;
        std::string text = "{";
        for (int i = 0; text.size() < (66u << 20); ++i) {
            text += "\"reminder_" + std::to_string(i) + "\":\"" + std::to_string(1700000000 + i) + "\",";
        }
        text += "\"first_reward_reminder\":\"1700021600\"}";
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    });
}
BENCHMARK(BM_BootPeakMemoryBesideALargeReminderStore)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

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
