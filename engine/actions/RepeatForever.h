#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/IntervalAction.h"

namespace engine {

/// Restarts its action every time it ends, carrying the time left over into the next round.
class RepeatForever : public Action {
public:
    /// Null for a null action.
    static RepeatForever* create(IntervalAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    IntervalAction* innerAction() const { return inner_.get(); }

private:
    explicit RepeatForever(IntervalAction* action);
    RefPtr<IntervalAction> inner_;
};

}  // namespace engine
