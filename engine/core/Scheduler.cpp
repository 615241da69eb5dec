/*
 * Keeps every update and timer in plain vectors and drives them from `tick`. While a tick runs,
 * those vectors are neither grown nor erased from: new entries wait in the pending lists and
 * removed ones are only marked dead, so a callback may freely schedule or unschedule. `sweep` then
 * drops the dead and merges the pending once the tick is over. The live-entry maps change at once,
 * ahead of the vectors, and are what lookups consult first. A pause belongs to the target and
 * covers its updates and timers together.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// `remove_if` keeps the survivors in order, so the update lists remain sorted and timers keep
// their firing order.
template <class T>
void eraseDead(std::vector<T>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const T& item) { return item.dead; }), list.end());
}
}  // namespace

Scheduler::~Scheduler() = default;

std::vector<Scheduler::UpdateEntry>& Scheduler::listFor(int priority) {
    return priority < 0 ? negative_ : priority == 0 ? zero_ : positive_;
}

// Sorts by priority, then by `order`, not by time of insertion. If the pump adds order 7 while
// order 5 is still pending at the same priority, the later sweep still places 5 ahead of 7.
void Scheduler::insertUpdate(UpdateEntry entry) {
    auto& list = listFor(entry.priority);
    auto position = std::upper_bound(list.begin(), list.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
    });
    list.insert(position, std::move(entry));
}

// Marks the timer instead of erasing it, since `tick` may be iterating the vector. The early
// return keeps a second kill from lowering the target's live count twice; the count's map entry
// goes away at 0.
void Scheduler::killTimer(Timer& timer) {
    if (timer.dead) return;
    timer.dead = true;
    needsSweep_ = true;
    auto live = liveTimers_.find(timer.target);
    if (live != liveTimers_.end() && --live->second == 0) liveTimers_.erase(live);
}

// `hasUpdate` turns false here, so the target can take a new update in the same tick while its
// dead entry still waits for the sweep.
void Scheduler::killUpdate(UpdateEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    needsSweep_ = true;
    liveUpdates_.erase(entry.target);
}

void Scheduler::scheduleUpdate(Object* target, Callback callback, int priority, bool paused) {
    if (!target || !callback || hasUpdate(target)) return;
    const bool known = liveTimers_.count(target) != 0;
    if (paused && !known) paused_.insert(target);
    liveUpdates_.insert(target);
    UpdateEntry entry{target, std::move(callback), priority, nextOrder_++, false};
    // Inserting now could reallocate the list `tick` is walking and shift entries past its index.
    if (ticking_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Object* target) {
    if (!target || !hasUpdate(target)) return;
    for (auto* list : {&negative_, &zero_, &positive_, &pendingUpdates_}) {
        for (auto& entry : *list) {
            if (entry.target == target) killUpdate(entry);
        }
    }
    if (!ticking_) sweep();
}

bool Scheduler::hasUpdate(Object* target) const { return liveUpdates_.count(target) != 0; }

// Member timers have an empty key and keyed timers a null selector; both `schedule` forms reject
// the opposite case, so comparing the two fields never confuses the kinds. The pointer is good
// only until the timer vectors next change.
Scheduler::Timer* Scheduler::findTimer(Object* target, Selector selector, const std::string& key) {
    if (!liveTimers_.count(target)) return nullptr;
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) {
            if (!timer.dead && timer.target == target && timer.selector == selector && timer.key == key) return &timer;
        }
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(Object* target, Selector selector, const std::string& key) const {
    // The other overload only reads, so dropping const here writes nothing.
    return const_cast<Scheduler*>(this)->findTimer(target, selector, key);
}

void Scheduler::addTimer(Timer timer, bool paused) {
    // Rescheduling a live timer overwrites its settings but leaves `elapsed`, `fired` and
    // `started`, so the count in progress goes on; the `paused` argument is ignored.
    if (Timer* existing = findTimer(timer.target, timer.selector, timer.key)) {
        existing->interval = timer.interval;
        existing->repeat = timer.repeat;
        existing->delay = timer.delay;
        if (timer.callback) existing->callback = std::move(timer.callback);
        return;
    }
    const bool known = liveTimers_.count(timer.target) != 0 || hasUpdate(timer.target);
    // A target already scheduled keeps its pause state; a new one takes the caller's.
    if (!known && paused) paused_.insert(timer.target);
    ++liveTimers_[timer.target];
    if (ticking_) {
        pendingTimers_.push_back(std::move(timer));
    } else {
        timers_.push_back(std::move(timer));
    }
}

void Scheduler::schedule(Object* target, Selector selector, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;
    // Negative times count as 0. With interval 0 the timer fires on every tick after its starting
    // one; the `useDelay` flag makes `delay` replace the interval for the first fire only.
    addTimer({target, selector, {}, {}, std::max(interval, 0.0f), repeat, std::max(delay, 0.0f), 0.0f, 0, false,
              delay > 0.0f, false},
             paused);
}

void Scheduler::schedule(Object* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !callback || key.empty()) return;
    addTimer({target, nullptr, key, std::move(callback), std::max(interval, 0.0f), repeat, std::max(delay, 0.0f),
              0.0f, 0, false, delay > 0.0f, false},
             paused);
}

void Scheduler::unschedule(Object* target, Selector selector) {
    if (Timer* timer = findTimer(target, selector, {})) killTimer(*timer);
    if (!ticking_) sweep();
}

void Scheduler::unschedule(Object* target, const std::string& key) {
    if (Timer* timer = findTimer(target, nullptr, key)) killTimer(*timer);
    if (!ticking_) sweep();
}

// Also forgets the pause state, so a later object at the same address does not start out paused.
void Scheduler::unscheduleAllForTarget(Object* target) {
    if (!target) return;
    if (liveTimers_.count(target)) {
        for (auto* list : {&timers_, &pendingTimers_}) {
            for (auto& timer : *list) {
                if (timer.target == target) killTimer(timer);
            }
        }
    }
    unscheduleUpdate(target);
    paused_.erase(target);
    if (!ticking_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) killTimer(timer);
    }
    for (auto* list : {&negative_, &zero_, &positive_, &pendingUpdates_}) {
        for (auto& entry : *list) {
            if (entry.priority != kPrioritySystem) killUpdate(entry);
        }
    }
    if (!ticking_) sweep();
}

bool Scheduler::isScheduled(Object* target, Selector selector) const {
    return findTimer(target, selector, {}) != nullptr;
}

bool Scheduler::isScheduled(Object* target, const std::string& key) const {
    return findTimer(target, nullptr, key) != nullptr;
}

void Scheduler::pauseTarget(Object* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(Object* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(Object* target) const { return paused_.count(target) != 0; }

void Scheduler::runTimer(Timer& timer, float dt) {
    if (!timer.started) {
        timer.started = true;
        timer.elapsed = 0.0f;
        return;
    }
    timer.elapsed += dt;
    const float due = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed < due - kEpsilon) return;
    const float passed = timer.elapsed;  // the time since the last fire, as the callback sees it
    timer.elapsed = 0.0f;
    timer.useDelay = false;
    ++timer.fired;
    // `repeat` counts the fires after the first: with 2, the third fire makes `fired` 3, which is
    // above 2, and is the last.
    const bool last = timer.repeat != kRepeatForever && timer.fired > timer.repeat;
    Object* target = timer.target;
    const Selector selector = timer.selector;
    Callback callback = selector ? Callback() : timer.callback;  // the call may replace or remove its own timer
    // Killed before the call, so that a callback which schedules the same timer again gets a fresh
    // entry instead of changing the finished one.
    if (last) killTimer(timer);
    RefPtr<Object> hold(target);
    if (selector) {
        (target->*selector)(passed);
    } else {
        callback(passed);
    }
}

void Scheduler::tick(float dt) {
    if (ticking_) return;  // a tick never nests
    // Scaled once here, so updates and timers see the same scaled time.
    dt *= timeScale_;
    ticking_ = true;
    for (auto* list : {&negative_, &zero_, &positive_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            UpdateEntry& entry = (*list)[i];
            // Checked per entry, so a target killed or paused by an earlier callback is skipped
            // within this same tick.
            if (entry.dead || paused_.count(entry.target)) continue;
            // Keeps the target alive until the call returns, even if the callback drops the last
            // other reference to it.
            RefPtr<Object> hold(entry.target);
            Callback callback = entry.callback;
            callback(dt);
        }
    }
    // Index loop: the vector does not grow during the tick, so references stay valid between calls.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || paused_.count(timers_[i].target)) continue;
        runTimer(timers_[i], dt);
    }
    ticking_ = false;
    // Runs with `ticking_` already off, so whatever the pump schedules goes straight into the main
    // lists and whatever it unschedules is swept immediately.
    if (pump_) pump_();
    sweep();
}

void Scheduler::sweep() {
    if (ticking_) return;
    // Dead entries leave the pending lists too before the merge, so something scheduled and
    // removed within one tick never reaches the main lists.
    if (needsSweep_) {
        eraseDead(negative_);
        eraseDead(zero_);
        eraseDead(positive_);
        eraseDead(timers_);
        eraseDead(pendingTimers_);
        eraseDead(pendingUpdates_);
        needsSweep_ = false;
    }
    for (auto& entry : pendingUpdates_) insertUpdate(std::move(entry));
    pendingUpdates_.clear();
    for (auto& timer : pendingTimers_) timers_.push_back(std::move(timer));
    pendingTimers_.clear();
}

// Skips dead entries, so the count is right even when asked for in the middle of a tick.
std::size_t Scheduler::timerCount() const {
    std::size_t count = 0;
    for (const auto* list : {&timers_, &pendingTimers_}) {
        count += static_cast<std::size_t>(std::count_if(list->begin(), list->end(), [](const Timer& t) { return !t.dead; }));
    }
    return count;
}

std::size_t Scheduler::updateCount() const {
    std::size_t count = 0;
    for (const auto* list : {&negative_, &zero_, &positive_, &pendingUpdates_}) {
        count += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const UpdateEntry& e) { return !e.dead; }));
    }
    return count;
}

}  // namespace engine
