#pragma once

/// Rewarded video adverts: each operation asks the Java advert service (`FyberManagerJNI`) through
/// `VyrJniHelper` and returns its answer. Without the service there is no advert: `isNoAdvert()`
/// is true and every other query false. Main (renderer) thread only.
class VyrAdvertisementManager {
public:
    static VyrAdvertisementManager* sharedManager();

    /// Starts the service; the boot page calls it once.
    void initializeSDK();
    /// Asks the service to try again (back online, or an advert was wanted but missing).
    void poke();
    bool isNoAdvert();
    bool isReadyToShowVideo();
    /// True when the video started.
    bool showVideo();
    bool hasEndedVideo();
    bool canRewardVideo();
    bool isErrorVideo();
    void cancelVideo();
};
