#include "foundation/JSONValue.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "foundation/SimpleJSON.h"
#include "shell/DebugManager.h"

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

}  // namespace

JSONValue::JSONValue() { ++g_liveValues; }

JSONValue::JSONValue(const char* text) : type_(TYPE_STRING), string_(text ? text : "") {
    ++g_liveValues;
}

JSONValue::JSONValue(const std::string& text) : type_(TYPE_STRING), string_(text) { ++g_liveValues; }

JSONValue::JSONValue(std::string&& text) : type_(TYPE_STRING), string_(std::move(text)) {
    ++g_liveValues;
}

JSONValue::JSONValue(bool value) : type_(TYPE_BOOL), bool_(value) { ++g_liveValues; }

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
    if (recursiveDestroy_) destroyChildren();
}

void JSONValue::destroyChildren() {
    for (JSONValue* item : items_) delete item;
    items_.clear();
    for (auto& entry : object_.map_) delete entry.second;
    object_.map_.clear();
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
    if (type_ != TYPE_NUMBER) return 0;
    if (std::isnan(number_)) return 0;
    if (number_ >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number_ <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number_);
}

long JSONValue::globalCount() { return g_liveValues; }

void JSONValue::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONValue live count: %ld", g_liveValues);
    }
}

// ---- writer ----

std::string JSONValue::Stringify() const {
    std::string out;
    appendTo(out);
    return out;
}

void JSONValue::appendNumber(std::string& out, double value) {
    // Non-finite numbers are written as the largest finite double so the text reads back.
    if (std::isnan(value)) {
        out += '0';
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-1.79769e+308" : "1.79769e+308";
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

void JSONValue::appendString(std::string& out, const char* text, std::size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    out += '"';
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && kWriter.kind[*p] == 0) ++p;
        if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        unsigned char c = *p;
        if (kWriter.kind[c] == 2) {
            int n = SimpleJSON::utf8SequenceLength(p, end);
            if (n > 0) {
                out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
                p += n;
                continue;
            }
            // Not UTF-8: the reader's raw-byte escape keeps the byte exactly and the text valid.
            char escape[6] = {'\\', 'u', 'F', 'F', kHex[c >> 4], kHex[c & 15]};
            out.append(escape, 6);
            ++p;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case 8: out += "\\b"; break;
            case 9: out += "\\t"; break;
            case 10: out += "\\n"; break;
            case 12: out += "\\f"; break;
            case 13: out += "\\r"; break;
            default: {
                char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(escape, 6);
            }
        }
        ++p;
    }
    out += '"';
}

std::string JSONValue::StringifyString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendString(out, text.data(), text.size());
    return out;
}

void JSONValue::appendTo(std::string& out) const {
    switch (type_) {
        case TYPE_NULL: out += "null"; break;
        case TYPE_STRING: appendString(out, string_.data(), string_.size()); break;
        case TYPE_BOOL: out += bool_ ? "true" : "false"; break;
        case TYPE_NUMBER: appendNumber(out, number_); break;
        case TYPE_ARRAY: {
            out += '[';
            bool first = true;
            for (const JSONValue* item : items_) {
                if (!first) out += ',';
                first = false;
                // A null slot cannot come from the reader; it stands for null.
                if (item) item->appendTo(out); else out += "null";
            }
            out += ']';
            break;
        }
        case TYPE_OBJECT: {
            out += '{';
            bool first = true;
            for (const auto& entry : object_.map_) {
                if (!first) out += ',';
                first = false;
                appendString(out, entry.first.data(), entry.first.size());
                out += ':';
                if (entry.second) entry.second->appendTo(out); else out += "null";
            }
            out += '}';
            break;
        }
    }
}

// ---- reader ----

JSONValue* JSONValue::Parse(const char** cursor) {
    if (!cursor || !*cursor) return malformed("JSON: no text");
    return parseAt(cursor, 0);
}

JSONValue* JSONValue::parseAt(const char** cursor, int depth) {
    const char* p = *cursor;
    char c = *p;
    if (c == '"') {
        ++p;
        JSONValue* value = new JSONValue();
        value->type_ = TYPE_STRING;
        if (!SimpleJSON::ExtractString(&p, value->string_)) {
            delete value;
            return malformed("JSON: malformed string");
        }
        *cursor = p;
        return value;
    }
    if (c == '-' || isDigit(c)) return parseNumber(cursor);
    if (c == '[') return parseArray(cursor, depth + 1);
    if (c == '{') return parseObject(cursor, depth + 1);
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
    const char* p = *cursor;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value;
    if (*p == '0') {
        value = 0.0;
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        value = SimpleJSON::ParseInt(&p);
    } else {
        return malformed("JSON: malformed number");
    }
    if (*p == '.') {
        ++p;
        if (!isDigit(*p)) return malformed("JSON: malformed fraction");
        value += SimpleJSON::ParseDecimal(&p);
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool down = false;
        if (*p == '+' || *p == '-') down = *p++ == '-';
        if (!isDigit(*p)) return malformed("JSON: malformed exponent");
        double steps = SimpleJSON::ParseInt(&p);
        // Once the value is 0 or infinite more steps change nothing: stopping keeps huge
        // exponents from outside input cheap.
        for (double i = 0; i < steps && value != 0.0 && !std::isinf(value); ++i) {
            value = down ? value / 10.0 : value * 10.0;
        }
    }
    if (negative) value = -value;
    *cursor = p;
    return new JSONValue(value);
}

JSONValue* JSONValue::parseArray(const char** cursor, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated array");
    JSONValue* array = new JSONValue();
    array->type_ = TYPE_ARRAY;
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) {
            delete array;
            return malformed("JSON: unterminated array");
        }
        if (array->items_.empty() && *p == ']') {
            *cursor = p + 1;
            return array;
        }
        JSONValue* item = parseAt(&p, depth);
        if (!item) {
            delete array;
            return nullptr;
        }
        array->items_.push_back(item);
        SimpleJSON::SkipWhitespace(&p);
        if (*p == ']') {
            *cursor = p + 1;
            return array;
        }
        if (*p != ',' || p[1] == 0) {
            delete array;
            return malformed("JSON: malformed array");
        }
        ++p;
    }
}

JSONValue* JSONValue::parseObject(const char** cursor, int depth) {
    if (depth > MAX_DEPTH) return malformed("JSON: nesting too deep");
    const char* p = *cursor + 1;
    if (*p == 0) return malformed("JSON: unterminated object");
    JSONValue* object = new JSONValue();
    object->type_ = TYPE_OBJECT;
    JSONObject::Map& map = object->object_.map_;
    for (;;) {
        if (!SimpleJSON::SkipWhitespace(&p)) {
            delete object;
            return malformed("JSON: unterminated object");
        }
        if (map.empty() && *p == '}') {
            *cursor = p + 1;
            return object;
        }
        if (*p != '"') {
            delete object;
            return malformed("JSON: object key is not a string");
        }
        ++p;
        std::string key;
        if (!SimpleJSON::ExtractString(&p, key)) {
            delete object;
            return malformed("JSON: malformed key");
        }
        SimpleJSON::SkipWhitespace(&p);
        if (*p != ':') {
            delete object;
            return malformed("JSON: missing colon");
        }
        ++p;
        SimpleJSON::SkipWhitespace(&p);
        JSONValue* value = parseAt(&p, depth);
        if (!value) {
            delete object;
            return nullptr;
        }
        // Our own writer emits keys in order, so appending at the end is the common case.
        if (map.empty() || map.rbegin()->first < key) {
            map.emplace_hint(map.end(), std::move(key), value);
        } else {
            auto inserted = map.try_emplace(std::move(key), value);
            if (!inserted.second) {
                delete inserted.first->second;
                inserted.first->second = value;
            }
        }
        SimpleJSON::SkipWhitespace(&p);
        if (*p == '}') {
            *cursor = p + 1;
            return object;
        }
        if (*p != ',' || p[1] == 0) {
            delete object;
            return malformed("JSON: malformed object");
        }
        ++p;
    }
}
