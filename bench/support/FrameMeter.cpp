#include "bench/support/FrameMeter.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/render/FillMeter.h"

namespace {
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
}  // namespace

FrameMeter::FrameMeter(double screenPixels) : screenPixels_(screenPixels), startCpuMs_(processCpuMs()) {
    engine::FillMeter::reset();
    engine::FillMeter::setEnabled(true);
}

FrameMeter::~FrameMeter() {
    engine::FillMeter::setEnabled(false);
    engine::FillMeter::reset();
}

void FrameMeter::report(benchmark::State& state, long frames) const {
    if (frames <= 0) return;
    const double n = static_cast<double>(frames);
    state.counters["cpu_ms"] = (processCpuMs() - startCpuMs_) / n;
    if (screenPixels_ <= 0.0) return;
    state.counters["fill_screens"] = engine::FillMeter::pixels() / screenPixels_ / n;
    state.counters["blended_screens"] = engine::FillMeter::blendedPixels() / screenPixels_ / n;
}
