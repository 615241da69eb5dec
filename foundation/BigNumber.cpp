/*
 * Implements a growing number as a double mantissa times a power of 1000, together with its text
 * forms. Arithmetic brings both operands into normal form, works on the fields and normalises the
 * result, since comparison and printing depend on that form. Text goes through one suffix table in
 * both directions: the writer indexes it by exponent, the reader searches it and remembers what it
 * has passed. Out-of-range exponents and 64-bit results saturate. The self-check at the end
 * exercises these paths through the public calls.
 */
#include "foundation/BigNumber.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/base/Create.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"

namespace {

// A finite double needs little more than 100 divisions by 1000 to drop below 1000. The bound
// matters for an infinite mantissa, which stays infinite however often it is divided.
constexpr int kMaxNormaliseSteps = 256;
constexpr long kMaxShift = 1024;
// Six named entries (0 to 5) and 26 x 26 letter pairs (6 to 681) come first, so 682 is the first
// exponent without a name of its own.
constexpr int kOmgExponent = 682;
// Lies above kOmgExponent, so a full scan ends by meeting "omg" and not by running out of steps.
constexpr int kMaxSuffixScan = 1023;

const char* const kNamedSuffixes[6] = {"", "K", "M", "B", "T", "Q"};

// Every suffix, built once: "", "K" ... "Q", "aa" ... "zz", "omg".
const std::array<std::string, kOmgExponent + 1>& suffixTable() {
    // Built on first use and not deleted, so references handed out stay valid until the process
    // ends.
    static const auto* table = [] {
        auto* t = new std::array<std::string, kOmgExponent + 1>;
        for (int e = 0; e <= kOmgExponent; ++e) {
            if (e <= 5) {
                (*t)[e] = kNamedSuffixes[e];
            } else if (e < kOmgExponent) {
                // Two base-26 digits: exponent 6 gives i = 0, "aa"; 31 gives 25, "az"; 32 gives
                // 26, "ba"; 681 gives 675, "zz".
                const int i = e - 6;
                (*t)[e] = std::string{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
            } else {
                (*t)[e] = "omg";
            }
        }
        return t;
    }();
    return *table;
}

// The lazily filled text-to-exponent cache of the reader; main thread only.
struct SuffixCache {
    std::map<std::string, int> exponents;
    // Where the next scan resumes. That entry is written a second time with the same value, which
    // changes nothing.
    int highestScanned = 0;
    // Set once the whole table is in the map; from then on a text missing from the map is known to
    // be unknown without a scan.
    bool reachedOmg = false;
};

SuffixCache& suffixCache() {
    static SuffixCache* cache = new SuffixCache;
    return *cache;
}

// Scans upwards from where the last search stopped and records every suffix it passes. A first
// search for "aa" stores exponents 0 to 6, so a later "M" is a plain map lookup. Matching is exact
// and case-sensitive: "k" matches nothing, runs the scan up to "omg" and gets 682. Unknown texts
// are not added to the map.
int exponentForSuffix(const std::string& suffix) {
    SuffixCache& cache = suffixCache();
    auto found = cache.exponents.find(suffix);
    if (found != cache.exponents.end()) return found->second;
    if (cache.reachedOmg) return kOmgExponent;
    for (int e = cache.highestScanned; e <= kMaxSuffixScan; ++e) {
        const std::string candidate = getSuffixForExponent(e);
        cache.exponents[candidate] = e;
        cache.highestScanned = e;
        if (candidate == "omg") {
            cache.reachedOmg = true;
            return e;
        }
        if (candidate == suffix) return e;
    }
    return kOmgExponent;
}

// A comma, a plus sign and an exponent letter are not number characters, so the reader treats them
// like suffix letters.
bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The longest leading part of the text that reads as a decimal number; 0 when there is none.
double readLeadingDecimal(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text without a leading number and a number outside the double range both end here as 0.
    // Trailing characters are no error: "1.2.3" reads as 1.2.
    return result.ec == std::errc() ? value : 0.0;
}

void appendInteger(std::string& out, long long value) {
    // The longest value, the 64-bit minimum, takes 20 characters with its sign.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// m^n for a whole n, finite whenever the true value is: past the double range the excess
// powers of 1000 move into the exponent instead of overflowing the mantissa.
void wholePower(double m, int n, double& mantissaOut, long long& extraExponent) {
    extraExponent = 0;
    const double direct = std::pow(m, n);
    // A zero result from a non-zero base is underflow and needs the logarithm path just as
    // overflow does.
    if (std::isfinite(direct) && (direct != 0.0 || m == 0.0)) {
        mantissaOut = direct;
        return;
    }
    // Splits the decimal logarithm into whole thousands and a rest from 0 up to 3. For 100^200 it
    // is 400: thousands = 133, the rest is 1, so the result is 10 with 133 extra exponent steps.
    const double log10Result = n * std::log10(std::fabs(m));
    const double thousands = std::floor(log10Result / 3.0);
    double magnitude = std::pow(10.0, log10Result - thousands * 3.0);
    // The logarithm was taken of |m|, so the sign is put back here; an odd power of a negative
    // base is negative.
    if (m < 0 && (n % 2 != 0)) magnitude = -magnitude;
    mantissaOut = magnitude;
    extraExponent = static_cast<long long>(thousands);
}

// Callers compute exponents in 64 bits and narrow them here, because overflow of a signed int
// would be undefined.
int saturateExponent(long long e) {
    if (e > INT_MAX) return INT_MAX;
    if (e < INT_MIN) return INT_MIN;
    return static_cast<int>(e);
}

}  // namespace

std::string getSuffixForExponent(int exponent) {
    // Negative exponents have no suffix; toString divides them into the digits before it asks.
    if (exponent <= 0) return std::string();
    if (exponent >= kOmgExponent) return "omg";
    return suffixTable()[exponent];
}

double shift_value(double x, long n) {
    // The limit keeps the loops below short; a larger shift is reported and answers 0, so callers
    // that may exceed it have to test first, as runOperation does.
    if (n < -kMaxShift || n > kMaxShift) {
        DebugManager::check(false, "shift_value: shift beyond 1024 steps");
        return 0.0;
    }
    if (n > 0) {
        for (long i = 0; i < n; ++i) x *= 1000.0;
    } else {
        for (long i = 0; i < -n; ++i) x /= 1000.0;
    }
    return x;
}

BigNumber* BigNumber::create() {
    return engine::create(new (std::nothrow) BigNumber, [](BigNumber* number) {
        number->init();
        return true;
    });
}

BigNumber* BigNumber::create(BigNumber* other) {
    return engine::create(new (std::nothrow) BigNumber, [other](BigNumber* number) {
        // A null source is handled by init, which leaves the new number at zero.
        number->init(other);
        return true;
    });
}

BigNumber* BigNumber::create(const std::string& text) {
    auto* number = new BigNumber;
    // Text without a suffix does not touch the exponent, so this relies on the new number starting
    // at exponent 0.
    number->initWithString(text);
    number->autorelease();
    return number;
}

BigNumber* BigNumber::createWithString(const std::string& text) { return create(text); }

BigNumber* BigNumber::copy() { return create(this); }

bool BigNumber::init() {
    mantissa = 0.0;
    exponent = 0;
    return true;
}

bool BigNumber::init(BigNumber* other) {
    // A null source resets the number to zero instead of keeping its old value.
    if (!DebugManager::check(other != nullptr, "BigNumber::init: null number")) return init();
    mantissa = other->mantissa;
    exponent = other->exponent;
    return true;
}

bool BigNumber::initWithString(std::string text) {
    std::string numberText;
    std::string suffixText;
    numberText.reserve(100);
    suffixText.reserve(100);
    for (char c : text) {
        if (isNumberCharacter(c)) {
            numberText.push_back(c);
            // Every number character discards the letters gathered so far, so only what follows
            // the last one counts as a suffix. In "12,345" the comma is dropped when the 3
            // arrives; "12.5K" keeps "K". A blank after the K would become part of the suffix and
            // make it unknown.
            suffixText.clear();
        } else {
            suffixText.push_back(c);
        }
    }
    mantissa = readLeadingDecimal(numberText);
    if (!suffixText.empty()) {
        const int e = exponentForSuffix(suffixText);
        if (DebugManager::check(e > 0, "BigNumber: suffix without exponent")) exponent = e;
    }
    // Plain digits arrive with a large mantissa: "12345" becomes 12.345 with exponent 1.
    optimise();
    return true;
}

// Moves one factor of 1000 at a time between mantissa and exponent: 0.5 at exponent 2 becomes 500
// at exponent 1. A fraction at exponent 0 or below stays as it is, and a zero mantissa has a
// positive exponent counted down towards 0.
BigNumber* BigNumber::normalise() {
    for (int step = 0; step < kMaxNormaliseSteps; ++step) {
        // NaN fails both magnitude tests, so without this exit a positive exponent would be
        // counted down for nothing.
        if (std::isnan(mantissa)) break;
        const double magnitude = std::fabs(mantissa);
        if (magnitude >= 1000.0) {
            mantissa /= 1000.0;
            ++exponent;
        } else if (magnitude >= 1.0) {
            break;
        } else if (exponent >= 1) {
            mantissa *= 1000.0;
            --exponent;
        } else {
            break;
        }
    }
    return this;
}

BigNumber* BigNumber::subtract(BigNumber* other) { return runOperation(OperationTypeNS::SUBTRACT, other); }
BigNumber* BigNumber::multiply(BigNumber* other) { return runOperation(OperationTypeNS::MULTIPLY, other); }
BigNumber* BigNumber::divide(BigNumber* other) { return runOperation(OperationTypeNS::DIVIDE, other); }

BigNumber* BigNumber::subtract(std::string text) {
    // The operand lives on the stack, so nothing is left for the autorelease pool.
    BigNumber operand;
    operand.initWithString(std::move(text));
    return runOperation(OperationTypeNS::SUBTRACT, &operand);
}

// Computes in place and returns this number. The operand may be the number itself: each case reads
// the fields it needs before overwriting them.
BigNumber* BigNumber::runOperation(OperationTypeNS::OperationType operation, BigNumber* other) {
    if (!DebugManager::check(other != nullptr, "BigNumber: null operand")) return this;
    DebugManager::check(!std::isnan(mantissa) && !std::isnan(other->mantissa), "BigNumber: NaN operand");
    optimise();
    // The operand is rewritten too, though its value stays the same; a caller that holds raw
    // fields of it may see them change.
    other->optimise();

    // Only sums and differences need the operands aligned; products work on the raw mantissas.
    const bool aligns = operation == OperationTypeNS::ADD || operation == OperationTypeNS::SUBTRACT;
    double a = mantissa;
    double b = other->mantissa;
    int sumExponent = exponent;
    // An operand more than the shift limit below the other counts as 0; asking the shift for it
    // would report a misuse where there is none.
    auto align = [](double value, long steps) { return steps < -kMaxShift ? 0.0 : shift_value(value, steps); };
    // The number with the lower exponent is scaled down to the higher one, so shifts here are zero
    // or negative. For 5K + 2M, a becomes 5 / 1000 = 0.005 and the sum is 2.005 at exponent 2.
    if (aligns && exponent < other->exponent) {
        a = align(mantissa, static_cast<long>(exponent) - other->exponent);
        sumExponent = other->exponent;
    } else if (aligns) {
        b = align(other->mantissa, static_cast<long>(other->exponent) - exponent);
    }

    switch (operation) {
        case OperationTypeNS::ADD:
            mantissa = a + b;
            exponent = sumExponent;
            break;
        case OperationTypeNS::SUBTRACT:
            // Cancellation can leave the mantissa below 1: 5K - 4.5K gives 0.5 at exponent 1,
            // which the closing optimise turns into 500 at exponent 0.
            mantissa = a - b;
            exponent = sumExponent;
            break;
        case OperationTypeNS::MULTIPLY:
            // Exponents add because 1000^a x 1000^b = 1000^(a+b); the mantissa product may reach
            // nearly 10^6 and is brought back by optimise.
            exponent = saturateExponent(static_cast<long long>(exponent) + other->exponent);
            mantissa = mantissa * other->mantissa;
            break;
        case OperationTypeNS::DIVIDE:
            if (other->mantissa == 0.0) {
                // Avoids an infinite or NaN mantissa; the exponent is left for optimise to count
                // down.
                mantissa = 0.0;
            } else {
                exponent = saturateExponent(static_cast<long long>(exponent) - other->exponent);
                mantissa = mantissa / other->mantissa;
            }
            break;
        default:
            DebugManager::check(false, "BigNumber: unknown operation");
            return this;
    }
    DebugManager::check(!std::isnan(mantissa), "BigNumber: NaN result");
    return optimise();
}

BigNumber* BigNumber::multiply(float factor) {
    if (!DebugManager::check(std::isfinite(factor), "BigNumber: factor not finite")) return this;
    // The factor carries float precision: 0.1f multiplies by about 0.1000000015, so exact decimal
    // scaling needs a BigNumber operand.
    mantissa *= static_cast<double>(factor);
    return optimise();
}

BigNumber* BigNumber::divide(float divisor) {
    // Tested before the finite check, since 0 is an accepted divisor with a defined result.
    if (divisor == 0.0f) {
        mantissa = 0.0;
        return optimise();
    }
    if (!DebugManager::check(std::isfinite(divisor), "BigNumber: divisor not finite")) return this;
    mantissa /= static_cast<double>(divisor);
    return optimise();
}

BigNumber* BigNumber::pow(float power) {
    // NaN fails this comparison as well and leaves the number unchanged.
    if (!DebugManager::check(power >= 0.0f, "BigNumber: negative power")) return this;
    const int n = static_cast<int>(std::floor(power));
    const bool whole = power == static_cast<float>(n);
    // std::pow would give NaN for a negative base with a fractional power.
    if (!DebugManager::check(!(mantissa < 0 && !whole), "BigNumber: fractional power of a negative")) {
        return this;
    }
    // A mantissa below 1000 keeps the direct power in range for longer; values are read only after
    // this step.
    optimise();
    const double m = mantissa;
    const int e = exponent;

    double powered = 0.0;
    long long carried = 0;
    wholePower(m, n, powered, carried);
    if (whole) {
        // Left out of normal form on purpose: the next normalising call finishes it.
        mantissa = powered;
        // (m x 1000^e)^n is m^n x 1000^(e x n), plus whatever wholePower moved out. 13000^3 is
        // stored as 2197 at exponent 3 and becomes 2.197 at exponent 4 later.
        exponent = saturateExponent(static_cast<long long>(e) * n + carried);
        return this;
    }

    // With power = n + f the result is a product of three parts: m^n x 1000^(e x n), m^f, and
    // 1000^(f x e). The last one's exponent may itself be fractional, so it is split into a whole
    // part, kept as an exponent, and a rest, kept in a mantissa. For 1089^2.5, m = 1.089, e = 1, n
    // = 2, f = 0.5.
    const float f = power - static_cast<float>(n);
    const float fe = f * static_cast<float>(e);
    // Floor, not truncation, keeps the rest in 0 up to 1 for negative exponents too.
    const float feFloor = std::floor(fe);

    BigNumber f1;
    f1.mantissa = powered;
    f1.exponent = saturateExponent(static_cast<long long>(e) * n + carried);
    BigNumber f2;
    f2.mantissa = std::pow(m, static_cast<double>(f));
    f2.exponent = static_cast<int>(feFloor);
    BigNumber f3;
    // In the 1089^2.5 case fe is 0.5 and its floor 0, so this factor is 1000^0.5, about 31.62.
    // Together with 1.185921 at exponent 2 and 1.04355 it gives about 39.135 at exponent 2, or
    // 39.135M.
    f3.mantissa = fe == feFloor ? 1.0 : std::pow(1000.0, static_cast<double>(fe - feFloor));
    f3.exponent = 0;

    mantissa = f1.mantissa;
    exponent = f1.exponent;
    runOperation(OperationTypeNS::MULTIPLY, &f2);
    runOperation(OperationTypeNS::MULTIPLY, &f3);
    return this;
}

BigNumber* BigNumber::abs() {
    if (mantissa < 0) mantissa = -mantissa;
    return this;
}

// Copies first and normalises the copy, so the source keeps its stored form.
BigNumber* BigNumber::setValue(BigNumber* other) {
    if (!other) return this;
    mantissa = other->mantissa;
    exponent = other->exponent;
    return optimise();
}

BigNumber* BigNumber::setValue(double value) {
    mantissa = value;
    exponent = 0;
    return optimise();
}

namespace {
bool present(const BigNumber* a, const BigNumber* b, const char* what) {
    return DebugManager::check(a != nullptr && b != nullptr, what);
}
}  // namespace

BigNumber* BigNumber::max(BigNumber* a, BigNumber* b) {
    // With one argument null the other is copied; with both null the result is zero.
    if (!present(a, b, "BigNumber::max: null argument")) return create(a ? a : b);
    // Equal arguments yield a copy of a. Ordering is that of isGreaterThan, so between -5000 and
    // -100 this picks -5000.
    return create(b->isGreaterThan(a) ? b : a);
}

BigNumber* BigNumber::min(BigNumber* a, BigNumber* b) {
    if (!present(a, b, "BigNumber::min: null argument")) return create(a ? a : b);
    return create(a->isGreaterThan(b) ? b : a);
}

BigNumber* BigNumber::clamp(BigNumber* low, BigNumber* high, BigNumber* value) {
    // A missing bound returns the value unclamped; a missing value returns zero.
    if (!present(low, high, "BigNumber::clamp: null bound") || !value) return create(value);
    // The lower bound is tested first and wins if the bounds are crossed.
    if (low->isGreaterThan(value)) return create(low);
    if (value->isGreaterThan(high)) return create(high);
    return create(value);
}

// The slow path of isGreaterThan, taken when either number is out of normal form or the other is
// null. Its order of tests has to match the inline one, or the answer would depend on how a number
// happens to be stored.
bool BigNumber::isGreaterThanAfterNormalising(BigNumber* other) {
    if (!DebugManager::check(other != nullptr, "BigNumber: null comparand")) return false;
    optimise();
    other->optimise();
    // Zero sides with the positives, so it is greater than any negative number whatever the
    // exponents.
    if (mantissa >= 0 && other->mantissa < 0) return true;
    if (mantissa < 0 && other->mantissa >= 0) return false;
    if (exponent != other->exponent) return exponent > other->exponent;
    return mantissa > other->mantissa;
}

bool BigNumber::isLessThan(BigNumber* other) { return other && other->isGreaterThan(this); }

bool BigNumber::isGreaterThanOrEqualTo(BigNumber* other) {
    if (isGreaterThan(other)) return true;
    return equals(other);  // both were normalised by isGreaterThan
}

bool BigNumber::isLessThanOrEqualTo(BigNumber* other) { return other && other->isGreaterThanOrEqualTo(this); }

// Compares stored fields, not values: 1000 at exponent 0 and 1 at exponent 1 differ until both are
// normalised.
bool BigNumber::equals(const BigNumber* other) const {
    return other && mantissa == other->mantissa && exponent == other->exponent;
}

bool BigNumber::isEqual(const engine::Object* other) const {
    // An object of another type casts to null and so compares unequal.
    return equals(dynamic_cast<const BigNumber*>(other));
}

bool BigNumber::isEqualToZero() const {
    DebugManager::check(!(mantissa == 0 && exponent != 0), "BigNumber: zero with an exponent");
    return mantissa == 0;
}

long long BigNumber::getValueAsLongLong() {
    optimise();
    double value = mantissa;
    if (std::isnan(value)) return 0;
    if (exponent > 0) {
        // Stopping at 1e19, already past the 64-bit limit, keeps a huge exponent from looping on
        // without changing the outcome.
        for (int i = 0; i < exponent && std::fabs(value) < 1e19; ++i) value *= 1000.0;
    } else {
        for (int i = 0; i < -exponent && value != 0.0; ++i) value /= 1000.0;
    }
    value = std::round(value);
    // As a double this constant rounds up to 2^63, so the test must be >=: a value equal to it
    // does not fit, and casting it would be undefined.
    if (value >= 9223372036854775807.0) return LLONG_MAX;
    if (value <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(value);
}

long long BigNumber::getAbsoluteValueAsLongLong() {
    // Adds into a zero scratch number, which keeps the sign.
    BigNumber sum;
    sum.add(this);
    return sum.getValueAsLongLong();
}

double BigNumber::getApproximateValue() const {
    double value = mantissa;
    if (exponent > 0) {
        // Being const, this works on the fields as stored; the loop ends early once another factor
        // could change nothing, at infinity or zero.
        for (int i = 0; i < exponent && std::isfinite(value) && value != 0.0; ++i) value *= 1000.0;
    } else {
        for (int i = 0; i < -exponent && value != 0.0; ++i) value /= 1000.0;
    }
    return value;
}

int BigNumber::mod(int n) {
    if (!DebugManager::check(n != 0, "BigNumber::mod by zero")) return 0;
    if (n == -1) return 0;  // LLONG_MIN % -1 would trap
    // A number beyond 64 bits has already saturated, so its remainder is that of the limit. -7
    // with n = 3 gives -1.
    return static_cast<int>(getValueAsLongLong() % n);
}

std::string BigNumber::toString() {
    optimise();
    double value = mantissa;
    // Runs only for negative exponents: 5 at exponent -1 becomes 0.005, printed without a suffix.
    for (int i = 0; i < -exponent && i < kMaxNormaliseSteps; ++i) value /= 1000.0;

    // Infinity and NaN would make the integer conversions below undefined, so they are printed
    // here.
    if (!std::isfinite(value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%f", value);
        return std::string(text) + getSuffixForExponent(exponent);
    }

    std::string text;
    text.reserve(32);
    if (value < 0) {
        text.push_back('-');
        value = -value;
    }
    double integerPart = std::floor(value);
    // Keeps ten decimals as an integer: 12.345 gives integerPart 12 and fraction 3450000000.
    long long fraction = std::llround((value - integerPart) * 10000000000.0);
    if (fraction >= 10000000000LL) {  // rounding carried into the integer part
        integerPart += 1.0;
        fraction -= 10000000000LL;
    }
    appendInteger(text, static_cast<long long>(integerPart));
    text.push_back('.');
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, fraction);
    // Restores the leading zeros an integer loses: for 0.005 the fraction is 50000000, eight
    // digits, so two zeros go in front.
    text.append(10 - static_cast<size_t>(written.ptr - digits), '0');
    text.append(digits, written.ptr);

    while (!text.empty() && text.back() == '0') text.pop_back();
    // The trimming loop stops at the point, which protects zeros of the integer part:
    // "100.0000000000" shrinks to "100." and then to "100".
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (exponent > 0) text += getSuffixForExponent(exponent);
    return text;
}

std::string BigNumber::toPrettyString() {
    optimise();
    char formatted[400];
    const auto written = std::to_chars(formatted, formatted + sizeof formatted, mantissa,
                                       std::chars_format::fixed, 3);
    // The views below point into the local buffer, so the text is copied out before returning.
    const std::string_view all(formatted, static_cast<size_t>(written.ptr - formatted));
    const size_t point = all.find('.');
    const std::string_view integerPart = all.substr(0, point);
    std::string_view fractionDigits =
        point == std::string_view::npos ? std::string_view() : all.substr(point + 1);

    // Decimals shrink as the integer part grows: 1.234K shows as "1.23K", 12.345K as "12.3K", and
    // 999.9 as "999". Digits past the third-decimal rounding are cut, not rounded. A minus sign
    // counts towards the length, so -1.234K shows as "-1.2K".
    size_t kept = 2;
    if (exponent == 0) kept = 0;
    else if (integerPart.size() > 1) kept = 1;
    fractionDigits = fractionDigits.substr(0, kept);

    std::string text(integerPart);
    if (!fractionDigits.empty()) {
        text.push_back('.');
        // Only "00" is shortened: 1K shows as "1.0K", while 1.5K stays "1.50K".
        text.append(fractionDigits == "00" ? std::string_view("0") : fractionDigits);
    }
    if (exponent > 0) text += getSuffixForExponent(exponent);
    return text;
}

namespace {

bool sameText(const std::string& a, const std::string& b) { return a == b; }

// Integer pairs whose sum, difference and product a double holds exactly.
bool checkIntegerArithmetic(long long a, long long b) {
    BigNumber x, y;
    x.setValue(static_cast<double>(a));
    y.setValue(static_cast<double>(b));
    bool ok = true;
    // Each operation starts from a fresh copy because arithmetic would otherwise change x for the
    // next check.
    ok &= BigNumber::create(&x)->add(&y)->getValueAsLongLong() == a + b;
    ok &= BigNumber::create(&x)->subtract(&y)->getValueAsLongLong() == a - b;
    ok &= BigNumber::create(&x)->multiply(&y)->getValueAsLongLong() == a * b;
    if (b != 0) {
        const long long q = BigNumber::create(&x)->divide(&y)->getValueAsLongLong();
        // The 64-bit reading rounds while integer division truncates, so either answer passes: 2 /
        // 3 reads as 1, against 0 from a / b.
        ok &= q == a / b || q == std::llround(static_cast<double>(a) / static_cast<double>(b));
    } else {
        ok &= BigNumber::create(&x)->divide(&y)->getValueAsLongLong() == 0;
    }
    return ok;
}

}  // namespace

bool BigNumber::runTests() {
    bool all = true;
    // Collects the result without stopping, so later checks still run after a failure.
    auto expect = [&all](bool ok, const char* what) { all &= DebugManager::check(ok, what); };
    // Writes the fields directly, which lets the checks use exponents and unnormalised forms that
    // no short text would give.
    auto number = [](double m, int e) {
        BigNumber* n = BigNumber::create();
        n->mantissa = m;
        n->exponent = e;
        return n;
    };

    BigNumber* ten = create("9")->add(create("1"));
    expect(ten->getValueAsLongLong() == 10 && ten->toString() == "10", "9 + 1");
    expect(create("9223372036854775807")->add(create("1"))->getValueAsLongLong() == LLONG_MAX,
           "saturates at the 64-bit maximum");
    expect(create("-9223372036854775808")->subtract(create("10"))->getValueAsLongLong() == LLONG_MIN,
           "saturates at the 64-bit minimum");

    const long long pairs[][2] = {{0, 0}, {1000000, 1000000}, {326, 288569}};
    for (const auto& pair : pairs) expect(checkIntegerArithmetic(pair[0], pair[1]), "integer arithmetic");
    for (int i = 0; i < 100; ++i) {
        const auto a = static_cast<long long>(MathUtil::random() * 1000000.0f);
        const auto b = static_cast<long long>(MathUtil::random() * 1000000.0f);
        expect(checkIntegerArithmetic(a, b), "random integer arithmetic");
    }
    expect(checkIntegerArithmetic(12345, 0), "division by zero gives zero");

    BigNumber* powerOfTwo = create("1");
    for (int i = 0; i < 64; ++i) powerOfTwo->multiply(2.0f);
    expect(powerOfTwo->getApproximateValue() == 18446744073709551616.0, "2^64");

    BigNumber* tripled = create("1000000000000000000");
    for (int i = 0; i < 16; ++i) tripled->multiply(3.0f);
    // 10^18 is 1 at exponent 6 and 3^16 is 43046721, which adds two more steps: 43.046721 at
    // exponent 8. The tolerance allows for rounding in 16 multiplications.
    expect(tripled->exponent == 8 && std::fabs(tripled->mantissa - 43.046721) < 1e-9, "10^18 x 3^16");

    BigNumber* halved = number(1, 200)->divide(2.0f);
    expect(halved->mantissa == 500 && halved->exponent == 199, "halving keeps the value");
    BigNumber* huge = number(1, 2000);
    // The exponents lie 2000 apart, beyond the shift limit, so the 1 counts as 0 and the fields
    // must stay identical.
    expect(huge->copy()->add(create("1"))->equals(huge), "adding 1 to 1000^2000");

    expect(create("2")->pow(8)->getValueAsLongLong() == 256, "2^8");
    BigNumber* cube = create("13000")->pow(3)->optimise();
    expect(std::fabs(cube->mantissa - 2.197) < 1e-12 && cube->exponent == 4, "13000^3");
    BigNumber* fractional = create("15515721")->pow(2.5f);
    BigNumber* read = create("948,265,399,112,224,000");
    expect(fractional->toString() == read->toString(), "15515721^2.5");
    expect(fractional->copy()->divide(read)->toString() == "1", "15515721^2.5 / its text");
    expect(sameText(create("1089")->pow(2.5f)->toString(), create("39135393")->toString()), "1089^2.5");
    const double ratio =
        create("1234")->pow(5.678f)->divide(create("356851459029313000"))->getApproximateValue();
    expect(ratio > 0.999999 && ratio < 1.0, "1234^5.678");

    expect(!create("1.1")->isGreaterThan(create("1234")) && !create("1.5")->isGreaterThan(create("1234")),
           "small positives are not greater");
    expect(!create("-1234")->isGreaterThan(create("1.1")) && !create("-1234")->isGreaterThan(create("1.5")),
           "a negative is not greater than a positive");
    expect(create("1.1")->isGreaterThan(create("-1234")) && create("1.5")->isGreaterThan(create("-1234")),
           "a positive is greater than a negative");
    expect(!create("78.596")->isGreaterThanOrEqualTo(create("105.54184")), "78.596 < 105.54184");

    BigNumber* low = create("-100");
    BigNumber* high = create("12,300,000,000,000,000,000,000,000,000,000");
    // -5000 passes the lower bound of -100 because the higher exponent counts as greater among
    // negatives.
    expect(clamp(low, high, create("-5000"))->toString() == "-5K", "clamp of -5000");
    expect(clamp(low, high, create("999"))->toString() == "999", "clamp of 999");
    // "dd" is exponent 87, far above the upper bound, whose 12.3 x 10^30 is 12.3 at exponent 10,
    // "ae".
    expect(clamp(low, high, create("8dd"))->toString() == "12.3ae", "clamp of 8dd");

    expect(!create("1")->equals(create("2")), "1 is not 2");
    expect(create("12.5K")->equals(create("12.5K")), "same text, same number");
    BigNumber* original = create("42.42M");
    expect(original->copy()->equals(original), "a copy equals its source");
    expect(create("100")->mod(7) == 2, "100 mod 7");
    expect(number(1, -1)->getApproximateValue() == 0.001, "1000^-1");

    const char* const reads12345[] = {"12345", "12,345", "1,2,3,4,5"};
    for (const char* text : reads12345) expect(create(text)->getValueAsLongLong() == 12345, "reads 12345");
    expect(create("12345.6789")->getApproximateValue() == 12345.6789, "reads 12345.6789");
    expect(create("12345.")->toString() == "12.345K" && create("12345")->toString() == "12.345K",
           "writes 12.345K");
    expect(create("-12345.6789K")->abs()->toString() == "12.3456789M", "absolute value text");
    expect(create("1e5")->getValueAsLongLong() == 15, "letters between digits are dropped");
    expect(create("5k")->toString() == "5omg", "unknown suffix reads as omg");
    expect(create("K")->isEqualToZero() && create("")->isEqualToZero(), "no digits reads 0");
    expect(getSuffixForExponent(680) == "zy" && getSuffixForExponent(681) == "zz" &&
               getSuffixForExponent(682) == "omg",
           "last suffixes");
    expect(create("1zz")->exponent == 681, "1zz");
    const char* const distinct[] = {"2147483647", "4294967295", "912233720368"};
    for (const char* text : distinct) {
        // At exponent 3 one unit is the ninth decimal, still inside the ten that toString writes.
        expect(create(text)->toString() != create(text)->add(create("1"))->toString(), "+1 changes the text");
    }
    const std::string tripledText = tripled->toString();
    const std::string again = create(tripledText)->toString();
    // Two texts are accepted because the mantissa read back may land slightly below the printed
    // decimal.
    expect(tripledText == "43.046721ac" && (again == "43.046721ac" || again == "43.0467209999ac"),
           "43.046721ac round trip");
    for (int e = 0; e <= 10; ++e) {
        for (int k = 0; k <= 999; k += 37) {
            const std::string text = number(1.0 + k / 1000.0, e)->toString();
            // Compares texts, not fields: what has to be stable is the stored form, for mantissas
            // from 1 to 1.999 across the named suffixes and the first letter pairs.
            expect(create(text)->toString() == text, "write, read, write");
        }
    }
    expect(create("-1.5")->toString() == "-1.5" && create("-0.5")->toString() == "-0.5", "negative texts");
    return all;
}
