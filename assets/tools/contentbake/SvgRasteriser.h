#pragma once

#include <string>

namespace contentbake {

/// Draws SVG sources with librsvg at an asked size, into a PNG (RGBA) or a JFIF JPEG (the
/// picture flattened onto black). The SVG's own viewBox and preserveAspectRatio place the
/// drawing inside the asked size.
class SvgRasteriser {
public:
    /// A box in pixels, origin at the top left.
    struct Bounds {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    /// Renders `svgPath` at `width` x `height` into `outPath`; a name ending ".jpg" gives a
    /// JPEG of `quality`. False, with `error` set, when the source does not parse or render, or
    /// the output cannot be written. `bounds`, when given, receives the box of the drawn pixels.
    static bool render(const std::string& svgPath, const std::string& outPath, int width, int height,
                       int quality, std::string& error, Bounds* bounds = nullptr);

    /// Renders every job of a list file, one job a line: IN, OUT, WIDTH, HEIGHT, QUALITY
    /// separated by tabs. Prints OUT and the drawn box (x, y, width, height) of each picture on
    /// stdout, reports each failing job on stderr; true when all succeeded.
    static bool renderList(const std::string& listPath);
};

}  // namespace contentbake
