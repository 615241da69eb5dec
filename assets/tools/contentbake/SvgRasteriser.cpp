/*
 * Draws SVG files with librsvg on a Cairo surface and saves them as JPEG or PNG, chosen by the
 * output path's ending. A single render checks the size, draws, turns Cairo's pixels into plain
 * bytes, calls the matching writer and can report the box that holds the drawing. The list form
 * runs one such render per line, printing results to standard output and failures to standard
 * error. A failed job does not stop the ones after it.
 */
#include "SvgRasteriser.h"

#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "JpegWriter.h"
#include "PngWriter.h"

namespace contentbake {

namespace {

// These deleters let unique_ptr release the C objects on each early return of render.
struct ObjectUnref {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over the GError: the text is copied before the error is freed, and the fallback serves
// when there is no error object or message.
std::string takeMessage(GError* gerror, const char* fallback) {
    std::string message = gerror && gerror->message ? gerror->message : fallback;
    if (gerror) g_error_free(gerror);
    return message;
}

// The smallest box holding every pixel that is not fully transparent; the whole picture when
// nothing is drawn.
SvgRasteriser::Bounds drawnBounds(const std::vector<uint8_t>& rgba, int width, int height) {
    // Starting inverted lets the first drawn pixel set all sides. Ink in columns 3 to 5 gives x =
    // 3 and width 5 - 3 + 1 = 3.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    if (right < 0) return {0, 0, width, height};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The comparison is case-sensitive, and a text shorter than the tail does not match.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool SvgRasteriser::render(const std::string& svgPath, const std::string& outPath, int width, int height,
                           int quality, std::string& error, Bounds* bounds) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 16384) {
        error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return false;
    }
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, ObjectUnref> handle(rsvg_handle_new_from_file(svgPath.c_str(), &gerror));
    if (!handle) {
        error = takeMessage(gerror, "cannot parse");
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo answers a surface in an error state instead of null, so the status has to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot make a drawing surface";
        return false;
    }
    {
        // The inner block destroys the context, ending all drawing, before the pixels are read.
        std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
        const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
        if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror)) {
            error = takeMessage(gerror, "cannot render");
            return false;
        }
    }
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Cairo chooses the row length in bytes, which may exceed width * 4, so rows are found by
    // stride.
    const int stride = cairo_image_surface_get_stride(surface.get());
    const bool jpeg = endsWith(outPath, ".jpg");
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * (jpeg ? 3 : 4));
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo keeps native-endian premultiplied ARGB: undo the premultiplication for PNG; a
            // JPEG keeps it, which is the picture over black.
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            uint32_t r = (argb >> 16) & 0xff;
            uint32_t g = (argb >> 8) & 0xff;
            uint32_t b = argb & 0xff;
            // Alpha 0 would divide by zero, and alpha 255 leaves the colour as it is, so both skip
            // the division.
            if (!jpeg && a != 0 && a != 255) {
                // Adding a / 2 rounds to the nearest value: a stored red of 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // The cap keeps a quotient above 255 from wrapping round when cast to a byte.
            pixels[at++] = static_cast<uint8_t>(r > 255 ? 255 : r);
            pixels[at++] = static_cast<uint8_t>(g > 255 ? 255 : g);
            pixels[at++] = static_cast<uint8_t>(b > 255 ? 255 : b);
            if (!jpeg) pixels[at++] = static_cast<uint8_t>(a);
        }
    }
    const bool written = jpeg ? JpegWriter::write(outPath, width, height, pixels, quality)
                              : PngWriter::write(outPath, width, height, pixels);
    if (!written) error = "cannot write " + outPath;
    // The JPEG buffer has three bytes per pixel and no alpha to scan, so its box is the whole
    // picture. The caller's bounds are left untouched on failure.
    if (written && bounds) *bounds = jpeg ? Bounds{0, 0, width, height} : drawnBounds(pixels, width, height);
    return written;
}

// Each line holds five tab-separated fields: SVG path, output path, width, height and quality. The
// answer is true only if the list could be read and no job failed; empty lines are skipped.
bool SvgRasteriser::renderList(const std::string& listPath) {
    std::ifstream in(listPath);
    if (!in) {
        std::fprintf(stderr, "contentbake: cannot read %s\n", listPath.c_str());
        return false;
    }
    bool allGood = true;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) fields.push_back(cell);
        // A last field left empty yields no cell, so a line ending in a tab after four fields is
        // rejected here.
        if (fields.size() != 5) {
            std::fprintf(stderr, "contentbake: bad job line: %s\n", line.c_str());
            allGood = false;
            continue;
        }
        std::string error;
        Bounds bounds;
        // atoi gives 0 for text that does not start with a number, so a bad width or height is
        // turned down by render's range check.
        if (!render(fields[0], fields[1], std::atoi(fields[2].c_str()), std::atoi(fields[3].c_str()),
                    std::atoi(fields[4].c_str()), error, &bounds)) {
            std::fprintf(stderr, "%s: %s\n", fields[0].c_str(), error.c_str());
            allGood = false;
            continue;
        }
        // One line per finished picture, tab-separated: output path, then x, y, width and height
        // of its box.
        std::printf("%s\t%d\t%d\t%d\t%d\n", fields[1].c_str(), bounds.x, bounds.y, bounds.width, bounds.height);
    }
    return allGood;
}

}  // namespace contentbake
