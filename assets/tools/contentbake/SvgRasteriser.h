#pragma once

#include <string>

namespace contentbake {

/// Draws SVG sources with librsvg at an asked size, into a PNG (RGBA) or a JFIF JPEG (the
/// picture flattened onto black). The SVG's own viewBox and preserveAspectRatio place the
/// drawing inside the asked size.
class SvgRasteriser {
public:
    /// Renders `svgPath` at `width` x `height` into `outPath`; a name ending ".jpg" gives a
    /// JPEG of `quality`. False, with `error` set, when the source does not parse or render, or
    /// the output cannot be written.
    static bool render(const std::string& svgPath, const std::string& outPath, int width, int height,
                       int quality, std::string& error);

    /// Renders every job of a list file, one job a line: IN, OUT, WIDTH, HEIGHT, QUALITY
    /// separated by tabs. Reports each failing job on stderr; true when all succeeded.
    static bool renderList(const std::string& listPath);
};

}  // namespace contentbake
