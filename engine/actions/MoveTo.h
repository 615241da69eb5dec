#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

/// Moves the node to a position over the duration.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Point& position) : MoveBy(duration, Point()), end_(position) {}
    Point end_;
};

}  // namespace engine
