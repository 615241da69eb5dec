#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace engine {

/// The native side of the engine's Java renderer class (com.solvane.engine.EngineRenderer).
///
/// The Java layer calls init once with the surface size (again after a lost context), then one
/// frame per frame on its renderer thread, and pause and resume as the window hides and shows.
/// The body of init is the game's: it registers it with `setInitHandler`. Frames, pauses, keys
/// and touches go to the director and the application object. Work that other threads hand to
/// the renderer thread (`post`) runs at the start of the next frame.
class JavaRenderer {
public:
    /// What the frame call answers the Java layer (the director's statuses).
    enum FrameStatus { kFrameOk = 0, kPauseRequested = 1, kResumeRequested = 2, kQuit = 3 };

    static void setInitHandler(std::function<void(int width, int height)> handler);
    /// How a screenshot is taken from the drawn frame (the view installs it); without one the
    /// current GL view is read when it draws through its framebuffer object.
    static void setScreenshotHandler(std::function<bool(const std::string& pngPath)> handler);

    /// The init call: the game's handler with the surface size; logged and ignored without one.
    static void init(int width, int height);
    /// One frame: the posted work, the director's frame, then the music stream's refill.
    static int frame();
    /// The application's entered-background event (which posts "event_come_to_background"; the
    /// notification alone without an application), then pauses what sounds.
    static void pause();
    /// Resumes what the pause stopped, then the application's will-enter-foreground event.
    static void resume();
    /// Key codes are Android's (back = 4); queued for the next frame.
    static void key(int code, bool down);
    /// A scripted touch in window points (origin top-left), taken into the frame as the view places it;
    /// one going down on a side band is dropped. Phase 0 began, 1 moved, 2 ended,
    /// 3 cancelled; other phases are ignored. Queued for the next frame.
    static void touch(int id, int phase, float x, float y);
    /// Saves the last drawn frame as PNG; false when no view can give its pixels.
    static bool screenshot(const std::string& pngPath);
    /// Steps every frame by a fixed time (0: real time again).
    static void setFixedDelta(double seconds);

    /// A start-up option the Java layer sets before init (for example "headless" = "1"); "" when unset.
    static void setOption(const std::string& name, const std::string& value);
    static std::string option(const std::string& name);

    /// Runs `work` on the renderer thread at the start of the next frame. Thread-safe.
    static void post(std::function<void()> work);
    /// Runs what was posted so far; the frame call does this first.
    static void runPosted();

    /// Held by the renderer thread while it runs init, a frame, a pause or a resume, so that a
    /// call from another thread can read or change what the frame code owns in between frames.
    /// Recursive: code running inside a frame may take it again.
    static std::recursive_mutex& gameLock();
    /// Whether the calling thread is the renderer thread (the one that ran init or the last frame);
    /// true while no such call has been made yet.
    static bool isRendererThread();
    static void forgetRendererThreadForTesting();

    /// Frames stepped through the frame call.
    static unsigned long long frameCount();
};

}  // namespace engine
