// The fast-forward clip drawn from the built package: while its veil hides the battle (frames 1 to
// 96, the welcome-back popup stands over it), it shows the field racing by, never a dark screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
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

}  // namespace

#endif
