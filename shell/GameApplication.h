#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Application.h"

namespace engine {
class Scene;
}

/// The game's application object: made once by the first renderer init, it configures the
/// director, classifies the device, seeds the random generator and runs the boot page; going to
/// the background and coming back pauses and resumes the game's services and schedules the
/// reminder notifications. Renderer thread only.
class GameApplication : public engine::Application {
public:
    /// The body of the engine renderer's init native. The first call makes the view (a window, or
    /// the offscreen surface when the "headless" option is set) of the given size, the
    /// application object, and launches it; a later call means the GL context was lost and made
    /// anew, so only the GL objects are rebuilt and "event_come_to_foreground" is posted: the game
    /// does not start again. A size below 1 x 1 is taken as 720 x 1280.
    static void rendererInit(int width, int height);
    /// The application made by `rendererInit`, or null before it.
    static GameApplication* sharedApplication();
    /// Tests: drops the application object (its view stays with the director).
    static void destroyForTesting();

    GameApplication() = default;

    bool onLaunchFinished() override;
    void onEnteredBackground() override;
    void onWillEnterForeground() override;
    /// Never raised by this platform's engine; kept for a platform that raises them.
    void onFocusLost() override;
    void onFocusRegained() override;

    /// Schedules the crate reminder and the two reward reminders (nothing without permission).
    void setNotifications();
    void clearNotifications();

    /// Will-enter-foreground events so far; steps marked "from the second resume on" skip the first.
    static int getResumeCount();

    // The launch's steps, each usable alone (tests).
    /// Device size and screen margins by the engine's platform kind and the director's window size.
    static void classifyDevice(int platformKind, float width, float height);
    /// Seeds `std::rand` with t mod 4096 and discards (t mod 64, at least 1) draws; answers that count.
    static int seedRandom(std::int64_t seconds);
    /// The first scene: the boot page, or the permissions popup when the disk cannot be written
    /// and the storage permission is missing (the boot page when that popup cannot be built).
    static engine::Scene* createFirstScene();

    /// The desktop's native memory settings, once, before the view is made: the software
    /// rasteriser on the game thread (where the environment leaves `LP_NUM_THREADS` unset), large
    /// blocks (decoded pictures, texture storage) in mappings of their own that go back to the
    /// system when freed, and the memory freed by a cache purge (page change, low-memory notice)
    /// handed back too.
    static void holdNativeMemory();

    /// Development builds: the desktop run's options before the game starts. "flavour" "player"
    /// turns the visible development switches off (labels, boxes, extra crates, the skipped
    /// intro), as the player's game has them; "skip_intro" (an integer) becomes the boot page's
    /// intro switch; "clock_offset" (seconds) sets the game's clock ahead of the real one;
    /// "seed" (an unsigned integer) seeds every random source; "fixed_clock" (milliseconds since
    /// the epoch) starts the game's clock there, moves every time source by one frame's interval a
    /// frame, decodes textures at once and keeps the network offline, so a run replays exactly.
    /// Release builds, unset and unreadable options keep the build's.
    static void applyDevelopmentOptions();

    /// Tests: the resume count back to 0.
    static void resetForTesting();

private:
    static std::unique_ptr<GameApplication>& instanceSlot();
};
