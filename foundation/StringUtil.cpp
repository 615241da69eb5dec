#include "foundation/StringUtil.h"

#include <cstdio>

namespace {
char g_workBuffer[1024];
std::string& formatterResult() {
    static std::string* result = new std::string;
    return *result;
}
}  // namespace

std::string StringUtil::formatString(const char* format, va_list args) {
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
