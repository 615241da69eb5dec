/*
 * Puts the shared view into a landscape window with a portrait limit and checks that drawing, the
 * GL viewport and input agree on the same band. The fixture sets up that shape and keeps a copy of
 * the whole window at each frame's end; teardown puts the portrait view back. Input is tested
 * along two routes, SDL events through the view's translation and touches from the Java layer
 * through the director's queue.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/base/Color4B.h"
#include "engine/input/InputQueue.h"
#include "engine/jni/JavaRenderer.h"
#include "engine/render/ColorLayer.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::InputEvent;
using engine::TouchPhase;

// The shared view at 1280 x 720 with a portrait frame: the band sits at x 437, 405 wide.
class GLViewFrameBandGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        view()->setWidestAspect(720.0f / 1280.0f);
        view()->setSideFill(engine::Color4F(0.2f, 0.2f, 0.5f, 1.0f), engine::Color4F(0.1f, 0.1f, 0.2f, 1.0f));
        view()->setFrameSize(1280, 720);
        // Reads the full 1280 x 720 window rather than just the band, so the sides can be examined
        // too.
        view()->setFrameEndHandler([this] { window_ = view()->readPixels(0, 0, 1280, 720); });
    }
    void TearDown() override {
        // The view is shared between tests: the handler holds this, and a band, fill or size left
        // behind would change what later tests see.
        view()->setFrameEndHandler(nullptr);
        view()->setWidestAspect(0.0f);
        view()->setSideFill(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f), engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        view()->setFrameSize(720, 1280);
        gltest::SceneFixture::TearDown();
    }
    static engine::GLView* view() { return gltest::view(); }
    // Looks up a pixel in window coordinates, with y counted from the top. Outside the window, or
    // before a frame was captured, it returns -1 in each channel, which no real pixel can equal.
    // For (437, 360) the offset is (360 * 1280 + 437) * 4.
    gltest::Rgba windowAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= 1280 || y >= 720 || window_.empty()) return {-1, -1, -1, -1};
        const unsigned char* p = &window_[static_cast<std::size_t>((y * 1280 + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // Uses a queue of its own, so the result holds just what the given events produced.
    std::vector<InputEvent> translate(const std::vector<SDL_Event>& events) {
        engine::InputQueue queue;
        for (const SDL_Event& event : events) view()->translate(event, queue);
        return queue.drain();
    }
    // Fills the button part of the event, so it suits presses and releases but not motion.
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    std::vector<unsigned char> window_;
};

TEST_F(GLViewFrameBandGl, AWideWindowGivesTheGameAPortraitFrameCentredAtFullHeight) {
    // 720 * 0.5625 = 405. The director's window size is the band too, so scenes lay themselves out
    // for it and not for the real window.
    EXPECT_EQ(view()->frameSize(), engine::Size(405, 720));
    EXPECT_EQ(engine::Director::shared().winSize(), engine::Size(405, 720));
    const engine::Rect band = view()->frameRect();
    EXPECT_EQ(band.origin, engine::Point(437, 0));
    EXPECT_EQ(band.size, engine::Size(405, 720));
    // Asks GL itself, since the band could be right in the view's own numbers and still not reach
    // the viewport.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 437);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 405);
    EXPECT_EQ(viewport[3], 720);
}

TEST_F(GLViewFrameBandGl, TheGameDrawsOnlyInsideItsBandAndTheSidesGetTheirGradient) {
    // A layer of the window's size: the game's idea of "everything".
    scene()->addChild(engine::ColorLayer::create(engine::Color4B(200, 30, 30, 255)));
    frames(2);
    ASSERT_FALSE(window_.empty());
    const gltest::Rgba inside = windowAt(640, 360);
    EXPECT_EQ(inside.r, 200);
    EXPECT_EQ(inside.g, 30);
    EXPECT_EQ(windowAt(437, 360).r, 200) << "the band's first column";
    // The band covers columns 437 to 841; 437 + 405 = 842 is already outside.
    EXPECT_EQ(windowAt(841, 360).r, 200) << "the band's last column " << windowAt(840, 360) << windowAt(842, 360);
    // 436 and 842 touch the band on either side, where a leak by one pixel would show; the others
    // sample the rest of the sides.
    for (int x : {10, 300, 436, 842, 1000, 1270}) {
        SCOPED_TRACE(x);
        const gltest::Rgba side = windowAt(x, 360);
        EXPECT_NE(side.r, 200) << "nothing of the game leaks into a side";
        // Even the darker fill colour adds up to about 102, and neither fill has more than 51 red,
        // so the two checks separate the fill from both black and the layer.
        EXPECT_GT(side.r + side.g + side.b, 20) << "the side is filled, not left black";
    }
    // Top and bottom differ (a gradient), and both sides match.
    const gltest::Rgba top = windowAt(100, 5), bottom = windowAt(100, 715);
    EXPECT_NE(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
    // 1280 - 101 = 1179 mirrors column 100: each has 100 columns between it and its window edge.
    const gltest::Rgba left = windowAt(100, 200), right = windowAt(1280 - 101, 200);
    EXPECT_NEAR(left.r, right.r, 2);
    EXPECT_NEAR(left.b, right.b, 2);
}

TEST_F(GLViewFrameBandGl, TouchesLandWhereTheyAreDrawnAndNoneGoesDownOnASide) {
    // The release that follows a refused press is dropped as well, so four events leave two. An
    // Ended without its Began would confuse whoever tracks touches.
    auto events = translate({mouse(SDL_MOUSEBUTTONDOWN, 100, 100), mouse(SDL_MOUSEBUTTONUP, 100, 100),
                             mouse(SDL_MOUSEBUTTONDOWN, 640, 100), mouse(SDL_MOUSEBUTTONUP, 640, 100)});
    ASSERT_EQ(events.size(), 2u) << "the press on the side band reached no one";
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(events[0].x, 640 - 437);
    EXPECT_FLOAT_EQ(events[0].y, 100);
    EXPECT_EQ(events[1].phase, TouchPhase::Ended);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window: 0.5 * 1280 = 640 is in the band and
    // becomes 203 in the frame, while 0.95 * 1280 = 1216 is on the right side.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    SDL_Event sideFinger = finger;
    sideFinger.tfinger.fingerId = 6;
    sideFinger.tfinger.x = 0.95f;
    events = translate({finger, sideFinger});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].x, 640 - 437);
    EXPECT_FLOAT_EQ(events[0].y, 360);

    // Window points and frame points cross both ways.
    engine::Point frame;
    EXPECT_TRUE(view()->windowToFrame(engine::Point(437, 0), frame));
    EXPECT_EQ(frame, engine::Point(0, 0));
    EXPECT_FALSE(view()->windowToFrame(engine::Point(1000, 10), frame));
    EXPECT_EQ(view()->frameToWindow(engine::Point(10, 20)), engine::Point(447, 20));
}

// The Java layer's touches count from the window's corner as the view's own do.
TEST_F(GLViewFrameBandGl, ATouchFromTheJavaLayerGoesDownOnlyInsideTheBand) {
    // The Java route feeds the director's own queue, so events left there earlier are cleared
    // before counting.
    engine::InputQueue& queue = engine::Director::shared().inputQueue();
    queue.clear();
    const int began = static_cast<int>(TouchPhase::Began);
    // The band's edges, 437 and 842, belong to it.
    for (float x : {100.0f, 436.0f, 843.0f, 1200.0f}) engine::JavaRenderer::touch(7, began, x, 300.0f);
    // 436 and 843 lie one pixel beyond the edges, so an edge test that is off by one shows here.
    EXPECT_TRUE(queue.drain().empty()) << "a touch went down on a side band";
    engine::JavaRenderer::touch(8, began, 640.0f, 300.0f);
    const std::vector<InputEvent> events = queue.drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(events[0].x, 640 - 437);
    EXPECT_FLOAT_EQ(events[0].y, 300);
}

TEST_F(GLViewFrameBandGl, ATallerWindowOrNoShapeLeavesTheWholeWindowToTheGame) {
    view()->setFrameSize(1080, 2220);
    EXPECT_EQ(view()->frameSize(), engine::Size(1080, 2220));
    EXPECT_EQ(view()->frameRect().origin, engine::Point(0, 0));
    view()->setFrameSize(1280, 720);
    // Dropping the limit takes effect at once, without another resize.
    view()->setWidestAspect(0.0f);
    EXPECT_EQ(view()->frameSize(), engine::Size(1280, 720));
}

}  // namespace
