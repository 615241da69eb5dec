// BigNumber against a plain value type doing the same work (operands normalised first, as the real
// number does): a struct of a double mantissa and an int exponent, never allocated. The ratio of each pair is the cost of the reference-counted form.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "foundation/BigNumber.h"

namespace {

// The value is the mantissa times 1000 to the power of the exponent. The arithmetic and the
// comparison first bring both operands to one form, with a magnitude from 1 to just under 1000,
// because exponents can only be lined up or compared once both sides have it. A value below 1 with
// exponent 0 stays as it is, so zero and 0.5 are valid.
struct PlainNumber {
    double mantissa = 0;
    int exponent = 0;

    // Each step moves one factor of 1000 between the fields: 1234567 with exponent 0 becomes
    // 1234.567 with 1, then 1.234567 with 2, while 0.5 with exponent 1 becomes 500 with 0.
    void optimise() {
        // The bound ends the loop for an infinite mantissa, which no division makes smaller.
        for (int step = 0; step < 256; ++step) {
            const double magnitude = std::fabs(mantissa);
            if (magnitude >= 1000.0) { mantissa /= 1000.0; ++exponent; }
            else if (magnitude >= 1.0 || exponent < 1) break;
            else { mantissa *= 1000.0; --exponent; }
        }
    }
    // The sign of n decides which loop runs: shift(12.345, -1) gives 0.012345.
    static double shift(double x, long n) {
        for (long i = 0; i < n; ++i) x *= 1000.0;
        for (long i = 0; i < -n; ++i) x /= 1000.0;
        return x;
    }
    // The operand is a copy, so normalising it leaves the caller's number alone. The side with the
    // smaller exponent is scaled to the larger: for 1.5M plus 12.345K, 12.345 becomes 0.012345 and
    // the sum is 1.512345 with exponent 2.
    void add(PlainNumber other) {
        optimise();
        other.optimise();
        if (exponent < other.exponent) {
            mantissa = shift(mantissa, exponent - other.exponent) + other.mantissa;
            exponent = other.exponent;
        } else {
            mantissa += shift(other.mantissa, other.exponent - exponent);
        }
        // A sum can leave the range: 999K plus 2K is 1001 with exponent 1 and has to become 1.001
        // with exponent 2.
        optimise();
    }
    void multiply(PlainNumber other) {
        optimise();
        other.optimise();
        mantissa *= other.mantissa;
        exponent += other.exponent;
        // 500K times 4K gives 2000 with exponent 2, which this turns into 2 with exponent 3.
        optimise();
    }
    // Not const, because it normalises this number in place; a number already in that form leaves
    // the loop on its first step.
    bool isGreaterThan(PlainNumber other) {
        optimise();
        other.optimise();
        if (mantissa >= 0 && other.mantissa < 0) return true;
        if (mantissa < 0 && other.mantissa >= 0) return false;
        if (exponent != other.exponent) return exponent > other.exponent;
        return mantissa > other.mantissa;
    }
    std::string suffix() const { return exponent > 0 ? getSuffixForExponent(exponent) : std::string(); }
    std::string toString() const {
        double value = mantissa;
        std::string text;
        if (value < 0) { text.push_back('-'); value = -value; }
        double whole = std::floor(value);
        // The decimals are held as a whole number of ten digits. Rounding can reach a full 1, as
        // for 0.99999999999, and the next line then carries it into the whole part.
        long long fraction = std::llround((value - whole) * 1e10);
        if (fraction >= 10000000000LL) { whole += 1; fraction -= 10000000000LL; }
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole)).ptr;
        text.append(digits, end);
        text.push_back('.');
        end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
        // Puts back the leading zeros the integer lost: 0.05 is held as 500000000, nine digits, so
        // one zero goes in front.
        text.append(10 - static_cast<size_t>(end - digits), '0');
        text.append(digits, end);
        while (text.back() == '0') text.pop_back();
        // The point stops the trimming of zeros before it reaches the whole part, so
        // 100.0000000000 ends as 100 and not 1.
        if (text.back() == '.') text.pop_back();
        return text + suffix();
    }
    std::string toPrettyString() const {
        // Large enough for any finite double in fixed form: up to 309 digits before the point, a
        // sign, the point and three decimals.
        char formatted[400];
        const auto end = std::to_chars(formatted, formatted + sizeof formatted, mantissa,
                                       std::chars_format::fixed, 3).ptr;
        std::string text(formatted, end);
        const size_t point = text.find('.');
        // No decimals without an exponent, one after two or more leading characters, otherwise
        // two. The rest is cut, not rounded: 987.654 becomes 987.6, and 1.000 becomes 1.00 and
        // then 1.0.
        const size_t kept = exponent == 0 ? 0 : (point > 1 ? 1 : 2);
        text.resize(kept == 0 ? point : point + 1 + kept);
        if (kept == 2 && text.compare(point + 1, 2, "00") == 0) text.pop_back();
        return text + suffix();
    }
    static PlainNumber parse(const std::string& text) {
        std::string digits, suffixText;
        for (char c : text) {
            // A digit clears the letters gathered so far, so only what follows the last digit
            // counts as the suffix. The commas of 1,234,567 vanish this way.
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') { digits.push_back(c); suffixText.clear(); }
            else suffixText.push_back(c);
        }
        PlainNumber n;
        std::from_chars(digits.data(), digits.data() + digits.size(), n.mantissa);
        // Two letters count in base 26 from exponent 6: "ac" is 6 + 0 + 2 = 8 and "zz" is 6 + 650
        // + 25 = 681. With no suffix the exponent stays 0.
        if (suffixText == "K") n.exponent = 1;
        else if (suffixText == "M") n.exponent = 2;
        else if (suffixText.size() == 2) n.exponent = 6 + (suffixText[0] - 'a') * 26 + (suffixText[1] - 'a');
        n.optimise();
        return n;
    }
};

// The two text benchmarks step through this list with a fixed "% 6", which has to change along
// with the number of entries.
const char* const kTexts[] = {"12.345K", "987.654321M", "1,234,567", "43.046721ac", "5.5zz", "999"};

// Releases what the loop handed to the pool, as the end of a frame would.
void drainEvery(benchmark::State& state, int& counter) {
    if (++counter == 1000) {
        // The clock stands still during the drain, so the release of these thousand objects stays
        // out of the result.
        state.PauseTiming();
        engine::AutoreleasePool::shared().drain();
        counter = 0;
        state.ResumeTiming();
    }
}

void BigNumberAdd(benchmark::State& state) {
    BigNumber* sum = BigNumber::create("1.5M");
    BigNumber* step = BigNumber::create("12.345K");
    for (auto _ : state) benchmark::DoNotOptimize(sum->add(step));
}
void PlainAdd(benchmark::State& state) {
    // The sum keeps growing from one iteration to the next and reaches exponent 3 after about
    // 81,000 of them.
    PlainNumber sum = PlainNumber::parse("1.5M");
    const PlainNumber step = PlainNumber::parse("12.345K");
    for (auto _ : state) { sum.add(step); benchmark::DoNotOptimize(sum); }
}

// The same sum and comparison of two plain doubles: the floor the two forms above are held to.
void DoubleAdd(benchmark::State& state) {
    double sum = 1.5e6;
    const double step = 12345.0;
    for (auto _ : state) {
        sum += step;
        benchmark::DoNotOptimize(sum);
    }
}

void BigNumberMultiply(benchmark::State& state) {
    BigNumber* product = BigNumber::create("1.5M");
    BigNumber* factor = BigNumber::create("1.0001");
    for (auto _ : state) benchmark::DoNotOptimize(product->multiply(factor));
}
void PlainMultiply(benchmark::State& state) {
    PlainNumber product = PlainNumber::parse("1.5M");
    const PlainNumber factor = PlainNumber::parse("1.0001");
    for (auto _ : state) { product.multiply(factor); benchmark::DoNotOptimize(product); }
}

void BigNumberCompare(benchmark::State& state) {
    BigNumber* a = BigNumber::create("12.345K");
    BigNumber* b = BigNumber::create("12.344K");
    for (auto _ : state) benchmark::DoNotOptimize(a->isGreaterThan(b));
}
void PlainCompare(benchmark::State& state) {
    PlainNumber a = PlainNumber::parse("12.345K");
    const PlainNumber b = PlainNumber::parse("12.344K");
    for (auto _ : state) benchmark::DoNotOptimize(a.isGreaterThan(b));
}

void DoubleCompare(benchmark::State& state) {
    double a = 12345.0;
    double b = 12344.0;
    for (auto _ : state) {
        // Makes the compiler treat both values as unknown; otherwise it could work out the
        // comparison of two constants in advance.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a > b);
    }
}

void BigNumberToString(benchmark::State& state) {
    BigNumber* n = BigNumber::create("987.654321M");
    for (auto _ : state) benchmark::DoNotOptimize(n->toString());
}
void PlainToString(benchmark::State& state) {
    const PlainNumber n = PlainNumber::parse("987.654321M");
    for (auto _ : state) benchmark::DoNotOptimize(n.toString());
}

void BigNumberToPrettyString(benchmark::State& state) {
    BigNumber* n = BigNumber::create("987.654321M");
    for (auto _ : state) benchmark::DoNotOptimize(n->toPrettyString());
}
void PlainToPrettyString(benchmark::State& state) {
    const PlainNumber n = PlainNumber::parse("987.654321M");
    for (auto _ : state) benchmark::DoNotOptimize(n.toPrettyString());
}

void BigNumberCreateFromText(benchmark::State& state) {
    int counter = 0;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BigNumber::create(kTexts[i++ % 6]));
        drainEvery(state, counter);
    }
    // Clears what is left since the last full thousand, so it does not pass to the next benchmark.
    engine::AutoreleasePool::shared().drain();
}
void PlainCreateFromText(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlainNumber::parse(kTexts[i++ % 6]));
}

BENCHMARK(BigNumberAdd);
BENCHMARK(PlainAdd);
BENCHMARK(DoubleAdd);
BENCHMARK(BigNumberMultiply);
BENCHMARK(PlainMultiply);
BENCHMARK(BigNumberCompare);
BENCHMARK(PlainCompare);
BENCHMARK(DoubleCompare);
BENCHMARK(BigNumberToString);
BENCHMARK(PlainToString);
BENCHMARK(BigNumberToPrettyString);
BENCHMARK(PlainToPrettyString);
BENCHMARK(BigNumberCreateFromText);
BENCHMARK(PlainCreateFromText);

}  // namespace
