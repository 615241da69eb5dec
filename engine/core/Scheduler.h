#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

/// Runs per-frame updates and timers for any engine object.
///
/// Updates run in three lists, priority < 0, = 0 and > 0, each sorted by priority and then by
/// scheduling order. Timers fire when their elapsed time reaches the interval (within 1e-6 s):
/// the first tick after scheduling starts the count at 0, every later tick adds dt, a fire resets
/// it to 0, and a timer fires at most once per tick. Entries made during a tick start on the
/// next one; entries removed during a tick are skipped at once. Targets are not retained while
/// scheduled (a node unschedules itself when it dies; a plain object must unschedule before it
/// dies) but are retained while they are being called.
class Scheduler : public Object {
public:
    using Selector = void (Object::*)(float);
    using Callback = std::function<void(float)>;

    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    /// The priority of the engine's own per-frame work (the action manager): first, and kept by
    /// `unscheduleAll()`.
    static constexpr int kPrioritySystem = INT_MIN;
    /// The comparison tolerance of timers, so that 1/30 s fires every second 1/60 s frame.
    static constexpr float kEpsilon = 1e-6f;

    Scheduler() = default;
    ~Scheduler() override;

    /// Calls `callback(dt)` every tick; a target has at most one update (a second call changes nothing).
    /// A null target or callback does nothing.
    void scheduleUpdate(Object* target, Callback callback, int priority, bool paused);
    void unscheduleUpdate(Object* target);

    /// A member timer: `(target->*selector)(seconds since the last fire)` every `interval` seconds, `repeat + 1` times
    /// (`kRepeatForever` for ever), the first after `delay` when it is above 0. Scheduling the
    /// same target and selector again changes the interval and keeps the timer.
    void schedule(Object* target, Selector selector, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0.0f, bool paused = false);
    template <class T>
    void schedule(T* target, void (T::*selector)(float), float interval, unsigned repeat = kRepeatForever,
                  float delay = 0.0f, bool paused = false) {
        schedule(static_cast<Object*>(target), static_cast<Selector>(selector), interval, repeat, delay, paused);
    }
    /// A named callback timer, otherwise like the member form.
    void schedule(Object* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.0f, bool paused = false);
    /// One fire after `delay`.
    void scheduleOnce(Object* target, Selector selector, float delay, bool paused = false) {
        schedule(target, selector, 0.0f, 0, delay, paused);
    }
    template <class T>
    void scheduleOnce(T* target, void (T::*selector)(float), float delay, bool paused = false) {
        scheduleOnce(static_cast<Object*>(target), static_cast<Selector>(selector), delay, paused);
    }

    void unschedule(Object* target, Selector selector);
    template <class T>
    void unschedule(T* target, void (T::*selector)(float)) {
        unschedule(static_cast<Object*>(target), static_cast<Selector>(selector));
    }
    void unschedule(Object* target, const std::string& key);
    /// The target's timers and its update.
    void unscheduleAllForTarget(Object* target);
    /// Everything but the engine's own system-priority updates.
    void unscheduleAll();

    bool isScheduled(Object* target, Selector selector) const;
    bool isScheduled(Object* target, const std::string& key) const;
    template <class T>
    bool isScheduled(T* target, void (T::*selector)(float)) const {
        return isScheduled(static_cast<Object*>(target), static_cast<Selector>(selector));
    }
    bool hasUpdate(Object* target) const;

    /// A paused target's updates and timers are skipped; its timers keep their elapsed time.
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    /// Multiplies every dt (1 by default; negative values count as 0).
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float timeScale() const { return timeScale_; }

    /// Work run at the end of every tick, after the timers (the async texture upload).
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    /// Runs one frame's updates and timers.
    void tick(float dt);

    /// Live timers and update entries, for the developer log.
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct UpdateEntry {
        Object* target;
        Callback callback;
        int priority;
        std::uint64_t order;
        bool dead;
    };
    struct Timer {
        Object* target;
        Selector selector;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed;
        unsigned fired;
        bool started;
        bool useDelay;
        bool dead;
    };

    void addTimer(Timer timer, bool paused);
    Timer* findTimer(Object* target, Selector selector, const std::string& key);
    const Timer* findTimer(Object* target, Selector selector, const std::string& key) const;
    std::vector<UpdateEntry>& listFor(int priority);
    void insertUpdate(UpdateEntry entry);
    void runTimer(Timer& timer, float dt);
    void killTimer(Timer& timer);
    void killUpdate(UpdateEntry& entry);
    void sweep();

    std::vector<UpdateEntry> negative_;
    std::vector<UpdateEntry> zero_;
    std::vector<UpdateEntry> positive_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::unordered_set<Object*> paused_;
    // Live entries per target, so that lookups for unscheduled targets (every node's death) are cheap.
    std::unordered_map<Object*, unsigned> liveTimers_;
    std::unordered_set<Object*> liveUpdates_;
    std::function<void()> pump_;
    std::uint64_t nextOrder_ = 0;
    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
