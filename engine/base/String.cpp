/*
 * Turns raw, standard or printf-style text into engine string objects and reads numbers, flags and
 * equality back out. Each factory ends in the std::string overload of create. The float and bool
 * readers both build on doubleValue.
 */
#include "engine/base/String.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/Create.h"

namespace engine {

String* String::create(const char* text) { return create(std::string(text ? text : "")); }

String* String::create(const std::string& text) { return engine::create(new (std::nothrow) String(text)); }

String* String::createWithFormat(const char* format, ...) {
    if (!format) return create("");
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up the copy, because args must still be unread for the
    // writing pass below.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // One extra byte takes the terminating zero, then is trimmed: "hp 7" needs 4, gets 5, ends
        // at 4.
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    return create(text);
}

int String::compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

int String::intValue() const {
    const long value = std::strtol(text_.c_str(), nullptr, 10);
    // With a 64-bit long, "3000000000" parses whole and is cut to 2147483647 here.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float String::floatValue() const { return static_cast<float>(doubleValue()); }

double String::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

bool String::boolValue() const {
    if (text_ == "true" || text_ == "yes" || text_ == "TRUE" || text_ == "YES") return true;
    return doubleValue() != 0.0;
}

bool String::isEqual(const Object* other) const {
    // The cast gives null for a null or non-String object, so both compare unequal.
    auto* text = dynamic_cast<const String*>(other);
    return text && text->text_ == text_;
}

}  // namespace engine
