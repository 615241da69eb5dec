#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// An action with no duration: it acts once, on the tick it is reached.
class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float dt) override {
        if (!target_ || done_) return;
        done_ = true;
        update(1.0f);
    }
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

}  // namespace engine
