#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

/// Opacity from 0 to 255 over the duration.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 0.0f, 255.0f, false) {}
};

}  // namespace engine
