#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/FrameMeter.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

// The whole game's frame, headless and unpaced at 720 x 1280: the real jar calls the real library
// through JNI once a frame, which runs the page and renders it on the offscreen driver. The
// activity times its frames from frame 61 on, past the installation; compare the engine's bare
// frame, BM_FrameClearAndSwap, in the same run.
//
// SOLVANE_BENCH_GAME names another build folder (its libsolvane.so, java/solvane.jar beside its
// jvm.options, and solvane-package.zip) whose game these benches run instead of this build's, so
// that two builds' frames can be measured by one bench, alternated in one session.
namespace {

struct GameBuild {
    std::string library = SOLVANE_LIBRARY;
    std::string jar = SOLVANE_JAR;
    std::string package = SOLVANE_PACKAGE_ZIP;
};

const GameBuild& gameBuild() {
    static const GameBuild build = [] {
        GameBuild b;
        const char* other = std::getenv("SOLVANE_BENCH_GAME");
        if (!other || !*other) return b;
        const std::string folder = std::string(other) + "/";
        b.library = folder + "libsolvane.so";
        b.jar = folder + "java/solvane.jar";
        b.package = folder + "solvane-package.zip";
        return b;
    }();
    return build;
}

// The java command line that runs the game's jar on its library and package, headless and unpaced.
std::string gameCommand(const std::string& javaOptions) {
    const GameBuild& game = gameBuild();
    return "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + javaLauncher(SOLVANE_JAVA) + " " + javaOptions +
           " -jar '" + game.jar + "' --library '" + game.library + "' --package '" + game.package +
           "' --headless --unpaced ";
}

// Runs the game `frames` frames from a fresh data folder with the given options and reports the
// activity's own mean frame time from frame 61 on. The device reports a country, as phones do.
void runWholeGame(benchmark::State& state, const std::string& options, int frames) {
    const testenv::TempFolder folder("solvane-bench-game");
    const std::string data = folder.file("data");
    const std::string marker = "frames 61 to " + std::to_string(frames) + ": ";
    double totalMillis = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A fresh data folder each time: every run installs first.
        testenv::removeTree(data);
        const CommandRun run = runCommand(gameCommand("-Dsolvane.country=GB") + options + " --frames " +
                                          std::to_string(frames) + " --data '" + data + "' 2>&1");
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

// The lines of a file; none when it cannot be read.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
}

// One start's timed frames as the activity reports them at its end:
// "frames 61 to N: C ms of process CPU a frame; peak resident M MB".
struct StartFrames {
    long last = 0;  // 0 when the start did not run past its untimed frames
    double cpuMs = 0.0;
    double peakMb = 0.0;
};

std::vector<StartFrames> startsOf(const std::string& output) {
    std::vector<StartFrames> starts;
    const std::string marker = "ms of process CPU a frame; peak resident ";
    for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        const std::size_t line = output.rfind("frames 61 to ", at);
        if (line == std::string::npos) continue;
        StartFrames start;
        start.last = std::strtol(output.c_str() + line + 13, nullptr, 10);
        start.cpuMs = std::strtod(output.c_str() + output.find(": ", line) + 2, nullptr);
        start.peakMb = std::strtod(output.c_str() + at + marker.size(), nullptr);
        starts.push_back(start);
    }
    return starts;
}

// Plays a player script from the data folder `data`, its checkpoints under `out`.
CommandRun playScript(const std::string& script, const std::string& data, const std::string& out) {
    return runCommand(gameCommand("") + "--skip-intro 0 --script '" + script + "' --data '" + data + "' --out '" + out +
                      "' 2>&1");
}

// The frames' CPU beside the fixed piece of work timed in this process, on the same core.
void reportFrames(benchmark::State& state, double cpuMs, double peakMb, long frames) {
    state.counters["cpu_ms"] = cpuMs;
    const double fixedMs = FrameMeter::fixedWorkCpuMs();
    state.counters["fixed_work_ms"] = fixedMs;
    if (fixedMs > 0.0) state.counters["cpu_per_fixed_work"] = cpuMs / fixedMs;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["frames"] = static_cast<double>(frames);
}

const std::string& firstSessionScript() {
    static const std::string script = std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e/first_session.script";
    return script;
}

// The first session as a player plays it: the e2e player script (the introduction tapped through,
// the first battle tapped, a restart, the offline earnings), each start of the game a process of
// its own. Reports the process CPU a frame of the longest start ("cpu_ms", every thread of the
// game), its wall time a frame, and the highest peak resident memory of any start ("peak_rss_mb").
void BM_WholeGamePlayerScriptFirstSession(benchmark::State& state) {
    const testenv::TempFolder folder("solvane-bench-script");
    for (auto _ : state) {
        testenv::removeTree(folder.file("data"));
        testenv::removeTree(folder.file("out"));
        const CommandRun run = playScript(firstSessionScript(), folder.file("data"), folder.file("out"));
        StartFrames longest;
        double peakMb = 0.0;
        for (const StartFrames& start : startsOf(run.output)) {
            peakMb = std::max(peakMb, start.peakMb);
            if (start.last > longest.last) longest = start;
        }
        if (run.status != 0 || longest.last == 0) {
            state.SkipWithError("the script did not play through");
            break;
        }
        state.SetIterationTime(longest.cpuMs / 1000.0);
        reportFrames(state, longest.cpuMs, peakMb, longest.last);
    }
}
BENCHMARK(BM_WholeGamePlayerScriptFirstSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// An ISO-8601 instant ("2026-03-01T09:00:00Z", seconds' fractions too) in milliseconds since the
// epoch; -1 when it is none.
long long instantMillis(const std::string& text) {
    std::tm t{};
    int millis = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6) {
        return -1;
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) millis = static_cast<int>(std::strtod(text.c_str() + dot, nullptr) * 1000.0 + 0.5);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t)) * 1000 + millis;
}

std::string instantText(long long millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

// The save of the first session's first start and the script of its restart: the script's first
// start played once a process, up to the game being closed mid-battle (its folder goes when the
// process ends), then the script's second start on the clock the first one left, without the
// checkpoints and expectations, which compare with the first start and take screenshots no player
// takes. `script` is empty when the first start did not play through.
struct RestartSave {
    std::string folder;
    std::string saved;
    std::string script;
};

const RestartSave& restartSave() {
    static const RestartSave save = [] {
        RestartSave made;
        made.folder = testenv::makeProcessTempFolder("solvane-bench-saved");
        if (made.folder.empty()) return made;
        const std::vector<std::string> script = readLines(firstSessionScript());
        std::vector<std::string> first, settings, restart;
        std::size_t line = 0;
        for (; line < script.size(); ++line) {
            first.push_back(script[line]);
            if (script[line].rfind("setting ", 0) == 0) settings.push_back(script[line]);
            if (script[line] == "quit") break;
        }
        for (++line; line < script.size(); ++line) {
            const std::string& step = script[line];
            if (step.rfind("checkpoint", 0) == 0 || step.rfind("expect", 0) == 0) continue;
            restart.push_back(step);
            if (step == "quit") break;
        }
        writeLines(made.folder + "first.script", first);
        made.saved = made.folder + "saved";
        const CommandRun played = playScript(made.folder + "first.script", made.saved, made.folder + "first-out");
        // The restart's clock goes on from where the first start's frames left it, as the script's own.
        const std::string clockMark = "@start 1 fixed clock ";
        const std::size_t clockAt = played.output.find(clockMark);
        const std::size_t stoppedAt = played.output.rfind("stopped after ");
        const long long startMillis =
            clockAt == std::string::npos ? -1 : instantMillis(played.output.substr(clockAt + clockMark.size(), 30));
        if (played.status != 0 || startMillis < 0 || stoppedAt == std::string::npos || restart.empty()) return made;
        const long long frames = std::strtoll(played.output.c_str() + stoppedAt + 14, nullptr, 10);
        std::vector<std::string> restartScript{"clock at " + instantText(startMillis + frames * 1000 / 60)};
        restartScript.insert(restartScript.end(), settings.begin(), settings.end());
        restartScript.insert(restartScript.end(), restart.begin(), restart.end());
        made.script = made.folder + "restart.script";
        writeLines(made.script, restartScript);
        return made;
    }();
    return save;
}

// The first session's restart as the player sees it: each iteration starts the game again from a
// copy of the first start's saved data folder and plays the script's second start (the splashes
// tapped, the battle opened from the save) to its close. Reports that start's process CPU a frame
// from frame 61 on.
void BM_WholeGamePlayerScriptRestart(benchmark::State& state) {
    const RestartSave& save = restartSave();
    if (save.script.empty()) {
        state.SkipWithError("the script's first start did not play through");
        return;
    }
    const testenv::TempFolder folder("solvane-bench-restart");
    for (auto _ : state) {
        testenv::removeTree(folder.file("data"));
        testenv::removeTree(folder.file("out"));
        std::error_code copied;
        std::filesystem::copy(save.saved, folder.file("data"), std::filesystem::copy_options::recursive, copied);
        const CommandRun run = playScript(save.script, folder.file("data"), folder.file("out"));
        const std::vector<StartFrames> starts = startsOf(run.output);
        if (copied || run.status != 0 || starts.size() != 1) {
            state.SkipWithError("the restart did not play through");
            break;
        }
        state.SetIterationTime(starts[0].cpuMs / 1000.0);
        reportFrames(state, starts[0].cpuMs, starts[0].peakMb, starts[0].last);
    }
}
BENCHMARK(BM_WholeGamePlayerScriptRestart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
