#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Turns the node by an angle in degrees (clockwise) over the duration.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : IntervalAction(duration), angle_(degrees) {}
    float angle_;
    float start_ = 0.0f;
};

}  // namespace engine
