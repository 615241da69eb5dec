#pragma once

/// The rewarded-video page's inputs and outputs, which its openers set and poll. A public-service
/// announcement played in place of a video reports itself through the same outputs.
class VyrWatchVideoPage {
public:
    /// Set when the shown video (or announcement) ran to its end and earns its reward.
    static bool DID_FINISH;
    /// Set when the shown video (or announcement) has ended.
    static bool HAS_ENDED;
    /// Set when a video could not start; the opener shows the connection warning and clears it.
    static bool DID_FAIL_TO_START;
    /// The reward the video pays; the placement it was shown for (1 to 4).
    static int VIDEO_REWARD_AMOUNT;
    static int VIDEO_PLACEMENT_TYPE;
};
