/*
 * Gives the steady clock's reading in seconds; only differences between readings mean anything.
 */
#include "engine/core/SystemClock.h"

#include <chrono>

namespace engine {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
