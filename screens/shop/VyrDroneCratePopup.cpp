/*
 * Runs a popup in which the player decodes a crate for credits or diamonds, may fail, and may
 * retry with a video or diamonds. Layout frames serve as the state machine: update() counts frames
 * while frame 2 or 5 shows, then drawOutcome() moves to a success or failure frame. The offer type
 * picks the frames: 2, 3 and 4 for credits, 5, 6 and 8 for diamonds. Video results come back
 * through static flags on VyrWatchVideoPage, so updateVideo() polls them and starts the decode
 * again. Reward counts live in the objectives statistics and are copied into members at init.
 */
#include "screens/shop/VyrDroneCratePopup.h"

#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/shop/QuickPopupMotion.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

constexpr int kSoundBlip = 14;
constexpr int kSoundDown = 15;
constexpr int kSoundSuccess = 24;
constexpr int kSoundBells = 20;
constexpr int kSoundFailure = 27;
constexpr int kSoundDecodeLoop = 26;
constexpr int kMusicAnnouncement = 1;
constexpr int kMusicBattle = 6;
// Counted in update() calls, not seconds, so the hold time follows the frame rate.
constexpr int kDevHoldFrames = 120;

StatTypeNS::StatType stat(int id) { return static_cast<StatTypeNS::StatType>(id); }
constexpr int kStatDecoded = 25;
constexpr int kStatAttempted = 29;
constexpr int kStatSoftRewarded = 47;
constexpr int kStatHardRewarded = 48;
constexpr int kStatHardPeriodStart = 56;
constexpr int kStatSoftPeriodStart = 57;

VyrObjectivesManager* stats() { return VyrObjectivesManager::sharedManager(); }

}  // namespace

VyrDroneCratePopup* VyrDroneCratePopup::create() { return ScreenPattern::create<VyrDroneCratePopup>(); }

// With no battle, or with other scenes beneath it on the stack, the popup gets a location
// background; otherwise it gets a plain scene.
engine::Scene* VyrDroneCratePopup::scene() {
    VyrDroneCratePopup* popup = create();
    if (engine::Director::shared().sceneStackDepth() > 1 || !ScreenBattleLink::battleExists()) {
        return ScreenPattern::locationBackgroundScene(popup, -1);
    }
    return ScreenPattern::plainScene(popup);
}

// The loop can be stopped only through the id held here, so it must end before the popup goes.
VyrDroneCratePopup::~VyrDroneCratePopup() { stopLoopSound(); }

// Loads the layout, then shows the credits offer on frame 1. A caller turns this into a diamond
// offer afterwards with setVideoDiamondReward(), which replaces the rewardValue set here.
bool VyrDroneCratePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::DRONE_CRATE_POPUP);
    loopSoundId = 0;
    isDiamondOffer = false;
    diamondReward = 0;
    dpsRewardAmount = 0.0f;
    hardDronesRewarded = static_cast<int>(stats()->getLongValueForStat(stat(kStatHardRewarded)));
    softDronesRewarded = static_cast<int>(stats()->getLongValueForStat(stat(kStatSoftRewarded)));
    useZippedMenu(LAYOUT);
    retryCost = RETRY_COST;
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    layoutRoot_ = wrapped.root;
    gotoAndStop(1);
    // Without a credits value the layout's own texts stay and rewardValue isn't filled here.
    if (BigNumber* credits = VyrBalancingManager::sharedManager()->getCreditsForDrone()) {
        setStringForText(credits->toPrettyString(), "reward_txt");
        setStringForText(credits->toPrettyString(), "redReward_txt");
        rewardValue = credits->toString();
    }
    setStringForText(StringUtil::formatString("%lld", static_cast<long long>(retryCost)), "diamond_cost");
    animateIn();
    return true;
}

void VyrDroneCratePopup::animateIn() { QuickPopupMotion::animateIn(layoutRoot_, fader); }
void VyrDroneCratePopup::animateOut() { QuickPopupMotion::animateOut(layoutRoot_, fader); }

// Returns how many rewards of one kind were drawn in the current period, and starts a new period
// once the old one has run out. With 24 hours the limit is 86400: a difference of exactly 86400
// still returns the count, 86401 clears it, stores the present time as the new start and returns
// 0. This makes the query a write too, and asking with a shorter period can clear the count for
// callers that use a longer one. An unknown kind returns 0 and changes nothing.
int VyrDroneCratePopup::getDroneCountByPeriodHrs(int kind, int hours) {
    if (kind != REWARD_SOFT && kind != REWARD_HARD) return 0;
    const bool hard = kind == REWARD_HARD;
    const std::int64_t start = stats()->getLongValueForStat(stat(hard ? kStatHardPeriodStart : kStatSoftPeriodStart));
    const std::int64_t now = NumberUtil::getCurrentTime();
    if (now - start <= static_cast<std::int64_t>(hours) * 3600) return hard ? hardDronesRewarded : softDronesRewarded;
    (hard ? hardDronesRewarded : softDronesRewarded) = 0;
    stats()->setCurrentValueForStat(std::int64_t{0}, stat(hard ? kStatHardRewarded : kStatSoftRewarded));
    stats()->setCurrentValueForStat(now, stat(hard ? kStatHardPeriodStart : kStatSoftPeriodStart));
    return 0;
}

// Must run after init(). The value is kept as a string because both collect buttons read
// rewardValue; collect_diamonds_btn turns it back into an integer. It passes through a double,
// which is exact up to 2^53.
void VyrDroneCratePopup::setVideoDiamondReward(std::int64_t diamonds) {
    diamondReward = diamonds;
    BigNumber* value = BigNumber::create();
    value->setValue(static_cast<double>(diamonds));
    setStringForText(value->toPrettyString(), "reward_diamonds_txt");
    rewardValue = value->toString();
    isDiamondOffer = true;
    gotoAndStop(7);
}

// Leaves isDiamondOffer and the frame alone, so decoding still runs through the credits frames. If
// the string gives no number, it is shown as it came.
void VyrDroneCratePopup::setVideoDPSReward(const std::string& value, float amount) {
    dpsRewardAmount = amount;
    BigNumber* number = BigNumber::create(value);
    setStringForText(number ? number->toPrettyString() : value, "reward_dps_txt");
    rewardValue = value;
}

void VyrDroneCratePopup::startLoopSound() {
    // Ends a running loop first; overwriting its id would leave that loop playing with no way to
    // stop it.
    stopLoopSound();
    if (PlanetEngine::INSTANCE) loopSoundId = PlanetEngine::INSTANCE->playGameSound(static_cast<SoundTypeNS::SoundType>(kSoundDecodeLoop), true, 1.0f, 0.5f);
}

void VyrDroneCratePopup::stopLoopSound() {
    // An id of 0 means no loop is playing, which makes repeated calls harmless.
    if (loopSoundId == 0) return;
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->stopEffect(loopSoundId);
    loopSoundId = 0;
}

// Begins a decode from frame zero, for the first try and for a paid retry. The count must restart
// here because decodeFrame() draws the outcome on an exact match.
void VyrDroneCratePopup::startDecoding() {
    decodeFrames = 0;
    gotoAndStop(isDiamondOffer ? 5 : 2);
    startLoopSound();
}

// Picks a success or failure from a shuffled table of three failures and six successes. The seed
// is the attempt count plus 2 plus the first four bytes of the id: "ab12" with 3 attempts gives 3
// + 2 + 97 + 98 + 49 + 50 = 299. A shorter id adds fewer bytes, and an empty one leaves just the
// count plus 2. Retries in one popup keep the seed and move along the table by attemptIndex.
bool VyrDroneCratePopup::scriptedSuccess(const std::string& userFileId, std::int64_t attempted, int attemptIndex) {
    int seed = static_cast<int>(attempted) + 2;
    // The unsigned cast keeps bytes above 127 from being added as negative numbers on platforms
    // where char is signed.
    for (std::size_t i = 0; i < 4 && i < userFileId.size(); ++i) seed += static_cast<unsigned char>(userFileId[i]);
    std::vector<int> table = {0, 0, 0, 1, 1, 1, 1, 1, 1};
    NumberUtil::shuffle(table, seed);
    // From the tenth outcome on the draws repeat the table.
    const std::size_t index = static_cast<std::size_t>(attemptIndex < 0 ? 0 : attemptIndex) % table.size();
    return table[index] == 1;
}

// Settles one decode. The scripted result is only a starting point: the rules after it run in
// order and a later one overrides an earlier one, so their order matters.
void VyrDroneCratePopup::drawOutcome() {
    // Zero also tells updateVideo() that no decode is running; it refuses to act on any other
    // value.
    decodeFrames = 0;
    // One popup counts as one attempt however often it is retried, which also keeps the seed
    // steady between retries.
    if (decodeAttempts == 0) stats()->addToValueForStat(1, stat(kStatAttempted));
    const std::int64_t attempted = stats()->getLongValueForStat(stat(kStatAttempted));
    const std::int64_t decoded = stats()->getLongValueForStat(stat(kStatDecoded));
    KUserManager* store = KUserManager::sharedManager();
    bool success = scriptedSuccess(store ? store->getUserFileUUID() : std::string(), attempted, decodeAttempts);
    if (psaShown) success = true;
    // The decoded statistic rises on collecting, not on success, so this holds until a first
    // reward has been collected.
    if (decoded < 1) success = true;
    // The second attempt fails on its first draw and succeeds on a retry, even if the two rules
    // above said otherwise. A finished video still wins over this.
    if (attempted == 2) success = decodeAttempts > 0;
    if (videosFinished > 0) {
        success = true;
    } else if (videoRequested && !psaShown) {
        success = false;
    }
    stopLoopSound();
    // Raised only after the rules above have read it, so the first draw sees 0.
    ++decodeAttempts;
    if (success) {
        if (isDiamondOffer) {
            // The reward counts towards its period when it is drawn, whether or not the player
            // collects it.
            ++hardDronesRewarded;
            stats()->setCurrentValueForStat(static_cast<std::int64_t>(hardDronesRewarded), stat(kStatHardRewarded));
            gotoAndStop(6);
        } else {
            ++softDronesRewarded;
            stats()->setCurrentValueForStat(static_cast<std::int64_t>(softDronesRewarded), stat(kStatSoftRewarded));
            gotoAndStop(3);
        }
        playSound(kSoundSuccess);
        playSound(kSoundBells);
        ScreenEvents::track("talzdrone_ad", {{"failure", "false"},
                                             {"type", isDiamondOffer ? "diamonds" : "planetoids"},
                                             {"ad_watched", isDiamondOffer ? "true" : "false"}});
    } else {
        gotoAndStop(isDiamondOffer ? 8 : 4);
        playSound(kSoundFailure);
        ScreenEvents::track("talzdrone_ad", {{"failure", "true"}});
    }
}

// Advances the decode by one frame and does nothing outside the two decoding frames. On every
// second frame it shows four of the eight symbols in a new order.
void VyrDroneCratePopup::decodeFrame() {
    if (currentFrame() != 2 && currentFrame() != 5) return;
    ++decodeFrames;
    if (decodeFrames % 2 == 0) {
        // Splitting into strings keeps each symbol whole; £ takes more than one byte in UTF-8, so
        // shuffling single characters could break it.
        std::vector<std::string> symbols = StringUtil::splitToStrings("!,£,$,%,^,&,*,?", ',');
        StringUtil::shuffle(symbols);
        std::string shown;
        for (std::size_t i = 0; i < 4 && i < symbols.size(); ++i) shown += symbols[i];
        setStringForText(shown, "scrambled_txt");
    }
    if (decodeFrames == DECODE_FRAMES) drawOutcome();
}

// Shows a downloaded announcement or, failing that, an advert. The stored request count decides:
// requests 3, 13, 23 and so on try an announcement first, and the debug flag makes every request
// do so. If no announcement has been downloaded, the request falls through to the advert.
void VyrDroneCratePopup::requestVideo() {
    KUserManager* store = KUserManager::sharedManager();
    const int count = (store ? store->getIntValueForKey("psa_count") : 0) + 1;
    if (store) store->setIntValueForKey(count, "psa_count");
    bool announced = false;
    if (count % 10 == 3 || DebugManager::DEBUG_LANGUAGE_IDS) {
        std::vector<std::string> downloaded;
        VyrContentManager* content = VyrContentManager::sharedManager();
        for (int n = 1; n <= 15 && content; ++n) {
            const std::string name = StringUtil::formatString("VyrPublicServiceAnnoucement%d", n);
            if (content->getHasRemoteFile(name + ".zip")) downloaded.push_back(name);
        }
        StringUtil::shuffle(downloaded);
        if (!downloaded.empty()) {
            stopLoopSound();
            // A flag left over from an earlier video would make updateVideo() restart the decode
            // at once.
            VyrWatchVideoPage::HAS_ENDED = false;
            VyrDialoguePage::DIALOGUE = downloaded.front();
            VyrDialoguePage::NEXT_PAGE = "pop";
            if (engine::Scene* page = createAbstractSceneByName(PageIdNS::DIALOGUE)) engine::Director::shared().pushScene(page);
            psaInProgress = true;
            videoRequested = true;
            psaShown = true;
            playMusic(kMusicAnnouncement, true);
            VyrUserManager::sharedManager()->incAchievementKeyPSACount();
            announced = true;
        }
    }
    if (!announced && attemptToShowAdvert()) {
        VyrWatchVideoPage::VIDEO_REWARD_AMOUNT = 1;
        VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 3;
        if (engine::Scene* page = createAbstractSceneByName(PageIdNS::WATCH_VIDEO)) engine::Director::shared().pushScene(page);
        videoRequested = true;
    }
    // The diamond offer can ask for a video before any decode, so it moves to frame 8, where
    // updateVideo() waits for the result.
    if (isDiamondOffer && videoRequested) gotoAndStop(8);
}

// Restarts the decode once a requested video has ended, from frame 8 to 5 or from frame 4 to 2.
// Both onEnter() and update() call it, and clearing HAS_ENDED makes each ending count once. A
// video that ended without finishing restarts the decode too, but doesn't raise videosFinished.
void VyrDroneCratePopup::updateVideo() {
    const bool waiting = (isDiamondOffer && currentFrame() == 8) || currentFrame() == 4;
    if (!waiting || decodeFrames != 0 || !videoRequested || !VyrWatchVideoPage::HAS_ENDED) return;
    VyrWatchVideoPage::HAS_ENDED = false;
    decodeFrames = 0;
    if (VyrWatchVideoPage::DID_FINISH) {
        VyrWatchVideoPage::DID_FINISH = false;
        ++videosFinished;
    }
    gotoAndStop(currentFrame() == 8 ? 5 : 2);
    startLoopSound();
}

// Takes the diamonds before decoding starts and does nothing if they don't suffice. Reached from
// the spend button and again after the purchase popup closes.
void VyrDroneCratePopup::retryWithDiamonds() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (!player->getCanAffordDiamonds(retryCost)) return;
    player->removeFromTotalDiamonds(retryCost, "drone_retry");
    startDecoding();
    playSound(kSoundBlip);
}

void VyrDroneCratePopup::onEnter() {
    AbstractScene::onEnter();
    // The first entry is the popup's own opening; later ones mean that it has come back from a
    // page shown over it.
    if (++enterCount_ == 1) return;
    if (psaInProgress) {
        psaInProgress = false;
        playMusic(kMusicBattle, true);
        if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->setBackgroundMusicVolume(0.5f);
    }
    updateVideo();
    if (VyrContentManager* content = VyrContentManager::sharedManager()) content->downloadPSAs();
}

void VyrDroneCratePopup::onExit() {
    // An announcement that took the screen counts as a watched video.
    if (psaInProgress) VyrWatchVideoPage::DID_FINISH = true;
    AbstractScene::onExit();
}

void VyrDroneCratePopup::update(float dt) {
    AbstractScene::update(dt);
    // After doClose() the popup may still get updates, which must not start sounds or draw another
    // outcome.
    if (closed_) return;
    decodeFrame();
    updateAdverts();
    updateVideo();
    // The watch button goes off after the third finished video.
    if (videosFinished > 2) {
        if (engine::ImageButton* watch = getButtonByName("watch_btn")) watch->setEnabled(false);
    }
    // The purchase popup is polled, not called back. Its closing doesn't prove a purchase, so the
    // balance is checked again before the retry; the popup returns to view either way.
    if (buyPopup && buyPopup->getCloseState() == 1) {
        buyPopup = nullptr;
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(retryCost)) retryWithDiamonds();
        animateIn();
    }
    updateDevHold();
}

// With developer tools on, holding the watch button for 120 updates in a row marks a video as
// finished without playing one. Letting go earlier sets the count back to zero.
void VyrDroneCratePopup::updateDevHold() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    engine::ImageButton* watch = getButtonByName("watch_btn");
    if (!watch || !watch->isEnabled() || !watch->isSelected()) {
        watchHeldFrames_ = 0;
        return;
    }
    if (++watchHeldFrames_ < kDevHoldFrames) return;
    watchHeldFrames_ = 0;
    videoRequested = true;
    VyrWatchVideoPage::DID_FINISH = true;
    watch->setEnabled(false);
    watch->unselect();
    playSound(kSoundBlip);
}

void VyrDroneCratePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    // The collect buttons end in doClose(), so this check also keeps a second press from paying
    // the reward twice.
    if (closed_) return;
    if (name == "decode_btn") {
        startDecoding();
        playSound(kSoundBlip);
    } else if (name == "collect_btn") {
        VyrUserManager::sharedManager()->addToTotalCredits(BigNumber::create(rewardValue), "");
        stats()->addToValueForStat(1, stat(kStatDecoded));
        playSound(kSoundBlip);
        doClose();
    } else if (name == "collect_diamonds_btn") {
        BigNumber* value = BigNumber::create(rewardValue);
        VyrUserManager::sharedManager()->addToTotalDiamonds(value ? value->getValueAsLongLong() : 0, "");
        stats()->addToValueForStat(1, stat(kStatDecoded));
        playSound(kSoundBlip);
        doClose();
    } else if (name == "decline_btn") {
        playSound(kSoundDown);
        doClose();
    } else if (name == "watch_btn") {
        requestVideo();
        playSound(kSoundBlip);
    } else if (name == "spend_diamonds_btn") {
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(retryCost)) {
            retryWithDiamonds();
        } else if (!buyPopup) {
            // buyPopup stays set while the purchase popup is open, which prevents a second one and
            // lets update() notice the closing.
            VyrBuyWithIAPPopup* popup = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::DRONE_RETRY, "", retryCost);
            if (popup) {
                animateOut();
                buyPopup = popup;
            }
            playSound(kSoundDown);
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

// Back presses the first visible button of the two, so it follows the same path as a tap. When
// neither is visible, it does nothing.
void VyrDroneCratePopup::keyBackClicked() {
    for (const char* name : {"decode_btn", "decline_btn"}) {
        engine::Node* button = getChildByName(name);
        if (button && button->isVisible()) {
            ScreenPattern::activateButton(this, name);
            return;
        }
    }
}

// Leaves in one of three ways: pops the scene if others lie beneath, detaches from a running
// battle, or goes to the engine page when there is neither. Setting closed_ first makes a second
// call do nothing.
void VyrDroneCratePopup::doClose() {
    if (closed_) return;
    closed_ = true;
    stopLoopSound();
    engine::Director& director = engine::Director::shared();
    if (director.sceneStackDepth() > 1) {
        director.popScene();
    } else if (ScreenBattleLink::battleExists()) {
        // Removal from the parent may drop the last reference, and the popup is still passed to
        // onPopupClosed() afterwards, so this one keeps it alive until the block ends.
        engine::RefPtr<engine::Node> keep(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        ScreenBattleLink::onPopupClosed(this);
    } else {
        gotoSceneByName(PageIdNS::ENGINE);
    }
}
