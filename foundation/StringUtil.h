#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

/// Static text helpers. Texts are byte strings holding UTF-8; every operation works on bytes
/// unless its comment says otherwise. Number conversions ignore the process locale.
class StringUtil {
public:
    /// printf-style formatting into the shared 1024-byte work buffer: the result holds at most
    /// 1023 characters. The shared result makes it a main-thread operation.
    static std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatString(const char* format, va_list args);

    /// The accented letters of the letter table, then a to z, upper-cased.
    static std::string toUpperCase(const std::string& text);
    /// A to Z lower-cased; other bytes (accented letters included) unchanged.
    static std::string toLowerCase(const std::string& text);
    static bool find(const std::vector<std::string>& list, const std::string& text);

    /// The first occurrence replaced; an empty search counts as found at position 0.
    static std::string replace(const std::string& text, const std::string& search,
                               const std::string& replacement);
    /// Repeated first-occurrence replacement, at most one pass per byte of the text, so a
    /// replacement holding the search text is replaced again ("a" by "aa" in "ab" gives "aaab").
    /// Its time grows with the lengths of the text and of the result, not with their product.
    static std::string replaceAll(const std::string& text, const std::string& search,
                                  const std::string& replacement);

    static std::string i2s(int value);
    static std::string l2s(long value);
    /// The leading decimal integer (white space and a sign allowed), saturated to the int range;
    /// 0 when there is none.
    static int s2i(const std::string& text);
    /// As `s2i`, in the range of long.
    static long s2l(const std::string& text);
    /// The leading floating-point number narrowed to float, as atof reads it in the C locale;
    /// 0 when there is none.
    static float s2f(const std::string& text);
    /// "year-month-day hour:minute:second" read as local time; 0 for texts under 19 characters.
    static long stringToTime(const std::string& text);
    /// UTC "%d-%02d-%02d %02d:%02d".
    static std::string timeToDateString(long seconds);
    /// Mode 1 always shows hours, any mode but 0 always shows minutes.
    static std::string formatTimeScoreSeconds(int seconds, int mode);

    /// Splits at each occurrence of the delimiter's first character (NUL for an empty
    /// delimiter). Consecutive delimiters give empty pieces; a final delimiter gives no empty
    /// last piece; an empty text gives no pieces.
    static std::vector<std::string> splitToStrings(const std::string& text, const std::string& delimiter);
    static std::vector<std::string> splitToStrings(const std::string& text, char delimiter);
    /// Appends the pieces to list.
    static void splitToStrings(std::vector<std::string>& list, const std::string& text,
                               const std::string& delimiter);
    static std::vector<int> splitToInts(const std::string& text, const std::string& delimiter);
    static std::vector<int> splitToInts(const std::string& text, char delimiter);
    static std::vector<float> splitToFloats(const std::string& text, char delimiter);
    /// The texts joined by ", "; a separator only once the result is not empty.
    static std::string joinToString(const std::vector<std::string>& list);
    /// The ints joined by ",".
    static std::string joinToString(const std::vector<int>& list);

    /// Exactly length bytes (zero bytes kept); "" for null data.
    static std::string dataToString(const unsigned char* data, std::size_t length);
    /// Characters drawn from 0-9, A-Z, a-z with rand(); "" for a length below 1.
    static std::string getRandomString(int length);
    /// Reorders the list with rand().
    static void shuffle(std::vector<std::string>& list);
    /// 32 lower-case hexadecimal digits of the MD5 digest of the bytes before the first zero.
    static std::string toMD5(const std::string& text);
    /// URL escaping and unescaping; the unescaped text ends at its first zero byte. "" when the
    /// URL library cannot run.
    static std::string escape(const std::string& text);
    static std::string unescape(const std::string& text);
    /// One wide character per byte and back; no UTF-8 decoding.
    static std::wstring s2ws(const std::string& text);
    static std::string ws2s(const std::wstring& text);
    static std::wstring unescapews(const std::wstring& text) { return text; }
    /// Backslashes removed, then cut to the shortest prefix of more than limit bytes that the JSON
    /// writer writes without escapes; the text unchanged when there is none.
    static std::string safelyShorten(const std::string& text, int limit);

    /// Tests of the extension (from the last "."), lower-cased; with cutQuery the extension is
    /// cut at its first "?".
    static bool isPNGPath(const std::string& path, bool cutQuery = false);
    static bool isJPEGPath(const std::string& path, bool cutQuery = false);
    static bool isZipPath(const std::string& path, bool cutQuery = false);
    /// Property lists count as XML.
    static bool isXMLPath(const std::string& path, bool cutQuery = false);
    static bool isPListPath(const std::string& path);
    static bool isJSONPath(const std::string& path);

    /// The note "<cache folder><name>.string"; "" when it is missing or empty.
    static std::string getString(const std::string& name);
    /// Writes the note atomically. An empty text writes nothing and leaves an existing note as it
    /// is; refused while the folders are unset. True when the note now holds the text.
    static bool writeString(const std::string& text, const std::string& name);
};

/// The formatter under its short name.
std::string fs(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// True when a orders before b, ignoring the case of A to Z; a prefix orders first.
bool compare_nocase(const std::string& a, const std::string& b);
