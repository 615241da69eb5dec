#pragma once

#include <string>

namespace engine {

/// Appends the UTF-8 form of one code point (1 to 4 bytes).
void appendUtf8(std::string& out, char32_t codepoint);

}  // namespace engine
