#pragma once

namespace engine {

/// Priorities of the platform log, in Android's order; each prints as its letter.
enum class LogPriority { Verbose = 2, Debug, Info, Warn, Error };

/// Sets the tag every log line carries ("I/<tag>: text"). The engine starts with "engine".
void setLogTag(const char* tag);

/// Writes one line to standard error in the Android log's form, cut at 4,095 bytes; a null format
/// writes nothing. Thread-safe.
void log(LogPriority priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine
