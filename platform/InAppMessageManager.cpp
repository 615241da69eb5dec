/*
 * Decides when a marketing message may appear and handles the reward it carries. The display
 * checks read the page state from PlatformHost and answer with the bridge's preference codes. An
 * accepted reward only waits in the static REWARD; applyAnyReward later pays it through the host
 * and empties it, and going to the background does the same before saving.
 */
#include "platform/InAppMessageManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/BigNumber.h"
#include "foundation/DeepLinkingUtil.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/PlatformHost.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "foundation/DebugManager.h"

bool InAppMessageManager::IAM_BLOCKED = false;
BrazeReward InAppMessageManager::REWARD;
int InAppMessageManager::REWARD_COUNT_FOR_SESSION = 0;
const char* const InAppMessageManager::REWARD_SOURCE = "IAM.reward";
const char* const InAppMessageManager::CREDITS_LIMIT = "1T";

namespace {

std::unique_ptr<InAppMessageManager>& instance() {
    static std::unique_ptr<InAppMessageManager> manager;
    return manager;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// of non-ASCII text can be where char is signed.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

constexpr int kRewardDiamonds = 2;
constexpr int kRewardPrestigePoints = 3;
constexpr int kSourceInAppMessage = 6;

}  // namespace

InAppMessageManager* InAppMessageManager::sharedManager() {
    if (!instance()) instance() = std::make_unique<InAppMessageManager>();
    return instance().get();
}

// The statics live outside the singleton, so a reward left waiting would otherwise carry over into
// the next test.
void InAppMessageManager::destroyForTesting() {
    instance().reset();
    IAM_BLOCKED = false;
    REWARD = BrazeReward();
    REWARD_COUNT_FOR_SESSION = 0;
}

// An empty page id passes here; displayPreferenceCurrentPage catches that case itself.
bool InAppMessageManager::canShowCurrentPage() {
    const std::string page = PlatformHost::get().currentPage();
    return page != "unknown" && page != "settings";
}

int InAppMessageManager::checkPageIsDisplayed(const std::string& locationId) {
    InAppMessageManagerBridge* bridge = InAppMessageManagerBridge::sharedManager();
    const std::string page = PlatformHost::get().currentPage();
    std::string target = DeepLinkingUtil::pageFromLocationId(locationId);
    // The location page "sunmere" counts as shown while "islandEngine" is on screen, so the target
    // is renamed before the comparison.
    if (page == "islandEngine" && target == "sunmere") target = "islandEngine";
    // The empty test comes first so that a location without a page gives LATER even when the
    // current page is empty too.
    return !target.empty() && target == page ? bridge->preferenceNow() : bridge->preferenceLater();
}

// Starts from NOW, and each check can only turn the answer to LATER, so one obstacle is enough and
// a new check can be added at any position.
int InAppMessageManager::displayPreferenceCurrentPage() {
    PlatformHost& host = PlatformHost::get();
    InAppMessageManagerBridge* bridge = InAppMessageManagerBridge::sharedManager();
    const std::string page = host.currentPage();
    bool later = false;
    if (page.empty()) {
        later = true;
    } else if (page == "engine") {
        if (host.battleMessageOnScreen()) {
            later = true;
        } else {
            // The click-block count and the waiting state are asked for only when a battle exists;
            // the tap block below counts either way.
            if (host.hasBattle() && (host.battleClickblockCount() > 0 || host.battleIsWaiting())) later = true;
            if (host.battleTapBlocked()) later = true;
        }
    } else if (page == "tapPalletEngine") {
        if (!host.tapPalletAllClear()) later = true;
    }
    if (lowerCase(page).find("popup") != std::string::npos) later = true;
    const std::string info = host.infoPopupPage();
    if (!info.empty() && info != "unknown") later = true;
    // An announcement holds messages back only while the dialogue also has a next page.
    if (lowerCase(host.dialogueAnnouncement()).find("announcement") != std::string::npos &&
        !host.dialogueNextPage().empty()) {
        later = true;
    }
    if (page != "engine" && host.pageTapBlocked()) later = true;
    if (!canShowCurrentPage() || IAM_BLOCKED || !host.hasPrivacyPopupTriggered()) later = true;
    return later ? bridge->preferenceLater() : bridge->preferenceNow();
}

// Stores an accepted amount without paying it. An unknown type stores nothing and still answers
// NOW.
int InAppMessageManager::setRewardIfWithinLimits(const std::string& type, const std::string& amount) {
    PlatformHost& host = PlatformHost::get();
    InAppMessageManagerBridge* bridge = InAppMessageManagerBridge::sharedManager();
    const std::string kind = lowerCase(type);
    int answer = bridge->preferenceNow();
    const bool noLimits = DebugManager::DEBUG_NO_REWARD_LIMITS;
    if (kind == "hc" || kind == "pp") {
        const bool diamonds = kind == "hc";
        // Text that does not start with a number reads as 0, which applyAnyReward does not pay.
        const int n = std::atoi(amount.c_str());
        const std::int64_t limit = diamonds ? VyrEventTrackingManager::BRAZE_WEEKLY_REWARD_LIMIT_DIAMONDS
                                            : VyrEventTrackingManager::BRAZE_WEEKLY_REWARD_LIMIT_PRESTIGE_POINTS;
        const std::int64_t granted =
            host.getIAMRewardedByPeriodHrs(diamonds ? kRewardDiamonds : kRewardPrestigePoints, LIMIT_PERIOD_HOURS);
        // Reaching the limit exactly is allowed: with a limit of 100 and 90 granted, 10 is
        // accepted and 11 refused. The sum is 64-bit, so adding the int amount to a large total
        // does not wrap.
        if (noLimits || granted + static_cast<std::int64_t>(n) <= limit) {
            (diamonds ? REWARD.diamonds : REWARD.prestigePoints) = n;
        } else {
            // A refusal leaves REWARD as it was and reports the reached limit as a user attribute
            // and as an event.
            VyrJniHelper::updateBrazeBoolUserAttributeJNI(
                diamonds ? VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_HARD_CURRENCY_REWARD_LIMIT_REACHED
                         : VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_POINTS_REWARD_LIMIT_REACHED,
                true);
            VyrEventTrackingManager::sharedManager()->trackBrazeEventWithParameters(
                diamonds ? "hc_reward_limit_reached" : "pp_reward_limit_reached", {});
            answer = bridge->preferenceDiscard();
        }
    } else if (kind == "sc") {
        BigNumber* credits = BigNumber::create(amount);
        // Credits are clamped instead of refused: an amount above CREDITS_LIMIT is cut to it, one
        // below 1 is raised to 1.
        if (!noLimits) credits = BigNumber::clamp(BigNumber::create("1"), BigNumber::create(CREDITS_LIMIT), credits);
        REWARD.credits = credits->toString();
    }
    host.flushIfNecessary();
    return answer;
}

// Each amount is emptied once handled, so a second call, such as the one on entering the
// background, pays nothing twice.
void InAppMessageManager::applyAnyReward() {
    PlatformHost& host = PlatformHost::get();
    bool credited = false;
    if (REWARD.diamonds > 0) {
        host.addToTotalDiamonds(REWARD.diamonds, REWARD_SOURCE);
        REWARD.diamonds = 0;
        credited = true;
    }
    if (REWARD.prestigePoints > 0) {
        host.addToTotalPrestigePoints(REWARD.prestigePoints, kSourceInAppMessage);
        REWARD.prestigePoints = 0;
        credited = true;
    }
    if (!REWARD.credits.empty()) {
        if (BigNumber::create(REWARD.credits)->isGreaterThanZero()) {
            host.addToTotalCredits(REWARD.credits, REWARD_SOURCE);
            credited = true;
        }
        REWARD.credits.clear();
    }
    // Counts paying calls, not currencies: diamonds and prestige points credited together add 1.
    if (credited) ++REWARD_COUNT_FOR_SESSION;
    host.resetMessagePolling();
}

void InAppMessageManager::onEnteredBackground() {
    // Crediting must come before the flush, or the save would miss the reward.
    applyAnyReward();
    PlatformHost::get().flushIfNecessary();
}
