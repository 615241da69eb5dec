// Each text helper on a long text (16 KiB to 1 MiB): every one must grow linearly, so a hostile
// saved or downloaded text costs milliseconds, not minutes. Process CPU time is reported beside
// wall time, and the heap peak of one call as "peak_bytes".
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/HeapMeter.h"
#include "foundation/StringUtil.h"

namespace {

// A text of about `bytes` bytes made of `unit` repeated.
std::string repeated(const std::string& unit, std::size_t bytes) {
    // Whole units are added until the size is reached, so a two-byte letter is never split and the
    // text runs over by less than one unit: "word [nl] " gives 16390 bytes for 16384. The reserve
    // covers that excess. An empty unit would never end the loop.
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) text += unit;
    return text;
}

std::size_t textBytes(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Runs `call` in the timed loop, then once more under the heap meter.
void measure(benchmark::State& state, std::size_t bytes, const std::function<std::size_t()>& call) {
    // The helpers return a size, and handing it to DoNotOptimize keeps the call from being
    // dropped.
    for (auto _ : state) benchmark::DoNotOptimize(call());
    // Metered after the timed loop, so the metering adds nothing to the times.
    HeapMeter::start();
    benchmark::DoNotOptimize(call());
    HeapMeter::stop();
    state.counters["peak_bytes"] = static_cast<double>(HeapMeter::peakBytes());
    // Gives a rate in bytes per second, which stays about level across the sizes when a helper is
    // linear.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_StringUtilReplaceAllEveryOther(benchmark::State& state) {
    // Every second byte matches and the length stays the same: 8192 replacements in 16 KiB.
    const std::string text = repeated("a-", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::replaceAll(text, "-", "+").size(); });
}

// The language packs' line breaks: a longer search, a shorter replacement.
void BM_StringUtilReplaceAllLineBreaks(benchmark::State& state) {
    // Each ten-byte unit shrinks to the five bytes of "word" and a line break, so the result is
    // half as long.
    const std::string text = repeated("word [nl] ", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::replaceAll(text, " [nl] ", "\n").size(); });
}

// A replacement holding the search: replaced again on every pass up to the pass limit.
void BM_StringUtilReplaceAllGrowing(benchmark::State& state) {
    const std::string text = repeated("ab", textBytes(state));
    // The rate is based on the input size, although the result is longer.
    measure(state, text.size(), [&] { return StringUtil::replaceAll(text, "a", "aa").size(); });
}

// The saved country code of the report: accented letters only.
void BM_StringUtilToUpperCaseAccented(benchmark::State& state) {
    // The letter takes two bytes in UTF-8, so 16 KiB holds 8192 of them.
    const std::string text = repeated("é", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::toUpperCase(text).size(); });
}

void BM_StringUtilToUpperCaseMixed(benchmark::State& state) {
    const std::string text = repeated("crème brûlée, ǽ ó ź; ", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::toUpperCase(text).size(); });
}

void BM_StringUtilToLowerCase(benchmark::State& state) {
    const std::string text = repeated("CRÈME BRÛLÉE ", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::toLowerCase(text).size(); });
}

void BM_StringUtilReplace(benchmark::State& state) {
    // The only match stands at the very end, so the search has to pass over the whole text first.
    const std::string text = repeated("abc", textBytes(state)) + "needle";
    measure(state, text.size(), [&] { return StringUtil::replace(text, "needle", "pin").size(); });
}

void BM_StringUtilSplitToStrings(benchmark::State& state) {
    // 16 KiB makes 5462 short pieces, so the cost per piece outweighs the copying of characters.
    const std::string text = repeated("ab,", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::splitToStrings(text, ",").size(); });
}

void BM_StringUtilSplitToInts(benchmark::State& state) {
    const std::string text = repeated("12,", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::splitToInts(text, ',').size(); });
}

void BM_StringUtilSplitToFloats(benchmark::State& state) {
    const std::string text = repeated("1.5,", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::splitToFloats(text, ',').size(); });
}

void BM_StringUtilJoinTexts(benchmark::State& state) {
    // The list is made outside the measured call, so only the joining counts. The size reported is
    // the one asked for, not the exact length of the result.
    const std::vector<std::string> list = StringUtil::splitToStrings(repeated("ab,", textBytes(state)), ",");
    measure(state, textBytes(state), [&] { return StringUtil::joinToString(list).size(); });
}

void BM_StringUtilJoinInts(benchmark::State& state) {
    // A one-digit number and a one-character separator make two bytes, hence half as many entries
    // as bytes.
    const std::vector<int> list(textBytes(state) / 2, 7);
    measure(state, textBytes(state), [&] { return StringUtil::joinToString(list).size(); });
}

// One piece per 4 bytes of the text.
void BM_StringUtilShuffle(benchmark::State& state) {
    const std::vector<std::string> list = StringUtil::splitToStrings(repeated("abc,", textBytes(state)), ",");
    measure(state, textBytes(state), [&] {
        // Each call shuffles a fresh copy, since shuffle changes the list it is given. The copy is
        // therefore part of both the time and the heap peak.
        std::vector<std::string> copy = list;
        StringUtil::shuffle(copy);
        return copy.size();
    });
}

void BM_StringUtilSafelyShorten(benchmark::State& state) {
    const std::string text = repeated("a\\b", textBytes(state));
    // The limit equals the length of the text, so the helper works at full size and not on a short
    // prefix.
    measure(state, text.size(), [&] { return StringUtil::safelyShorten(text, static_cast<int>(text.size())).size(); });
}

void BM_StringUtilEscapeAndUnescape(benchmark::State& state) {
    const std::string text = repeated("a b&é", textBytes(state));
    // Measures both directions as one; the escaped text between them counts towards the heap peak.
    measure(state, text.size(), [&] { return StringUtil::unescape(StringUtil::escape(text)).size(); });
}

void BM_StringUtilToMD5(benchmark::State& state) {
    const std::string text = repeated("abc", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::toMD5(text).size(); });
}

void BM_StringUtilWideAndBack(benchmark::State& state) {
    const std::string text = repeated("abé", textBytes(state));
    measure(state, text.size(), [&] { return StringUtil::ws2s(StringUtil::s2ws(text)).size(); });
}

void BM_StringUtilCompareNoCase(benchmark::State& state) {
    const std::string a = repeated("Ab", textBytes(state));
    // The texts differ only in case until the extra letter at the end, so the comparison cannot
    // stop early at a mismatch.
    const std::string b = repeated("aB", textBytes(state)) + "c";
    measure(state, a.size(), [&] { return static_cast<std::size_t>(compare_nocase(a, b)); });
}

void BM_StringUtilReadNumbersAndTimes(benchmark::State& state) {
    // A short date followed by a long run of zeros: a reader that copies or scans the whole text
    // shows it in its time, even if its answer depends on the beginning alone.
    const std::string digits = "2018-08-01 12:00:00" + repeated("0", textBytes(state));
    measure(state, digits.size(), [&] {
        // Adding the results together makes all four readers count as used. The text's size enters
        // the rate once, not four times.
        return static_cast<std::size_t>(StringUtil::s2i(digits) + StringUtil::s2l(digits)) +
               static_cast<std::size_t>(StringUtil::s2f(digits)) +
               static_cast<std::size_t>(StringUtil::stringToTime(digits));
    });
}

void BM_StringUtilPathKinds(benchmark::State& state) {
    // What decides the kind lies at the far end, after thousands of folders and in front of a
    // query. Six checks run on each call.
    const std::string path = repeated("dir/", textBytes(state)) + "file.PNG?v=1";
    measure(state, path.size(), [&] {
        return static_cast<std::size_t>(StringUtil::isPNGPath(path, true) + StringUtil::isJPEGPath(path) +
                                        StringUtil::isZipPath(path) + StringUtil::isXMLPath(path) +
                                        StringUtil::isPListPath(path) + StringUtil::isJSONPath(path));
    });
}

void sizes(benchmark::internal::Benchmark* bench) {
    // Gives four sizes: 16, 64, 256 and 1024 KiB. From one to the next a linear helper takes about
    // 4 times as long and a quadratic one about 16 times. Wall time decides how many iterations
    // are run.
    bench->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

}  // namespace

// A benchmark added to this list needs the same Apply(sizes), because textBytes() reads the
// argument that it sets.
BENCHMARK(BM_StringUtilReplaceAllEveryOther)->Apply(sizes);
BENCHMARK(BM_StringUtilReplaceAllLineBreaks)->Apply(sizes);
BENCHMARK(BM_StringUtilReplaceAllGrowing)->Apply(sizes);
BENCHMARK(BM_StringUtilToUpperCaseAccented)->Apply(sizes);
BENCHMARK(BM_StringUtilToUpperCaseMixed)->Apply(sizes);
BENCHMARK(BM_StringUtilToLowerCase)->Apply(sizes);
BENCHMARK(BM_StringUtilReplace)->Apply(sizes);
BENCHMARK(BM_StringUtilSplitToStrings)->Apply(sizes);
BENCHMARK(BM_StringUtilSplitToInts)->Apply(sizes);
BENCHMARK(BM_StringUtilSplitToFloats)->Apply(sizes);
BENCHMARK(BM_StringUtilJoinTexts)->Apply(sizes);
BENCHMARK(BM_StringUtilJoinInts)->Apply(sizes);
BENCHMARK(BM_StringUtilShuffle)->Apply(sizes);
BENCHMARK(BM_StringUtilSafelyShorten)->Apply(sizes);
BENCHMARK(BM_StringUtilEscapeAndUnescape)->Apply(sizes);
BENCHMARK(BM_StringUtilToMD5)->Apply(sizes);
BENCHMARK(BM_StringUtilWideAndBack)->Apply(sizes);
BENCHMARK(BM_StringUtilCompareNoCase)->Apply(sizes);
BENCHMARK(BM_StringUtilReadNumbersAndTimes)->Apply(sizes);
BENCHMARK(BM_StringUtilPathKinds)->Apply(sizes);
