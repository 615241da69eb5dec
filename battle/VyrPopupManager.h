#pragma once

/// When the battle may offer the rate prompt and the idle-earnings popup. Holds no state of its
/// own beyond the count of rate opportunities.
class VyrPopupManager {
public:
    /// Raised each time the battle considers the rate prompt; 0 again when the prompt opens.
    static int RATE_COUNT;
    /// Seconds a save must lie in the past before the time away is worth a popup.
    static constexpr long IDLE_EARNINGS_MIN_SECONDS = 60;

    /// Made on first use, never freed.
    static VyrPopupManager* sharedManager();

    /// Never asked again once rated or declined ("rate_my_app" set), and only after 3 prestiges.
    bool getIsGoodTimeToRate();
    void onRate();
    /// Not while the game is rebuilt after a cloud download or a master cloud id is set; else
    /// when the game was saved more than a minute ago.
    bool getShouldShowIdleEarningsPopup();
    bool isShowingPopup() const { return false; }

private:
    VyrPopupManager() = default;
};
