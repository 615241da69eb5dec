#pragma once

#include <cstdint>

#include "engine/actions/IntervalAction.h"

namespace engine {

class RGBA;

/// Changes the opacity of a node with colour (`RGBA`) to a value over the duration; other nodes
/// are left alone.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, float from, float to, bool fromCurrent)
        : IntervalAction(duration), from_(from), to_(to), fromCurrent_(fromCurrent) {}
    RGBA* rgba() const;

private:
    float from_;
    float to_;
    bool fromCurrent_;
};

}  // namespace engine
