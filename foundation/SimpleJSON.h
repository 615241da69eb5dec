#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/JSONReadProgress.h"

class JSONValue;

/// The JSON reader and writer. Stateless; safe for outside input: any malformed text, including
/// nesting deeper than 512 levels, gives null, and numbers are read and written without the
/// C library, so the process locale never changes them.
class SimpleJSON {
public:
    /// The whole text as one value, owned by the caller; null when the text is null, empty,
    /// malformed, or holds anything but white space after the value.
    static JSONValue* Parse(const char* text);
    /// As above, for a text of a known length followed by a NUL, telling progress (may be null)
    /// how far the reader has come.
    static JSONValue* Parse(const char* text, std::size_t length, const JSONReadProgress* progress);
    /// The value's JSON text; "" for null.
    static std::string Stringify(const JSONValue* value);

    /// Moves past tab, line feed, carriage return and space; true when the cursor then stands
    /// on a character other than the terminating NUL.
    static bool SkipWhitespace(const char** cursor) {
        const char* p = *cursor;
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        *cursor = p;
        return *p != 0;
    }
    /// Reads string characters up to and past the closing quote, appending them to out (the
    /// cursor stands after the opening quote). False on a malformed string.
    static bool ExtractString(const char** cursor, std::string& out);
    /// The run of decimal digits at the cursor, accumulated as v = v x 10 + digit.
    static double ParseInt(const char** cursor);
    /// The run of fraction digits at the cursor, weighted 0.1, 0.01, ... (weight x 0.1 per digit).
    static double ParseDecimal(const char** cursor);

    /// Length of the well-formed UTF-8 sequence starting at p (1 to 4), or 0 when the bytes there
    /// are not one (overlong forms, surrogates and code points above U+10FFFF included).
    static int utf8SequenceLength(const unsigned char* p, const unsigned char* end);

    // Tests on eight bytes at once, for the scans of plain runs: nonzero when any byte of the
    // word is b, or is below 32.
    static constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    static constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    static constexpr std::uint64_t hasByte(std::uint64_t word, unsigned char b) {
        return ((word ^ (kOnes * b)) - kOnes) & ~(word ^ (kOnes * b)) & kHighs;
    }
    static constexpr std::uint64_t hasControl(std::uint64_t word) { return (word - kOnes * 0x20) & ~word & kHighs; }

private:
    friend class JSONValue;
    /// `ExtractString` for a text whose terminating NUL is at end (null when unknown): plain runs
    /// are then scanned a word at a time.
    static bool extractString(const char** cursor, const char* end, std::string& out);
    /// The first byte from p on that a string cannot hold as it stands: its closing quote, an
    /// escape, a control character or the end of the text (at end, which may be null).
    static const char* plainRunEnd(const char* p, const char* end);
};
