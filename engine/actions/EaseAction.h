#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Wraps an action and reshapes its progress by a curve; the duration is the inner action's.
/// Every curve gives exactly 0 at t = 0 and 1 at t = 1.
class EaseAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The curve itself, for any t in 0..1.
    virtual float ease(float t) const = 0;
    IntervalAction* innerAction() const { return inner_.get(); }

protected:
    explicit EaseAction(IntervalAction* action);

private:
    RefPtr<IntervalAction> inner_;
};

}  // namespace engine
