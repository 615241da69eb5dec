/*
 * Turns process-wide counters into costs per frame: the constructor sets them to zero, the bench
 * draws, and `report` divides what has gathered by the frame count. The counters are shared, so
 * two meters alive at once would disturb each other. `report` has to run before the destructor,
 * which clears the fill figures.
 */
#include "bench/support/FrameMeter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/Texture.h"

namespace {
// Sums the CPU time of all the process's threads, so it can grow faster than the wall clock.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Starts the kernel's peak resident count again from the current size, so each bench has its own.
void resetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// How many layers the printed table lists.
constexpr std::size_t kPrintedLayers = 25;
}  // namespace

FrameMeter::FrameMeter(double screenPixels) : screenPixels_(screenPixels), startCpuMs_(0.0) {
    resetPeakRss();
    engine::FillMeter::reset();
    engine::FillMeter::setEnabled(true);
    engine::GLState::resetDrawCalls();
    engine::GLState::resetTextureBinds();
    engine::GLState::resetProgramChanges();
    // Read last, so the resets above are not charged to the frames.
    startCpuMs_ = processCpuMs();
}

FrameMeter::~FrameMeter() {
    engine::FillMeter::setEnabled(false);
    engine::FillMeter::reset();
}

// The machine's speed moves with its load, the ratio to this less.
double FrameMeter::fixedWorkCpuMs() {
    const double start = processCpuMs();
    // The start must not be zero, which the shifts and xors below would leave at zero. Each step
    // needs the one before, so the rounds cannot be run side by side.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    benchmark::DoNotOptimize(x);
    return processCpuMs() - start;
}

double FrameMeter::peakRssMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives this line in kB, and 6 is the length of "VmHWM:". A value of 204800
        // comes out as 200.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

void FrameMeter::report(benchmark::State& state, long frames) const {
    if (frames <= 0) return;
    const double n = static_cast<double>(frames);
    // Taken before the fixed work runs, whose own CPU time would otherwise count as the frames'.
    const double cpuMs = (processCpuMs() - startCpuMs_) / n;
    state.counters["cpu_ms"] = cpuMs;
    const double fixedMs = fixedWorkCpuMs();
    state.counters["fixed_work_ms"] = fixedMs;
    if (fixedMs > 0.0) state.counters["cpu_per_fixed_work"] = cpuMs / fixedMs;
    state.counters["draw_calls"] = engine::GLState::drawCalls() / n;
    state.counters["texture_binds"] = engine::GLState::textureBinds() / n;
    state.counters["program_changes"] = engine::GLState::programChanges() / n;
    state.counters["texture_mb"] = static_cast<double>(engine::Texture::liveBytes()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peakRssMb();
    // Without a screen size there is no unit for the fill, and the divisions below would be by
    // zero.
    if (screenPixels_ <= 0.0) return;
    // With a 720 x 1280 window, 2,764,800 pixels over two frames make 1.5 screens.
    state.counters["fill_screens"] = engine::FillMeter::pixels() / screenPixels_ / n;
    state.counters["blended_screens"] = engine::FillMeter::blendedPixels() / screenPixels_ / n;
    if (!std::getenv("SOLVANE_FILL_LAYERS")) return;
    std::fprintf(stderr, "fill by layer, screens a frame (all / blended):\n");
    std::size_t printed = 0;
    for (const engine::FillMeter::LayerFill& layer : engine::FillMeter::layers()) {
        if (printed++ == kPrintedLayers) break;
        std::fprintf(stderr, "  %6.3f %6.3f  %s\n", layer.pixels / screenPixels_ / n,
                     layer.blendedPixels / screenPixels_ / n, layer.path.c_str());
    }
}
