#pragma once

#include <memory>
#include <string>

#include "platform/BrazeReward.h"

/// When a marketing message may appear, whether the page it targets is on screen, and the
/// rewards messages carry: accepted within weekly limits, then credited. The Java layer asks
/// through the natives of `IAMMessageManagerBridgeJNI`; the answers are the Java side's codes of
/// the display preferences (`InAppMessageManagerBridge`). Main (renderer) thread; natives from
/// other threads reach it through the native guard.
class InAppMessageManager {
public:
    /// Messages are held back (a purchase runs, the island shows a prestige's results).
    static bool IAM_BLOCKED;
    static BrazeReward REWARD;
    static int REWARD_COUNT_FOR_SESSION;
    static const char* const REWARD_SOURCE;
    /// The most credits one message may grant.
    static const char* const CREDITS_LIMIT;
    /// Weekly limits over 168 hours.
    static constexpr int LIMIT_PERIOD_HOURS = 168;

    static InAppMessageManager* sharedManager();
    /// Drops the singleton and resets the statics (tests only).
    static void destroyForTesting();

    void init() {}
    /// False on the settings page and while no page is known.
    bool canShowCurrentPage();
    /// NOW when the message's target page is on screen, else LATER.
    int checkPageIsDisplayed(const std::string& locationId);
    /// NOW or LATER by the page on screen and what covers it.
    int displayPreferenceCurrentPage();
    /// NOW when accepted (or of an unknown type), DISCARD when a weekly limit refuses it.
    int setRewardIfWithinLimits(const std::string& type, const std::string& amount);
    /// Credits the waiting reward and restarts the pages' polling of the queue.
    void applyAnyReward();
    /// Going to the background: credits a waiting reward and saves, so that neither is lost when
    /// the process ends in the background.
    void onEnteredBackground();
};
