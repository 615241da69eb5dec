// contentbake: the native steps of the content generator, one sub-command each.
//   jpeg  <in.ppm> <out.jpg> <quality>
//   mp3   <in.wav> <out.mp3> <title>
//   font  <font file> <face> <pixel size> <first> <last> <outline> <out.fnt>
//   cover <font file> <text file>
//   svg   <job list>   (lines IN OUT WIDTH HEIGHT QUALITY, tab separated)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "BitmapFontBaker.h"
#include "GlyphCoverage.h"
#include "JpegWriter.h"
#include "Mp3Encoder.h"
#include "SvgRasteriser.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: contentbake jpeg IN.ppm OUT.jpg QUALITY\n"
                 "       contentbake mp3 IN.wav OUT.mp3 TITLE\n"
                 "       contentbake font FONT FACE PX FIRST LAST OUTLINE OUT.fnt\n"
                 "       contentbake cover FONT TEXTFILE\n"
                 "       contentbake svg JOBLIST\n");
    return 2;
}

int runCover(const std::string& fontPath, const std::string& textPath) {
    // Binary mode hands the bytes over as stored, with no newline translation.
    std::ifstream in(textPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "contentbake: cannot read %s\n", textPath.c_str());
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto missing = contentbake::GlyphCoverage::missing(fontPath, text, error);
    // The error is tested before the list, because an empty list on its own means full coverage
    // and would exit with 0.
    if (!error.empty()) {
        std::fprintf(stderr, "contentbake: %s\n", error.c_str());
        return 1;
    }
    // Each lacking code point gets its own line, padded to at least four hex digits: 65 prints as
    // U+0041. One is enough to make the exit code 1.
    for (unsigned cp : missing) std::fprintf(stderr, "contentbake: %s lacks U+%04X\n", fontPath.c_str(), cp);
    return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    // argc counts the program name and the command too, so 5 stands for three operands. A known
    // command with the wrong number of operands matches no branch and ends in the usage text with
    // exit code 2, which sets it apart from a failed job's 1.
    if (command == "jpeg" && argc == 5) {
        if (contentbake::JpegWriter::convertPpm(argv[2], argv[3], std::atoi(argv[4]))) return 0;
        std::fprintf(stderr, "contentbake: cannot convert %s\n", argv[2]);
        return 1;
    }
    if (command == "mp3" && argc == 5) {
        if (contentbake::Mp3Encoder::encode(argv[2], argv[3], argv[4])) return 0;
        std::fprintf(stderr, "contentbake: cannot encode %s\n", argv[2]);
        return 1;
    }
    if (command == "font" && argc == 9) {
        contentbake::BitmapFontBaker::Options options;
        options.fontPath = argv[2];
        options.face = argv[3];
        options.pixelSize = std::atoi(argv[4]);
        // Code points are given in decimal, so a range starting at "A" is passed as 65.
        options.firstCodepoint = std::atoi(argv[5]);
        options.lastCodepoint = std::atoi(argv[6]);
        options.outline = std::atoi(argv[7]);
        options.fntPath = argv[8];
        std::string error;
        if (contentbake::BitmapFontBaker::bake(options, error)) return 0;
        std::fprintf(stderr, "contentbake: %s\n", error.c_str());
        return 1;
    }
    if (command == "cover" && argc == 4) return runCover(argv[2], argv[3]);
    // Nothing is printed here on failure, since renderList reports each failing job on stderr
    // itself.
    if (command == "svg" && argc == 3) return contentbake::SvgRasteriser::renderList(argv[2]) ? 0 : 1;
    return usage();
}
