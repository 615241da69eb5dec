// Loading the saved state of JSONBenchDocuments through the user store, as at every start:
// the file read, parsed and taken into the store. The memory bench loads once on a fresh thread,
// whose JSON pools start empty as a new process's do, and reports the peak heap of the load
// against the file's size, for the late-game save (argument 0) and the 68 MB one (1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/HeapMeter.h"
#include "bench/support/JSONBenchDocuments.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "state/KUserManager.h"

namespace {

void BM_UserStoreLoad(benchmark::State& state) {
    JSONBenchDocuments::writeSavedStateFile();
    bool loaded = false;
    for (auto _ : state) {
        KUserManager::resetForTesting();
        KUserManager* store = KUserManager::sharedManager();
        benchmark::DoNotOptimize(store);
        loaded = store->contains("credits");
    }
    KUserManager::resetForTesting();
    if (!loaded) state.SkipWithError("the saved state did not load");
    const double size = static_cast<double>(JSONBenchDocuments::text(JSONBenchDocuments::SAVED_STATE).size());
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * size));
}

void BM_UserStoreLoadMemory(benchmark::State& state) {
    const bool large = state.range(0) == 1;
    if (large) JSONBenchDocuments::writeLargeSavedStateFile(); else JSONBenchDocuments::writeSavedStateFile();
    const std::string& text =
        large ? JSONBenchDocuments::largeSavedState() : JSONBenchDocuments::text(JSONBenchDocuments::SAVED_STATE);
    KUserManager::resetForTesting();
    std::size_t peak = 0;
    std::size_t retained = 0;
    bool loaded = false;
    for (auto _ : state) {
        std::thread([&] {
            HeapMeter::start();
            KUserManager* store = KUserManager::sharedManager();
            HeapMeter::stop();
            loaded = store && store->isLoaded() && store->contains(large ? "q0_s" : "credits");
            peak = HeapMeter::peakBytes();
            retained = HeapMeter::liveBytes();
            KUserManager::resetForTesting();
        }).join();
    }
    if (!loaded) state.SkipWithError("the saved state did not load");
    const double size = static_cast<double>(text.size());
    state.counters["file_bytes"] = size;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["retained_bytes"] = static_cast<double>(retained);
    state.counters["peak_x_file"] = static_cast<double>(peak) / size;
    state.counters["retained_x_file"] = static_cast<double>(retained) / size;
}

// A million keys set one by one in random order, as a store built key by key, against the same
// object read from its text.
std::vector<std::string> shuffledKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 1000000; ++i) keys.push_back("quest_" + std::to_string(i) + "_progress");
    std::shuffle(keys.begin(), keys.end(), std::mt19937(11));
    return keys;
}

void BM_ObjectBuild_RandomInserts(benchmark::State& state) {
    const std::vector<std::string> keys = shuffledKeys();
    for (auto _ : state) {
        JSONValue root{JSONObject()};
        for (const std::string& key : keys) root.AsObject().setIntValueForKey(7, key);
        benchmark::DoNotOptimize(root.AsObject().size());
    }
}

void BM_ObjectBuild_Reader(benchmark::State& state) {
    std::string text = "{";
    for (const std::string& key : shuffledKeys()) text += (text.size() > 1 ? ",\"" : "\"") + key + "\":7";
    text += "}";
    for (auto _ : state) {
        std::unique_ptr<JSONValue> root(SimpleJSON::Parse(text.c_str()));
        benchmark::DoNotOptimize(root.get());
    }
}

}  // namespace

BENCHMARK(BM_UserStoreLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserStoreLoadMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectBuild_RandomInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectBuild_Reader)->Unit(benchmark::kMillisecond);
