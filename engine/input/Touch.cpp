/*
 * Tracks one finger in view and GL coordinates, keeping the place before the current one so that
 * delta() measures the last step.
 */
#include "engine/input/Touch.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

Touch* Touch::create(int id) { return engine::create(new (std::nothrow) Touch(id)); }

void Touch::moveTo(const Point& viewLocation, float viewHeight) {
    // With viewHeight 480, a view y of 100 becomes GL y 380.
    const Point gl(viewLocation.x, viewHeight - viewLocation.y);
    // Without this branch the first delta would start from a default point instead of being zero.
    if (!placed_) {
        placed_ = true;
        previousView_ = viewLocation;
        previousGl_ = gl;
        startGl_ = gl;
    } else {
        previousView_ = view_;
        previousGl_ = gl_;
    }
    view_ = viewLocation;
    gl_ = gl;
}

}  // namespace engine
