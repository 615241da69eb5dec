#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Object.h"
#include "engine/input/InputEvent.h"

namespace engine {

class ClaimingTouchHandler;
class Touch;
class TouchHandler;

/// Turns finger reports into stable `Touch` objects and hands them out once per frame.
///
/// Each new touch is first offered to the claiming handlers (menus), newest registration first;
/// a claim swallows the touch for its whole life. The rest of each phase goes as one set to the
/// standard handlers (layers), newest registration first. Handlers are not retained: they
/// remove themselves before they die. Handlers may register or remove handlers while called.
class TouchDispatcher {
public:
    struct Report {
        int id;
        float x;  // view points, origin top-left
        float y;
    };

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Registers as the newest handler; registering again moves it to the front.
    void addStandardHandler(TouchHandler* handler);
    /// With `cancelActive`, the handler first gets its live touches as cancelled.
    void removeStandardHandler(TouchHandler* handler, bool cancelActive);
    bool hasStandardHandler(const TouchHandler* handler) const;
    void addClaimingHandler(ClaimingTouchHandler* handler);
    /// With `cancelClaims`, the handler first gets each touch it holds as cancelled; those touches
    /// stay swallowed until they end.
    void removeClaimingHandler(ClaimingTouchHandler* handler, bool cancelClaims);
    bool hasClaimingHandler(const ClaimingTouchHandler* handler) const;
    /// The claiming handlers in the order a new touch is offered to them (newest first).
    const std::vector<ClaimingTouchHandler*>& claimingHandlers() const { return claiming_; }

    /// Delivers one phase. Began reports for a live id and later phases for an unknown id are
    /// ignored. `viewHeight` (points) turns view locations into GL locations.
    void dispatch(TouchPhase phase, const std::vector<Report>& reports, float viewHeight);
    /// Cancels every live touch (focus lost, director ended).
    void cancelAll();

    std::size_t activeTouchCount() const { return active_.size(); }
    /// The live touch with this id, or null.
    Touch* touchById(int id) const;
    /// The claiming handler holding the touch, or null.
    ClaimingTouchHandler* claimerOf(const Touch* touch) const;

private:
    struct Active {
        RefPtr<Touch> touch;
        ClaimingTouchHandler* claimer;
        bool swallowed;
    };

    Active* find(int id);
    void deliverToStandard(TouchPhase phase, const std::vector<Touch*>& touches);

    std::vector<Active> active_;  // in began order
    std::vector<TouchHandler*> standard_;
    std::vector<ClaimingTouchHandler*> claiming_;
};

}  // namespace engine
