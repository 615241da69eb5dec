#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Point.h"

namespace engine {

/// Moves the node by a vector over the duration, from where it is when the action starts.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Point& delta) : IntervalAction(duration), delta_(delta) {}
    Point delta_;
    Point start_;
};

}  // namespace engine
