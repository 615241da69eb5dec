/*
 * Collects string helpers: formatting, case mapping, replacement, number and time conversion,
 * splitting, hashing, URL escaping and small named text files. Most are independent functions that
 * return new strings, but the formatting calls share one work buffer and one result string. Number
 * parsing funnels into leadingInteger and s2f, which the split functions reuse for each piece, and
 * the path tests funnel into hasExtension. Case folding and number reading avoid the process
 * locale, so orderings and parsed values do not change with it.
 */
#include "foundation/StringUtil.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <locale.h>

#include <curl/curl.h>
#include <openssl/evp.h>

#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"

namespace {

// Every formatString and fs call writes here; vsnprintf cuts the output at 1023 bytes and adds the
// NUL.
char g_workBuffer[1024];
// The string is allocated once and never deleted, so formatting still works while other static
// objects are being destroyed.
std::string& formatterResult() {
    static std::string* result = new std::string;
    return *result;
}

// Accented lower-case letters and their upper-case partners, paired by position. The second
// "ó" repeats the first on purpose: the table is fixed.
const char* const kLowerLetters[] = {
    "ç", "ñ", "ę", "ė", "ế", "ë", "è", "ê", "é", "ä", "à", "â", "ö", "ô", "ù", "ü", "û", "æ", "ǽ",
    "î", "ī", "ï", "ÿ", "ã", "á", "ấ", "ā", "ắ", "ǻ", "ą", "ć", "ḉ", "ǵ", "í", "ó", "ố", "ớ", "ṍ",
    "ó", "ǫ", "ǿ", "ṕ", "ŕ", "ś", "ṥ", "ú", "ǘ", "ứ", "ṹ", "ū", "ų", "ẃ", "ý", "ȳ", "ź"};
// Entry i here belongs to entry i of the lower-case table, so a new pair goes at the same position
// in both. The assertions below check the counts, not the pairing, and the LetterIndex loop uses
// the same 55.
const char* const kUpperLetters[] = {
    "Ç", "Ñ", "Ę", "Ė", "Ế", "Ë", "È", "Ê", "É", "Ä", "À", "Â", "Ö", "Ô", "Ù", "Ü", "Û", "Æ", "Ǽ",
    "Î", "Ī", "Ï", "Ÿ", "Ã", "Á", "Ấ", "Ā", "Ắ", "Ǻ", "Ą", "Ć", "Ḉ", "Ǵ", "Í", "Ó", "Ố", "Ớ", "Ṍ",
    "Ó", "Ǫ", "Ǿ", "Ṕ", "Ŕ", "Ś", "Ṥ", "Ú", "Ǘ", "Ứ", "Ṹ", "Ū", "Ų", "Ẃ", "Ý", "Ȳ", "Ź"};
static_assert(sizeof kLowerLetters / sizeof *kLowerLetters == 55, "55 letter pairs");
static_assert(sizeof kUpperLetters / sizeof *kUpperLetters == 55, "55 letter pairs");

// The letter table indexed for one scan over a text: two-byte letters by their two bytes, the
// longer ones by their first byte. The first entry in table order wins.
class LetterIndex {
public:
    LetterIndex() {
        for (std::size_t i = 0; i < 55; ++i) {
            const auto* lower = reinterpret_cast<const unsigned char*>(kLowerLetters[i]);
            if (std::char_traits<char>::length(kLowerLetters[i]) == 2) {
                std::size_t& slot = twoBytes_[twoByteKey(lower[0], lower[1])];
                // Storing i + 1 leaves 0 free to mean an empty slot; the test keeps the first
                // entry when a letter is listed twice.
                if (slot == 0) slot = i + 1;
            } else {
                longer_[lower[0]].push_back(i);
            }
        }
    }
    /// The upper-case partner of the entry starting at `at`, and the entry's length; null when
    /// none starts there.
    const char* upperAt(const std::string& text, std::size_t at, std::size_t& length) const {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xC0 && lead < 0xE0 && at + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[at + 1]);
            if (next >= 0x80 && next < 0xC0) {
                const std::size_t entry = twoBytes_[twoByteKey(lead, next)];
                // A well-formed two-byte sequence can match nothing longer, so a miss here is
                // final.
                if (entry == 0) return nullptr;
                length = 2;
                return kUpperLetters[entry - 1];
            }
        }
        // compare clips at the end of the text, so a letter cut off there simply fails to match.
        for (std::size_t i : longer_[lead]) {
            const std::size_t size = std::char_traits<char>::length(kLowerLetters[i]);
            if (text.compare(at, size, kLowerLetters[i]) == 0) {
                length = size;
                return kUpperLetters[i];
            }
        }
        return nullptr;
    }

private:
    // Gives a dense index from 0 to 2047: bytes C3 A7 give 3 x 64 + 39 = 231. The caller must have
    // checked both ranges, as the subtractions would otherwise leave the array.
    static std::size_t twoByteKey(unsigned char lead, unsigned char next) {
        return static_cast<std::size_t>(lead - 0xC0) * 64 + static_cast<std::size_t>(next - 0x80);
    }

    std::size_t twoBytes_[32 * 64] = {};  // entry index + 1, 0 for none
    std::vector<std::size_t> longer_[256];
};

// For each prefix of the pattern, the length of its longest proper prefix that is also its suffix.
std::vector<std::size_t> prefixFunction(const std::string& pattern) {
    std::vector<std::size_t> result(pattern.size(), 0);
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        // k starts from the previous border and falls back through shorter ones until the next
        // byte fits. For "aabaaa" the result is 0 1 0 1 2 2: at the last byte, border 2 fails
        // against 'b', falls back to 1 and grows to 2 again.
        std::size_t k = result[i - 1];
        while (k > 0 && pattern[i] != pattern[k]) k = result[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        result[i] = k;
    }
    return result;
}

// Has 62 characters; the modulus in getRandomString must change with it.
const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The C locale's tolower: the process locale must not change orderings.
unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi's reading, saturated instead of undefined on overflow.
template <class Int>
Int leadingInteger(const std::string& text) {
    // Reading stops at the first byte that is not a digit, so "42abc" gives 42, and text without
    // leading digits gives 0.
    const char* p = text.c_str();
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const Int limit = negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
    Int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        if (negative) {
            // Negative numbers are built downwards, because the minimum has no positive
            // counterpart. For a 32-bit int at -214748364, digit 8 still passes and gives
            // -2147483648, while digit 9 returns the limit.
            if (value < (std::numeric_limits<Int>::min() + digit) / 10) return limit;
            value = static_cast<Int>(value * 10 - digit);
        } else {
            // The test comes before the multiplication, so the signed arithmetic never overflows:
            // from 214748364 a 7 is accepted and an 8 returns the limit.
            if (value > (std::numeric_limits<Int>::max() - digit) / 10) return limit;
            value = static_cast<Int>(value * 10 + digit);
        }
    }
    return value;
}

locale_t cLocale() {
    // Created on the first call and kept for the life of the process; a failure is kept too, and
    // s2f has a fallback for it.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string extensionOf(const std::string& path, bool cutQuery) {
    std::size_t dot = path.rfind('.');
    // The dot stays in the extension, as the candidate lists expect. A path without a dot is
    // compared whole, so "png" does not count as ".png".
    std::string extension = dot == std::string::npos ? path : path.substr(dot);
    if (cutQuery) {
        // With cutQuery, "pic.PNG?x=1" is reduced to ".PNG" here and to ".png" below.
        std::size_t query = extension.find('?');
        if (query != std::string::npos) extension.erase(query);
    }
    return StringUtil::toLowerCase(extension);
}

bool hasExtension(const std::string& path, bool cutQuery, std::initializer_list<const char*> list) {
    if (path.empty()) return false;
    std::string extension = extensionOf(path, cutQuery);
    for (const char* candidate : list) {
        if (extension == candidate) return true;
    }
    return false;
}

// getString and writeString both build their path here, so a note is read back from where it was
// written.
std::string notePath(const std::string& name) { return FileUtil::getWritablePath(false) + name + ".string"; }

}  // namespace

std::string StringUtil::formatString(const char* format, va_list args) {
    // A null format is treated as an empty one, since vsnprintf needs a valid pointer.
    if (!format) format = "";
    std::vsnprintf(g_workBuffer, sizeof g_workBuffer, format, args);
    formatterResult() = g_workBuffer;
    return formatterResult();
}

std::string StringUtil::formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = formatString(format, args);
    va_end(args);
    return result;
}

std::string fs(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = StringUtil::formatString(format, args);
    va_end(args);
    return result;
}

// A strict ordering fit for sorting: names differing only in ASCII case are equivalent, and a text
// sorts before a longer one it begins, so "ab" comes before "ABC". Bytes compare as unsigned,
// placing non-ASCII letters after ASCII ones.
bool compare_nocase(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = asciiLower(static_cast<unsigned char>(a[i]));
        unsigned char y = asciiLower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string StringUtil::toUpperCase(const std::string& text) {
    // Each table entry is a whole UTF-8 letter and no upper-case partner is itself an entry, so
    // replacing the entries one after another equals one scan replacing each where it starts.
    static const LetterIndex letters;
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        std::size_t length = 0;
        // ASCII bytes skip the index, as every table letter starts with a byte of 0x80 or more.
        if (const char* upper = static_cast<unsigned char>(c) >= 0x80 ? letters.upperAt(text, at, length) : nullptr) {
            result += upper;
            at += length;
            continue;
        }
        result += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        // A letter missing from the table is copied byte by byte. Its continuation bytes lie below
        // 0xC0, where no entry begins, so no match can start inside it.
        ++at;
    }
    return result;
}

// Folds ASCII letters only, so it does not undo toUpperCase on accented letters: "É" stays as it
// is.
std::string StringUtil::toLowerCase(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool StringUtil::find(const std::vector<std::string>& list, const std::string& text) {
    for (const std::string& item : list) {
        if (item == text) return true;
    }
    return false;
}

// Changes the first occurrence only. An empty search matches at position 0, which puts the
// replacement in front.
std::string StringUtil::replace(const std::string& text, const std::string& search,
                                const std::string& replacement) {
    std::size_t at = text.find(search);
    if (at == std::string::npos) return text;
    std::string result;
    result.reserve(text.size() - search.size() + replacement.size());
    result.append(text, 0, at).append(replacement).append(text, at + search.size(), std::string::npos);
    return result;
}

std::string StringUtil::replaceAll(const std::string& text, const std::string& search,
                                   const std::string& replacement) {
    // Caps the number of replacements, so a replacement containing the search text still ends.
    // Replacing "b" by "bb" in "ab" stops after two passes with "abbb".
    const std::size_t passes = text.size();
    if (text.empty() || search == replacement) return text;
    if (search.empty()) {
        // Every pass puts the replacement in front.
        std::string result;
        result.reserve(passes * replacement.size() + text.size());
        // One copy for each byte of the text: "abc" with replacement "x" becomes "xxxabc".
        for (std::size_t pass = 0; pass < passes; ++pass) result += replacement;
        return result += text;
    }
    std::size_t at = text.find(search);
    if (at == std::string::npos) return text;
    // When no byte of the replacement occurs in the search (or a single byte is removed), no pass
    // can make a new occurrence: the passes replace the occurrences from left to right.
    const bool plain = replacement.empty() ? search.size() == 1 : search.find_first_of(replacement) == std::string::npos;
    // The cap needs no check on this path, because a text cannot hold more separate occurrences
    // than it has bytes.
    if (plain) {
        std::string result;
        result.reserve(text.size());
        std::size_t from = 0;
        for (; at != std::string::npos; at = text.find(search, from)) {
            result.append(text, from, at - from).append(replacement);
            from = at + search.size();
        }
        return result.append(text, from, std::string::npos);
    }
    // One pass per replacement as the repeated first-occurrence search gives, in linear time: the
    // text is read once through a matcher of the search text, the output so far never holds a
    // match, so the first match to end is the first occurrence of the whole current text. A
    // replacement is read again (it may complete a match with what precedes it).
    const std::vector<std::size_t> fallback = prefixFunction(search);
    // Handles matches that appear only after a replacement. Removing "ab" from "aabb" takes out
    // the inner pair, leaves "a" with its state 1, and the last "b" then completes a second match,
    // giving an empty text.
    std::string out;
    std::vector<std::size_t> states;  // matcher state after each byte of out
    out.reserve(text.size());
    states.reserve(text.size());
    std::string pending;  // bytes still to read before the rest of the text, last byte first
    std::size_t next = 0;
    std::size_t done = 0;
    while (done < passes) {
        char c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (next < text.size()) {
            c = text[next++];
        } else {
            break;
        }
        // A stored state is always shorter than the search, because a complete match is removed at
        // once; search[state] therefore stays in range.
        std::size_t state = states.empty() ? 0 : states.back();
        while (state > 0 && search[state] != c) state = fallback[state - 1];
        if (search[state] == c) ++state;
        out += c;
        states.push_back(state);
        if (state == search.size()) {
            ++done;
            out.resize(out.size() - search.size());
            // Both are cut by the same length, so the last state again describes the end of out
            // and matching resumes without rereading it.
            states.resize(states.size() - search.size());
            // Appended reversed because bytes are taken from the back; the replacement is thus
            // read in order, ahead of anything already pending.
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    // When the cap ends the loop, the unread replacement bytes come before the unread rest of the
    // text.
    out.append(pending.rbegin(), pending.rend());
    return out.append(text, next, std::string::npos);
}

std::string StringUtil::i2s(int value) { return std::to_string(value); }

std::string StringUtil::l2s(long value) { return std::to_string(value); }

int StringUtil::s2i(const std::string& text) { return leadingInteger<int>(text); }

long StringUtil::s2l(const std::string& text) { return leadingInteger<long>(text); }

float StringUtil::s2f(const std::string& text) {
    if (text.empty()) return 0.0f;
    // strtod_l with the C locale takes "." as the decimal point whatever locale the process has
    // set.
    if (locale_t locale = cLocale()) return static_cast<float>(strtod_l(text.c_str(), nullptr, locale));
    // Without a C locale object (out of memory), the plain decimal forms still read.
    const char* p = text.c_str();
    while (isSpace(*p)) ++p;
    // from_chars accepts neither leading white space nor a plus sign, so both are skipped by hand.
    // If nothing can be read, value keeps its 0.
    if (*p == '+') ++p;
    double value = 0.0;
    std::from_chars(p, text.c_str() + text.size(), value);
    return static_cast<float>(value);
}

long StringUtil::stringToTime(const std::string& text) {
    // The length test keeps every substr offset below inside the text, so none of them can throw.
    if (text.size() < 19) return 0;
    time_t now = static_cast<time_t>(NumberUtil::getCurrentTime());
    struct tm fields {};
    gmtime_r(&now, &fields);
    fields.tm_year = s2i(text.substr(0, 4)) - 1900;
    // The fields sit at fixed offsets, as in "2024-05-06 07:08:09", and the separators are not
    // checked. Passing the whole tail works because s2i stops at the first non-digit.
    fields.tm_mon = s2i(text.substr(5)) - 1;
    fields.tm_mday = s2i(text.substr(8));
    fields.tm_hour = s2i(text.substr(11));
    fields.tm_min = s2i(text.substr(14));
    fields.tm_sec = s2i(text.substr(17));
    fields.tm_isdst = 0;
    return static_cast<long>(mktime(&fields));
}

std::string StringUtil::timeToDateString(long seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm fields {};
    if (!gmtime_r(&t, &fields)) return std::string();
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The time is shown in UTC
    // without seconds: 0 gives "1970-01-01 00:00".
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d %02d:%02d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min);
    return buffer;
}

// Mode 0 drops leading zero units: 45 gives "45", 75 gives "1:15" and 3675 gives "1:01:15". Mode 1
// always shows hours, so 45 gives "0:00:45"; other modes show at least minutes, "0:45".
std::string StringUtil::formatTimeScoreSeconds(int seconds, int mode) {
    // Widened before taking the absolute value, because that of the smallest int does not fit in
    // an int.
    long long s = std::llabs(static_cast<long long>(seconds));
    long long minutes = s / 60;
    long long hours = s / 3600;
    // Printed separately, so the minus survives when the leading unit is 0, as in "-0:45".
    const char* sign = seconds < 0 ? "-" : "";
    char buffer[64];
    if (mode == 1 || hours != 0) {
        std::snprintf(buffer, sizeof buffer, "%s%01lld:%02lld:%02lld", sign, hours, minutes % 60, s % 60);
    } else if (mode != 0 || minutes % 60 != 0) {
        std::snprintf(buffer, sizeof buffer, "%s%01lld:%02lld", sign, minutes % 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s%01lld", sign, s % 60);
    }
    return buffer;
}

// Empty pieces between delimiters are kept, but a delimiter at the end adds none: "a,,b," gives
// "a", "" and "b". An empty text gives an empty list.
std::vector<std::string> StringUtil::splitToStrings(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

std::vector<std::string> StringUtil::splitToStrings(const std::string& text, const std::string& delimiter) {
    // Only the first character of the delimiter counts; an empty one splits at NUL bytes.
    return splitToStrings(text, delimiter.empty() ? '\0' : delimiter[0]);
}

// Appends to the list and leaves the items already in it.
void StringUtil::splitToStrings(std::vector<std::string>& list, const std::string& text,
                                const std::string& delimiter) {
    for (std::string& piece : splitToStrings(text, delimiter)) list.push_back(std::move(piece));
}

std::vector<int> StringUtil::splitToInts(const std::string& text, char delimiter) {
    std::vector<int> values;
    // A piece that is no number becomes 0 rather than being dropped, so positions hold: "1,,x"
    // gives 1, 0, 0.
    for (const std::string& piece : splitToStrings(text, delimiter)) values.push_back(s2i(piece));
    return values;
}

std::vector<int> StringUtil::splitToInts(const std::string& text, const std::string& delimiter) {
    return splitToInts(text, delimiter.empty() ? '\0' : delimiter[0]);
}

std::vector<float> StringUtil::splitToFloats(const std::string& text, char delimiter) {
    std::vector<float> values;
    for (const std::string& piece : splitToStrings(text, delimiter)) values.push_back(s2f(piece));
    return values;
}

std::string StringUtil::joinToString(const std::vector<std::string>& list) {
    std::string result;
    result.reserve(256);
    for (const std::string& item : list) {
        // The separator depends on the text so far, not on the index, so empty items at the front
        // leave no separator behind.
        if (!result.empty()) result += ", ";
        result += item;
    }
    return result;
}

std::string StringUtil::joinToString(const std::vector<int>& list) {
    std::string result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) result += ',';
        result += std::to_string(list[i]);
    }
    return result;
}

std::string StringUtil::dataToString(const unsigned char* data, std::size_t length) {
    if (!data) return std::string();
    // The explicit length keeps zero bytes inside the data.
    return std::string(reinterpret_cast<const char*>(data), length);
}

std::string StringUtil::getRandomString(int length) {
    std::string result;
    // Draws from std::rand, so it does not advance the generator behind myown::rand. A length of 0
    // or less gives an empty string.
    for (int i = 0; i < length; ++i) result += kAlphabet[std::rand() % 62];
    return result;
}

void StringUtil::shuffle(std::vector<std::string>& list) {
    // The pool keeps its order as items leave it; a counting tree finds the index-th item still
    // in it in logarithmic time.
    std::vector<std::string> pool;
    pool.swap(list);
    const std::size_t size = pool.size();
    std::vector<std::size_t> tree(size + 1, 0);
    for (std::size_t i = 1; i <= size; ++i) {
        // Slot i counts the items of a block ending at i whose length is the lowest set bit of i,
        // and passes its total on to the next enclosing block. Four items give 1, 2, 1, 4.
        tree[i] += 1;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= size) tree[parent] += tree[i];
    }
    // The largest power of two not above size, where the descent starts. For an empty list it
    // stays 1 and the loops below do not run.
    std::size_t top = 1;
    while (top * 2 <= size) top *= 2;
    list.reserve(size);
    for (std::size_t remaining = size; remaining > 0; --remaining) {
        double r = static_cast<double>(std::rand());
        // Scales the draw to an index below remaining: with 4 items left, the largest 31-bit draw
        // gives 3.996, hence 3.
        auto index = static_cast<std::size_t>(
            std::floor(r * (1.0 / 2147483648.0) * static_cast<double>(remaining) * 0.999));
        // The (index + 1)-th item still in the pool.
        std::size_t position = 0;
        std::size_t rank = index + 1;
        // Skips each block that holds fewer items than the rank. With four items and rank 3, step
        // 4 is refused, step 2 moves to position 2 with rank 1, and step 1 is refused, leaving the
        // third item.
        for (std::size_t step = top; step > 0; step /= 2) {
            if (position + step <= size && tree[position + step] < rank) {
                position += step;
                rank -= tree[position];
            }
        }
        list.push_back(std::move(pool[position]));
        // position counts from 0 and the tree from 1. Each block covering the taken item loses
        // one, so later ranks pass over its emptied slot.
        for (std::size_t i = position + 1; i <= size; i += i & (~i + 1)) tree[i] -= 1;
    }
}

std::string StringUtil::toMD5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const char* bytes = text.c_str();
    // Hashes up to the first zero byte, not the full size of the text. A failed digest gives an
    // empty string, otherwise the result is 32 lower-case hex digits.
    if (EVP_Digest(bytes, std::char_traits<char>::length(bytes), digest, &size, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char hex[] = "0123456789abcdef";
    std::string result;
    for (unsigned int i = 0; i < size; ++i) {
        result += hex[digest[i] >> 4];
        result += hex[digest[i] & 15];
    }
    return result;
}

std::string StringUtil::escape(const std::string& text) {
    CURL* handle = curl_easy_init();
    if (!handle) return std::string();
    std::string result;
    if (char* escaped = curl_easy_escape(handle, text.data(), static_cast<int>(text.size()))) {
        result = escaped;
        // curl allocates the escaped text, so it must go back through curl_free once copied.
        curl_free(escaped);
    }
    curl_easy_cleanup(handle);
    return result;
}

std::string StringUtil::unescape(const std::string& text) {
    CURL* handle = curl_easy_init();
    if (!handle) return std::string();
    std::string result;
    int length = 0;
    if (char* unescaped = curl_easy_unescape(handle, text.data(), static_cast<int>(text.size()), &length)) {
        result = unescaped;  // ends at the first zero byte
        curl_free(unescaped);
    }
    curl_easy_cleanup(handle);
    return result;
}

std::wstring StringUtil::s2ws(const std::string& text) {
    std::wstring result;
    result.reserve(text.size());
    // Widens byte by byte without decoding UTF-8. The unsigned cast keeps byte 0xE9 at 233 instead
    // of a negative value, and ws2s restores the same bytes by keeping the low one.
    for (char c : text) result += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

std::string StringUtil::ws2s(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) result += static_cast<char>(c);
    return result;
}

// Returns a prefix just over the limit, not one within it: "abcdef" with limit 3 gives "abcd".
// Whenever no prefix qualifies, the original text comes back whole, with the backslashes that the
// copy drops.
std::string StringUtil::safelyShorten(const std::string& text, int limit) {
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        if (c != '\\') copy += c;
    }
    const std::size_t zero = copy.find('\0') == std::string::npos ? copy.size() : copy.find('\0');
    // The shortest qualifying prefix is longer than limit and needs no JSON escape: it ends on a
    // character boundary before the first quote, slash, control character or non-UTF-8 byte.
    const long long minimum = limit < 0 ? 1 : static_cast<long long>(limit) + 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy.data());
    std::size_t at = 0;
    while (at < zero) {
        unsigned char c = bytes[at];
        if (c < 32 || c == '"' || c == '/') return text;
        int length = SimpleJSON::utf8SequenceLength(bytes + at, bytes + zero);
        if (length == 0) return text;
        // Advances by whole characters, so a multi-byte letter is never split: "aéb" with limit 2
        // gives "aé", which is 3 bytes.
        at += static_cast<std::size_t>(length);
        if (static_cast<long long>(at) >= minimum) return copy.substr(0, at);
    }
    // Prefixes that reach a zero byte stop there; one still qualifies when the copy is long enough.
    if (zero < copy.size() && static_cast<long long>(copy.size()) >= minimum) return copy.substr(0, zero);
    return text;
}

bool StringUtil::isPNGPath(const std::string& path, bool cutQuery) {
    return hasExtension(path, cutQuery, {".png"});
}

bool StringUtil::isJPEGPath(const std::string& path, bool cutQuery) {
    return hasExtension(path, cutQuery, {".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi"});
}

bool StringUtil::isZipPath(const std::string& path, bool cutQuery) {
    return hasExtension(path, cutQuery, {".zip", ".zipx"});
}

bool StringUtil::isXMLPath(const std::string& path, bool cutQuery) {
    // A .plist path passes this test as well as isPListPath, so code that tells them apart must
    // ask isPListPath first.
    return hasExtension(path, cutQuery, {".xml", ".plist"});
}

bool StringUtil::isPListPath(const std::string& path) { return hasExtension(path, false, {".plist"}); }

bool StringUtil::isJSONPath(const std::string& path) { return hasExtension(path, false, {".json"}); }

std::string StringUtil::getString(const std::string& name) {
    return FileUtil::getLocalFileData(notePath(name), FileUtil::MAX_NOTE_BYTES).toString();
}

bool StringUtil::writeString(const std::string& text, const std::string& name) {
    // Empty text is refused before any file access, so an existing note keeps its content and
    // cannot be cleared this way.
    if (text.empty()) return false;
    return FileUtil::writeFileDataToDiskAtomically(notePath(name), text.data(), static_cast<long>(text.size()));
}
