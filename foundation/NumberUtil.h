#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

/// A colour as hue, saturation and value, each in [0, 1] (the hue as a fraction of a turn).
struct _kColorHSV {
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
};

/// A three-byte colour; converts to any colour type built from (r, g, b), the engine's included.
struct _kColorRGB {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    template <class Color>
    operator Color() const { return Color{r, g, b}; }  // NOLINT: implicit by design
};

/// Static number helpers: the game's clock, texts for times, counts and ranks, angle and colour
/// conversions, random identifiers and permutations.
///
/// The helpers that take points accept any type with float members x and y (the engine's
/// points and the physics library's vectors alike).
class NumberUtil {
public:
    /// Whole seconds since the Unix epoch (UTC), 64-bit: the clock of every timer that outlives
    /// a run of the app.
    static std::int64_t getCurrentTime();
    /// Test seam: the clock answers t until `useRealTime()`.
    static void setFixedTime(std::int64_t t);
    static void useRealTime();
    /// Replayed runs: every random source of the game (rand(), `MathUtil::random`, the random
    /// bytes of identifiers, the clock-seeded reseeds) draws from `seed` from now on.
    static void setReplaySeed(std::uint32_t seed);
    /// Test seam: identifiers and the clock-seeded reseeds go back to the system's randomness.
    static void useSystemRandomness();
    /// The seed the clock-seeded generators take: the current time, plus the replay seed once set.
    static std::int64_t clockSeed();

    /// The current time in seconds, in decimal.
    static std::string generateTimeString();
    /// t in local time through strftime; "" when the result would exceed 29 characters or the
    /// format is null.
    static std::string getDateFromTimestampWithFormat(std::int64_t t, const char* format);
    /// A random version-4 UUID in canonical form (36 characters). Random bytes come from
    /// /dev/urandom, else getrandom(2), else std::random_device: never uninitialised memory.
    static std::string generateUUID();
    /// Fills out with count random bytes: from devicePath when it can be read whole, else from
    /// getrandom(2), else from std::random_device. False when none of them served; the bytes are
    /// then mixed from the clock, never left uninitialised. After `setReplaySeed` the bytes come
    /// from the seeded stream (true).
    static bool readRandomBytes(unsigned char* out, std::size_t count, const char* devicePath);

    /// Hundredths as [h:]m:ss.hh.
    static std::string formatTimeScore(int hundredths);
    /// Hundredths, dropping zero hours and minutes; the prefix stands before positive values.
    static std::string formatTimeScoreFlexible(int hundredths, const std::string& prefix);
    static std::string formatTimeScoreSeconds(int seconds, bool forceHours, bool padHours);
    /// Minutes wrap at 60.
    static std::string formatTimeScoreMinutesSeconds(int seconds);
    static std::string formatTimeScoreHoursMinutesSeconds(int seconds);
    static std::string formatTimeScoreHoursMinutes(int seconds);

    /// Digits grouped by "," in threes from the right; a minus sign stays in front of the groups.
    static std::string formatMoneyScore(long value);
    /// "1st" to "6th"; "" for any other rank.
    static std::string formatPosition(int position);
    /// value x 1000 truncated (saturated to the int range, NaN 0), in lower-case base 36.
    static std::string floatToString(float value);
    /// The inverse of `floatToString`: a base-36 integer (either case, an optional leading "-",
    /// stopping at the first other character) divided by 1000.
    static float stringToFloat(const std::string& text);
    static int framesToHundredthsOfASecond(int frames);
    /// value truncated toward zero; the nearest limit of Int beyond its range, 0 for NaN.
    template <class Int>
    static Int truncateSaturated(double value) {
        if (std::isnan(value)) return 0;
        if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
        if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
        return static_cast<Int>(value);
    }
    /// The values before the first -1, at most 256; empty for null.
    static std::vector<int> toVector(const int* values);

    static float capRadians(float x);
    static float radianDiff(float a, float b) { return capRadians(b - a); }
    static float deg2Rad(float degrees) { return static_cast<float>(degrees * 0.017453292519943295); }
    static float rad2Deg(float radians) { return static_cast<float>(radians * 57.29577951308232); }

    /// Whether p lies to the left of the line from a to b.
    template <class Point>
    static bool isPointLeftOfLine(const Point& p, const Point& a, const Point& b) {
        return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) > 0;
    }

    static _kColorRGB HSVtoRGB(const _kColorHSV& hsv);
    /// Any colour with byte members r, g and b.
    template <class Color>
    static _kColorHSV RGBtoHSV(const Color& color) {
        return RGBtoHSV(std::uint8_t(color.r), std::uint8_t(color.g), std::uint8_t(color.b));
    }
    static _kColorHSV RGBtoHSV(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    /// Refills v with a permutation of its elements: reproducible for a seed of 0 or more (the
    /// game's own generator), from rand() for a negative seed.
    static void shuffle(std::vector<int>& v, int seed);
    /// A permutation from rand().
    template <class Point>
    static void shuffle(std::vector<Point>& points) {
        std::vector<Point> pool;
        pool.swap(points);
        while (!pool.empty()) {
            std::size_t index = drawIndex(static_cast<float>(std::rand()) * 4.656612873077393e-10f, pool.size());
            points.push_back(pool[index]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

private:
    /// floor(r x n x 0.999) in float, kept below n.
    static std::size_t drawIndex(float r, std::size_t n);
};
