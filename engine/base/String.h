#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Object.h"

namespace engine {

/// A UTF-8 text as an engine object: a user object, a plist value, an element of `Array`.
class String : public Object {
public:
    /// An autoreleased copy of the text; null text gives an empty string.
    static String* create(const char* text);
    static String* create(const std::string& text);
    /// printf-style; a null format gives an empty string.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    explicit String(std::string text = {}) : text_(std::move(text)) {}

    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::size_t length() const { return text_.size(); }
    void set(std::string text) { text_ = std::move(text); }

    /// strcmp order against another text; null compares as the empty text.
    int compare(const char* other) const;
    /// Leading decimal integer as atoi reads it, saturated to the int range; 0 when there is none.
    int intValue() const;
    /// Leading number as atof reads it; 0 when there is none.
    float floatValue() const;
    double doubleValue() const;
    /// True for "true", "yes" or a non-zero number (plists write true as "1").
    bool boolValue() const;

    bool isEqual(const Object* other) const override;

private:
    std::string text_;
};

}  // namespace engine
