#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// The native side of the engine's Java renderer class (com.solvane.engine.EngineRenderer).
///
/// The Java layer calls init once with the surface size, then one frame per frame on its renderer
/// thread, and pause and resume as the window hides and shows. The body of init is the game's: it
/// registers it with `setInitHandler`. The director registers the main loop with `setLoop`. Work
/// that other threads hand to the renderer thread (`post`) runs at the start of the next frame.
class JavaRenderer {
public:
    /// What the frame call answers the Java layer.
    enum FrameStatus { kFrameOk = 0, kPauseRequested = 1, kResumeRequested = 2, kQuit = 3 };

    /// The main loop's entries, as the director provides them. Any may be empty.
    struct Loop {
        std::function<int()> frame;  // one iteration; answers a FrameStatus
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void(int code, bool down)> key;
        std::function<void(int id, int phase, float x, float y)> touch;
        std::function<bool(const std::string& pngPath)> screenshot;
        std::function<void(double seconds)> fixedDelta;  // 0: the clock again
    };

    static void setInitHandler(std::function<void(int width, int height)> handler);
    static void setLoop(Loop loop);

    /// The init call: the game's handler with the surface size; logged and ignored without one.
    static void init(int width, int height);
    /// One frame: the posted work, then the director's iteration. Without a director the frame still
    /// refills the sound stream and drains the release pool, so the engine's own bookkeeping runs.
    static int frame();
    /// Raises the director's pause, then pauses what sounds.
    static void pause();
    /// Resumes what the pause stopped, then raises the director's resume.
    static void resume();
    /// Key codes are Android's (back = 4); delivered to the director, dropped without one.
    static void key(int code, bool down);
    /// A scripted touch in window points; phase 0 began, 1 moved, 2 ended, 3 cancelled.
    static void touch(int id, int phase, float x, float y);
    /// Saves the next drawn frame as PNG; false without a view that can read its pixels.
    static bool screenshot(const std::string& pngPath);
    /// Steps every frame by a fixed time (0: real time again).
    static void setFixedDelta(double seconds);
    /// A start-up option the Java layer sets before init (for example "headless" = "1"); "" when unset.
    static void setOption(const std::string& name, const std::string& value);
    static std::string option(const std::string& name);

    /// Asks the frame call to answer kQuit from now on.
    static void requestQuit();

    /// Runs `work` on the renderer thread at the start of the next frame. Thread-safe.
    static void post(std::function<void()> work);
    /// Runs what was posted so far; the frame call does this first.
    static void runPosted();

    /// Frames stepped through the frame call.
    static unsigned long long frameCount();
};

}  // namespace engine
