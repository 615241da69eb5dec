/*
 * Drives each frame from polled input through the scheduler to the drawn scene. Scene calls only
 * edit the stack and set a pending scene or an end request; stepFrame acts on these after the
 * tick, so the running scene is not swapped in the middle of a callback. The running scene is
 * therefore held apart from the stack and can differ from its top until the change is applied.
 * Window size and scale feed the projection matrix, which is rebuilt when either changes and
 * loaded again before each drawing.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/SystemClock.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"

namespace engine {

namespace {
// Longer gaps (a debugger stop, a slow load) count as one ordinary frame rather than a jump.
constexpr double kMaxDelta = 0.2;
}  // namespace

Director& Director::shared() {
    static auto* director = new Director;  // never destroyed: nodes may outlive statics
    return *director;
}

Director::Director()
    : scheduler_(RefPtr<Scheduler>::adopt(new Scheduler)),
      actionManager_(RefPtr<ActionManager>::adopt(new ActionManager)),
      clock_(std::make_unique<SystemClock>()) {
    ActionManager* actions = actionManager_.get();
    // The lambda's raw pointer stays valid because the director itself holds a reference to the
    // action manager.
    scheduler_->scheduleUpdate(actions, [actions](float dt) { actions->update(dt); }, Scheduler::kPrioritySystem,
                               false);
}

Director::~Director() = default;

void Director::setGLView(View* view) {
    if (view == view_.get()) return;
    view_ = view;
    // The projection and viewport depend on the window size, so a new view needs them rebuilt.
    if (view_) setProjection(projection_);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) interval_ = seconds;
}

void Director::setClock(std::unique_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_unique<SystemClock>();
    // Another clock may count from a different origin, so a difference against the old lastTime_
    // would mean nothing.
    nextDeltaZero_ = true;
}

void Director::startAnimation() {
    animating_ = true;
    nextDeltaZero_ = true;
}

void Director::stopAnimation() { animating_ = false; }

int Director::deliverInput(bool touchesAndKeys) {
    int status = kOk;
    std::vector<InputEvent> events = input_.drain();
    const float height = winSize().height;
    std::vector<TouchDispatcher::Report> batch;
    TouchPhase batchPhase = TouchPhase::Began;
    // Sends the touches gathered so far as one batch. Began, Began, Moved goes out as a batch of
    // two and then a batch of one, and a key or window event between touches also splits them,
    // which keeps the queue's order.
    auto flush = [&] {
        if (!batch.empty()) touches_.dispatch(batchPhase, batch, height);
        batch.clear();
    };
    for (const InputEvent& event : events) {
        if (event.kind != InputEvent::Kind::Touch || event.phase != batchPhase) flush();
        switch (event.kind) {
            case InputEvent::Kind::Touch:
                if (!touchesAndKeys) break;
                batchPhase = event.phase;
                batch.push_back({event.id, event.x, event.y});
                break;
            case InputEvent::Kind::Key:
                if (touchesAndKeys) keys_.dispatchKey(event.code, event.down);
                break;
            case InputEvent::Kind::PadButton:
                if (touchesAndKeys) keys_.dispatchPadButton(event.player, event.code, event.down);
                break;
            case InputEvent::Kind::PadAxis:
                if (touchesAndKeys) keys_.dispatchPadAxis(event.player, event.code, event.value);
                break;
            case InputEvent::Kind::Window:
                switch (event.window) {
                    case WindowEvent::Hidden:
                        // Quit is final within a frame; between Hidden and Shown the later one
                        // wins, so Hidden then Shown answers kResumeRequested.
                        if (status != kQuit) status = kPauseRequested;
                        break;
                    case WindowEvent::Shown:
                        if (status != kQuit) status = kResumeRequested;
                        break;
                    case WindowEvent::Closed: status = kQuit; break;
                    case WindowEvent::FocusLost: touches_.cancelAll(); break;
                    case WindowEvent::FocusGained: break;
                    case WindowEvent::Resized: onWindowResized(); break;
                }
                break;
        }
    }
    // The last batch has no later event to push it out.
    flush();
    return status;
}

// Gives the frame's dt: the fixed value if one is set, otherwise the clock's gap since the
// previous clock frame. lastTime_ is updated even when the answer is 0, so the following frame
// measures from here.
float Director::computeDelta() {
    if (fixedDelta_ > 0.0f) {
        nextDeltaZero_ = false;
        return fixedDelta_;
    }
    const double now = clock_->now();
    double dt = now - lastTime_;
    lastTime_ = now;
    if (nextDeltaZero_) {
        nextDeltaZero_ = false;
        return 0.0f;
    }
    // Written as a negation so that NaN becomes 0 as well as a clock that ran backwards.
    if (!(dt >= 0.0)) dt = 0.0;
    // At the default interval a 0.5 s gap counts as 1/60 s, while a 0.1 s gap passes unchanged.
    if (dt > kMaxDelta) dt = interval_;
    return static_cast<float>(dt);
}

int Director::stepFrame() {
    if (ended_) return kQuit;
    if (view_) view_->pollEvents(input_);
    if (!animating_) {
        if (endRequested_) {
            finishEnd();
            AutoreleasePool::shared().drain();
            return kQuit;
        }
        // Only window changes count while stopped; touches and keys of that time are dropped.
        return deliverInput(false);
    }
    // Input goes before the tick, so a scene change or end requested by a handler takes effect in
    // this same frame.
    const int status = deliverInput(true);
    dt_ = computeDelta();
    scheduler_->tick(dt_);
    // An end wins over a pending scene: nothing is applied or drawn, and reset() drops next_.
    if (endRequested_) {
        finishEnd();
        AutoreleasePool::shared().drain();
        ++totalFrames_;
        return kQuit;
    }
    if (next_) applyPendingScene();
    // With drawEvery_ at 3, frames 0, 3 and 6 are drawn and the others only stepped.
    drewLastFrame_ = drawEvery_ <= 1 || totalFrames_ % drawEvery_ == 0;
    if (drewLastFrame_) drawScene();
    AutoreleasePool::shared().drain();
    if (purgeAfterDrain_) {
        purgeAfterDrain_ = false;
        purgeCachedData();
    }
    ++totalFrames_;
    return status;
}

void Director::drawLatestFrame() {
    if (drewLastFrame_ || ended_) return;
    // Marked as drawn first, so a second call for the same frame does nothing.
    drewLastFrame_ = true;
    drawScene();
}

void Director::drawScene() {
    if (view_) view_->beginFrame(clearColor_);
    MatrixStack::projection().reset();
    MatrixStack::projection().load(projectionMatrix_);
    MatrixStack::modelView().reset();
    if (running_) {
        // The local reference keeps the scene alive if code run by the visit drops running_, for
        // instance through reset().
        RefPtr<Scene> scene = running_;
        scene->visit(Mat4::identity());
    }
    if (view_) view_->endFrame();
}

void Director::applyPendingScene() {
    // next_ is emptied before any handler runs, so a scene requested from onExit or onEnter stays
    // pending for the next frame.
    RefPtr<Scene> next = next_;
    next_.reset();
    RefPtr<Scene> old = running_;
    // Pushing a scene and popping it before this step makes next the running scene again, so
    // neither exit nor enter is raised.
    if (old && old.get() != next.get()) {
        old->onExit();
        // A covered scene stays in the stack and keeps its schedules; a replaced or popped one is done.
        const bool stillStacked = std::any_of(stack_.begin(), stack_.end(),
                                              [&old](const RefPtr<Scene>& s) { return s.get() == old.get(); });
        if (!stillStacked) {
            old->cleanup();
            purgeAfterDrain_ = true;
        }
    }
    // Assigned before onEnter, so runningScene() already answers the new scene inside its
    // handlers.
    running_ = next;
    if (next && old.get() != next.get()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::runScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        pushScene(scene);
        return;
    }
    // Clearing both flags lets a director that has ended run again.
    ended_ = false;
    endRequested_ = false;
    stack_.emplace_back(scene);
    next_ = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log(LogPriority::Warn, "replaceScene: no scene given, keeping the current one");
        return;
    }
    if (stack_.empty()) {
        runScene(scene);
        return;
    }
    // Only the stack slot changes here; running_ keeps the old scene alive until applyPendingScene
    // exits it.
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        // The popped scene is still in running_, and finishEnd exits and cleans it up from there.
        end();
        return;
    }
    next_ = stack_.back();
}

void Director::end() { endRequested_ = true; }

void Director::finishEnd() {
    endRequested_ = false;
    reset();
    purgeCachedData();
    stopAnimation();
    // Must follow reset(), which clears ended_.
    ended_ = true;
    if (view_) view_->end();
}

void Director::reset() {
    next_.reset();
    purgeAfterDrain_ = false;
    RefPtr<Scene> old = running_;
    running_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    // Covered scenes were exited when they were covered; they still need their cleanup.
    std::vector<RefPtr<Scene>> stack;
    // Swapping into a local leaves the stack empty for the cleanup handlers, so a scene call made
    // from one cannot disturb the loop.
    stack.swap(stack_);
    for (auto& scene : stack) {
        // The running scene usually sits in the stack too and was cleaned up above.
        if (scene.get() != old.get()) scene->cleanup();
    }
    touches_.cancelAll();
    input_.clear();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    ended_ = false;
    endRequested_ = false;
}

void Director::addCachePurger(std::function<void()> purger) {
    if (purger) purgers_.push_back(std::move(purger));
}

void Director::purgeCachedData() {
    // Runs over a copy, so a purger may register another without invalidating the loop.
    const auto purgers = purgers_;
    for (const auto& purge : purgers) purge();
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor) || factor == scaleFactor_) return;
    scaleFactor_ = factor;
    setProjection(projection_);
}

Size Director::winSizeInPixels() const { return view_ ? view_->frameSize() : Size(); }

// A 1920 by 1080 pixel frame at factor 2 is 960 by 540 points; without a view the size is zero.
Size Director::winSize() const { return winSizeInPixels() / scaleFactor_; }

Point Director::viewToGL(const Point& p) const { return {p.x, winSize().height - p.y}; }

Point Director::glToView(const Point& p) const { return {p.x, winSize().height - p.y}; }

// The viewport is set in pixels but the matrices are built in points, so scene coordinates do not
// depend on the scale factor.
void Director::setProjection(Projection projection) {
    projection_ = projection;
    const Size points = winSize();
    const Size pixels = winSizeInPixels();
    if (view_) view_->setViewport(0, 0, pixels.width, pixels.height);
    switch (projection) {
        case Projection::TwoD:
            projectionMatrix_ = Mat4::orthographic(0, points.width, 0, points.height, -1024, 1024);
            break;
        case Projection::ThreeD: {
            // The eye sits where a 60° field of view sees exactly the window at z = 0.
            const float eyeZ = points.height / (2.0f * std::tan(3.14159265358979f / 6.0f));
            const float aspect = points.height > 0 ? points.width / points.height : 1.0f;
            projectionMatrix_ = Mat4::perspective(60, aspect, 0.1f, eyeZ * 2.0f) *
                                Mat4::lookAt(points.width / 2, points.height / 2, eyeZ, points.width / 2,
                                             points.height / 2, 0, 0, 1, 0);
            break;
        }
        case Projection::Custom:
            if (customProjection_) customProjection_();
            // The loader leaves its matrix on the projection stack; it is read back so that
            // drawScene can load it again each frame.
            projectionMatrix_ = MatrixStack::projection().top();
            break;
    }
    if (projection != Projection::Custom) {
        MatrixStack::projection().reset();
        MatrixStack::projection().load(projectionMatrix_);
    }
}

void Director::setDepthTest(bool enabled) {
    depthTest_ = enabled;
    if (view_) view_->setDepthTest(enabled);
}

void Director::restoreGLDefaults() {
    clearColor_ = Color4F(0, 0, 0, 1);
    setDepthTest(false);
    setProjection(Projection::TwoD);
    if (view_) view_->restoreDefaults();
}

void Director::onWindowResized() { setProjection(projection_); }

}  // namespace engine
