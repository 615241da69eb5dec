// Reading and writing the documents of JSONBenchDocuments with our JSON layer and RapidJSON in
// the same benchmark: each iteration does the work once with each, alternately, and times each
// half by the thread's CPU clock, so load on a shared machine moves both sides alike. The
// counters give each side's CPU microseconds per document and their ratio (ours over RapidJSON).
// Reading includes destroying the tree, and RapidJSON reads at full precision, as ours does:
// each number to the nearest double. Writing produces a std::string on both sides, and is
// timed only once its output is checked to read back to the very same tree.
//
// Instructions, which load does not move: scripts/bench-instructions runs these under callgrind
// and prints the instructions of each side's functions below.
#include <benchmark/benchmark.h>

#include <time.h>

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

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two halves of one paired iteration, apart so that callgrind reports each.
__attribute__((noinline)) void readWithSolvane(const std::string& text) {
    std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
    benchmark::DoNotOptimize(value.get());
}

__attribute__((noinline)) void readWithRapidJSON(const std::string& text) {
    rapidjson::Document value;
    value.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
    benchmark::DoNotOptimize(&value);
}

__attribute__((noinline)) void writeWithSolvane(const JSONValue* value) {
    std::string out = SimpleJSON::Stringify(value);
    benchmark::DoNotOptimize(out.data());
}

__attribute__((noinline)) void writeWithRapidJSON(const rapidjson::Document& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    std::string out(buffer.GetString(), buffer.GetSize());
    benchmark::DoNotOptimize(out.data());
}

// Both trees hold the same values: numbers compared as doubles, keys in the same order.
bool sameTree(const JSONValue* a, const JSONValue* b) {
    if (!a || !b || a->type() != b->type()) return a == b;
    switch (a->type()) {
        case JSONValue::TYPE_STRING: return a->AsString() == b->AsString();
        case JSONValue::TYPE_BOOL: return a->AsBool() == b->AsBool();
        case JSONValue::TYPE_NUMBER: return a->AsNumber() == b->AsNumber();
        case JSONValue::TYPE_ARRAY: {
            const auto& x = a->AsArray();
            const auto& y = b->AsArray();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!sameTree(x[i], y[i])) return false;
            }
            return true;
        }
        case JSONValue::TYPE_OBJECT: {
            const JSONObject& x = a->AsObject();
            const JSONObject& y = b->AsObject();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first || !sameTree(i->second, j->second)) return false;
            }
            return true;
        }
        default: return true;
    }
}

void finish(benchmark::State& state, const std::string& text, double ours, double theirs) {
    state.SetLabel(JSONBenchDocuments::name(static_cast<JSONBenchDocuments::Kind>(state.range(0))));
    const double runs = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["solvane_cpu_us"] = ours / runs * 1e6;
    state.counters["rapidjson_cpu_us"] = theirs / runs * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}

void BM_JSONRead(benchmark::State& state) {
    const std::string& text = document(state);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        readWithSolvane(text);
        const double middle = threadSeconds();
        readWithRapidJSON(text);
        ours += middle - start;
        theirs += threadSeconds() - middle;
    }
    finish(state, text, ours, theirs);
}

void BM_JSONWrite(benchmark::State& state) {
    const std::string& text = document(state);
    std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
    rapidjson::Document theirsTree;
    theirsTree.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
    if (!value || theirsTree.HasParseError()) {
        state.SkipWithError("the document does not parse");
        return;
    }
    // Only output that reads back exactly counts.
    std::unique_ptr<JSONValue> back(SimpleJSON::Parse(SimpleJSON::Stringify(value.get()).c_str()));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    theirsTree.Accept(writer);
    rapidjson::Document theirsBack;
    theirsBack.Parse<rapidjson::kParseFullPrecisionFlag>(buffer.GetString());
    if (!sameTree(value.get(), back.get())) {
        state.SkipWithError("our written text does not read back exactly");
        return;
    }
    if (theirsBack != theirsTree) {
        state.SkipWithError("RapidJSON's written text does not read back exactly");
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        writeWithSolvane(value.get());
        const double middle = threadSeconds();
        writeWithRapidJSON(theirsTree);
        ours += middle - start;
        theirs += threadSeconds() - middle;
    }
    finish(state, text, ours, theirs);
}

void documents(benchmark::internal::Benchmark* bench) {
    for (int kind = 0; kind < JSONBenchDocuments::COUNT; ++kind) bench->Arg(kind);
    bench->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_JSONRead)->Apply(documents);
BENCHMARK(BM_JSONWrite)->Apply(documents);
