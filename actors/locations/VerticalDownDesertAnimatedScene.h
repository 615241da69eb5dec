#pragma once

#include "actors/locations/VerticalDirtAnimatedScene.h"

/// The desert descent's rock clip: the tracks run the other way round, so a rock that comes in
/// front of the floor is always a freshly drawn one.
class VerticalDownDesertAnimatedScene : public VerticalDirtAnimatedScene {
public:
    static VerticalDownDesertAnimatedScene* create();
    void setup() override;
    LabelFrames& labelFrames() const override;
    static void forgetLabelFramesForTesting();

protected:
    void applyDepths(int f) override;
};
