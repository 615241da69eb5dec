#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
}

/// A player script of tests/e2e/ played through the real jar and library, and its checkpoints
/// checked from outside: the log, the saved player file and the screenshots the player wrote to
/// its output folder. The script's "expect" lines (which the player skips) belong to the
/// checkpoint above them:
///   expect log TEXT...         a line logged since the previous checkpoint contains one of the texts
///   expect no-log TEXT...      no line since the previous checkpoint contains any of them
///   expect pixel X Y COND...   the screenshot's pixel at X,Y (top-left origin): COND is a
///                              channel, < or >, and a number or channel with an optional +N/-N
///                              ("r>150", "b>r+10")
///   expect not-blank           the screenshot is neither black nor one flat colour
///   expect image REF [TOL [X Y W H]]  the screenshot is tests/e2e/reference/REF pixel for pixel
///                              when the run is on a fixed clock and its rasteriser is the one
///                              that drew the references (reference/renderer.txt); otherwise no
///                              16-pixel block (of the
///                              part X,Y W x H, top-left origin, when given) differs from it by
///                              more than TOL (default 24) on average
///   expect saved [PATH [VALUE]] the saved file is a JSON object; PATH (keys joined by dots)
///                              is in it; its text (a number or bool as JSON) is VALUE
///   expect saved-same NAME     the saved file is byte for byte the one of checkpoint NAME
///   expect saved-like NAME PATH...  these values of the saved file are those of checkpoint NAME
///   expect saved-above NAME PATH  the saved number at PATH (the game's large-number text) is
///                              larger than at checkpoint NAME
///   expect data-file REGEX     a file of the data folder's files/ has a name matching REGEX
///   expect no-data-file REGEX  none has
/// SOLVANE_E2E_RECORD=1 in the environment writes the screenshots as the references they are
/// compared with, and the rasteriser's name (review them, then commit them).
/// Every run is seeded (`SEED_OPTIONS`); a script that sets its clock ("clock at DATE") replays
/// exactly: the same saved files and screenshots at every checkpoint.
class PlayerScript {
public:
    struct Check {
        std::string line;  // as written, for the report
        bool passed = false;
        std::string problem;
    };
    struct Checkpoint {
        std::string name;
        std::string stem;  // "NN_name": the screenshot and the saved file in the output folder
        std::string where;  // "start S frame F", as the player logged it
        std::vector<std::string> log;  // what the game logged since the previous checkpoint
        std::vector<std::vector<std::string>> expectations;
        std::vector<Check> checks;
        bool reached = false;
    };

    /// The seed every run gets unless its options give one.
    static constexpr const char* SEED_OPTIONS = "--seed 1";
    /// A script on a fixed clock plays the same whether a frame is drawn or not: it draws the
    /// frames it takes screenshots of and one in this many to keep the drawing going.
    static constexpr const char* DRAW_OPTIONS = "--draw-every 12";

    /// Reads <folder>/<name>.script (tests/e2e/ by default). A `variant` gives the run output and
    /// data folders of its own (build/e2e/<name>_<variant>), so two runs of a script can be kept.
    explicit PlayerScript(const std::string& name, const std::string& folder = "", const std::string& variant = "");
    /// Removes the game's data folder, which a failing test keeps (and names) to be looked into.
    ~PlayerScript();
    PlayerScript(const PlayerScript&) = delete;
    PlayerScript& operator=(const PlayerScript&) = delete;

    /// Plays it from a fresh data folder with the given extra game options, then checks every
    /// checkpoint and writes the output folder's index.html. True when the player played the whole
    /// script and every check passed.
    bool playAndCheck(const std::string& options = "");

    /// The problems found, one a line, for the test's failure message.
    std::string report() const;
    const std::string& outputFolder() const { return out_; }
    const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }
    /// What the player and the game logged.
    const std::string& output() const { return output_; }
    /// The text of the value at PATH (keys joined by dots) of the file saved at the checkpoint of
    /// that name; "" when the checkpoint, its file or the value is missing.
    std::string savedValue(const std::string& checkpoint, const std::string& path) const;

    /// "" when both runs reached the same checkpoints with byte-identical saved files and
    /// pixel-identical screenshots; otherwise the first difference: the checkpoint, its start and
    /// frame, and the first differing key of the saved file or pixel of the screenshot.
    static std::string firstDifference(const PlayerScript& a, const PlayerScript& b);
    /// "" for images of one size and the same pixels; else the first differing pixel (rows from the
    /// top, left to right) with both colours, or the two sizes. "The same" allows each channel
    /// `kRasterRounding`: the software rasteriser draws rectangles on an 8-bit path and the rest
    /// in floats, choosing per tile of each batch of draws, and where its batches split (a frame's
    /// first drawing into a texture, say) can move with the frames drawn before.
    static std::string firstDifferentPixel(const engine::Image& a, const engine::Image& b);
    static constexpr int kRasterRounding = 3;
    /// "" for equal JSON texts; else the first key (joined by dots, in the texts' key order) whose
    /// values differ, with both values, or what cannot be read.
    static std::string firstDifferentKey(const std::string& a, const std::string& b);

    /// The largest mean difference (0 to 255) of a block of `block` x `block` pixels between two
    /// images of one size, over the whole image or over the part given in pixels from the top-left
    /// corner (width 0: all); 256 when their sizes differ.
    static int blockDifference(const engine::Image& a, const engine::Image& b, int block, int x = 0, int y = 0,
                               int width = 0, int height = 0);
    /// Whether a screenshot shows something drawn: a mean brightness of 16 or more and at least 8
    /// colours (at 4 bits a channel); false with `problem` set otherwise.
    static bool looksDrawn(const engine::Image& image, std::string& problem);
    /// Whether one pixel condition holds of r, g, b; false with `problem` set for a malformed one.
    static bool pixelCondition(const std::string& condition, int r, int g, int b, std::string& problem);

private:
    bool parse();
    void assignLog();
    void check(Checkpoint& point);
    Check checkOne(const Checkpoint& point, const std::vector<std::string>& words);
    void writeIndex() const;
    /// The saved file of the earlier checkpoint of that name; "" when none.
    std::string savedAt(const std::string& name, const Checkpoint& before) const;

    std::string name_;
    std::string file_;
    std::string out_;
    std::string data_;
    std::string output_;
    int status_ = -1;
    bool fixedClock_ = false;  // the script has a "clock at" line
    std::vector<std::string> problems_;
    std::vector<Checkpoint> checkpoints_;
};
