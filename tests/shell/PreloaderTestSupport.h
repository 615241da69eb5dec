#pragma once

#include "shell/Preloader.h"

/// Steps a pass until it finishes; answers the steps taken (bounded, so a pass that never ends
/// fails its test instead of hanging it).
inline int stepsToFinish(Preloader& preloader) {
    int steps = 0;
    while (!preloader.isFinished() && steps < 20000) {
        preloader.loadNext();
        ++steps;
    }
    return steps;
}
