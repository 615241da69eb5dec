// Loading the saved state of JSONBenchDocuments through the user store, as at every start:
// the file read, parsed and taken into the store. The memory bench loads once on a fresh thread,
// whose JSON pools start empty as a new process's do, and reports the peak heap of the load
// against the file's size.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "bench/support/HeapMeter.h"
#include "bench/support/JSONBenchDocuments.h"
#include "state/KUserManager.h"

namespace {

void BM_UserStoreLoad(benchmark::State& state) {
    JSONBenchDocuments::writeSavedStateFile();
    for (auto _ : state) {
        KUserManager::resetForTesting();
        KUserManager* store = KUserManager::sharedManager();
        benchmark::DoNotOptimize(store);
    }
    KUserManager::resetForTesting();
    const double size = static_cast<double>(JSONBenchDocuments::text(JSONBenchDocuments::SAVED_STATE).size());
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * size));
}

void BM_UserStoreLoadMemory(benchmark::State& state) {
    JSONBenchDocuments::writeSavedStateFile();
    KUserManager::resetForTesting();
    std::size_t peak = 0;
    std::size_t retained = 0;
    bool loaded = false;
    for (auto _ : state) {
        std::thread([&] {
            HeapMeter::start();
            KUserManager* store = KUserManager::sharedManager();
            HeapMeter::stop();
            loaded = store && store->isLoaded() && store->contains("credits");
            peak = HeapMeter::peakBytes();
            retained = HeapMeter::liveBytes();
            KUserManager::resetForTesting();
        }).join();
    }
    if (!loaded) state.SkipWithError("the saved state did not load");
    const double size = static_cast<double>(JSONBenchDocuments::text(JSONBenchDocuments::SAVED_STATE).size());
    state.counters["file_bytes"] = size;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["retained_bytes"] = static_cast<double>(retained);
    state.counters["peak_x_file"] = static_cast<double>(peak) / size;
    state.counters["retained_x_file"] = static_cast<double>(retained) / size;
}

}  // namespace

BENCHMARK(BM_UserStoreLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserStoreLoadMemory)->Iterations(1)->Unit(benchmark::kMicrosecond);
