/*
 * Formats each message in a local buffer, then writes it as one line while holding a mutex that
 * also guards the tag.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

namespace {
std::mutex g_logMutex;
std::string& tag() {
    // Never freed, so static destructors can still log.
    static std::string* value = new std::string("engine");
    return *value;
}

char letter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
    }
    // Reached only by a value cast from outside the enumerators.
    return 'I';
}
}  // namespace

void setLogTag(const char* value) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    tag() = value ? value : "";
}

void log(LogPriority priority, const char* format, ...) {
    if (!format) return;
    char text[4096];
    va_list args;
    va_start(args, format);
    // Formatting needs no shared state, so it stays outside the lock; vsnprintf truncates and
    // terminates.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "%c/%s: %s\n", letter(priority), tag().c_str(), text);
}

}  // namespace engine
