/*
 * Serves the clock, random bytes, time and number texts, colour conversions and permutations
 * behind one static front. The clock and the randomness share file-level state: a fixed time or a
 * replay seed, once set, changes what later calls answer until it is switched off. Random bytes go
 * through a chain of sources, each tried only when the one before it failed. The time texts split
 * a float magnitude into fields and hand them to one bounded printer. Both shuffles draw through
 * the same index helper, which keeps every pick inside the pool.
 */
#include "foundation/NumberUtil.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "foundation/MathUtil.h"
#include "foundation/RandomValues.h"

namespace {

// A separate flag, so that any time can be fixed, 0 and negative ones included.
bool g_fixedTimeSet = false;
std::int64_t g_fixedTime = 0;
// Read by the random bytes and the clock seed only; rand() and drand48 are reseeded once and do
// not look at it.
bool g_replaySeeded = false;
std::uint32_t g_replaySeed = 0;

// The random bytes of a replayed run, one stream from the seed.
std::mt19937_64& replayBytes() {
    // Built on first use and kept for the whole run, so each draw moves the stream on for every
    // later caller.
    static std::mt19937_64 stream;
    return stream;
}

// The magnitude and sign of a time input, in float as the texts are computed.
struct Parts {
    float a;
    const char* sign;
};
// The int becomes a float before the sign is dropped, so the lowest int has a magnitude too;
// negating it as an int would overflow. Floats hold whole numbers exactly up to 16777216, and
// larger inputs may be rounded.
Parts partsOf(int x) { return {std::fabs(static_cast<float>(x)), x < 0 ? "-" : ""}; }

int floorQuotient(float a, float divisor) { return static_cast<int>(std::floor(a / divisor)); }

std::string print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Longer results are cut to 127 characters; vsnprintf still ends them with a NUL. This bounds a
// caller's long prefix as well.
std::string print(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A short read counts as failure. It may leave some bytes written, which the next source
// overwrites from the start.
bool readDevice(unsigned char* out, std::size_t count, const char* devicePath) {
    if (!devicePath) return false;
    std::FILE* file = std::fopen(devicePath, "rb");
    if (!file) return false;
    bool ok = std::fread(out, 1, count, file) == count;
    std::fclose(file);
    return ok;
}

bool readGetrandom(unsigned char* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what it has got.
        ssize_t n = getrandom(out + got, count - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Both opening the device and drawing from it can throw; the catch turns that into a plain false
// so the caller can fall back. Each draw gives one byte, its low eight bits.
bool readRandomDevice(unsigned char* out, std::size_t count) {
    try {
        std::random_device device;
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(device());
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::int64_t NumberUtil::getCurrentTime() {
    if (g_fixedTimeSet) return g_fixedTime;
    return static_cast<std::int64_t>(std::time(nullptr));
}

void NumberUtil::setFixedTime(std::int64_t t) {
    g_fixedTimeSet = true;
    g_fixedTime = t;
}

void NumberUtil::useRealTime() { g_fixedTimeSet = false; }

// Restarts all three generators together, so giving the same seed again repeats the same sequences
// from their beginning.
void NumberUtil::setReplaySeed(std::uint32_t seed) {
    g_replaySeeded = true;
    g_replaySeed = seed;
    replayBytes().seed(seed);
    std::srand(seed);
    MathUtil::seedRandom(seed);
}

// rand() and drand48 are not reseeded here: they run on from where the replay left them.
void NumberUtil::useSystemRandomness() { g_replaySeeded = false; }

// The sum is made in 64 bits, so a large seed does not wrap. Under a replay the result still moves
// with the clock, and repeats exactly only when the time is fixed too.
std::int64_t NumberUtil::clockSeed() { return getCurrentTime() + (g_replaySeeded ? g_replaySeed : 0); }

std::string NumberUtil::generateTimeString() { return std::to_string(getCurrentTime()); }

std::string NumberUtil::getDateFromTimestampWithFormat(std::int64_t t, const char* format) {
    if (!format) return std::string();
    time_t seconds = static_cast<time_t>(t);
    struct tm fields {};
    if (!localtime_r(&seconds, &fields)) return std::string();
    char buffer[30];
    // strftime returns 0 when the text and its NUL do not fit, and the buffer's content is then
    // unspecified. Building the string from the length gives "" in that case.
    std::size_t length = std::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, length);
}

bool NumberUtil::readRandomBytes(unsigned char* out, std::size_t count, const char* devicePath) {
    if (!out) return false;
    if (g_replaySeeded) {
        // Each byte uses up one whole draw, so a UUID takes 16. Adding or reordering calls shifts
        // the bytes every later caller gets in a replay.
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(replayBytes()());
        return true;
    }
    // The order matters: evaluation stops at the first source that fills all the bytes. A null
    // path skips straight to getrandom.
    if (readDevice(out, count, devicePath) || readGetrandom(out, count) || readRandomDevice(out, count)) {
        return true;
    }
    // No source of randomness at all: the clock still makes identifiers that differ.
    std::mt19937_64 mix(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(mix());
    return false;
}

std::string NumberUtil::generateUUID() {
    unsigned char bytes[16] = {};
    readRandomBytes(bytes, sizeof bytes, "/dev/urandom");
    // The high half of byte 6 holds the version, 4: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 hold the variant, binary 10: 0xFF becomes 0xBF, so that digit is
    // 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
        // Dashes follow bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits.
        if (i == 3 || i == 5 || i == 7 || i == 9) text += '-';
    }
    return text;
}

// 372345 gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 45 left over: "1:02:03.45".
// Minutes are always shown, so 150 gives "0:01.50".
std::string NumberUtil::formatTimeScore(int hundredths) {
    Parts x = partsOf(hundredths);
    int hours = floorQuotient(x.a, 360000.0f);
    int minutes = floorQuotient(x.a, 6000.0f) % 60;
    int seconds = floorQuotient(x.a, 100.0f) % 60;
    int rest = static_cast<int>(std::fmod(x.a, 100.0f));
    if (hours != 0) return print("%01d:%02d:%02d.%02d", hours, minutes, seconds, rest);
    return print("%01d:%02d.%02d", minutes, seconds, rest);
}

std::string NumberUtil::formatTimeScoreFlexible(int hundredths, const std::string& prefix) {
    Parts x = partsOf(hundredths);
    // Zero gets neither sign nor prefix. With the prefix "+", 150 gives "+1.50", 0 gives "0.00"
    // and -6150 gives "-1:01.50".
    const char* sign = hundredths < 0 ? "-" : hundredths == 0 ? "" : prefix.c_str();
    int hours = floorQuotient(x.a, 360000.0f);
    int minutes = floorQuotient(x.a, 6000.0f) % 60;
    int seconds = floorQuotient(x.a, 100.0f) % 60;
    int rest = static_cast<int>(std::fmod(x.a, 100.0f));
    if (hours != 0) return print("%s%01d:%02d:%02d.%02d", sign, hours, minutes, seconds, rest);
    if (minutes != 0) return print("%s%01d:%02d.%02d", sign, minutes, seconds, rest);
    return print("%s%01d.%02d", sign, seconds, rest);
}

std::string NumberUtil::formatTimeScoreSeconds(int value, bool forceHours, bool padHours) {
    Parts x = partsOf(value);
    int hours = floorQuotient(x.a, 3600.0f);
    int minutes = floorQuotient(x.a, 60.0f);
    int seconds = static_cast<int>(std::fmod(x.a, 60.0f));
    if (hours != 0 || forceHours) {
        return print(padHours ? "%s%02d:%02d:%02d" : "%s%01d:%02d:%02d", x.sign, hours, minutes % 60, seconds);
    }
    // Hours are 0 here, so minutes are already below 60. 65 gives "1:05" and 5 gives just "5";
    // with both flags set, 65 gives "00:01:05" above.
    if (minutes % 60 != 0) return print("%s%01d:%02d", x.sign, minutes, seconds);
    return print("%s%01d", x.sign, seconds);
}

std::string NumberUtil::formatTimeScoreMinutesSeconds(int value) {
    Parts x = partsOf(value);
    // Whole hours vanish from the text: 3665 is 61 minutes and 5 seconds, and prints as "1:05".
    return print("%s%01d:%02d", x.sign, floorQuotient(x.a, 60.0f) % 60, static_cast<int>(std::fmod(x.a, 60.0f)));
}

std::string NumberUtil::formatTimeScoreHoursMinutesSeconds(int value) {
    Parts x = partsOf(value);
    return print("%s%01d:%02d:%02d", x.sign, floorQuotient(x.a, 3600.0f), floorQuotient(x.a, 60.0f) % 60,
                 static_cast<int>(std::fmod(x.a, 60.0f)));
}

std::string NumberUtil::formatTimeScoreHoursMinutes(int value) {
    Parts x = partsOf(value);
    // Leftover seconds are dropped, not rounded: 3725 gives "1:02".
    return print("%s%01d:%02d", x.sign, floorQuotient(x.a, 3600.0f), floorQuotient(x.a, 60.0f) % 60);
}

std::string NumberUtil::formatMoneyScore(long value) {
    // Working on the printed digits avoids negating the value, which would overflow for the lowest
    // long.
    std::string digits = std::to_string(value);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for 1234567
        // that is before the 2 (six left) and the 5 (three left), giving "1,234,567".
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return sign + grouped;
}

std::string NumberUtil::formatPosition(int position) {
    static const char* const names[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
    return position >= 1 && position <= 6 ? names[position - 1] : "";
}

// 1.5 becomes 1500, which is 1 x 1296 + 5 x 36 + 24, written "15o".
std::string NumberUtil::floatToString(float value) {
    double scaled = static_cast<double>(value) * 1000.0;
    // Limited to the int range but held in a wider type, so the lowest int can be negated below.
    long long n = truncateSaturated<int>(scaled);
    bool negative = n < 0;
    unsigned long long magnitude = static_cast<unsigned long long>(negative ? -n : n);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    // Runs at least once, so zero is written as "0" and not as an empty text.
    do {
        text.insert(text.begin(), digits[magnitude % 36]);
        magnitude /= 36;
    } while (magnitude != 0);
    if (negative) text.insert(text.begin(), '-');
    return text;
}

float NumberUtil::stringToFloat(const std::string& text) {
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    // The limit in the loop keeps this in range: a value below 2^56 times 36 plus a digit stays
    // under 2^62. Digits after that are read but ignored. Text with no digits gives 0.
    long long value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (*p >= 'a' && *p <= 'z') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'Z') digit = *p - 'A' + 10;
        else break;
        // Far beyond anything floatToString writes: stop growing rather than overflow.
        if (value < (1LL << 56)) value = value * 36 + digit;
    }
    double result = static_cast<double>(negative ? -value : value) / 1000.0;
    return static_cast<float>(result);
}

int NumberUtil::framesToHundredthsOfASecond(int frames) {
    // Assumes 60 frames a second and drops fractions: 90 frames give 150, 1 frame gives 1.
    return static_cast<int>(static_cast<float>(frames) / 60.0f * 100.0f);
}

std::vector<int> NumberUtil::toVector(const int* values) {
    std::vector<int> result;
    if (!values) return result;
    // The array must hold a -1 or at least 256 readable ints, since nothing else ends the walk.
    for (int i = 0; i < 256 && values[i] != -1; ++i) result.push_back(values[i]);
    return result;
}

// Takes off the nearest whole number of turns in one step: 4.0 is 0.64 turns, rounded to 1, giving
// about -2.28. NaN fails both comparisons and comes out as NaN.
float NumberUtil::capRadians(float x) {
    const float pi = MathUtil::PI;
    const float turn = 6.2831855f;
    if (x >= -pi && x <= pi) return x;
    if (x > pi) return x - std::round(x / turn) * turn;
    return x + std::round(-x / turn) * turn;
}

// A hue of 0.25 is 90 degrees, 1.5 sixths: sector 1, f = 0.5. At full saturation and value q is
// 0.5 and p is 0, so the result is (127, 255, 0).
_kColorRGB NumberUtil::HSVtoRGB(const _kColorHSV& hsv) {
    float hue = std::isnan(hsv.h) ? 0.0f : hsv.h * 360.0f;
    // Brings the hue back by one turn at most, so 1.0 lands on 0, the same red.
    if (hue < 0.0f) hue += 360.0f;
    else if (hue >= 360.0f) hue -= 360.0f;
    float s = std::isnan(hsv.s) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, hsv.s));
    float v = std::isnan(hsv.v) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, hsv.v));
    float sixths = hue / 60.0f;
    // Limited before the cast because converting a float outside the int range is undefined. The
    // limits -1 and 6 both fall to the default case.
    int sector = std::isfinite(sixths) ? static_cast<int>(std::fmax(-1.0f, std::fmin(6.0f, sixths))) : 0;
    float f = sixths - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    float red, green, blue;
    switch (sector) {
        case 0: red = v; green = t; blue = p; break;
        case 1: red = q; green = v; blue = p; break;
        case 2: red = p; green = v; blue = t; break;
        case 3: red = p; green = q; blue = v; break;
        case 4: red = t; green = p; blue = v; break;
        default: red = v; green = p; blue = q; break;
    }
    auto channel = [](float c) {
        float scaled = std::fmin(255.0f, std::fmax(0.0f, c * 255.0f));
        return static_cast<std::uint8_t>(scaled);
    };
    _kColorRGB rgb;
    rgb.r = channel(red);
    rgb.g = channel(green);
    rgb.b = channel(blue);
    return rgb;
}

// The hue is counted in sixths of a turn from the largest channel: red at 0, green at 2, blue at
// 4, shifted by the difference of the other two.
_kColorHSV NumberUtil::RGBtoHSV(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    float r = red, g = green, b = blue;
    float max = std::fmax(r, std::fmax(g, b));
    float min = std::fmin(r, std::fmin(g, b));
    float d = max - min;
    float sixths;
    if (b == max) sixths = 4.0f + (r - g) / d;
    else if (g == max) sixths = 2.0f + (b - r) / d;
    else sixths = (g - b) / d;
    // Greys have d = 0, so the division gave 0 / 0; their hue is set to 0.
    if (std::isnan(sixths)) sixths = 0.0f;
    float hue = sixths * 60.0f;
    // Reds leaning to blue come out negative: (255, 0, 128) gives about -30, stored as 330
    // degrees.
    if (hue < 0.0f) hue += 360.0f;
    _kColorHSV hsv;
    hsv.h = hue / 360.0f;
    // Black has max = 0, and dividing by it would make the saturation NaN.
    hsv.s = max == 0.0f ? 0.0f : d / max;
    hsv.v = max / 255.0f;
    return hsv;
}

// n must be at least 1, as n - 1 wraps around for 0; the shuffles call it only while their pool
// holds something. For n = 10, r = 1 gives 9.99 and so 9.
std::size_t NumberUtil::drawIndex(float r, std::size_t n) {
    float index = std::floor(r * static_cast<float>(n) * 0.999f);
    // Written as a negated test so that NaN, for which every comparison is false, also gives 0.
    if (!(index >= 0.0f)) return 0;
    auto k = static_cast<std::size_t>(index);
    return k < n ? k : n - 1;
}

// Moves the elements to a pool and takes them out one by one; erasing keeps the rest in order,
// which the result depends on. With r = 0.5 each time, {7, 8, 9} gives index 1, then 0, then 0:
// {8, 7, 9}.
void NumberUtil::shuffle(std::vector<int>& v, int seed) {
    RandomValues values;
    if (seed >= 0) values.init(seed, 256);
    std::vector<int> pool;
    pool.swap(v);
    while (!pool.empty()) {
        // The factor is 2^-31, which brings a 31-bit rand() to [0, 1]. Rounding to float can give
        // exactly 1, which drawIndex allows for.
        float r = seed >= 0 ? values.getNext() : static_cast<float>(std::rand()) * 4.656612873077393e-10f;
        std::size_t index = drawIndex(r, pool.size());
        v.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
}
