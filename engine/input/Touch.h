#pragma once

#include "engine/base/Object.h"
#include "engine/base/Point.h"

namespace engine {

/// One finger from touch-down to touch-up: the same object in every phase, so it can be kept
/// and compared by identity.
///
/// View locations are in points with the origin at the top-left; GL locations (`location`) have
/// it at the bottom-left, as node space does.
class Touch : public Object {
public:
    static Touch* create(int id);
    explicit Touch(int id) : id_(id) {}

    int id() const { return id_; }
    const Point& viewLocation() const { return view_; }
    const Point& previousViewLocation() const { return previousView_; }
    const Point& location() const { return gl_; }
    const Point& previousLocation() const { return previousGl_; }
    /// The GL location where the finger came down.
    const Point& startLocation() const { return startGl_; }
    /// GL movement since the previous location.
    Point delta() const { return gl_ - previousGl_; }

    /// Moves the touch to a new view location; `viewHeight` (points) flips it into GL space.
    /// The first call also sets the previous and start locations.
    void moveTo(const Point& viewLocation, float viewHeight);

private:
    int id_;
    bool placed_ = false;
    Point view_, previousView_;
    Point gl_, previousGl_, startGl_;
};

}  // namespace engine
