// How a screen's texts sit against the pictures round them, looked at in the drawn frame: a text
// that runs off the picture behind it (its bubble, panel, button or plate), a text a picture drawn
// later covers in part, a text whose last lines its own frame cuts off, and a text too close in
// colour to what is under it to read.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}
class TextLabel;

class AllScreensTextChecks {
public:
    /// Draws the running scene as it stands and answers the band's pixels (RGBA, rows from the top).
    using Draw = std::function<std::vector<unsigned char>()>;
    /// One fault: its kind, the text's name and a note for the reader.
    using Fault = std::function<void(const std::string& check, const std::string& object, const std::string& note)>;

    /// A text reads when at least `kReadableShare` of the pixels it draws stand at a luminance
    /// contrast of `kMinContrast`:1 or more against what they cover (its fill, or else its outline
    /// or shadow, carries the letters' shapes).
    static constexpr double kMinContrast = 1.6;
    static constexpr double kReadableShare = 0.25;
    /// A line: pixels that differ by more than kLineStep (summed over red, green and blue) from
    /// both pixels kLineHalf away across it.
    static constexpr int kLineStep = 60;
    static constexpr int kLineHalf = 6;
    /// Pixels above and below a text's letters that a line across it touches them within.
    static constexpr int kLineReach = 2;
    /// What lies under a picture, its red, green and blue summed, must reach this for the picture
    /// drawn black to tell how solid it is there.
    static constexpr int kMeasurableUnder = 60;

    AllScreensTextChecks(int width, int height, Draw draw, Fault fault);

    /// Looks at each of `texts` (a shown label and its name) in `whole`, the shot of the screen, with
    /// the pictures under `root` round it.
    void look(engine::Node* root, const std::vector<std::pair<TextLabel*, std::string>>& texts,
              const std::vector<unsigned char>& whole);

private:
    struct Box {
        int left, top, right, bottom;
        long area() const;
        long meet(const Box& other) const;
    };
    struct Picture {
        engine::Node* node;
        Box box;
        long long order;
    };
    void lookAt(TextLabel* label, const std::string& name, long long order, const std::vector<Picture>& pictures,
                const std::vector<unsigned char>& whole);
    void collect(engine::Node* node, std::vector<Picture>& pictures) const;
    Box boxOf(const engine::Node* node) const;
    std::vector<int> changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) const;
    std::vector<unsigned char> drawnWithout(const std::vector<engine::Node*>& hidden) const;
    /// The frame with those of `nodes` that take a colour drawn black, and `hidden` not drawn.
    std::vector<unsigned char> drawnBlack(const std::vector<engine::Node*>& nodes, engine::Node* hidden) const;
    int lineThrough(const std::vector<unsigned char>& shot, const Box& box) const;
    /// The lines its text takes at its frame's width, and the lines its frame's height holds.
    static double linesNeeded(const TextLabel* label);
    static double linesHeld(const TextLabel* label);
    static long long orderOf(const engine::Node* node);

    int width_, height_;
    Draw draw_;
    Fault fault_;
    std::vector<char> mark_;
};
