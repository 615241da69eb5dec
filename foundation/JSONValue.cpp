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
#include "foundation/JSONArena.h"
#include "foundation/JSONMemory.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"

namespace {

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
thread_local std::vector<SortRecord> t_spare;

unsigned digitAt(const SortRecord& record, int byte) {
    return static_cast<unsigned>(byte < 8 ? record.high >> (56 - 8 * byte) : record.low >> (120 - 8 * byte)) & 255u;
}

template <class Earlier>
void insertionSort(SortRecord* records, std::size_t count, const Earlier& earlier) {
    for (std::size_t i = 1; i < count; ++i) {
        const SortRecord held = records[i];
        std::size_t j = i;
        for (; j > 0 && earlier(held, records[j - 1]); --j) records[j] = records[j - 1];
        records[j] = held;
    }
}

// Orders the records as earlier does, splitting them by one byte of their prefix at a time from
// the first: the bytes all of them share cost one count each and no move, and the short runs left
// are sorted by insertion. Few comparisons, so few branches to mispredict on shuffled keys. Each
// split moves the records between the two blocks; the result ends in records, or in spare when
// toSpare is set (each block is the other's scratch).
template <class Earlier>
void prefixSort(SortRecord* records, SortRecord* spare, std::size_t count, int byte, bool toSpare, const Earlier& earlier) {
    for (;;) {
        if (count <= 20 || byte == 16) {
            if (count <= 20) insertionSort(records, count, earlier);
            else std::sort(records, records + count, earlier);
            if (toSpare) std::memcpy(static_cast<void*>(spare), records, count * sizeof(SortRecord));
            return;
        }
        std::uint32_t bounds[257] = {};
        for (std::size_t i = 0; i < count; ++i) ++bounds[digitAt(records[i], byte) + 1];
        if (bounds[digitAt(records[0], byte) + 1] == count) {
            ++byte;
            continue;
        }
        for (unsigned d = 1; d <= 256; ++d) bounds[d] += bounds[d - 1];
        std::uint32_t next[256];
        std::memcpy(next, bounds, sizeof next);
        for (std::size_t i = 0; i < count; ++i) spare[next[digitAt(records[i], byte)]++] = records[i];
        // The runs now lie in spare: sorted there, each ends where its caller wants it.
        for (unsigned d = 0; d < 256; ++d) {
            const std::uint32_t size = bounds[d + 1] - bounds[d];
            if (size) prefixSort(spare + bounds[d], records + bounds[d], size, byte + 1, !toSpare, earlier);
        }
        return;
    }
}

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

static_assert(sizeof(JSONValue) <= 32, "a value takes four words");
static_assert(sizeof(JSONValue) <= JSONMemory::MAX_POOLED, "values lie in pages");

void* JSONValue::operator new(std::size_t size) { return JSONMemory::take(size); }

void JSONValue::operator delete(void* block, std::size_t size) {
    // A value of a document goes with its arena.
    if (!block || JSONMemory::arenaOf(block)) return;
    JSONMemory::give(block, size);
}

JSONValue::JSONValue() : number_(0.0) { ++liveCount_; }

JSONValue::JSONValue(const char* text) : type_(TYPE_STRING) {
    ++liveCount_;
    if (!text) text = "";
    setText(text, std::strlen(text));
}

JSONValue::JSONValue(const std::string& text) : type_(TYPE_STRING) {
    ++liveCount_;
    setText(text.data(), text.size());
}

JSONValue::JSONValue(bool value) : type_(TYPE_BOOL), bool_(value), number_(0.0) { ++liveCount_; }

JSONValue::JSONValue(double value) : type_(TYPE_NUMBER), number_(value) {
    ++liveCount_;
    if (!DebugManager::check(!std::isnan(value), "JSONValue: NaN number")) number_ = 0.0;
}

JSONValue::JSONValue(const std::vector<JSONValue*>& items) : type_(TYPE_ARRAY), flags_(kOwnsBlock) {
    ++liveCount_;
    new (&array_) ArrayPart{nullptr, nullptr};
    size_ = static_cast<std::uint32_t>(items.size());
    if (!items.empty()) {
        array_.items = static_cast<JSONValue**>(::operator new(items.size() * sizeof(JSONValue*)));
        std::memcpy(array_.items, items.data(), items.size() * sizeof(JSONValue*));
    }
    // Elements taken from a parsed document keep its memory alive (the first document met),
    // which is marked changed: the array may hold other values too.
    for (const JSONValue* item : items) {
        if (item && item->inArena()) {
            array_.arena = JSONMemory::arenaOf(item)->shared_from_this();
            array_.arena->markChanged();
            break;
        }
    }
}

JSONValue::JSONValue(const JSONObject& object) : type_(TYPE_OBJECT) {
    ++liveCount_;
    new (&object_) JSONObject(object);
}

void JSONValue::setText(const char* text, std::size_t size) {
    size_ = static_cast<std::uint32_t>(size);
    if (size <= kInlineMax) {
        flags_ |= kInlineText;
        std::memcpy(inline_, text, size);
        inline_[size] = 0;
        return;
    }
    char* block = static_cast<char*>(::operator new(size + 1));
    std::memcpy(block, text, size);
    block[size] = 0;
    text_ = block;
    flags_ |= kOwnsBlock;
}

JSONValue::~JSONValue() {
    --liveCount_;
    if (inArena()) JSONMemory::arenaOf(this)->countValueDestroyed();
    switch (type_) {
        case TYPE_STRING:
            if (flags_ & kOwnsBlock) ::operator delete(const_cast<char*>(text_));
            break;
        case TYPE_ARRAY:
            if (recursiveDestroy_) {
                // The root of a document untouched since it was read holds only its values: those
                // need no destructor.
                const bool untouched = array_.arena && !array_.arena->changed();
                const std::size_t count = untouched ? 0 : size_;
                JSONValue** items = array_.items;
                for (std::size_t i = 0; i < count; ++i) {
                    if (i + 4 < count) __builtin_prefetch(items[i + 4]);
                    delete items[i];
                }
            }
            if (flags_ & kOwnsBlock) ::operator delete(array_.items);
            array_.~ArrayPart();
            break;
        case TYPE_OBJECT:
            if (recursiveDestroy_) object_.destroyValues();
            object_.~JSONObject();
            break;
        default: break;
    }
}

JSONValue* JSONValue::makeObject() {
    JSONValue* object = new JSONValue();
    object->type_ = TYPE_OBJECT;
    new (&object->object_) JSONObject();
    return object;
}

const JSONObject& JSONValue::emptyObject() {
    static const JSONObject* empty = new JSONObject();
    return *empty;
}

JSONObject& JSONValue::strayObject() {
    thread_local JSONObject* stray = new JSONObject();
    stray->destroyValues();
    return *stray;
}

std::string JSONValue::stringValue() const {
    switch (type_) {
        case TYPE_STRING: return std::string(textView());
        case TYPE_BOOL:
        case TYPE_NUMBER: return Stringify();
        default: return std::string();
    }
}

int JSONValue::intValue() const {
    return type_ != TYPE_NUMBER ? 0 : NumberUtil::truncateSaturated<int>(number_);
}

long JSONValue::globalCount() { return liveCount_; }

void JSONValue::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONValue live count: %ld", liveCount_);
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
        case TYPE_STRING: {
            const std::string_view text = textView();
            writeString(sink, text.data(), text.size());
            break;
        }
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
            const std::size_t count = size_;
            JSONValue* const* items = array_.items;
            for (std::size_t i = 0; i < count; ++i) {
                if (i) sink.put(',');
                // Items live apart: fetch a few ahead while this one is written.
                if (i + 4 < count) __builtin_prefetch(items[i + 4]);
                const JSONValue* item = items[i];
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

namespace {

// A stack of the reader's, per thread, in a block of its own that a large outermost object can
// take whole instead of copying it (which would hold every entry twice at a load's peak).
template <class T>
struct ScratchStack {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    ScratchStack() = default;
    ScratchStack(const ScratchStack&) = delete;
    ScratchStack& operator=(const ScratchStack&) = delete;
    ~ScratchStack() { JSONMemory::release(data); }

    void push(const T& item) {
        if (size == capacity) grow();
        data[size++] = item;
    }
    /// The block, for the caller to free with `JSONMemory::release`; the stack is left empty.
    T* release() {
        T* block = data;
        data = nullptr;
        size = capacity = 0;
        return block;
    }
    /// Gives the memory of a large or deeply nested text back.
    void trim() {
        if (size == 0 && capacity > 4096) JSONMemory::release(release());
    }

    __attribute__((noinline)) void grow() {
        // By half again, not double: the outermost object's entries are kept in this block.
        const std::size_t larger = capacity ? capacity + capacity / 2 : 256;
        data = static_cast<T*>(JSONMemory::resize(data, larger * sizeof(T)));
        capacity = larger;
    }
};

thread_local ScratchStack<JSONObject::Entry> t_entries;
thread_local ScratchStack<JSONValue*> t_items;
thread_local std::string t_text;

}  // namespace

// One pass over a text, placing the document in one arena.
struct JSONValue::Reader {
    JSONArena& arena;
    const char* const end;
    const JSONReadProgress* const progress;
    // Where progress is told next: past the end when nobody asks.
    const char* nextReport;
    long values = 0;
    long objects = 0;

    JSONValue* make(std::uint8_t type) {
        ++values;
        JSONValue* value = ::new (arena.takeValue(sizeof(JSONValue))) JSONValue();
        value->type_ = type;
        value->flags_ = kInArena;
        return value;
    }
    JSONValue* makeText(const char* text, std::size_t size) {
        JSONValue* value = make(TYPE_STRING);
        value->size_ = static_cast<std::uint32_t>(size);
        if (size <= kInlineMax) {
            value->flags_ |= kInlineText;
            std::memcpy(value->inline_, text, size);
            value->inline_[size] = 0;
        } else {
            value->text_ = arena.copyText(text, size);
        }
        return value;
    }

    __attribute__((noinline)) void report(const char* at) {
        progress->reached(progress->context, at);
        nextReport = static_cast<std::size_t>(end - at) > JSONReadProgress::STEP_BYTES ? at + JSONReadProgress::STEP_BYTES
                                                                                     : end + 1;
    }
    JSONValue* value(const char** cursor, int depth);
    JSONValue* number(const char** cursor);
    JSONValue* array(const char** cursor, int depth);
    JSONValue* object(const char** cursor, int depth);
    /// The entries from start on, in key order, as the object's; of repeated keys the one met
    /// last wins. The root object owns its entries, so that a store built on it grows them in
    /// place; the others' lie in the arena.
    void place(JSONObject& object, std::size_t start, bool root);
};

JSONValue* JSONValue::Parse(const char** cursor) {
    if (!cursor || !*cursor) return malformed("JSON: no text");
    // Knowing where the text ends lets strings be scanned a word at a time.
    return Parse(cursor, std::strlen(*cursor), nullptr);
}

JSONValue* JSONValue::Parse(const char** cursor, std::size_t length, const JSONReadProgress* progress) {
    if (!cursor || !*cursor) return malformed("JSON: no text");
    auto arena = std::make_shared<JSONArena>(length);
    Reader reader{*arena, *cursor + length, progress, progress ? *cursor : *cursor + length + 1};
    JSONValue* parsed = reader.value(cursor, 0);
    arena->countMade(reader.values, reader.objects);
    t_entries.trim();
    t_items.trim();
    if (t_text.capacity() > 65536) std::string().swap(t_text);
    if (!parsed) return nullptr;
    // The root lies apart from the arena and holds it, so deleting the root frees the document.
    // The one the reader made stays behind unused: counted as gone.
    --liveCount_;
    arena->countValueDestroyed();
    if (parsed->type_ == TYPE_OBJECT) {
        --JSONObject::liveCount_;
        arena->countObjectDestroyed();
    }
    switch (parsed->type_) {
        case TYPE_OBJECT: {
            JSONValue* root = makeObject();
            root->object_.adoptParsed(parsed->object_.entries_, parsed->object_.size_, parsed->object_.capacity());
            root->object_.holdArena(arena.get());
            return root;
        }
        case TYPE_ARRAY: {
            JSONValue* root = new JSONValue(std::vector<JSONValue*>());
            root->flags_ = 0;
            root->size_ = parsed->size_;
            root->array_.items = parsed->array_.items;
            root->array_.arena = std::move(arena);
            return root;
        }
        case TYPE_STRING: return new JSONValue(std::string(parsed->textView()));
        case TYPE_BOOL: return new JSONValue(parsed->bool_);
        case TYPE_NUMBER: return new JSONValue(parsed->number_);
        default: return new JSONValue();
    }
}

JSONValue* JSONValue::Reader::value(const char** cursor, int depth) {
    const char* p = *cursor;
    char c = *p;
    if (c == '"') {
        ++p;
        // Most texts hold no escape: taken whole at their size.
        const char* stop = SimpleJSON::plainRunEnd(p, end);
        if (*stop == '"') {
            *cursor = stop + 1;
            return makeText(p, static_cast<std::size_t>(stop - p));
        }
        std::string& text = t_text;
        text.assign(p, stop);
        p = stop;
        if (!SimpleJSON::extractString(&p, end, text)) return malformed("JSON: malformed string");
        *cursor = p;
        return makeText(text.data(), text.size());
    }
    if (c == '-' || isDigit(c)) return number(cursor);
    if (c == '[') return array(cursor, depth + 1);
    if (c == '{') return object(cursor, depth + 1);
    if (matchesNoCase(p, "true")) {
        *cursor = p + 4;
        JSONValue* value = make(TYPE_BOOL);
        value->bool_ = true;
        return value;
    }
    if (matchesNoCase(p, "false")) {
        *cursor = p + 5;
        return make(TYPE_BOOL);
    }
    if (p[0] == 'n' && p[1] == 'u' && p[2] == 'l' && p[3] == 'l') {
        *cursor = p + 4;
        return make(TYPE_NULL);
    }
    return malformed("JSON: unexpected character");
}

JSONValue* JSONValue::Reader::number(const char** cursor) {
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
    double result;
    if (p == wholeEnd && p - digits <= 15) {
        // A whole number of up to 15 digits is exact in an integer and in a double.
        std::uint64_t whole = 0;
        for (const char* d = digits; d < p; ++d) whole = whole * 10 + static_cast<std::uint64_t>(*d - '0');
        result = static_cast<double>(whole);
        if (first != digits) result = -result;
    } else {
        result = readNearestDouble(first, p);
    }
    *cursor = p;
    JSONValue* number = make(TYPE_NUMBER);
    number->number_ = result;  // never NaN: digits only make finite numbers, 0 or infinities
    return number;
}

JSONValue* JSONValue::Reader::array(const char** cursor, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated array");
    // Elements gather on a per-thread stack (nested arrays above their parent's) and go into
    // the arena at once, at their exact count. On failure the arena goes with what was made.
    ScratchStack<JSONValue*>& items = t_items;
    const std::size_t start = items.size;
    auto fail = [&](JSONValue* reported) {
        items.size = start;
        return reported;
    };
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) return fail(malformed("JSON: unterminated array"));
        if (items.size == start && *p == ']') {
            *cursor = p + 1;
            JSONValue* result = make(TYPE_ARRAY);
            new (&result->array_) ArrayPart{nullptr, nullptr};
            return result;
        }
        JSONValue* item = value(&p, depth);
        if (!item) return fail(nullptr);
        items.push(item);
        if (depth == 1 && p >= nextReport) report(p);
        SimpleJSON::SkipWhitespace(&p);
        if (*p == ']') {
            JSONValue* result = make(TYPE_ARRAY);
            new (&result->array_) ArrayPart{nullptr, nullptr};
            const std::size_t count = items.size - start;
            result->size_ = static_cast<std::uint32_t>(count);
            result->array_.items = static_cast<JSONValue**>(arena.takeBytes(count * sizeof(JSONValue*)));
            std::memcpy(result->array_.items, items.data + start, count * sizeof(JSONValue*));
            items.size = start;
            *cursor = p + 1;
            return result;
        }
        if (*p != ',' || p[1] == 0) return fail(malformed("JSON: malformed array"));
        ++p;
    }
}

JSONValue* JSONValue::Reader::object(const char** cursor, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated object");
    // Entries gather on a per-thread stack (nested objects above their parent's) and go into
    // the arena at once, at their exact count and in key order.
    ScratchStack<JSONObject::Entry>& entries = t_entries;
    const std::size_t start = entries.size;
    auto fail = [&](JSONValue* reported) {
        entries.size = start;
        return reported;
    };
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) return fail(malformed("JSON: unterminated object"));
        if (entries.size == start && *p == '}') {
            *cursor = p + 1;
            JSONValue* result = make(TYPE_OBJECT);
            ++objects;
            new (&result->object_) JSONObject();
            result->object_.capacity_ = JSONObject::kInArena;
            return result;
        }
        if (*p != '"') return fail(malformed("JSON: object key is not a string"));
        ++p;
        JSONObject::Entry entry;
        const char* stop = SimpleJSON::plainRunEnd(p, end);
        const std::size_t plainSize = static_cast<std::size_t>(stop - p);
        if (*stop == '"') {
            // A key without escapes goes straight from the text into its entry or the arena.
            entry.first = plainSize <= JSONKey::INLINE_MAX ? JSONKey::inlined(p, plainSize)
                                                          : JSONKey::outside(arena.copyText(p, plainSize), plainSize);
            p = stop + 1;
        } else {
            std::string& key = t_text;
            key.assign(p, plainSize);
            p = stop;
            if (!SimpleJSON::extractString(&p, end, key)) return fail(malformed("JSON: malformed key"));
            entry.first = key.size() <= JSONKey::INLINE_MAX
                              ? JSONKey::inlined(key.data(), key.size())
                              : JSONKey::outside(arena.copyText(key.data(), key.size()), key.size());
        }
        SimpleJSON::SkipWhitespace(&p);
        if (*p != ':') return fail(malformed("JSON: missing colon"));
        ++p;
        SimpleJSON::SkipWhitespace(&p);
        entry.second = value(&p, depth);
        if (!entry.second) return fail(nullptr);
        entries.push(entry);
        if (depth == 1 && p >= nextReport) report(p);
        SimpleJSON::SkipWhitespace(&p);
        const bool last = *p == '}';
        if (!last && (*p != ',' || p[1] == 0)) return fail(malformed("JSON: malformed object"));
        if (last) {
            JSONValue* result = make(TYPE_OBJECT);
            ++objects;
            new (&result->object_) JSONObject();
            result->object_.capacity_ = JSONObject::kInArena;
            place(result->object_, start, depth == 1);
            *cursor = p + 1;
            return result;
        }
        ++p;
    }
}

void JSONValue::Reader::place(JSONObject& object, std::size_t start, bool root) {
    using Entry = JSONObject::Entry;
    ScratchStack<Entry>& entries = t_entries;
    const std::size_t count = entries.size - start;
    Entry* const first = entries.data + start;
    const JSONObject::KeyOrder before;
    bool ordered = true;
    for (std::size_t i = 0; ordered && i + 1 < count; ++i) ordered = before(first[i].first, first[i + 1].first);
    // A large outermost object takes the scratch block itself: a copy would hold every entry
    // twice at the peak of a load. Out of order, the entries then move in cycles, which is
    // slower than gathering them into a new block: done only where the copy would be large.
    const bool inPlace = start == 0 && entries.capacity > (ordered ? 4096 : 65536);
    std::vector<SortRecord>& order = t_order;
    std::size_t kept = count;
    // Keys differ wherever their records do, so only equal records need their keys compared.
    // A key met again replaces the earlier entry, whose value is destroyed (its memory stays).
    auto repeated = [&](std::size_t k) {
        return k + 1 < count && order[k].high == order[k + 1].high && order[k].low == order[k + 1].low &&
               first[order[k].index].first == first[order[k + 1].index].first;
    };
    if (!ordered) {
        // Sort small records holding each key's first 16 bytes: most comparisons end there
        // without touching the keys. Ties keep text order, so of repeated keys the one met last
        // comes last and wins.
        order.clear();
        for (std::size_t i = 0; i < count; ++i) order.push_back(sortRecord(first[i].first, i));
        const auto earlier = [first](const SortRecord& a, const SortRecord& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.low != b.low) return a.low < b.low;
            int c = first[a.index].first.view().compare(first[b.index].first.view());
            return c < 0 || (c == 0 && a.index < b.index);
        };
        std::vector<SortRecord>& spare = t_spare;
        if (spare.size() < count) spare.resize(count);
        prefixSort(order.data(), spare.data(), count, 0, false, earlier);
        if (spare.capacity() > 4096) std::vector<SortRecord>().swap(spare);
    }
    if (inPlace) {
        if (!ordered) {
            // The entries follow their records in place, cycle by cycle, so no second array of
            // entries is held: position j takes the entry that stood at order[j].index.
            for (std::size_t i = 0; i < count; ++i) {
                if (order[i].index == i) continue;
                const Entry held = first[i];
                std::size_t j = i;
                for (;;) {
                    const std::size_t from = order[j].index;
                    order[j].index = j;
                    if (from == i) {
                        first[j] = held;
                        break;
                    }
                    first[j] = first[from];
                    j = from;
                }
            }
            kept = 0;
            for (std::size_t k = 0; k < count; ++k) {
                if (repeated(k)) {
                    delete first[k].second;
                    continue;
                }
                if (kept != k) first[kept] = first[k];
                ++kept;
            }
            std::vector<SortRecord>().swap(order);
        }
        auto* block = static_cast<Entry*>(JSONMemory::resize(entries.release(), kept * sizeof(Entry)));
        if (!root) arena.adoptBlock(block);
        object.adoptParsed(block, kept, root ? kept : 0);
        return;
    }
    const std::size_t bytes = count * sizeof(Entry);
    auto* block = static_cast<Entry*>(root ? JSONMemory::allocate(bytes) : arena.takeBytes(bytes));
    if (ordered) {
        std::memcpy(static_cast<void*>(block), first, bytes);
    } else {
        kept = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (repeated(k)) delete first[order[k].index].second;
            else block[kept++] = first[order[k].index];
        }
        if (order.capacity() > 4096) std::vector<SortRecord>().swap(order);
    }
    entries.size = start;
    object.adoptParsed(block, kept, root ? count : 0);
}
