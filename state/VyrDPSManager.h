#pragma once

/// The damage-rate factor: rises by 0.1 a step up to 2.0 and decays by 1% a frame back to 1.0.
/// A process-wide singleton; main thread only.
class VyrDPSManager {
public:
    static VyrDPSManager* sharedManager();
    void init() { rate_ = 1.0f; }
    void incrementDPSRate();
    void reduceDPSRate();
    float getDPSRate() const { return rate_; }

private:
    float rate_ = 1.0f;
};
