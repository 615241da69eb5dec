#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

/// Opacity from 255 to 0 over the duration.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 255.0f, 0.0f, false) {}
};

}  // namespace engine
