#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/Clock.h"
#include "engine/input/InputQueue.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class ActionManager;
class Scene;
class Scheduler;
class View;

/// Runs the main loop: the scene stack, frame timing, input delivery and drawing.
///
/// One frame (`stepFrame`) is: deliver queued input; compute dt; tick the scheduler (actions
/// first); apply a pending scene change; clear and visit the running scene; present; drain the
/// release pool; count the frame. Without a view the frame still runs, minus clear and present.
class Director {
public:
    enum class Projection { TwoD, ThreeD, Custom };
    /// What `stepFrame` answers, for the platform's frame call.
    enum Status : int { kOk = 0, kPauseRequested = 1, kResumeRequested = 2, kQuit = 3 };

    static Director& shared();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Set-up
    void setGLView(View* view);
    bool hasGLView() const { return view_.get() != nullptr; }
    View* view() const { return view_.get(); }
    /// Seconds per frame; values ≤ 0 are ignored.
    void setAnimationInterval(double seconds);
    void setFrameInterval(double seconds) { setAnimationInterval(seconds); }
    double animationInterval() const { return interval_; }
    void setHighResolution(bool enabled) { highResolution_ = enabled; }
    void showStats(bool enabled) { showStats_ = enabled; }
    bool isShowingStats() const { return showStats_; }
    /// Replaces the frame clock; null restores the system clock.
    void setClock(std::unique_ptr<Clock> clock);
    /// A fixed dt for every frame (tests, scripted runs); 0 returns to the clock.
    void setFixedDelta(float seconds) {
        fixedDelta_ = seconds > 0.0f ? seconds : 0.0f;
        nextDeltaZero_ = true;  // back on the clock, the gap since the last clock frame does not count
    }
    float fixedDelta() const { return fixedDelta_; }
    /// Scripted runs on a fixed dt: the scene is drawn at one frame in `every` (1: all), the rest
    /// only stepped; `drawLatestFrame` draws a skipped one when its picture is wanted.
    void setDrawEvery(std::uint32_t every) { drawEvery_ = every > 0 ? every : 1; }
    std::uint32_t drawEvery() const { return drawEvery_; }
    bool drewLastFrame() const { return drewLastFrame_; }
    /// Draws the running scene as the last frame left it, if that frame skipped its drawing.
    void drawLatestFrame();

    // Main loop
    /// Runs one frame (see the class comment) and answers a `Status`.
    int stepFrame();
    /// While stopped a frame only reads window events (and finishes a requested end). The first clock dt after a start is 0
    /// (a fixed dt stays fixed).
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    /// The dt of the last frame.
    float deltaTime() const { return dt_; }
    /// Frames run, wrapping at 2^32.
    std::uint32_t totalFrames() const { return totalFrames_; }

    // Scene stack
    /// The first scene; same as `pushScene` when one already runs. Starts the animation.
    void runScene(Scene* scene);
    /// Replaces the top at this frame's draw step; the old scene is exited, cleaned up and released.
    void replaceScene(Scene* scene);
    /// Covers the top; the covered scene gets `onExit` only and stays alive.
    void pushScene(Scene* scene);
    /// Uncovers the scene below, which gets `onEnter` and `onEnterTransitionDidFinish`; popping
    /// the last scene ends the director.
    void popScene();
    Scene* runningScene() const { return running_.get(); }
    std::size_t sceneStackDepth() const { return stack_.size(); }
    /// Ends at the next draw step: exits and cleans up the scene, purges caches, and the frame
    /// answers `kQuit`.
    void end();
    bool hasEnded() const { return ended_; }
    /// Exits and drops every scene at once, unschedules everything but the engine's own work,
    /// and forgets live touches: a clean director (tests, process end).
    void reset();

    // Caches
    /// Registers a cache purge run by `purgeCachedData` (unused textures, frames, fonts). The
    /// purge also runs at the end of a frame that replaced or popped a scene, once the pool has
    /// let the old scene go, so a page's pictures leave with it.
    void addCachePurger(std::function<void()> purger);
    void purgeCachedData();

    // Window and projection
    /// The factor between points and pixels (1 by default); values ≤ 0 are ignored.
    void setContentScaleFactor(float factor);
    float contentScaleFactor() const { return scaleFactor_; }
    /// The window in points: pixels ÷ content scale factor.
    Size winSize() const;
    Size winSizeInPixels() const;
    /// View points (origin top-left) to GL points (origin bottom-left), and back.
    Point viewToGL(const Point& p) const;
    Point glToView(const Point& p) const;
    void setProjection(Projection projection);
    Projection projection() const { return projection_; }
    /// The matrix the current projection loads.
    const Mat4& projectionMatrix() const { return projectionMatrix_; }
    /// Called when the projection is set to `Custom`, to load its own matrix.
    void setCustomProjection(std::function<void()> loader) { customProjection_ = std::move(loader); }
    void setDepthTest(bool enabled);
    bool depthTest() const { return depthTest_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& clearColor() const { return clearColor_; }
    /// Blend (ONE, ONE_MINUS_SRC_ALPHA), no depth test, the 2D projection, black clear.
    void restoreGLDefaults();
    /// Called by the view after a resize: re-applies the projection and viewport.
    void onWindowResized();

    // Parts
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }
    InputQueue& inputQueue() { return input_; }
    TouchDispatcher& touchDispatcher() { return touches_; }
    KeyDispatcher& keyDispatcher() { return keys_; }

private:
    Director();
    ~Director();

    int deliverInput(bool touchesAndKeys);
    float computeDelta();
    void applyPendingScene();
    void finishEnd();
    void drawScene();

    RefPtr<View> view_;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    std::unique_ptr<Clock> clock_;
    InputQueue input_;
    TouchDispatcher touches_;
    KeyDispatcher keys_;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool endRequested_ = false;
    bool ended_ = false;

    std::vector<std::function<void()>> purgers_;
    bool purgeAfterDrain_ = false;
    std::function<void()> customProjection_;
    Mat4 projectionMatrix_;
    Projection projection_ = Projection::TwoD;
    Color4F clearColor_{0, 0, 0, 1};
    double interval_ = 1.0 / 60.0;
    double lastTime_ = 0.0;
    float fixedDelta_ = 0.0f;
    float dt_ = 0.0f;
    float scaleFactor_ = 1.0f;
    std::uint32_t totalFrames_ = 0;
    std::uint32_t drawEvery_ = 1;
    bool drewLastFrame_ = false;
    bool animating_ = false;
    bool nextDeltaZero_ = true;
    bool depthTest_ = false;
    bool highResolution_ = false;
    bool showStats_ = false;
};

}  // namespace engine
