#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Scales the node to (sx, sy) over the duration; pass the current value of an axis to keep it.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1.0f, startY_ = 1.0f;
};

}  // namespace engine
