#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/PlayerScript.h"

#if defined(SOLVANE_JAVA) && defined(SOLVANE_JAR) && defined(SOLVANE_LIBRARY) && defined(SOLVANE_PACKAGE_ZIP)

namespace {

// Where a speech bubble shows in a screenshot: the rows holding a long run of the bubble's white,
// and the dark letters inside them.
struct Bubble {
    int top = -1, bottom = -1, left = 1 << 30, right = -1;
    long letters = 0;
    bool found() const { return bottom - top >= 40; }
};

bool isWhite(const unsigned char* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
bool isLetter(const unsigned char* p) { return p[0] < 90 && p[1] < 90 && p[2] < 110; }

// The bubble is the largest block of rows each with 90 pixels of its white (its letters take
// the rest), parted by no more than its light top band; the battle under the overlay is dimmed,
// so nothing else in it is as white over as much of a row.
Bubble findBubble(const engine::Image& shot) {
    const int w = shot.width(), h = shot.height(), bpp = shot.bytesPerPixel();
    const auto px = [&](int x, int y) { return &shot.pixels()[static_cast<std::size_t>((y * w + x) * bpp)]; };
    Bubble best, current;
    for (int y = 0; y < h; ++y) {
        int count = 0, from = w, to = -1;
        for (int x = 0; x < w; ++x) {
            if (!isWhite(px(x, y))) continue;
            ++count;
            from = std::min(from, x);
            to = x;
        }
        if (count >= 90) {
            if (current.top < 0) current.top = y;
            current.bottom = y;
            current.left = std::min(current.left, from);
            current.right = std::max(current.right, to);
        } else if (current.top >= 0 && y - current.bottom > 16) {
            if (current.bottom - current.top > best.bottom - best.top) best = current;
            current = Bubble();
        }
    }
    if (current.top >= 0 && current.bottom - current.top > best.bottom - best.top) best = current;
    if (!best.found()) return best;
    for (int y = best.top; y <= best.bottom; ++y) {
        for (int x = best.left; x <= best.right; ++x) best.letters += isLetter(px(x, y)) ? 1 : 0;
    }
    return best;
}

std::unique_ptr<engine::Image> screenshot(const PlayerScript& script, const PlayerScript::Checkpoint& point) {
    std::ifstream in(script.outputFolder() + "/" + point.stem + ".png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::Image::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A desktop user's landscape window runs the first battle's tutorials with their speech in the
// portrait game's band, placed as on a phone: every step shows its bubble whole inside the band
// (405 x 720 in the middle of the window) with its message written in it.
TEST(TutorialsLandscapeE2e, EveryFirstBattleTutorialShowsItsBubbleAndTextInAWideWindow) {
    PlayerScript script("tutorials_landscape");
    ASSERT_TRUE(script.playAndCheck("--skip-intro 0 --size 1280x720")) << script.report() << "\n" << script.output();
    int bubbles = 0;
    for (const PlayerScript::Checkpoint& point : script.checkpoints()) {
        if (point.name.rfind("bubble_", 0) != 0) continue;
        SCOPED_TRACE(point.name);
        ++bubbles;
        const std::unique_ptr<engine::Image> shot = screenshot(script, point);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->width(), 1280);
        const Bubble bubble = findBubble(*shot);
        ASSERT_TRUE(bubble.found()) << "no speech bubble on the screen";
        EXPECT_GE(bubble.left, 437) << "inside the game's band";
        EXPECT_LE(bubble.right, 843);
        EXPECT_GT(bubble.top, 2) << "whole, not cut at the window's edge";
        EXPECT_LT(bubble.bottom, 717);
        EXPECT_GT(bubble.bottom - bubble.top, 70) << "the bubble's body, as on a phone scaled to the band";
        EXPECT_GT(bubble.letters, 400) << "the message is written in it";
    }
    EXPECT_EQ(bubbles, 4);
}

}  // namespace

#endif
