/*
 * Feeds hand-made SDL events to the shared view's translation and checks the engine events that
 * come out, so no real window input is needed. The helpers fill in just the fields a given kind of
 * event uses, and each batch drains a queue of its own. Two tests go on to the director, which
 * turns a window event into a frame status and a resize into a new window size.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/input/InputQueue.h"
#include "engine/input/KeyCode.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::InputEvent;
using engine::TouchPhase;

class GLViewInputGl : public gltest::SceneFixture {
protected:
    // Events pass through in the given order, so a list can tell a whole story of press, move and
    // release.
    std::vector<InputEvent> translate(const std::vector<SDL_Event>& events) {
        engine::InputQueue queue;
        for (const SDL_Event& event : events) gltest::view()->translate(event, queue);
        return queue.drain();
    }
    // x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Zeroing the event leaves repeat at 0, so these count as fresh presses; a test for held keys
    // sets it itself.
    static SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(GLViewInputGl, FingersBecomeSmallStableTouchIdsInViewPoints) {
    // Finger 9001 becomes touch 1 and finger 42 touch 2. When 9001 lifts, number 1 is free and
    // finger 77 gets it, so ids stay small whatever numbers SDL hands out. Positions scale with
    // the view: 0.5 * 720 = 360 and 0.25 * 1280 = 320.
    auto events = translate({finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f),
                             finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f), finger(SDL_FINGERUP, 9001, 0.5f, 0.5f),
                             finger(SDL_FINGERDOWN, 77, 0.0f, 0.0f), finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f)});
    ASSERT_EQ(events.size(), 5u);  // the unknown finger's motion is dropped
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(events[0].x, 360);
    EXPECT_FLOAT_EQ(events[0].y, 320);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].id, 1);
    EXPECT_EQ(events[2].phase, TouchPhase::Moved);
    EXPECT_EQ(events[3].phase, TouchPhase::Ended);
    EXPECT_EQ(events[4].id, 1);  // the freed number is taken again
}

TEST_F(GLViewInputGl, TheLeftMouseButtonIsTouchZero) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 210;
    // Copies the press, so the release carries the same button and position.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_Event right = down;
    right.button.button = SDL_BUTTON_RIGHT;
    // Three of the six count. Motion before the press and after the release has no touch to move,
    // and the right button starts none.
    auto events = translate({move, right, down, move, up, move});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, 0);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(events[0].x, 100);
    EXPECT_FLOAT_EQ(events[0].y, 200);
    EXPECT_EQ(events[1].phase, TouchPhase::Moved);
    EXPECT_EQ(events[2].phase, TouchPhase::Ended);
}

TEST_F(GLViewInputGl, KeysBecomeBackAndPadKeyCodes) {
    // A held key sends further key-down events with repeat set, and these must not look like new
    // presses.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_LEFT);
    repeat.key.repeat = 1;
    // Escape and the Android back key both map to back, one as a press and one as a release. The
    // repeat and the letter yield nothing, so six events become four.
    auto events = translate({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_LEFT),
                             repeat, key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_a)});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(events[0].code, engine::KeyCode::kBack);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].code, engine::KeyCode::kBack);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].code, engine::KeyCode::kLeft);
    EXPECT_EQ(events[3].code, engine::KeyCode::kEnter);
}

TEST_F(GLViewInputGl, WindowChangesAreReported) {
    // Six events give four: the opening SHOWN reports nothing, and MINIMIZED followed by HIDDEN
    // reports a single Hidden. The game is thus not told twice that it went out of sight.
    auto events = translate({window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_MINIMIZED),
                             window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_RESTORED),
                             window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_CLOSE)});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].window, engine::WindowEvent::Hidden);
    EXPECT_EQ(events[1].window, engine::WindowEvent::Shown);
    EXPECT_EQ(events[2].window, engine::WindowEvent::FocusLost);
    EXPECT_EQ(events[3].window, engine::WindowEvent::Closed);
    // The director turns them into the frame's status.
    engine::Director& director = engine::Director::shared();
    // This goes into the director's own queue, because stepFrame reads that one and not the local
    // queue used above.
    director.inputQueue().injectWindow(engine::WindowEvent::Hidden);
    EXPECT_EQ(director.stepFrame(), engine::Director::kPauseRequested);
}

TEST_F(GLViewInputGl, ResizingUpdatesTheFrameAndTheProjection) {
    gltest::view()->setFrameSize(480, 800);
    // No aspect limit is set here, so the frame is the whole window, and the director and the GL
    // viewport must follow it.
    EXPECT_EQ(gltest::view()->frameSize(), engine::Size(480, 800));
    EXPECT_EQ(engine::Director::shared().winSize(), engine::Size(480, 800));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 800);
    // The view is shared, so its usual size is put back for later tests; this also checks that a
    // second resize is followed.
    gltest::view()->setFrameSize(720, 1280);
    EXPECT_EQ(engine::Director::shared().winSize(), engine::Size(720, 1280));
}

}  // namespace
