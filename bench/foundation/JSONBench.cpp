// Reading and writing the four documents of JSONBenchDocuments with our JSON layer and, in the
// same run, with RapidJSON. Reading includes destroying the tree; writing produces a
// std::string on both sides.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/support/JSONBenchDocuments.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"

namespace {

const std::string& document(benchmark::State& state) {
    return JSONBenchDocuments::text(static_cast<JSONBenchDocuments::Kind>(state.range(0)));
}

void finish(benchmark::State& state, const std::string& text) {
    state.SetLabel(JSONBenchDocuments::name(static_cast<JSONBenchDocuments::Kind>(state.range(0))));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_JSONRead_Solvane(benchmark::State& state) {
    const std::string& text = document(state);
    for (auto _ : state) {
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
        benchmark::DoNotOptimize(value.get());
    }
    finish(state, text);
}

void BM_JSONRead_RapidJSON(benchmark::State& state) {
    const std::string& text = document(state);
    for (auto _ : state) {
        rapidjson::Document value;
        value.Parse(text.c_str());
        benchmark::DoNotOptimize(&value);
    }
    finish(state, text);
}

void BM_JSONWrite_Solvane(benchmark::State& state) {
    const std::string& text = document(state);
    std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
    if (!value) state.SkipWithError("the document does not parse");
    for (auto _ : state) {
        std::string out = SimpleJSON::Stringify(value.get());
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, text);
}

void BM_JSONWrite_RapidJSON(benchmark::State& state) {
    const std::string& text = document(state);
    rapidjson::Document value;
    value.Parse(text.c_str());
    if (value.HasParseError()) state.SkipWithError("the document does not parse");
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        std::string out(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, text);
}

void documents(benchmark::internal::Benchmark* bench) {
    for (int kind = 0; kind < JSONBenchDocuments::COUNT; ++kind) bench->Arg(kind);
    bench->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_JSONRead_Solvane)->Apply(documents);
BENCHMARK(BM_JSONRead_RapidJSON)->Apply(documents);
BENCHMARK(BM_JSONWrite_Solvane)->Apply(documents);
BENCHMARK(BM_JSONWrite_RapidJSON)->Apply(documents);
