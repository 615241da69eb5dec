/*
 * Works from one list of live touches, which dispatch fills on began and shrinks on ended or
 * cancelled, and which the lookups read. A phase passes through dispatch in three steps: the
 * reports update the touches, claims are settled touch by touch, and what no one claimed goes to
 * deliverToStandard as one set. Handlers may change the registrations while they are called, so
 * the offering and delivery loops run over copies and check that each handler is still registered.
 * cancelAll is an ordinary dispatch fed with reports made from the live list.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/ClaimingTouchHandler.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchHandler.h"
#include "engine/input/TouchSet.h"

namespace engine {

namespace {
// Compares addresses and never dereferences an entry, so it can be asked about a handler that has
// since been removed.
template <class T>
bool contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

void callPhase(TouchHandler* handler, TouchPhase phase, TouchSet* set) {
    switch (phase) {
        case TouchPhase::Began: handler->onTouchesBegan(set); break;
        case TouchPhase::Moved: handler->onTouchesMoved(set); break;
        case TouchPhase::Ended: handler->onTouchesEnded(set); break;
        case TouchPhase::Cancelled: handler->onTouchesCancelled(set); break;
    }
}
}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addStandardHandler(TouchHandler* handler) {
    if (!handler) return;
    // Erasing first keeps a handler in the list at most once, so adding B to [A, B] gives [B, A]
    // and not a second call for B.
    standard_.erase(std::remove(standard_.begin(), standard_.end(), handler), standard_.end());
    standard_.insert(standard_.begin(), handler);
}

void TouchDispatcher::removeStandardHandler(TouchHandler* handler, bool cancelActive) {
    if (!contains(standard_, handler)) return;
    standard_.erase(std::remove(standard_.begin(), standard_.end(), handler), standard_.end());
    if (!cancelActive) return;
    RefPtr<TouchSet> set = RefPtr<TouchSet>::adopt(new TouchSet);
    // Takes the unswallowed live touches whether or not this handler saw them begin; swallowed
    // ones belong to the claiming side.
    for (const Active& a : active_) {
        if (!a.swallowed) set->add(a.touch.get());
    }
    if (!set->empty()) handler->onTouchesCancelled(set.get());
}

bool TouchDispatcher::hasStandardHandler(const TouchHandler* handler) const { return contains(standard_, handler); }

void TouchDispatcher::addClaimingHandler(ClaimingTouchHandler* handler) {
    if (!handler) return;
    claiming_.erase(std::remove(claiming_.begin(), claiming_.end(), handler), claiming_.end());
    claiming_.insert(claiming_.begin(), handler);
}

void TouchDispatcher::removeClaimingHandler(ClaimingTouchHandler* handler, bool cancelClaims) {
    if (!contains(claiming_, handler)) return;
    claiming_.erase(std::remove(claiming_.begin(), claiming_.end(), handler), claiming_.end());
    // Gathered before any callback runs, so the calls below do not iterate over active_ while a
    // handler may change it. The references keep the touches alive meanwhile.
    std::vector<RefPtr<Touch>> held;
    for (Active& a : active_) {
        if (a.claimer == handler) {
            a.claimer = nullptr;  // still swallowed: layers never saw it begin
            held.push_back(a.touch);
        }
    }
    if (cancelClaims) {
        for (auto& touch : held) handler->claimedTouchCancelled(touch.get());
    }
}

bool TouchDispatcher::hasClaimingHandler(const ClaimingTouchHandler* handler) const {
    return contains(claiming_, handler);
}

// The result points into active_, so it holds only until an entry is added or erased; look it up
// again after calling a handler.
TouchDispatcher::Active* TouchDispatcher::find(int id) {
    for (Active& a : active_) {
        if (a.touch->id() == id) return &a;
    }
    return nullptr;
}

Touch* TouchDispatcher::touchById(int id) const {
    for (const Active& a : active_) {
        if (a.touch->id() == id) return a.touch.get();
    }
    return nullptr;
}

// Null has three meanings: the touch is not live, no one claimed it, or its claimer was removed
// while holding it.
ClaimingTouchHandler* TouchDispatcher::claimerOf(const Touch* touch) const {
    for (const Active& a : active_) {
        if (a.touch.get() == touch) return a.claimer;
    }
    return nullptr;
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Report>& reports, float viewHeight) {
    std::vector<RefPtr<Touch>> batch;
    for (const Report& report : reports) {
        // Looked up afresh for each report, because the push_back below can move the entries.
        Active* live = find(report.id);
        if (phase == TouchPhase::Began) {
            if (live) continue;
            RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(report.id));
            touch->moveTo(Point(report.x, report.y), viewHeight);
            active_.push_back({touch, nullptr, false});
            batch.push_back(touch);
        } else {
            if (!live) continue;
            // A cancel keeps the last known place.
            if (phase != TouchPhase::Cancelled) live->touch->moveTo(Point(report.x, report.y), viewHeight);
            // Two reports for one id move the touch twice but put it in the batch once, so
            // handlers see it a single time at its last place.
            if (std::none_of(batch.begin(), batch.end(), [&](const RefPtr<Touch>& t) { return t.get() == live->touch.get(); })) {
                batch.push_back(live->touch);
            }
        }
    }
    if (batch.empty()) return;

    // Sets are in began order, which is the order of the live list.
    std::vector<RefPtr<Touch>> ordered;
    // Walking the live list instead of the reports gives the order: with 5 and then 3 live,
    // reports for 3, 5 are still delivered as 5, 3.
    for (const Active& a : active_) {
        if (std::any_of(batch.begin(), batch.end(), [&](const RefPtr<Touch>& t) { return t.get() == a.touch.get(); })) {
            ordered.push_back(a.touch);
        }
    }

    // Raw pointers are enough here because the references in ordered outlive the delivery.
    std::vector<Touch*> unclaimed;
    for (const RefPtr<Touch>& touch : ordered) {
        Active* a = find(touch->id());
        // An earlier callback may have ended this touch, and its id may already belong to a new
        // one, so both presence and identity are checked.
        if (!a || a->touch.get() != touch.get()) continue;
        if (phase == TouchPhase::Began) {
            // Copied anew for each touch, so a handler registered while one touch is offered can
            // be asked about the next touch in the batch. Removed handlers are skipped by the
            // check in the loop.
            const std::vector<ClaimingTouchHandler*> handlers = claiming_;
            for (ClaimingTouchHandler* handler : handlers) {
                if (!contains(claiming_, handler)) continue;
                if (handler->claimTouch(touch.get())) {
                    a = find(touch->id());  // the handler may have changed the live list
                    if (a) {
                        a->claimer = handler;
                        // Kept apart from claimer because it must outlast it: once the claimer is
                        // removed, this flag alone keeps the touch from the standard handlers.
                        a->swallowed = true;
                    }
                    break;
                }
            }
            if (a && !a->swallowed) unclaimed.push_back(touch.get());
            continue;
        }
        if (!a->swallowed) {
            unclaimed.push_back(touch.get());
            continue;
        }
        ClaimingTouchHandler* claimer = a->claimer;
        // A swallowed touch without a claimer goes to no one, but it stays in ordered and so is
        // still dropped from the live list when it ends.
        if (!claimer || !contains(claiming_, claimer)) continue;
        switch (phase) {
            case TouchPhase::Moved: claimer->claimedTouchMoved(touch.get()); break;
            case TouchPhase::Ended: claimer->claimedTouchEnded(touch.get()); break;
            case TouchPhase::Cancelled: claimer->claimedTouchCancelled(touch.get()); break;
            case TouchPhase::Began: break;
        }
    }

    deliverToStandard(phase, unclaimed);

    // Done after all delivery, so touchById and claimerOf still find the touch while its ended or
    // cancelled callbacks run.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [&](const Active& a) {
                                         return std::any_of(ordered.begin(), ordered.end(),
                                                            [&](const RefPtr<Touch>& t) { return t.get() == a.touch.get(); });
                                     }),
                      active_.end());
    }
}

void TouchDispatcher::deliverToStandard(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // All handlers get this same set object, so a change one of them makes to it is seen by the
    // next.
    RefPtr<TouchSet> set = RefPtr<TouchSet>::adopt(new TouchSet);
    for (Touch* touch : touches) set->add(touch);
    // A handler added during this delivery is not in the copy and first hears of the next phase.
    const std::vector<TouchHandler*> handlers = standard_;
    for (TouchHandler* handler : handlers) {
        if (contains(standard_, handler)) callPhase(handler, phase, set.get());
    }
}

void TouchDispatcher::cancelAll() {
    if (active_.empty()) return;
    std::vector<Report> reports;
    // The reports are complete before dispatch starts erasing from active_. The zero height is
    // never used, since a cancel does not move the touch.
    for (const Active& a : active_) reports.push_back({a.touch->id(), a.touch->viewLocation().x, a.touch->viewLocation().y});
    dispatch(TouchPhase::Cancelled, reports, 0.0f);
}

}  // namespace engine
