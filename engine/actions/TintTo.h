#pragma once

#include <cstdint>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Color3B.h"

namespace engine {

/// Changes the colour of a node with colour (`RGBA`) to (r, g, b) over the duration.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& to) : IntervalAction(duration), to_(to) {}
    Color3B from_;
    Color3B to_;
};

}  // namespace engine
