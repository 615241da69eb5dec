#pragma once

#include "actors/locations/VerticalDirtAnimatedScene.h"

/// The desert climb's rock clip: the dirt track's rules over seven rocks, with label frames of
/// its own class.
class VerticalDesertAnimatedScene : public VerticalDirtAnimatedScene {
public:
    static VerticalDesertAnimatedScene* create();
    LabelFrames& labelFrames() const override;
    static void forgetLabelFramesForTesting();
};
