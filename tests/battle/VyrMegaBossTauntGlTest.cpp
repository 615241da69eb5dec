// The mega boss's taunt drawn from the built package: every villain's line of every moment, in
// each shipped language, in a portrait and a landscape window, stays whole inside its bubble and
// the bubble inside the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "battle/VyrMegaBossTaunt.h"
#include "engine/core/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "scenes/kit/TextLabel.h"
#include "state/VyrBalancingManager.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

#if defined(SOLVANE_PACKAGE_ZIP)

namespace {

// The test parameter: the frame size handed to the view, which may be wider than the band the game
// draws in.
struct Window {
    int width, height;
};
// GoogleTest finds this operator by argument lookup and prints a failing parameter as 1280x720
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Window& window) { return out << window.width << "x" << window.height; }

// Joins player state, screens and a window size. Set-up runs player state first and screens
// second, and TearDown undoes them in the opposite order. A picture is taken only through shoot(),
// which fills shot_; shotAt(), offTheFace() and save() then work on that last picture.
class VyrMegaBossTauntGl : public PlayerStateFixture, public ScreenFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        engine::GLView* view = gltest::view();
        ASSERT_NE(view, nullptr);
        // The limit is 0.5625. The portrait window meets it exactly, while 1280x720 is about 1.78
        // and exceeds it, so band_ is asked of the view after both calls instead of being taken as
        // the whole window.
        view->setWidestAspect(720.0f / 1280.0f);
        view->setFrameSize(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
        band_ = view->frameRect();
        // Reading pixels back is slow and this runs at the end of each frame, so it does nothing
        // unless shoot() has raised capture_. The lambda holds this fixture's pointer, which is
        // why TearDown must remove it.
        view->setFrameEndHandler([this, view] {
            if (!capture_) return;
            shot_ = view->readPixels(static_cast<int>(band_.origin.x), static_cast<int>(band_.origin.y),
                                     static_cast<int>(band_.size.width), static_cast<int>(band_.size.height));
        });
    }
    void TearDown() override {
        // The flags are static and would otherwise carry over into the next test if this one
        // stopped between setting them and creating the popup.
        VyrMegaBossTaunt::IS_FIRST = VyrMegaBossTaunt::IS_NEAR_BOSS = VyrMegaBossTaunt::IS_FACING_BOSS = false;
        if (engine::GLView* view = gltest::view()) {
            // The view is used again by later tests, so the handler that points at this fixture
            // goes first, then the aspect limit and the frame size are put back.
            view->setFrameEndHandler(nullptr);
            view->setWidestAspect(0.0f);
            view->setFrameSize(720, 1280);
        }
        // The device language chosen by a test lives outside the fixture; without these resets the
        // last one, ja, could reach the next test.
        ApplicationUtil::resetForTesting();
        GameConfig::resetFontOverrideForTesting();
        LanguageManager::destroyForTesting();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // The band's pixel under a point of the frame (points, y up); -1s outside the band.
    gltest::Rgba shotAt(const engine::Point& point) const {
        const float scale = engine::Director::shared().contentScaleFactor();
        const int w = static_cast<int>(band_.size.width), h = static_cast<int>(band_.size.height);
        // Points count up from the bottom and rows count down from the top: at scale 1 in a band
        // 1280 high, y 0 is row 1279 and y 1279 is row 0.
        const int x = static_cast<int>(point.x * scale), y = h - 1 - static_cast<int>(point.y * scale);
        // The -1s fail the colour test in offTheFace(), so a rim point outside the band, or a
        // missing picture, counts as off the bubble.
        if (x < 0 || y < 0 || x >= w || y >= h || shot_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &shot_[static_cast<std::size_t>((y * w + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // How many points of the rim of the node's rectangle do not lie on the bubble's white face.
    int offTheFace(const engine::Node* node) const {
        // Only two opposite corners are converted, which describes the rectangle as long as the
        // node is not rotated. The node needs a width above zero, since the sampling step is a
        // sixtieth of it.
        const engine::Size size = node->contentSize();
        const engine::Point low = node->nodeToWorld(engine::Point());
        const engine::Point high = node->nodeToWorld(engine::Point(size.width, size.height));
        // The limits leave room for shading and for a slightly warm white, while outline and
        // background colours below them count as off.
        auto face = [](const gltest::Rgba& c) { return c.r > 215 && c.g > 215 && c.b > 205; };
        const float step = (high.x - low.x) / 60.0f;
        int off = 0;
        for (float x = low.x; x <= high.x; x += step) {
            off += (face(shotAt(engine::Point(x, low.y))) ? 0 : 1) + (face(shotAt(engine::Point(x, high.y))) ? 0 : 1);
        }
        for (float y = low.y; y <= high.y; y += step) {
            off += (face(shotAt(engine::Point(low.x, y))) ? 0 : 1) + (face(shotAt(engine::Point(high.x, y))) ? 0 : 1);
        }
        return off;
    }

    // The last band drawn, as build/screenshots/NAME.png.
    void save(const std::string& name) const {
        const int w = static_cast<int>(band_.size.width), h = static_cast<int>(band_.size.height);
        // Before the first shoot() the buffer is empty, so nothing is written instead of a broken
        // picture.
        if (shot_.size() != static_cast<std::size_t>(w * h * 4)) return;
        const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots/";
        FileUtil::createDirectoryAtPath(folder);
        const std::vector<unsigned char> png = engine::Image::createWithPixels(shot_.data(), w, h, true)->encodePNG();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(folder + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // One more frame, read back.
    void shoot() {
        // Raised for a single frame, so shot_ keeps that picture until the next shoot().
        capture_ = true;
        steps(1);
        capture_ = false;
    }

    // Position and size in pixels of the drawn area within the window, fixed in SetUp.
    engine::Rect band_;
    bool capture_ = false;
    // Four bytes a pixel, the top row first; empty until the first capture.
    std::vector<unsigned char> shot_;
};

TEST_P(VyrMegaBossTauntGl, EveryTauntStaysWholeInItsBubbleInsideTheWindow) {
    // In points, the same unit as worldBox(), so the two can be compared directly in both windows.
    const engine::Size window = engine::Director::shared().winSize();
    for (const char* language : {"en", "fr", "ja"}) {
        speakAsDevice(language);
        // The rotation of mega bosses: each prestige count brings the next villain.
        for (int prestiges = 0; prestiges < 6; ++prestiges) {
            setStat(StatTypeNS::PRESTIGE_COUNT, prestiges);
            for (int moment = 0; moment < 3; ++moment) {
                // Exactly one flag is true on each pass. They must be set before create(), which
                // reads the moment from them and clears them.
                VyrMegaBossTaunt::IS_FIRST = moment == 0;
                VyrMegaBossTaunt::IS_NEAR_BOSS = moment == 1;
                VyrMegaBossTaunt::IS_FACING_BOSS = moment == 2;
                VyrMegaBossTaunt* taunt = VyrMegaBossTaunt::create();
                ASSERT_NE(taunt, nullptr);
                runWith(taunt);
                steps(40);  // the timeline and the bubble's pop have settled
                const std::string where = std::string(language) + ", prestige " + std::to_string(prestiges) +
                                          ", moment " + std::to_string(moment) + ": \"" + taunt->getShownMessage() + "\"";
                engine::Node* bubble = taunt->getChildByName("bubble_mc");
                auto* line = dynamic_cast<TextLabel*>(taunt->getChildByName("info_txt"));
                ASSERT_NE(bubble, nullptr);
                ASSERT_NE(line, nullptr);
                const engine::Rect box = worldBox(bubble);
                EXPECT_TRUE(box.minX() >= 0.0f && box.maxX() <= window.width && box.minY() >= 0.0f &&
                            box.maxY() <= window.height)
                    << where << ": the bubble spans " << box.minX() << " to " << box.maxX() << " of " << window.width;
                const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
                // One picture per window size is kept as a sample, taken while the text still
                // shows.
                if (prestiges == 0 && moment == 2 && std::string(language) == "en") {
                    shoot();
                    save("megaboss_taunt_" + size);
                }
                // With the text hidden, its own dark letters cannot be mistaken for a place off
                // the bubble. The node keeps its rectangle while invisible, so its rim can still
                // be measured against the bare bubble.
                line->setVisible(false);
                shoot();
                line->setVisible(true);
                EXPECT_EQ(offTheFace(line), 0) << where << ": the text leaves the bubble";
                // The picture saved here is the one without text. Returning at the first failure
                // keeps a later taunt from overwriting it under the same name.
                if (HasFailure()) save("megaboss_taunt_fault_" + size);
                if (HasFailure()) return;
            }
        }
    }
}

// A player tapping and pressing back at random, faster than the bubble settles: the first press
// that lands closes the taunt, whenever it comes (a wait restarted by every tap once kept it open
// for as long as the storm went on).
TEST_P(VyrMegaBossTauntGl, ARandomStormOfTapsAndBackPressesClosesItAtTheFirstPress) {
    const engine::Size window = engine::Director::shared().winSize();
    engine::InputQueue& input = engine::Director::shared().inputQueue();
    // A press at once, one while the bubble is still opening, and one after it has settled.
    for (const int quietFrames : {0, 3, 45}) {
        SCOPED_TRACE(quietFrames);
        VyrMegaBossTaunt::IS_FACING_BOSS = true;
        // The reference keeps the popup alive after it leaves the scene, so parent() and
        // getCloseCountdown() can still be asked.
        engine::RefPtr<VyrMegaBossTaunt> taunt(VyrMegaBossTaunt::create());
        ASSERT_NE(taunt.get(), nullptr);
        ASSERT_NE(taunt->getTapButton(), nullptr);
        runWith(taunt.get());
        // The battle hands the back key to the popup on top of its stack.
        taunt->setKeypadEnabled(true);
        steps(quietFrames);
        // A fixed seed makes each storm repeat exactly from run to run, and adding quietFrames
        // gives the three passes different storms.
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(quietFrames);
        const auto next = [&seed] {
            // A linear congruential generator that relies on unsigned wrap-around. Its low bits
            // repeat in short cycles, so the shift drops them before the remainders below are
            // taken.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        int pressed = 0;
        int closedAt = -1;
        // The bound ends the test even if the popup never leaves; the parent check below then
        // reports it.
        for (int frame = 0; frame < 1000 && taunt->parent(); ++frame) {
            if (frame % 5 == 0) {
                ++pressed;
                // About one press in three is the back key, down and up before a single step. A
                // tap holds the finger for one frame between Began and Ended.
                if (next() % 3 == 0) {
                    input.injectKey(4, true);
                    input.injectKey(4, false);
                } else {
                    // The factor runs from 0 to 0.999, so a tap can land anywhere in the window
                    // but not beyond its edge.
                    const float x = static_cast<float>(next() % 1000) / 1000.0f * window.width;
                    const float y = static_cast<float>(next() % 1000) / 1000.0f * window.height;
                    input.injectTouch(0, engine::TouchPhase::Began, x, y);
                    steps(1);
                    input.injectTouch(0, engine::TouchPhase::Ended, x, y);
                }
            }
            steps(1);
            // Keeps the number of the press after which the countdown was first seen running;
            // later presses leave it alone. A first press that was ignored would make it 2 or
            // more, or -1 if none worked.
            if (closedAt < 0 && taunt->getCloseCountdown() > 0) closedAt = pressed;
        }
        EXPECT_EQ(closedAt, 1) << "the first press closes it";
        EXPECT_EQ(taunt->parent(), nullptr) << "and it leaves";
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the cases are called
// At720x1280 and At1280x720.
INSTANTIATE_TEST_SUITE_P(Windows, VyrMegaBossTauntGl, ::testing::Values(Window{720, 1280}, Window{1280, 720}),
                         [](const ::testing::TestParamInfo<Window>& window) {
                             return "At" + std::to_string(window.param.width) + "x" + std::to_string(window.param.height);
                         });

}  // namespace

#endif
