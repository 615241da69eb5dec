#pragma once

#include <string>
#include <vector>

namespace contentbake {

/// Tells which characters of a UTF-8 text a font cannot draw, so the build can fail before a
/// player sees empty boxes.
class GlyphCoverage {
public:
    /// The code points of `text` (control characters and spaces excluded) that face 0 of the
    /// font file lacks, each once, in order of appearance. Sets `error` and answers an empty list
    /// when the font cannot be opened.
    static std::vector<unsigned> missing(const std::string& fontPath, const std::string& text, std::string& error);
};

}  // namespace contentbake
