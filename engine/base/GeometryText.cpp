/*
 * Parses brace-delimited number pairs with a cursor that moves forward through the text and never
 * backtracks. The parse functions chain its steps with short-circuit tests, so the first mismatch
 * ends the parse and the zero value is returned.
 */
#include "engine/base/GeometryText.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// A cursor over the text that skips spaces before every token.
class Reader {
public:
    // Keeps a pointer into the string's buffer, so the text must outlive the reader and stay
    // unchanged.
    explicit Reader(const std::string& text) : p_(text.c_str()) {}

    bool expect(char c) {
        skipSpaces();
        if (*p_ != c) return false;
        ++p_;
        return true;
    }

    bool number(float& out) {
        skipSpaces();
        char* end = nullptr;
        const double value = std::strtod(p_, &end);
        // An unmoved end pointer means no number was found; the finite test refuses "inf" and
        // "nan", which strtod accepts.
        if (end == p_ || !std::isfinite(value)) return false;
        out = static_cast<float>(value);
        p_ = end;
        return true;
    }

    bool pair(float& first, float& second) {
        return expect('{') && number(first) && expect(',') && number(second) && expect('}');
    }

    bool atEnd() {
        skipSpaces();
        return *p_ == '\0';
    }

private:
    void skipSpaces() {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r') ++p_;
    }
    const char* p_;
};

}  // namespace

Point parsePoint(const std::string& text) {
    Reader reader(text);
    float x = 0, y = 0;
    // Trailing text also fails: "{1,2}x" gives (0,0), not (1,2).
    if (!reader.pair(x, y) || !reader.atEnd()) return {};
    return {x, y};
}

Size parseSize(const std::string& text) {
    const Point p = parsePoint(text);
    return {p.x, p.y};
}

Rect parseRect(const std::string& text) {
    Reader reader(text);
    float x = 0, y = 0, w = 0, h = 0;
    if (!reader.expect('{') || !reader.pair(x, y) || !reader.expect(',') || !reader.pair(w, h) ||
        !reader.expect('}') || !reader.atEnd()) {
        return {};
    }
    return {x, y, w, h};
}

}  // namespace engine
