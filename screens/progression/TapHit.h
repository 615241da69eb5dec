#pragma once

#include "scenes/timeline/QuillanMenuScene.h"

/// A small hit flash of the villain battle that plays one of its three starts in turn and removes
/// itself when its clip reaches an end label.
class TapHit : public QuillanMenuScene {
public:
    static constexpr const char* LAYOUT = "TapHit.zip";

    static TapHit* create();
    /// The start label the next hit plays ("start_1", "start_2", "start_3" in turn).
    static int peekCounter() { return counter_; }
    static void resetCounterForTesting() { counter_ = -1; }

    bool init() override;
    void update(float dt) override;

private:
    static int counter_;
    bool done_ = false;
};
