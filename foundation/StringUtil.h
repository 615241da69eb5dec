#pragma once

#include <cstdarg>
#include <string>

/// Static text helpers. Texts are byte strings holding UTF-8.
class StringUtil {
public:
    /// printf-style formatting into the shared 1024-byte work buffer: the result holds at most
    /// 1023 characters. The shared result makes it a main-thread operation.
    static std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatString(const char* format, va_list args);
};

/// The formatter under its short name.
std::string fs(const char* format, ...) __attribute__((format(printf, 1, 2)));
