#include "foundation/SimpleJSON.h"

#include <cstdint>
#include <cstring>

#include "foundation/DebugManager.h"
#include "foundation/JSONValue.h"

namespace {

// Bytes a string copies as they stand: everything but the quote, the backslash, NUL and the
// control characters other than tab.
struct PlainTable {
    bool plain[256];
    constexpr PlainTable() : plain() {
        for (int c = 0; c < 256; ++c) plain[c] = (c >= 32 || c == '\t') && c != '"' && c != '\\';
    }
};
constexpr PlainTable kPlain;

// The end of the run of plain bytes at p. Words of eight bytes that hold no quote, backslash
// or control character are passed whole while they lie before end; the bytes of the others,
// and every byte when end is null, go through the table (the NUL stops it).
const unsigned char* skipPlain(const unsigned char* p, const unsigned char* end) {
    for (;;) {
        if (end) {
            while (p + 8 <= end) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                const std::uint64_t stops =
                    SimpleJSON::hasControl(word) | SimpleJSON::hasByte(word, '"') | SimpleJSON::hasByte(word, '\\');
                if (stops) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                    // The lowest flag marks a real stop (the borrows only run upward): the bytes
                    // before it are plain. A tab is flagged but plain: the table passes it.
                    p += __builtin_ctzll(stops) >> 3;
#endif
                    break;
                }
                p += 8;
            }
        }
        for (int i = 0; i < 8; ++i, ++p) {
            if (!kPlain.plain[*p]) return p;
        }
    }
}

int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p; -1 when any is missing (NUL is not a digit, so no overrun).
int readHex4(const unsigned char* p) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = hexDigit(p[i]);
        if (digit < 0) return -1;
        value = value << 4 | digit;
    }
    return value;
}

void appendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint <= 0x7F) {
        out += static_cast<char>(codePoint);
    } else if (codePoint <= 0x7FF) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0xFFFF) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

JSONValue* SimpleJSON::Parse(const char* text) { return Parse(text, text ? std::strlen(text) : 0, nullptr); }

JSONValue* SimpleJSON::Parse(const char* text, std::size_t length, const JSONReadProgress* progress) {
    if (!text) {
        DebugManager::check(false, "JSON: no text");
        return nullptr;
    }
    const char* p = text;
    if (!SkipWhitespace(&p)) {
        DebugManager::check(false, "JSON: empty text");
        return nullptr;
    }
    JSONValue* value = JSONValue::Parse(&p, length - static_cast<std::size_t>(p - text), progress);
    if (!value) return nullptr;
    if (SkipWhitespace(&p)) {
        delete value;
        DebugManager::check(false, "JSON: text after the value");
        return nullptr;
    }
    return value;
}

std::string SimpleJSON::Stringify(const JSONValue* value) {
    return value ? value->Stringify() : std::string();
}

bool SimpleJSON::ExtractString(const char** cursor, std::string& out) { return extractString(cursor, nullptr, out); }

const char* SimpleJSON::plainRunEnd(const char* p, const char* end) {
    return reinterpret_cast<const char*>(
        skipPlain(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end)));
}

bool SimpleJSON::extractString(const char** cursor, const char* textEnd, std::string& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(textEnd);
    bool reserved = false;
    for (;;) {
        const unsigned char* run = p;
        p = skipPlain(p, end);
        if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        unsigned char c = *p;
        if (c == '"') {
            *cursor = reinterpret_cast<const char*>(p + 1);
            return true;
        }
        if (c != '\\') return false;  // end of text or a raw control character
        if (end && !reserved) {
            // Escapes only shrink: the raw rest bounds the text, so it grows once, not per escape.
            reserved = true;
            const unsigned char* q = p;
            while (*q && *q != '"') q += q[0] == '\\' && q[1] ? 2 : 1;
            out.reserve(out.size() + static_cast<std::size_t>(q - p));
        }
        ++p;
        switch (*p) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                int first = readHex4(p + 1);
                if (first < 0) return false;
                p += 4;
                if ((first >> 8) == 0xFF) {
                    // The raw-byte escape: the writer's form for bytes that are not UTF-8.
                    out += static_cast<char>(first & 0xFF);
                    break;
                }
                unsigned codePoint = static_cast<unsigned>(first);
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF && p[1] == '\\' && p[2] == 'u') {
                    int second = readHex4(p + 3);
                    // Only a low surrogate completes the pair; anything else is read on its own.
                    if (second >= 0xDC00 && second <= 0xDFFF) {
                        codePoint = (((codePoint & 0x3FF) << 10) | (static_cast<unsigned>(second) & 0x3FF)) +
                                    0x10000;
                        p += 6;
                    }
                }
                appendUtf8(out, codePoint);
                break;
            }
            default: return false;
        }
        ++p;
    }
}

double SimpleJSON::ParseInt(const char** cursor) {
    const char* p = *cursor;
    // Up to 15 digits every step of the double accumulation is an exact integer below 2^53, so
    // accumulating in an integer gives the same value with cheaper steps.
    std::uint64_t whole = 0;
    int count = 0;
    while (count < 15 && *p >= '0' && *p <= '9') {
        whole = whole * 10 + static_cast<std::uint64_t>(*p++ - '0');
        ++count;
    }
    double value = static_cast<double>(whole);
    while (*p >= '0' && *p <= '9') value = value * 10.0 + (*p++ - '0');
    *cursor = p;
    return value;
}

double SimpleJSON::ParseDecimal(const char** cursor) {
    const char* p = *cursor;
    double value = 0.0;
    double weight = 0.1;
    while (*p >= '0' && *p <= '9') {
        value += weight * (*p++ - '0');
        weight *= 0.1;
    }
    *cursor = p;
    return value;
}

int SimpleJSON::utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    if (p >= end) return 0;
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    auto continuation = [&](std::ptrdiff_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
        if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}
