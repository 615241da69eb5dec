// The fast-forward clip drawn from the built package: while its veil hides the battle (frames 1 to
// 96, the welcome-back popup stands over it), it shows the field racing by, never a dark screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/ColorLayer.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "tests/screens/PlayerScreenFixture.h"

#if defined(SOLVANE_PACKAGE_ZIP)

namespace {

class FastForwardClipGl : public PlayerScreenFixture {
protected:
    // The last frame's mean brightness (0 to 765) over the rows between two heights (y up).
    double brightness(int from, int to) const {
        double sum = 0.0;
        int count = 0;
        for (int y = from; y < to; y += 4) {
            for (int x = 0; x < 720; x += 4) {
                const gltest::Rgba c = pixel(x, y);
                sum += c.r + c.g + c.b;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    }
};

TEST_F(FastForwardClipGl, WhileItHidesTheBattleTheFieldRacesByUnderADaySky) {
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    ASSERT_NE(clip, nullptr);
    clip->useZippedMenu("fforward.zip");
    runWith(clip);
    for (int frame : {2, 30, 60, 90}) {
        clip->gotoAndStop(frame);
        steps(1);
        const std::vector<unsigned char> before = frame_;
        EXPECT_GT(brightness(700, 1280), 450.0) << "frame " << frame << ": the sky is light";
        EXPECT_GT(brightness(0, 640), 250.0) << "frame " << frame << ": the field is lit";
        // Three frames on, the field near the bottom has moved.
        clip->gotoAndStop(frame + 3);
        steps(1);
        int moved = 0;
        for (int y = 100; y < 600; y += 4) {
            for (int x = 0; x < 720; x += 4) {
                const std::size_t i = static_cast<std::size_t>(((1279 - y) * 720 + x) * 4);
                moved += std::abs(before[i] - frame_[i]) + std::abs(before[i + 1] - frame_[i + 1]) > 40 ? 1 : 0;
            }
        }
        EXPECT_GT(moved, 300) << "frame " << frame << ": the field races by";
        if (HasFailure()) savePicture("fforward_fault");
    }
    clip->gotoAndStop(60);
    steps(1);
    savePicture("fforward");
}

// The battle waits under a popup while the clip loops from its "loop" label back to frame 1: on
// every frame up to the label the clip hides whatever lies beneath it, so the frame drawn over a
// black and over a white backdrop is the same.
TEST_F(FastForwardClipGl, UpToItsLoopLabelTheClipHidesWhatLiesBeneath) {
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    ASSERT_NE(clip, nullptr);
    clip->useZippedMenu("fforward.zip");
    engine::ColorLayer* backdrop = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 255}, 720, 1280);
    ASSERT_NE(backdrop, nullptr);
    engine::Node* holder = engine::Node::create();
    holder->addChild(backdrop);
    holder->addChild(clip);
    runWith(holder);
    const int loop = clip->getFrameByLabel("loop");
    ASSERT_GT(loop, 96);
    for (int frame = 1; frame <= loop; ++frame) {
        clip->gotoAndStop(frame);
        backdrop->setColor(engine::Color3B{0, 0, 0});
        steps(1);
        const std::vector<unsigned char> overBlack = frame_;
        backdrop->setColor(engine::Color3B{255, 255, 255});
        steps(1);
        int through = 0;
        // The stage's rows; the bands above and below it are the window's.
        for (int y = 80; y < 1200; y += 4) {
            for (int x = 0; x < 720; x += 4) {
                const std::size_t i = static_cast<std::size_t>(((1279 - y) * 720 + x) * 4);
                through += std::abs(overBlack[i] - frame_[i]) > 8 ? 1 : 0;
            }
        }
        EXPECT_EQ(through, 0) << "frame " << frame << ": the backdrop shows through";
        if (through > 0) {
            savePicture("fforward_through");
            break;
        }
    }
}

}  // namespace

#endif
