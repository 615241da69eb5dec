#include "foundation/JSONValue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/JSONMemory.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"

namespace {

// Unguarded on purpose: all JSON work runs on the main thread.
long g_liveValues = 0;

// Reports the first failure only, so a failure deep inside a tree logs once, not per level.
JSONValue* malformed(const char* what) {
    DebugManager::check(false, what);
    return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Case-insensitive match of a lower-case ASCII word.
bool matchesNoCase(const char* p, const char* word) {
    for (; *word; ++p, ++word) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// Byte classes of the writer: 0 written as is, 1 escaped, 2 start of a multi-byte sequence.
struct WriterTable {
    unsigned char kind[256];
    constexpr WriterTable() : kind() {
        for (int c = 0; c < 256; ++c) {
            kind[c] = c < 32 || c == '"' || c == '\\' || c == '/' ? 1 : c >= 128 ? 2 : 0;
        }
    }
};
constexpr WriterTable kWriter;

const char kHex[] = "0123456789ABCDEF";

// The end of the run of bytes at p that are written as they stand: words of eight such bytes
// are passed whole, the rest byte by byte.
const unsigned char* skipWritable(const unsigned char* p, const unsigned char* end) {
    for (;;) {
        while (p + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & SimpleJSON::kHighs) | SimpleJSON::hasControl(word) | SimpleJSON::hasByte(word, '"') |
                SimpleJSON::hasByte(word, '\\') | SimpleJSON::hasByte(word, '/')) {
                break;
            }
            p += 8;
        }
        for (int i = 0; i < 8; ++i, ++p) {
            if (p == end || kWriter.kind[*p] != 0) return p;
        }
    }
}

// One entry of an object whose keys must be sorted: the key's first 16 bytes, big-endian and
// padded with zeros, order as the keys do whenever they differ.
struct SortRecord {
    std::uint64_t high;
    std::uint64_t low;
    std::size_t index;
};

SortRecord sortRecord(std::string_view key, std::size_t index) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, bytes, 8);
    std::memcpy(&low, bytes + 8, 8);
    return SortRecord{JSONObject::KeyOrder::bigEndian(high), JSONObject::KeyOrder::bigEndian(low), index};
}

thread_local std::vector<SortRecord> t_order;

// The six-significant-digit text of numbers written with an exponent, 1e-17 <= |v| < 1e22:
// scaled by an exact power of ten so that six digits stand before the point, with the same
// rounding guard as the plain form. Null when the fast form does not apply (also for a number
// just below 1e-4 whose rounding brings it back to the plain form).
char* writeExponentNumber(char* out, double value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double magnitude = value < 0 ? -value : value;
    int exponent;
    double scaled;
    if (magnitude >= 999999.5 && magnitude < 1e22) {
        exponent = 5;
        while (exponent < 21 && magnitude >= kPowers[exponent + 1]) ++exponent;
        scaled = magnitude / kPowers[exponent - 5];
    } else if (magnitude >= 1e-17 && magnitude < 1e-4) {
        int shift = 9;
        do {
            ++shift;
            scaled = magnitude * kPowers[shift];
        } while (scaled < 1e5 && shift < 22);
        if (scaled < 1e5) return nullptr;
        exponent = 5 - shift;
    } else {
        return nullptr;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.4999 && fraction < 0.5001) return nullptr;
    std::uint64_t digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits >= 1000000) {
        digits /= 10;
        ++exponent;
    }
    if (exponent >= -4 && exponent < 6) return nullptr;
    // Six digits are enough only when they read back to the very same double.
    const int scale = exponent - 5;
    const double back = scale >= 0 ? static_cast<double>(digits) * kPowers[scale]
                                   : static_cast<double>(digits) / kPowers[-scale];
    if (back != magnitude) return nullptr;
    if (value < 0) *out++ = '-';
    *out++ = static_cast<char>('0' + digits / 100000);
    std::uint64_t rest = digits % 100000;
    int decimals = 5;
    while (decimals > 0 && rest % 10 == 0) {
        rest /= 10;
        --decimals;
    }
    if (decimals > 0) {
        *out++ = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        out += decimals;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int shown = exponent < 0 ? -exponent : exponent;
    if (shown < 10) *out++ = '0';
    return std::to_chars(out, out + 4, shown).ptr;
}

// The six-significant-digit text of numbers written without an exponent (1e-4 <= |v| < 999999.5)
// straight from the digits, which is many times faster than the general conversion. Scaled so
// that six digits stand before the point, the number is rounded to an integer in double; that
// product is within 1e-10 of the exact one, so only a fraction near one half could round the
// other way, and those go to the general conversion. Null when the fast form does not apply.
char* writeShortNumber(char* out, double value) {
    static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::uint64_t kPower[] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                               10000000, 100000000, 1000000000};
    double magnitude = value < 0 ? -value : value;
    if (magnitude == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    if (!(magnitude >= 1e-4 && magnitude < 999999.5)) return nullptr;
    // Each decade below 1e5 takes one more decimal. The doubles nearest 0.1, 0.01 and 0.001 lie
    // above the decimal values, so a number equal to one of them is placed as its exact value is.
    static constexpr double kDecade[] = {1e5, 1e4, 1e3, 1e2, 1e1, 1.0, 1e-1, 1e-2, 1e-3};
    int decimals = 0;
    while (decimals < 9 && magnitude < kDecade[decimals]) ++decimals;
    const double scaled = magnitude * kScale[decimals];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.4999 && fraction < 0.5001) return nullptr;
    std::uint64_t digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (decimals == 0 && digits >= 1000000) return nullptr;  // rounds up to the exponent form
    // Both are exact, so the quotient is the double nearest the six-digit text: it must be this one.
    if (static_cast<double>(digits) / kScale[decimals] != magnitude) return nullptr;
    // Drop the trailing zeros of the fraction, then the point.
    while (decimals > 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    if (value < 0) *out++ = '-';
    const std::uint64_t integer = digits / kPower[decimals];
    std::uint64_t fractionDigits = digits % kPower[decimals];
    out = std::to_chars(out, out + 8, integer).ptr;
    if (decimals > 0) {
        *out++ = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + fractionDigits % 10);
            fractionDigits /= 10;
        }
        out += decimals;
    }
    return out;
}

// The double nearest the checked number text [first, last). Past the range of doubles the text
// reads as an infinity or a zero of its sign, whatever the size of its exponent.
double readNearestDouble(const char* first, const char* last) {
    double value = 0.0;
    if (std::from_chars(first, last, value).ec != std::errc::result_out_of_range) return value;
    // Out of range: the sign of the decimal order of magnitude says which way.
    const char* p = *first == '-' ? first + 1 : first;
    long order = 0;
    if (*p != '0') {
        while (isDigit(*p)) ++p, ++order;
    } else {
        ++p;
    }
    if (*p == '.') {
        ++p;
        if (order == 0) {
            while (*p == '0') ++p, --order;
        }
        while (isDigit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long exponent = 0;
        for (; p < last; ++p) exponent = exponent < 100000000 ? exponent * 10 + (*p - '0') : exponent;
        order += down ? -exponent : exponent;
    }
    const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return *first == '-' ? -magnitude : magnitude;
}

}  // namespace

std::vector<JSONObject::Entry>& JSONValue::scratchEntries() {
    thread_local std::vector<JSONObject::Entry> entries;
    return entries;
}

std::string& JSONValue::scratchKeys() {
    thread_local std::string keys;
    return keys;
}

static_assert(sizeof(JSONValue) <= 40, "a value fits one 40-byte pooled block");

void* JSONValue::operator new(std::size_t size) { return JSONMemory::take(size); }

void JSONValue::operator delete(void* block, std::size_t size) { JSONMemory::give(block, size); }

JSONValue::JSONValue() : number_(0.0) { ++g_liveValues; }

JSONValue::JSONValue(const char* text) : type_(TYPE_STRING), string_(text ? text : "") {
    ++g_liveValues;
}

JSONValue::JSONValue(const std::string& text) : type_(TYPE_STRING), string_(text) { ++g_liveValues; }

JSONValue::JSONValue(std::string&& text) : type_(TYPE_STRING), string_(std::move(text)) {
    ++g_liveValues;
}

JSONValue::JSONValue(bool value) : type_(TYPE_BOOL), bool_(value), number_(0.0) { ++g_liveValues; }

JSONValue::JSONValue(double value) : type_(TYPE_NUMBER), number_(value) {
    ++g_liveValues;
    if (!DebugManager::check(!std::isnan(value), "JSONValue: NaN number")) number_ = 0.0;
}

JSONValue::JSONValue(const std::vector<JSONValue*>& items) : type_(TYPE_ARRAY), items_(items) {
    ++g_liveValues;
}

JSONValue::JSONValue(std::vector<JSONValue*>&& items) : type_(TYPE_ARRAY), items_(std::move(items)) {
    ++g_liveValues;
}

JSONValue::JSONValue(const JSONObject& object) : type_(TYPE_OBJECT), object_(object) {
    ++g_liveValues;
}

JSONValue::~JSONValue() {
    --g_liveValues;
    switch (type_) {
        case TYPE_STRING: string_.~basic_string(); break;
        case TYPE_ARRAY:
            if (recursiveDestroy_) {
                const std::size_t count = items_.size();
                for (std::size_t i = 0; i < count; ++i) {
                    if (i + 4 < count) __builtin_prefetch(items_[i + 4]);
                    delete items_[i];
                }
            }
            items_.~vector();
            break;
        case TYPE_OBJECT:
            if (recursiveDestroy_) {
                // Values live apart from their entries: fetch a few ahead while this one goes.
                const std::vector<JSONObject::Entry>& entries = object_.entries_;
                const std::size_t count = entries.size();
                for (std::size_t i = 0; i < count; ++i) {
                    if (i + 4 < count) __builtin_prefetch(entries[i + 4].second);
                    delete entries[i].second;
                }
            }
            object_.~JSONObject();
            break;
        default: break;
    }
}

JSONValue* JSONValue::makeArray() { return new JSONValue(std::vector<JSONValue*>()); }

JSONValue* JSONValue::makeObject() {
    JSONValue* object = new JSONValue();
    object->type_ = TYPE_OBJECT;
    new (&object->object_) JSONObject();
    return object;
}

const std::string& JSONValue::emptyString() {
    static const std::string* empty = new std::string();
    return *empty;
}

const std::vector<JSONValue*>& JSONValue::emptyItems() {
    static const std::vector<JSONValue*>* empty = new std::vector<JSONValue*>();
    return *empty;
}

const JSONObject& JSONValue::emptyObject() {
    static const JSONObject* empty = new JSONObject();
    return *empty;
}

JSONObject& JSONValue::strayObject() {
    thread_local JSONObject* stray = new JSONObject();
    for (auto& entry : *stray) delete entry.second;
    stray->clear();
    return *stray;
}

std::string JSONValue::stringValue() const {
    switch (type_) {
        case TYPE_STRING: return string_;
        case TYPE_BOOL:
        case TYPE_NUMBER: return Stringify();
        default: return std::string();
    }
}

int JSONValue::intValue() const {
    return type_ != TYPE_NUMBER ? 0 : NumberUtil::truncateSaturated<int>(number_);
}

long JSONValue::globalCount() { return g_liveValues; }

void JSONValue::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONValue live count: %ld", g_liveValues);
    }
}

// ---- writer ----

// The writer's output: bytes gather in a block on the stack and go into the text a block at a
// time, so writing a byte is a store, not a call with a capacity check.
struct JSONValue::Sink {
    explicit Sink(std::string& text) : out(text) {}
    ~Sink() { flush(); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    static constexpr std::size_t kCapacity = 4096;
    // The most one step of the writer puts in at once: an escape or a number.
    static constexpr std::size_t kStep = 64;

    // Room for one step.
    char* reserve() {
        if (used + kStep > kCapacity) flush();
        return block + used;
    }
    void put(char c) {
        if (used == kCapacity) flush();
        block[used++] = c;
    }
    void put(const char* bytes, std::size_t length) {
        if (length > kCapacity - used) {
            flush();
            if (length > kCapacity) {
                out.append(bytes, length);
                return;
            }
        }
        std::memcpy(block + used, bytes, length);
        used += length;
    }
    void flush() {
        out.append(block, used);
        used = 0;
    }

    std::string& out;
    std::size_t used = 0;
    char block[kCapacity];
};

namespace {

// The shortest text that reads back to value, laid out as a stream writes a double at a precision
// of six or the shortest digit count if larger: the exponent form when the decimal exponent is
// below -4 or at least that precision.
char* writeShortestNumber(char* out, double value) {
    char* end = std::to_chars(out, out + 32, value, std::chars_format::scientific).ptr;
    const char* mark = static_cast<const char*>(std::memchr(out, 'e', static_cast<std::size_t>(end - out)));
    if (!mark) return end;
    int exponent = 0;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    const char* first = value < 0 ? out + 1 : out;
    const int digits = static_cast<int>(mark - first) - (mark - first > 1 ? 1 : 0);
    const int precision = digits > 6 ? digits : 6;
    if (exponent < -4 || exponent >= precision) return end;
    return std::to_chars(out, out + 32, value, std::chars_format::fixed).ptr;
}

void writeNumber(char* buffer, char*& end, double value) {
    // Non-finite numbers are written as the largest finite double so the text reads back.
    if (std::isnan(value)) {
        *buffer = '0';
        end = buffer + 1;
        return;
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-1.79769e+308" : "1.79769e+308";
        const std::size_t length = std::strlen(text);
        std::memcpy(buffer, text, length);
        end = buffer + length;
        return;
    }
    end = writeShortNumber(buffer, value);
    if (!end) end = writeExponentNumber(buffer, value);
    if (!end) end = writeShortestNumber(buffer, value);
}

}  // namespace

std::string JSONValue::Stringify() const {
    std::string out;
    appendTo(out);
    return out;
}

void JSONValue::appendTo(std::string& out) const {
    Sink sink(out);
    writeTo(sink);
}

void JSONValue::writeString(Sink& sink, const char* text, std::size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    sink.put('"');
    while (p < end) {
        const unsigned char* run = p;
        p = skipWritable(p, end);
        if (p != run) sink.put(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        unsigned char c = *p;
        char* at = sink.reserve();
        if (kWriter.kind[c] == 2) {
            int n = SimpleJSON::utf8SequenceLength(p, end);
            if (n > 0) {
                std::memcpy(at, p, static_cast<std::size_t>(n));
                sink.used += static_cast<std::size_t>(n);
                p += n;
                continue;
            }
            // Not UTF-8: the reader's raw-byte escape keeps the byte exactly and the text valid.
            const char escape[6] = {'\\', 'u', 'F', 'F', kHex[c >> 4], kHex[c & 15]};
            std::memcpy(at, escape, 6);
            sink.used += 6;
            ++p;
            continue;
        }
        char letter = 0;
        switch (c) {
            case '"': letter = '"'; break;
            case '\\': letter = '\\'; break;
            case '/': letter = '/'; break;
            case 8: letter = 'b'; break;
            case 9: letter = 't'; break;
            case 10: letter = 'n'; break;
            case 12: letter = 'f'; break;
            case 13: letter = 'r'; break;
            default: break;
        }
        if (letter) {
            at[0] = '\\';
            at[1] = letter;
            sink.used += 2;
        } else {
            const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            std::memcpy(at, escape, 6);
            sink.used += 6;
        }
        ++p;
    }
    sink.put('"');
}

std::string JSONValue::StringifyString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    Sink sink(out);
    writeString(sink, text.data(), text.size());
    sink.flush();
    return out;
}

void JSONValue::writeTo(Sink& sink) const {
    switch (type_) {
        case TYPE_NULL: sink.put("null", 4); break;
        case TYPE_STRING: writeString(sink, string_.data(), string_.size()); break;
        case TYPE_BOOL:
            if (bool_) sink.put("true", 4); else sink.put("false", 5);
            break;
        case TYPE_NUMBER: {
            char* at = sink.reserve();
            char* end = at;
            writeNumber(at, end, number_);
            sink.used += static_cast<std::size_t>(end - at);
            break;
        }
        case TYPE_ARRAY: {
            sink.put('[');
            const std::size_t count = items_.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (i) sink.put(',');
                // Items live apart: fetch a few ahead while this one is written.
                if (i + 4 < count) __builtin_prefetch(items_[i + 4]);
                const JSONValue* item = items_[i];
                // A null slot cannot come from the reader; it stands for null.
                if (item) item->writeTo(sink); else sink.put("null", 4);
            }
            sink.put(']');
            break;
        }
        case TYPE_OBJECT: {
            sink.put('{');
            const auto first = object_.begin();
            const std::size_t count = object_.size();
            // Values live apart from their entries: fetch a few ahead while this one is written.
            for (std::size_t i = 0; i < count && i < 6; ++i) __builtin_prefetch(first[static_cast<std::ptrdiff_t>(i)].second);
            for (std::size_t i = 0; i < count; ++i) {
                const JSONObject::Entry& entry = first[static_cast<std::ptrdiff_t>(i)];
                if (i + 6 < count) __builtin_prefetch(first[static_cast<std::ptrdiff_t>(i + 6)].second);
                if (i) sink.put(',');
                writeString(sink, entry.first.data(), entry.first.size());
                sink.put(':');
                if (entry.second) entry.second->writeTo(sink); else sink.put("null", 4);
            }
            sink.put('}');
            break;
        }
    }
}

// ---- reader ----

JSONValue* JSONValue::Parse(const char** cursor) {
    if (!cursor || !*cursor) return malformed("JSON: no text");
    // Knowing where the text ends lets strings be scanned a word at a time.
    return parseAt(cursor, *cursor + std::strlen(*cursor), 0);
}

JSONValue* JSONValue::parseAt(const char** cursor, const char* end, int depth) {
    const char* p = *cursor;
    char c = *p;
    if (c == '"') {
        ++p;
        // Most texts hold no escape: taken whole at their size.
        const char* stop = SimpleJSON::plainRunEnd(p, end);
        if (*stop == '"') {
            *cursor = stop + 1;
            return new JSONValue(std::string(p, stop));
        }
        JSONValue* value = new JSONValue(std::string(p, stop));
        p = stop;
        if (!SimpleJSON::extractString(&p, end, value->string_)) {
            delete value;
            return malformed("JSON: malformed string");
        }
        *cursor = p;
        return value;
    }
    if (c == '-' || isDigit(c)) return parseNumber(cursor);
    if (c == '[') return parseArray(cursor, end, depth + 1);
    if (c == '{') return parseObject(cursor, end, depth + 1);
    if (matchesNoCase(p, "true")) {
        *cursor = p + 4;
        return new JSONValue(true);
    }
    if (matchesNoCase(p, "false")) {
        *cursor = p + 5;
        return new JSONValue(false);
    }
    if (p[0] == 'n' && p[1] == 'u' && p[2] == 'l' && p[3] == 'l') {
        *cursor = p + 4;
        return new JSONValue();
    }
    return malformed("JSON: unexpected character");
}

JSONValue* JSONValue::parseNumber(const char** cursor) {
    const char* const first = *cursor;
    const char* p = first;
    if (*p == '-') ++p;
    const char* const digits = p;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (isDigit(*p)) ++p;
    } else {
        return malformed("JSON: malformed number");
    }
    const char* const wholeEnd = p;
    if (*p == '.') {
        ++p;
        if (!isDigit(*p)) return malformed("JSON: malformed fraction");
        while (isDigit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return malformed("JSON: malformed exponent");
        while (isDigit(*p)) ++p;
    }
    double value;
    if (p == wholeEnd && p - digits <= 15) {
        // A whole number of up to 15 digits is exact in an integer and in a double.
        std::uint64_t whole = 0;
        for (const char* d = digits; d < p; ++d) whole = whole * 10 + static_cast<std::uint64_t>(*d - '0');
        value = static_cast<double>(whole);
        if (first != digits) value = -value;
    } else {
        value = readNearestDouble(first, p);
    }
    *cursor = p;
    JSONValue* number = new JSONValue();
    number->type_ = TYPE_NUMBER;
    number->number_ = value;  // never NaN: digits only make finite numbers, 0 or infinities
    return number;
}

JSONValue* JSONValue::parseArray(const char** cursor, const char* end, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated array");
    JSONValue* array = makeArray();
    // Short arrays gather on the stack and allocate their items once, at their exact size.
    constexpr std::size_t kLocal = 16;
    JSONValue* local[kLocal];
    std::size_t count = 0;
    auto finish = [&]() {
        if (array->items_.empty()) {
            array->items_.assign(local, local + count);
        } else {
            array->items_.insert(array->items_.begin(), local, local + count);
        }
        count = 0;
    };
    auto fail = [&]() {
        finish();
        delete array;
    };
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) {
            fail();
            return malformed("JSON: unterminated array");
        }
        if (count == 0 && array->items_.empty() && *p == ']') {
            *cursor = p + 1;
            return array;
        }
        JSONValue* item = parseAt(&p, end, depth);
        if (!item) {
            fail();
            return nullptr;
        }
        if (count < kLocal) {
            local[count++] = item;
        } else {
            array->items_.push_back(item);
        }
        SimpleJSON::SkipWhitespace(&p);
        if (*p == ']') {
            finish();
            *cursor = p + 1;
            return array;
        }
        if (*p != ',' || p[1] == 0) {
            fail();
            return malformed("JSON: malformed array");
        }
        ++p;
    }
}

JSONValue* JSONValue::parseObject(const char** cursor, const char* end, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated object");
    // Entries gather on a per-thread stack (nested objects above their parent's) and go into
    // the object's array at once, at its exact size and in key order.
    std::vector<JSONObject::Entry>& entries = scratchEntries();
    const std::size_t start = entries.size();
    // Long keys wait in the scratch text, each with its NUL, until the object takes them.
    std::string& keys = scratchKeys();
    const std::size_t keysStart = keys.size();
    auto fail = [&]() {
        for (std::size_t i = start; i < entries.size(); ++i) delete entries[i].second;
        entries.resize(start);
        keys.resize(keysStart);
    };
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) {
            fail();
            return malformed("JSON: unterminated object");
        }
        if (entries.size() == start && *p == '}') {
            *cursor = p + 1;
            return makeObject();
        }
        if (*p != '"') {
            fail();
            return malformed("JSON: object key is not a string");
        }
        ++p;
        const std::size_t index = entries.size();
        entries.emplace_back();
        const char* stop = SimpleJSON::plainRunEnd(p, end);
        const std::size_t plainSize = static_cast<std::size_t>(stop - p);
        if (*stop == '"' && plainSize <= JSONKey::INLINE_MAX) {
            // A short key without escapes goes straight from the text into its entry.
            entries[index].first = JSONKey::inlined(p, plainSize);
            p = stop + 1;
        } else {
            const std::size_t keyAt = keys.size();
            keys.append(p, plainSize);
            p = stop;
            if (!SimpleJSON::extractString(&p, end, keys)) {
                fail();
                return malformed("JSON: malformed key");
            }
            const std::size_t keySize = keys.size() - keyAt;
            if (keySize <= JSONKey::INLINE_MAX) {
                entries[index].first = JSONKey::inlined(keys.data() + keyAt, keySize);
                keys.resize(keyAt);
            } else {
                keys.push_back('\0');
                entries[index].first = JSONKey::pending(keyAt, keySize);
            }
        }
        SimpleJSON::SkipWhitespace(&p);
        if (*p != ':') {
            fail();
            return malformed("JSON: missing colon");
        }
        ++p;
        SimpleJSON::SkipWhitespace(&p);
        JSONValue* value = parseAt(&p, end, depth);
        if (!value) {
            fail();
            return nullptr;
        }
        entries[index].second = value;
        SimpleJSON::SkipWhitespace(&p);
        const bool last = *p == '}';
        if (!last && (*p != ',' || p[1] == 0)) {
            fail();
            return malformed("JSON: malformed object");
        }
        if (last) {
            JSONValue* object = makeObject();
            // Keep the scratch stack from holding on to the memory of a large or deeply nested
            // text (asked before placing: a large outermost object takes the array itself).
            const bool release = start == 0 && entries.capacity() > 4096;
            placeEntries(object->object_, start, keysStart);
            if (release) {
                std::vector<JSONObject::Entry>().swap(entries);
                std::vector<SortRecord>().swap(t_order);
            }
            if (keysStart == 0 && keys.capacity() > 65536) std::string().swap(keys);
            *cursor = p + 1;
            return object;
        }
        ++p;
    }
}

void JSONValue::placeEntries(JSONObject& object, std::size_t start, std::size_t keysStart) {
    std::vector<JSONObject::Entry>& entries = scratchEntries();
    const std::size_t count = entries.size() - start;
    JSONObject::Entry* const first = entries.data() + start;
    // The long keys move into one block of the object's, and point there from now on.
    std::string& keys = scratchKeys();
    const std::size_t keyBytes = keys.size() - keysStart;
    std::unique_ptr<char[]> block;
    if (keyBytes) {
        block.reset(new char[keyBytes]);
        std::memcpy(block.get(), keys.data() + keysStart, keyBytes);
        keys.resize(keysStart);
        for (std::size_t i = 0; i < count; ++i) {
            JSONKey& key = first[i].first;
            if (!key.isInline()) key = JSONKey::outside(block.get() + (key.pendingOffset() - keysStart), key.size());
        }
    }
    const JSONObject::KeyOrder before;
    bool ordered = true;
    for (std::size_t i = 0; ordered && i + 1 < count; ++i) ordered = before(first[i].first, first[i + 1].first);
    // A large outermost object takes the scratch array itself: a copy would hold every entry
    // twice at the peak of a load.
    const bool adopt = start == 0 && entries.capacity() > 4096;
    if (ordered) {
        if (adopt) {
            object.adoptSorted(std::move(entries), std::move(block), keyBytes);
            std::vector<JSONObject::Entry>().swap(entries);
            return;
        }
        object.adoptSorted(std::vector<JSONObject::Entry>(first, first + count), std::move(block), keyBytes);
        entries.resize(start);
        return;
    }
    // Sort small records holding each key's first 16 bytes: most comparisons end there without
    // touching the keys. Ties keep text order, so of repeated keys the one met last comes last
    // and wins.
    std::vector<SortRecord>& order = t_order;
    order.clear();
    for (std::size_t i = 0; i < count; ++i) order.push_back(sortRecord(first[i].first, i));
    std::sort(order.begin(), order.end(), [first](const SortRecord& a, const SortRecord& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        int c = first[a.index].first.view().compare(first[b.index].first.view());
        return c < 0 || (c == 0 && a.index < b.index);
    });
    // Keys differ wherever their records do, so only equal records need their keys compared.
    // A key met again replaces the earlier entry.
    auto repeated = [&](std::size_t k) {
        return k + 1 < count && order[k].high == order[k + 1].high && order[k].low == order[k + 1].low &&
               first[order[k].index].first == first[order[k + 1].index].first;
    };
    if (!adopt) {
        std::size_t kept = count;
        for (std::size_t k = 0; k + 1 < count; ++k) kept -= repeated(k);
        std::vector<JSONObject::Entry> placed;
        placed.reserve(kept);
        for (std::size_t k = 0; k < count; ++k) {
            JSONObject::Entry& entry = first[order[k].index];
            if (repeated(k)) delete entry.second;
            else placed.push_back(entry);
        }
        object.adoptSorted(std::move(placed), std::move(block), keyBytes);
        entries.resize(start);
        return;
    }
    // The entries follow their records in place, cycle by cycle, so no second array of entries
    // is held: position j takes the entry that stood at order[j].index.
    for (std::size_t i = 0; i < count; ++i) {
        if (order[i].index == i) continue;
        JSONObject::Entry held = std::move(first[i]);
        std::size_t j = i;
        for (;;) {
            const std::size_t from = order[j].index;
            order[j].index = j;
            if (from == i) {
                first[j] = std::move(held);
                break;
            }
            first[j] = std::move(first[from]);
            j = from;
        }
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (repeated(k)) {
            delete first[k].second;
            continue;
        }
        if (kept != k) first[kept] = std::move(first[k]);
        ++kept;
    }
    entries.resize(kept);
    object.adoptSorted(std::move(entries), std::move(block), keyBytes);
    std::vector<JSONObject::Entry>().swap(entries);
}
