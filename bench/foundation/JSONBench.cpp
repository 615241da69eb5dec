// Reading and writing a saved state (one object of a few thousand keys holding texts, numbers
// and small arrays, about 200 KB) with our JSON layer, beside RapidJSON and nlohmann/json doing
// the same work. The Sorted document is our writer's own output, as the saved file is; the
// Shuffled one has the same entries in no order, as a server reply may.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"

namespace {

std::vector<std::string> savedStateEntries() {
    std::mt19937 random(42);
    std::vector<std::string> entries;
    const char* words[] = {"credits", "crate", "hero", "power", "quest", "stat", "location", "island"};
    for (int i = 0; i < 5600; ++i) {
        std::string key = "\"" + std::string(words[i % 8]) + "_" + std::to_string(i) + "_" +
                          std::to_string(random() % 1000) + "\":";
        switch (i % 8) {
            case 0: key += "\"" + std::to_string(random() % 1000) + "." + std::to_string(random() % 10000000000ULL) + "aa\""; break;
            case 1: key += std::to_string(random() % 100000); break;
            case 2: key += std::to_string(random() % 1000) + "." + std::to_string(random() % 1000); break;
            case 3: key += "[" + std::to_string(random() % 10) + "," + std::to_string(random() % 100) + "," +
                           std::to_string(random() % 1000) + "]"; break;
            case 4: key += "\"" + std::to_string(1700000000 + random() % 1000000) + "\""; break;
            case 5: key += "\"menus.shop.title_" + std::to_string(random() % 100) + " caf\\u00e9 \\\"deal\\\"\""; break;
            case 6: key += "{\"state\":" + std::to_string(random() % 4) + ",\"param\":\"x\\n\",\"xp\":\"" +
                           std::to_string(random() % 100000) + "\",\"ids\":[1,2,3,4]}"; break;
            default: key += i % 16 == 7 ? "true" : "[\"a\",\"bb\",null,false]"; break;
        }
        entries.push_back(key);
    }
    return entries;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string text = "{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += ',';
        text += entries[i];
    }
    return text + "}";
}

const std::string& shuffledDocument() {
    static const std::string text = [] {
        std::vector<std::string> entries = savedStateEntries();
        std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
        return joined(entries);
    }();
    return text;
}

const std::string& sortedDocument() {
    static const std::string text = [] {
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(shuffledDocument().c_str()));
        return value ? value->Stringify() : std::string();
    }();
    return text;
}

const std::string& document(const benchmark::State& state) {
    return state.range(0) == 0 ? sortedDocument() : shuffledDocument();
}

void setLabel(benchmark::State& state, const std::string& text) {
    state.SetLabel(state.range(0) == 0 ? "Sorted" : "Shuffled");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JSONRead_Solvane(benchmark::State& state) {
    const std::string& text = document(state);
    for (auto _ : state) {
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
        benchmark::DoNotOptimize(value.get());
    }
    setLabel(state, text);
}

void BM_JSONRead_RapidJSON(benchmark::State& state) {
    const std::string& text = document(state);
    for (auto _ : state) {
        rapidjson::Document value;
        value.Parse(text.c_str());
        benchmark::DoNotOptimize(&value);
    }
    setLabel(state, text);
}

void BM_JSONRead_Nlohmann(benchmark::State& state) {
    const std::string& text = document(state);
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(&value);
    }
    setLabel(state, text);
}

void BM_JSONWrite_Solvane(benchmark::State& state) {
    const std::string& text = document(state);
    std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
    for (auto _ : state) {
        std::string out = value->Stringify();
        benchmark::DoNotOptimize(out.data());
    }
    setLabel(state, text);
}

void BM_JSONWrite_RapidJSON(benchmark::State& state) {
    const std::string& text = document(state);
    rapidjson::Document value;
    value.Parse(text.c_str());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        std::string out(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(out.data());
    }
    setLabel(state, text);
}

void BM_JSONWrite_Nlohmann(benchmark::State& state) {
    const std::string& text = document(state);
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    for (auto _ : state) {
        std::string out = value.dump();
        benchmark::DoNotOptimize(out.data());
    }
    setLabel(state, text);
}

}  // namespace

BENCHMARK(BM_JSONRead_Solvane)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JSONRead_RapidJSON)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JSONRead_Nlohmann)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JSONWrite_Solvane)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JSONWrite_RapidJSON)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JSONWrite_Nlohmann)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
