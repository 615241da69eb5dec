/*
 * Provides the shared behaviour of a page: moving between scenes with optional fades, polling
 * gamepads and window size, pacing in-app messages, translating text, playing sound and offering
 * background, advert and screenshot helpers. A page is prepared by init(), which schedules the
 * polling, and takes menu presses once onEnterTransitionDidFinish() has run. Scene changes park
 * the next scene in pendingScene_ and hand it to the director later, from a timer or at the end of
 * a fade. Links to the HUD, adverts, battle and messages go through the table given to setPeers(),
 * whose entries may be empty and are tested before use. Fade flags, message timing, music, sound
 * and key states are static, so they outlive a single page.
 */
#include "scenes/pages/AbstractScene.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/render/FrameCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KParticleManager.h"
#include "scenes/kit/RenderTextureUtil.h"
#include "foundation/PerformanceConfig.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrJniHelper.h"
#include "platform/VyrSounds.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KGamepad.h"
#include "scenes/kit/TextLabel.h"
#include "state/KUserManager.h"

// Reports the end of addFadeOutToBlack() to whoever polls it. Both init() and the start of a new
// fade clear it, so a true value belongs to the latest fade.
bool AbstractScene::FADE_TO_BLACK_COMPLETE = false;
// One-shot switch: the next addFadeInFromBlack() clears it and skips its fade, and the one after
// that fades as usual.
bool AbstractScene::TEMP_DISABLE_FADE_FROM_BLACK = false;
bool AbstractScene::RENDER_ISSUE_FLAG = false;
bool AbstractScene::IAM_TAP_BLOCKED = false;
// Counted in the pageFrameCounter of the page that took the touch, not in director frames.
int AbstractScene::TAP_BLOCK_CHECK_FRAME = 0;
int AbstractScene::BRAZE_IAM_POLLING_FRAME = 0;
// Filled by applyTranslation() with the first suitable page name it meets, then taken and cleared
// by the debug overlay.
std::string AbstractScene::PAGE_TRANS_ID;
std::string AbstractScene::PURCHASE_COMPLETE;
// Read and cleared together with the flag below by updateDidLogInToFacebook().
bool AbstractScene::DID_LOG_IN_TO_FACEBOOK = false;
bool AbstractScene::DID_LOG_IN_TO_FACEBOOK_FIRST_TIME = false;

namespace {

constexpr float kReplaceDelay = 1.0f / 60.0f;
constexpr float kFadeOutSeconds = 0.3f;
constexpr float kFadeInSeconds = 0.8f;
constexpr float kResizeInterval = 1.0f / 120.0f;
// About two seconds at 60 updates a second.
constexpr int kTapBlockFrames = 120;
constexpr int kPollInterval = 60;
constexpr int kPollIntervalShowNow = 45;
// Used when the peer reports a negative message count, so it is asked again much later than after
// a normal poll.
constexpr int kPollBackOff = 600;
const char* const kTutorialLayout = "VyrTutorialTemplate.zip";
constexpr float kKeyInterval = 1.0f / 30.0f;
// Stick travel must exceed this in either direction. A reading of exactly 0.25 still counts as
// centred.
constexpr float kStickThreshold = 0.25f;
// A held direction fires again after this many more polls.
constexpr int kKeyRepeatPolls = 6;

// Stored states of the logical keys, per pad player.
enum LogicalKey { kButton10, kForward, kButton7, kLeft, kRight, kUp, kDown, kLogicalKeys };

// What the last poll left for one player. `state` is compared with the new reading to find fresh
// presses; `repeat` counts polls while a direction is held and stays unused for the three button
// keys.
struct PadKeyState {
    bool state[kLogicalKeys] = {};
    int repeat[kLogicalKeys] = {};
};

// Zero stands for no track. It is the initial value, and stopMusic() goes back to it.
int& lastMusicTrack() {
    static int track = 0;
    return track;
}

// Maps a sound id to the director frame on which it last started, for the throttle in playSound().
std::map<int, std::uint32_t>& soundStartFrames() {
    static std::map<int, std::uint32_t> frames;
    return frames;
}

// A text shorter than the prefix compares as unequal, so callers need no length check of their
// own.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The states are static and shared by the pages, so a button still held when a new page takes over
// is not seen there as a fresh press. The player must lie in 0 to PLAYERS - 1, as the index is not
// checked.
PadKeyState& padKeyState(int player) {
    static PadKeyState states[KGamepad::PLAYERS];
    return states[player];
}

// Hands an id from popAndGoToSceneByName() to the page that next finishes its enter transition.
// Empty means no request.
PageId& pendingGoToId() {
    static PageId id;
    return id;
}

std::string& lastDevAlert() {
    static std::string text;
    return text;
}

AbstractScene::Peers& peerTable() {
    static AbstractScene::Peers peers;
    return peers;
}

// Run at the start of both scene replacement methods, so changed user data is written out before
// the page goes away.
void saveUserState() {
    if (KUserManager* users = KUserManager::sharedManager()) users->flushIfNecessary();
}

// Called from the constructor and from setPeers(), whichever comes first. The static flag turns
// later calls into no-ops.
void installPageStateHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The hooks capture nothing and touch static fields alone, so they stay valid after the page
    // that installed them is gone.
    QuillanMenuScene::setPageStateHooks([] { AbstractScene::BRAZE_IAM_POLLING_FRAME = 0; },
                                        [] { AbstractScene::IAM_TAP_BLOCKED = false; });
}

}  // namespace

// Replaces the whole table: an entry left empty in the new one is lost even if the old table had
// it.
void AbstractScene::setPeers(Peers peers) {
    installPageStateHooks();
    peerTable() = std::move(peers);
}

const AbstractScene::Peers& AbstractScene::peers() { return peerTable(); }

engine::Scene* AbstractScene::createAbstractSceneByName(const PageId& id) { return PageRegistry::create(id); }

bool AbstractScene::getHasAbstractSceneByName(const PageId& id) { return PageRegistry::has(id); }

std::vector<PageId> AbstractScene::getAbstractSceneNames() { return PageRegistry::names(); }

const PageId& AbstractScene::getPendingGoToId() { return pendingGoToId(); }

const std::string& AbstractScene::getLastDevAlert() { return lastDevAlert(); }

// Peers stay installed. Key states, sound state and the translation name table have reset methods
// of their own.
void AbstractScene::resetClassStateForTesting() {
    pendingGoToId().clear();
    lastDevAlert().clear();
    FADE_TO_BLACK_COMPLETE = false;
    TEMP_DISABLE_FADE_FROM_BLACK = false;
    RENDER_ISSUE_FLAG = false;
    IAM_TAP_BLOCKED = false;
    TAP_BLOCK_CHECK_FRAME = 0;
    BRAZE_IAM_POLLING_FRAME = 0;
    PAGE_TRANS_ID.clear();
}

AbstractScene* AbstractScene::create() { return createInitialisedPage<AbstractScene>(); }

engine::Scene* AbstractScene::scene() { return sceneWithPage<AbstractScene>(); }

AbstractScene::AbstractScene() {
    installPageStateHooks();
    // Each page, popup and HUD stacks as one layer: what it draws takes the touches there from
    // what lies beneath it.
    setTouchLayer(true);
}

AbstractScene::~AbstractScene() = default;

// Puts the page into its initial state. The base class goes first, and its failure ends the method
// before anything is scheduled.
bool AbstractScene::init() {
    if (!QuillanMenuScene::init()) return false;
    if (DebugManager::DEBUG_LANGUAGE_IDS) devIdLabel_.reset();
    devIdTimer_ = 0.0f;
    devIdText_.clear();
    devIdShown_ = false;
    FADE_TO_BLACK_COMPLETE = false;
    pageFrameCounter = 0;
    pendingScene_.reset();
    blackFrameAdded_ = false;
    // Baseline for checkResize(), which reacts to the first size that differs from this one.
    windowSize_ = engine::Director::shared().winSize();
    fadeColour_ = engine::Color4B(0, 0, 0, 255);
    // A placeholder until the real name is set. getTranslationName() treats it as no name and
    // looks again on its next call.
    setCurrentPageName(PageIdNS::UNKNOWN);
    translationName_.clear();
    replacementPending_ = false;
    // Keeps _onMenuItemPressed() shut until the enter transition has finished.
    started_ = false;
    // The window size is polled here; the interval is shorter than a frame at 60 frames a second,
    // so a change is noticed by the next tick.
    schedule(&AbstractScene::checkResize, kResizeInterval);
    fadeInNodes_[0].reset();
    fadeInNodes_[1].reset();
    setKeysEnabled(true);
    setKeypadEnabled(true);
    VyrJniHelper::doLowMemoryCheck();
    return true;
}

// The location is recorded before the lookup, so it is kept even when the id has no page. A known
// id fades to its page. An empty id falls back to the battle or the settings page. An unknown id
// shows an alert and stays put in debug mode, and leads to the reload page otherwise.
void AbstractScene::gotoSceneByName(const PageId& id) {
    if (peers().setLastKnownLocation) peers().setLastKnownLocation(id);
    if (engine::Scene* next = createAbstractSceneByName(id)) {
        replaceSceneWithFadeOut(next);
        return;
    }
    if (id.empty()) {
        // Below two scenes there is nothing to go back to but the battle.
        const PageId& fallback = DirectorUtil::getSceneStackDepth() < 2 ? PageIdNS::ENGINE : PageIdNS::SETTINGS;
        // This path goes without a fade. A fallback that cannot be created gives null, which
        // replaceScene() ignores.
        replaceScene(createAbstractSceneByName(fallback));
        return;
    }
    if (DebugManager::DEBUG_ENABLED) {
        // The text is kept as well as shown, so getLastDevAlert() can return it even where no
        // platform utilities exist.
        lastDevAlert() = "Cant find '" + id + "'.\nPlease tell someone!";
        if (PlatformUtils* utils = PlatformUtils::sharedUtils()) utils->showMessage("DEV ALERT", lastDevAlert());
        return;
    }
    replaceScene(createAbstractSceneByName(PageIdNS::RELOAD_SCENE));
}

// Popping reveals the page below, which then finds the stored id in its
// onEnterTransitionDidFinish() and moves on from there. This page performs no lookup itself.
void AbstractScene::popAndGoToSceneByName(const PageId& id) {
    engine::Director::shared().popScene();
    pendingGoToId() = id;
}

// Runs the debug overlay and decides when in-app messages may appear. A touch suspends messages
// for a while; apart from that, a poll runs whenever the page's frame counter passes
// BRAZE_IAM_POLLING_FRAME.
void AbstractScene::update(float dt) {
    QuillanMenuScene::update(dt);
    if (DebugManager::DEBUG_LANGUAGE_IDS && !devIdShown_) updateTranslationIdOverlay(dt);
    const PageId hudPage = peers().hudCurrentPage ? peers().hudCurrentPage() : PageId();
    // The battle paces in-app messages itself.
    if (hudPage == PageIdNS::ENGINE) return;
    // `frame` is the value before the increment, while the polling code below reads the counter
    // after it. On the battle page this line is not reached, so the counter stands still there.
    const int frame = pageFrameCounter++;
    // A touch at counter 300 sets the check frame to 420, and the block is lifted by the update
    // whose `frame` is 420. While either of the two popups is current the block stays, however
    // many frames have passed.
    if (IAM_TAP_BLOCKED && hudPage != PageIdNS::CRATE_REWARD_POPUP && hudPage != PageIdNS::PRESTIGE_INFO_POPUP2 &&
        frame >= TAP_BLOCK_CHECK_FRAME) {
        IAM_TAP_BLOCKED = false;
        const int remaining = peers().iamRemainingOnStack ? peers().iamRemainingOnStack() : 0;
        const bool canShow = peers().iamCanShowCurrentPage && peers().iamCanShowCurrentPage();
        // A message that was waiting behind the block is offered at once instead of at the next
        // poll.
        if (remaining >= 1 && canShow && peers().iamShowNext) peers().iamShowNext();
    }
    if (IAM_TAP_BLOCKED) return;
    if (pageFrameCounter <= BRAZE_IAM_POLLING_FRAME) return;
    // Set before the early returns below, so a poll that shows nothing still waits its turn. A
    // poll at counter 1 stores 61, and the next one runs at 62.
    BRAZE_IAM_POLLING_FRAME = pageFrameCounter + kPollInterval;
    const int remaining = peers().iamRemainingOnStack ? peers().iamRemainingOnStack() : 0;
    if (remaining < 0) {
        BRAZE_IAM_POLLING_FRAME = pageFrameCounter + kPollBackOff;
        return;
    }
    if (remaining >= 1) {
        // Messages are waiting but this page does not accept them. They stay on the stack, and the
        // poll comes round again after the normal interval.
        if (!(peers().iamCanShowCurrentPage && peers().iamCanShowCurrentPage())) return;
        if (peers().iamShowNowPreferred && peers().iamShowNowPreferred()) {
            // Shortens the wait after this message from 60 frames to 45.
            BRAZE_IAM_POLLING_FRAME = pageFrameCounter + kPollIntervalShowNow;
        }
    }
    if (peers().iamShowNext) peers().iamShowNext();
}

// Called from update() until the label has been shown once. Time adds up across calls, and the
// newest non-empty id replaces the older one while waiting.
void AbstractScene::updateTranslationIdOverlay(float dt) {
    // Shown once the page's texts have settled, so the id is that of this page's layout.
    constexpr float kShowAfterSeconds = 1.4635f;
    if (!PAGE_TRANS_ID.empty()) devIdText_ = PAGE_TRANS_ID;
    devIdTimer_ += dt;
    if (devIdTimer_ <= kShowAfterSeconds) return;
    const float factor = DirectorUtil::contentScale();
    // The font size is divided by the content scale and the label's scale multiplied by it below,
    // so the factor cancels: 60 / f * f * 0.5 * 1.382 gives 41.46 for whatever scale f. The
    // texture alone changes in resolution.
    TextLabel* label = TextLabel::create(devIdText_, GameConfig::getCustomFontName("Exo2-Regular"), 60.0f / factor);
    if (label) {
        // Raises the label with the number of stacked layers, so labels of pages lying over each
        // other do not coincide. For a 1000 by 500 window, a factor of 2 and three layers: 1.5 *
        // 21 + 2 * 21 * 3 = 157.5.
        const float y = (2.0f - windowSize_.height / windowSize_.width) * 21.0f + factor * 21.0f * getSceneCount();
        label->setPosition(worldToNode(engine::Point(windowSize_.width / 2.0f, y)));
        label->setScale(factor * 0.5f * 1.382f);
        label->setColor(engine::Color3B(225, 225, 220));
        label->outlineType = TextLabel::OUTLINE_RING;
        label->outlineSize = 0.618f;
        label->updateTexture();
        label->setName(DebugManager::LABEL_NAME);
        addChild(label);
        devIdLabel_ = label;
    }
    // applyTranslation() records an id only while this is empty, so clearing it lets the next page
    // record its own.
    PAGE_TRANS_ID.clear();
    devIdShown_ = true;
}

// The point from which the page is live: updates are scheduled, menu presses are accepted, and an
// id left by popAndGoToSceneByName() is followed.
void AbstractScene::onEnterTransitionDidFinish() {
    // Holds a reference for the length of the method, since the calls below can lead to this page
    // being let go.
    engine::RefPtr<engine::Node> self(this);
    if (autoUpdate) {
        // Drops an update that may already be scheduled, so there is one registration afterwards.
        unscheduleUpdate();
        scheduleUpdate();
    }
    QuillanMenuScene::onEnterTransitionDidFinish();
    getHasAbstractSceneByName(getCurrentPageName());
    started_ = true;
    if (peers().setHudSceneTransitioning) peers().setHudSceneTransitioning(false);
    if (pendingGoToId().size() >= 2) {
        // Copied and cleared before the jump. Otherwise the page reached by it would find the same
        // id and jump again.
        const PageId id = pendingGoToId();
        pendingGoToId().clear();
        // Hidden so that this page is not seen while it is merely passed through.
        setVisible(false);
        gotoSceneByName(id);
    }
}

// Swaps scenes without a fade, one tick later. The first request wins: while one is pending,
// further scenes are ignored, though the user state is still saved.
void AbstractScene::replaceScene(engine::Scene* scene) {
    saveUserState();
    RENDER_ISSUE_FLAG = false;
    if (PlatformUtils* utils = PlatformUtils::sharedUtils()) utils->logMemory();
    if (pendingScene_ || !scene) return;
    pendingScene_ = scene;
    replacementPending_ = true;
    // Stops updates, key polling and the resize check. This has to come before scheduleOnce(), or
    // it would cancel the replacement as well.
    unscheduleAll();
    scheduleOnce(&AbstractScene::onReplaceSceneTick, kReplaceDelay);
}

void AbstractScene::onReplaceSceneTick(float) { onReplaceSceneFadeComplete(); }

// Common end of both ways to change the scene: the short timer and the fade. Without a pending
// scene it does nothing, so a second call is harmless.
void AbstractScene::onReplaceSceneFadeComplete() {
    if (!pendingScene_) return;
    // The local reference keeps the scene alive once the member is cleared. The member is cleared
    // first because the replacement may release this page.
    engine::RefPtr<engine::Scene> next = pendingScene_;
    pendingScene_.reset();
    engine::Director::shared().replaceScene(next.get());
}

// Fades to the page's fade colour, then swaps scenes. Unlike replaceScene(), a later call
// overrides the pending scene, and updates go on running during the fade.
void AbstractScene::replaceSceneWithFadeOut(engine::Scene* scene) {
    saveUserState();
    if (!scene) return;
    pendingScene_ = scene;
    engine::ColorLayer* fade = createBlackFade();
    if (!fade) return;
    fade->setOpacity(0);
    // The actions run in order, so the swap happens once the layer is fully opaque.
    fade->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kFadeOutSeconds, 255),
         engine::Call::create(this, &AbstractScene::onReplaceSceneFadeComplete)}));
    addChild(fade);
    // Makes _onMenuItemPressed() swallow presses while the fade runs.
    replacementPending_ = true;
}

// Builds a layer twice the target size and shifts it back by half a size, so it also covers what
// shows beyond the design area. For a target of 800 by 600 it is 1600 by 1200 at (-400, -300). The
// caller sets the opacity and adds it to a parent.
engine::ColorLayer* AbstractScene::createBlackFade() {
    const float width = static_cast<float>(getTargetWidth());
    const float height = static_cast<float>(getTargetHeight());
    engine::ColorLayer* fade = engine::ColorLayer::create(fadeColour_, width * 2.0f, height * 2.0f);
    if (!fade) return nullptr;
    fade->setAnchorPoint(engine::Point(0.0f, 0.0f));
    fade->setPosition(-width / 2.0f, -height / 2.0f);
    return fade;
}

void AbstractScene::addFadeInFromBlack() {
    if (TEMP_DISABLE_FADE_FROM_BLACK) {
        TEMP_DISABLE_FADE_FROM_BLACK = false;
        return;
    }
    engine::ColorLayer* fade = createBlackFade();
    if (!fade) return;
    fade->setOpacity(255);
    fade->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kFadeInSeconds, 0),
         engine::Call::create(this, &AbstractScene::onFadeInFromBlackComplete)}));
    addChild(fade);
    // Remembered so that onFadeInFromBlackComplete() can take the layer away once it is
    // transparent.
    fadeInNodes_[0] = fade;
}

// Runs as the last action of the fade layer it removes. The reference in the array keeps that
// layer alive through the stop and the removal, and is dropped last.
void AbstractScene::onFadeInFromBlackComplete() {
    for (auto& node : fadeInNodes_) {
        if (!node) continue;
        node->stopAllActions();
        node->removeFromParentAndCleanup(true);
        node.reset();
    }
}

// Darkens the screen without changing the scene. The caller watches FADE_TO_BLACK_COMPLETE and
// decides what follows.
void AbstractScene::addFadeOutToBlack() {
    FADE_TO_BLACK_COMPLETE = false;
    const engine::Size window = engine::Director::shared().winSize();
    engine::ColorLayer* fade = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), window.width, window.height);
    if (!fade) return;
    fade->setOpacity(0);
    fade->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kFadeOutSeconds, 255), engine::Call::create(this, &AbstractScene::onFadeComplete)}));
    // Above the page and its overlays; the next scene takes it away.
    if (engine::Node* above = parent()) {
        above->addChild(fade);
    } else {
        addChild(fade);
    }
}

void AbstractScene::onFadeComplete() { FADE_TO_BLACK_COMPLETE = true; }

// Counts the children of this page's parent, the page itself included. A page without a parent
// gives 0.
int AbstractScene::getSceneCount() {
    return parent() ? static_cast<int>(parent()->children().size()) : 0;
}

// Searches the pages next to this one under the same parent and returns the first with that name,
// which can be this page itself.
AbstractScene* AbstractScene::getOverlay(const PageId& id) {
    if (!parent()) return nullptr;
    for (const auto& child : parent()->children()) {
        auto* page = dynamic_cast<AbstractScene*>(child.get());
        if (page && page->getCurrentPageName() == id) return page;
    }
    return nullptr;
}

// Recognised by its layout file, not by page name, because the match may be a plain menu that is
// no AbstractScene.
QuillanMenuScene* AbstractScene::getTutorial() {
    if (!parent()) return nullptr;
    for (const auto& child : parent()->children()) {
        auto* menu = dynamic_cast<QuillanMenuScene*>(child.get());
        if (menu && menu->getCurrentZippedMenu() == kTutorialLayout) return menu;
    }
    return nullptr;
}

// Presses the HUD's back button from code and reports whether it did. The button must be enabled;
// visibility is not looked at here, whereas hudShowsBack() looks at nothing else.
bool AbstractScene::triggerHudBack() {
    AbstractScene* hud = getOverlay(PageIdNS::HUD);
    if (!hud) return false;
    engine::ImageButton* back = hud->getButtonByName("back_btn");
    if (!back || !back->isEnabled()) return false;
    back->activate();
    return true;
}

bool AbstractScene::hudShowsBack() {
    AbstractScene* hud = getOverlay(PageIdNS::HUD);
    engine::Node* back = hud ? hud->getChildByName("back_btn") : nullptr;
    return back && back->isVisible();
}

void AbstractScene::checkResize(float) {
    const engine::Size now = engine::Director::shared().winSize();
    if (now.width == windowSize_.width && now.height == windowSize_.height) return;
    // Stored before the two calls below, so layout code that reads windowSize_, such as
    // applySmartStretchToBackground(), works with the new size.
    windowSize_ = now;
    universallyPosition();
    onResize();
}

// Every touch pushes the deadline further out, so a steady stream of touches keeps messages away
// for as long as it lasts.
void AbstractScene::blockInAppMessagesForTouch() {
    lastUserInputFrame = pageFrameCounter;
    TAP_BLOCK_CHECK_FRAME = pageFrameCounter + kTapBlockFrames;
    IAM_TAP_BLOCKED = true;
}

void AbstractScene::onTouchesBegan(engine::TouchSet*) { blockInAppMessagesForTouch(); }

void AbstractScene::onTouchesMoved(engine::TouchSet* touches) {
    blockInAppMessagesForTouch();
    QuillanMenuScene::onTouchesMoved(touches);
}

// True while the page has no sibling under its parent. One overlay brings the count to 2 and stops
// the key polling of a page that uses this rule.
bool AbstractScene::getCanUpdateKeys() { return getSceneCount() < 2; }

void AbstractScene::setKeysEnabled(bool enabled) {
    // Unscheduled first, so polling never runs twice per tick.
    unschedule(&AbstractScene::updateKeys);
    if (enabled) schedule(&AbstractScene::updateKeys, kKeyInterval);
}

void AbstractScene::resetKeyStatesForTesting() {
    for (int player = 0; player < KGamepad::PLAYERS; ++player) padKeyState(player) = PadKeyState();
}

void AbstractScene::updateKeys(float) {
    if (!getCanUpdateKeys()) return;
    // A key handler may replace this page, so a reference is held until the remaining players have
    // been polled.
    engine::RefPtr<engine::Node> self(this);
    for (int player = 0; player < KGamepad::PLAYERS; ++player) updateKeysForPlayer(player);
}

// Turns the pad's raw buttons and sticks into logical keys and calls a handler when a key goes
// from up to down. A held direction is repeated by marking it as released after a few polls, so
// the next poll sees a new press. Players without a pad are skipped.
void AbstractScene::updateKeysForPlayer(int player) {
    KGamepad* pad = KGamepad::get(player);
    if (!pad) return;
    pressedButtons_ = pad->getAllWasDowns();
    const auto axis = [pad](int index) { return pad->getAxis(index); };
    bool now[kLogicalKeys] = {};
    now[kButton10] = pad->wasDown(10);
    // Button 10 also counts as forward, so pressing it raises two logical keys at once.
    now[kForward] = pad->wasDown(6) || pad->wasDown(10) || pad->wasDown(12);
    now[kButton7] = pad->wasDown(7);
    // Two buttons and two stick axes feed the same key. Moving from one to another while it is
    // held is no new press, since only the combined result is compared.
    now[kLeft] = pad->wasDown(2) || pad->wasDown(4) || axis(2) < -kStickThreshold || axis(5) < -kStickThreshold;
    now[kRight] = pad->wasDown(3) || pad->wasDown(5) || axis(2) > kStickThreshold || axis(5) > kStickThreshold;
    now[kUp] = pad->wasDown(0) || axis(3) > kStickThreshold;
    now[kDown] = pad->wasDown(1) || axis(3) < -kStickThreshold;

    PadKeyState& stored = padKeyState(player);
    bool fired[kLogicalKeys] = {};
    // Stores the new readings and marks changes from up to down; releases are stored but fire
    // nothing. This happens before the handlers run, so a page opened by one of them does not take
    // the same press again.
    for (int key = 0; key < kLogicalKeys; ++key) {
        if (now[key] == stored.state[key]) continue;
        stored.state[key] = now[key];
        fired[key] = now[key];
    }
    if (fired[kForward]) {
        pad->update();
        keyForwardClicked();
    } else if (fired[kButton7]) {
        pad->update();
    }
    // The four directions are tested independently, so a diagonal push can call two handlers in
    // one poll.
    if (fired[kLeft]) keyLeftClicked();
    if (fired[kRight]) keyRightClicked();
    if (fired[kUp]) keyUpClicked();
    if (fired[kDown]) keyDownClicked();
    pad->update();

    // Forward and button 7 are left out, so holding them fires once.
    for (int key : {kRight, kLeft, kUp, kDown}) {
        if (!stored.state[key]) {
            stored.repeat[key] = 0;
            continue;
        }
        // A direction held from poll 1 fires there, is marked as released at poll 7 and fires
        // again at poll 8, then at 15. With 30 polls a second that is a repeat roughly every 0.23
        // seconds.
        if (stored.repeat[key]++ >= kKeyRepeatPolls) {
            stored.repeat[key] = 0;
            stored.state[key] = false;
        }
    }
}

// Gate in front of onMenuItemPressed(): presses are dropped while a scene change is under way and
// before the enter transition has finished.
void AbstractScene::_onMenuItemPressed(engine::Node* sender) {
    if (replacementPending_) {
        // A fade has already shown its scene: the page takes presses again.
        if (!pendingScene_) replacementPending_ = false;
        // The press that finds the change completed is swallowed too; the following one gets
        // through.
        return;
    }
    if (started_) onMenuItemPressed(sender);
}

void AbstractScene::onMenuItemPressed(engine::Node* sender) {
    QuillanMenuScene::onMenuItemPressed(sender);
    if (!sender || sender->name() != "btn_dev_tools") return;
    if (engine::Scene* devTools = createAbstractSceneByName(PageIdNS::DEV_TOOLS)) {
        // Pushed on top instead of replacing, so this page is still there when the tools are
        // closed.
        engine::Director::shared().pushScene(devTools);
    }
}

// Caches the page name on first use. A name of at most one character, or the unknown placeholder,
// is not accepted as final, so the lookup is repeated until the page has a real name.
const std::string& AbstractScene::getTranslationName() {
    if (translationName_.size() <= 1 || translationName_ == PageIdNS::UNKNOWN) translationName_ = getCurrentPageName();
    return translationName_;
}

// For a page named "shop" and a text named "title_txt" this gives "menus.shop.title_txt".
std::string AbstractScene::getTranslationIdForText(const std::string& name) {
    return "menus." + getTranslationName() + "." + name;
}

void AbstractScene::onTextFieldAdded(ItemInfo* item) {
    if (!LanguageManager::ENABLED || !item) return;
    applyTranslation(item, getTranslationIdForText(item->name));
}

// Replaces the layout's text in one frame of the item with the translation for the id, passing the
// original along as the default.
void AbstractScene::applyTranslation(ItemInfo* item, const std::string& id) {
    if (!LanguageManager::ENABLED || !item || startsWith(id, "menus.maxTest.")) return;
    int frame = 1;
    // Tested with count() first, because operator[] on a missing frame would add an empty text to
    // the item.
    std::string defaultText = item->textsByFrame.count(1) ? item->textsByFrame[1] : std::string();
    if (defaultText.empty()) {
        // Frame 1 has no text, so the first frame found with more than one character supplies it,
        // and the translation goes back into that same frame.
        for (const auto& entry : item->textsByFrame) {
            if (entry.second.size() > 1) {
                frame = entry.first;
                defaultText = entry.second;
                break;
            }
        }
    }
    LanguageManager* language = LanguageManager::sharedManager();
    if (startsWith(defaultText, "!")) {
        // A leading "!" marks a text that is not looked up. Whatever follows it is cut off, so
        // "!abc" becomes "!".
        item->textsByFrame[frame] = "!";
    } else if (language) {
        item->textsByFrame[frame] = language->getText(id, defaultText);
    }
    // Remembers the page part of the id for the debug overlay. HUD and wait popup ids are passed
    // over, as they do not identify the page being shown.
    if (DebugManager::DEBUG_LANGUAGE_IDS && PAGE_TRANS_ID.empty() && !startsWith(id, "menus.hud") &&
        !startsWith(id, "menus.pleaseWaitPopup") && startsWith(id, "menus.")) {
        // Six is the length of "menus.", so "menus.shop.title_txt" becomes "shop.title_txt" and
        // then "shop".
        const std::string rest = id.substr(6);
        PAGE_TRANS_ID = rest.substr(0, rest.find('.'));
    }
}

// Looks up a text of this page. Without a default, the string now in the label of that name takes
// its place, and it is also the result when there is no language manager.
std::string AbstractScene::gtft(const std::string& name, const std::string& defaultText) {
    std::string fallback = defaultText;
    if (fallback.empty()) {
        if (engine::TTFLabel* label = getTextByName(name)) fallback = label->string();
    }
    LanguageManager* language = LanguageManager::sharedManager();
    return language ? language->getText(getTranslationIdForText(name), fallback) : fallback;
}

void AbstractScene::setTranslationForText(const std::string& id, const std::string& name) {
    engine::TTFLabel* label = getTextByName(name);
    LanguageManager* language = LanguageManager::sharedManager();
    if (!label || !language) return;
    const std::string text = language->mustGetText(id);
    // Compared first, so repeated calls with the same text leave the label alone.
    if (label->string() != text) label->setString(text);
}

// Returns false if the track is already the current one, so pages can ask for their music on entry
// without restarting it. The track is remembered and true returned even without an audio manager.
bool AbstractScene::playMusic(int track, bool loop) {
    if (track == lastMusicTrack()) return false;
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) {
        audio->playBackgroundMusic(VyrSounds::getMusicFileName(track), loop);
    }
    lastMusicTrack() = track;
    return true;
}

void AbstractScene::stopMusic() {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->stopBackgroundMusic();
    // Forgetting the track lets playMusic() start the same one again.
    lastMusicTrack() = 0;
}

int AbstractScene::getLastMusic() { return lastMusicTrack(); }

void AbstractScene::preloadSound(int sound) {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->preloadEffect(VyrSounds::getFileName(sound));
}

// Starts a sound unless the same one started fewer than minimumFrames ago. With a start at frame
// 100 and a minimum of 30, a request at 120 gets 0 and one at 130 plays. Refused requests do not
// move the mark, so the wait runs from the last real start. A result of 0 also covers a missing
// audio manager.
int AbstractScene::playSound(int sound, bool loop, float pitch, unsigned minimumFrames) {
    const std::uint32_t now = engine::Director::shared().totalFrames();
    const auto found = soundStartFrames().find(sound);
    // A sound without an entry counts as started at frame 0.
    const std::uint32_t last = found == soundStartFrames().end() ? 0u : found->second;
    // Unsigned, so the frame counter's wrap does not silence a sound.
    if (static_cast<std::uint32_t>(now - last) < minimumFrames) return 0;
    soundStartFrames()[sound] = now;
    VyrAudioManager* audio = VyrAudioManager::sharedManager();
    return audio ? audio->playEffect(VyrSounds::getFileName(sound), loop, pitch, 0.0f, 1.0f, false) : 0;
}

void AbstractScene::stopSound(int effectId) {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->stopEffect(effectId);
}

void AbstractScene::playMenuButtonSound() {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->playMenuButtonSound();
}

// Plays the sound named by the menu's current frame label. The label "sound_click_2" gives
// "click", or "click_2" with keepSuffix. The 30-frame minimum keeps a timeline that rests on the
// label from restarting the sound at each call.
void AbstractScene::playTimelineSoundEffects(QuillanMenuScene* menu, bool keepSuffix) {
    if (!menu) return;
    const std::string label = menu->currentFrameLabel();
    if (!startsWith(label, "sound_")) return;
    std::string name = label.substr(6);
    if (!keepSuffix) name = name.substr(0, name.find('_'));
    playSound(VyrSounds::getSoundIdFromName(name), false, 1.0f, 30);
}

void AbstractScene::resetSoundStateForTesting() {
    lastMusicTrack() = 0;
    soundStartFrames().clear();
}

// Without platform utilities the answer is false, so callers carry on as if there were room.
bool AbstractScene::getIsLowOnSpace() {
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    return utils && utils->getFreeMB() < 100;
}

// Loads a layout, resolving its name through the content manager for pages with remote layouts.
// Afterwards it checks whether the first element of a waiting deep link names this page, which
// makes loading a layout the moment at which a link counts as arrived.
void AbstractScene::useZippedMenu(const std::string& name) {
    QuillanMenuScene::useZippedMenu(useRemoteLayout ? getPath(name) : name);
    const auto& path = DeepLinkingUtil::DEEP_LINK_URL_PATH;
    if (path.empty() || path.front().empty()) return;
    if (DeepLinkingUtil::pageFromLocationId(path.front()) == getCurrentPageName()) onDeepLinkLanded();
}

void AbstractScene::onDeepLinkLanded() {
    DeepLinkingUtil::parseDeepLink();
    // Lets the next update() poll for messages without waiting out the old interval.
    BRAZE_IAM_POLLING_FRAME = 0;
    DeepLinkingUtil::triggerIAM();
    if (peers().clearIamBlocked) peers().clearIamBlocked();
    if (peers().iamShowNext) peers().iamShowNext();
}

std::string AbstractScene::getPath(const std::string& name) {
    VyrContentManager* content = VyrContentManager::sharedManager();
    return content ? content->getPath(name) : name;
}

// Tries the image for the current language before the given one. With language code "de",
// "banner-en.png" is tried as "banner-de.png"; if that gives no sprite, the original name is used.
// The first "-en" in the name is the one replaced.
engine::Sprite* AbstractScene::createOverrideSprite(const std::string& name) {
    const std::size_t english = name.find("-en");
    LanguageManager* language = LanguageManager::sharedManager();
    if (LanguageManager::ENABLED && !LanguageManager::FORCE_BUNDLE_ONLY && english != std::string::npos && language) {
        std::string localised = name;
        localised.replace(english, 3, "-" + language->getLanguageCode());
        if (engine::Sprite* sprite = QuillanMenuScene::createOverrideSprite(localised)) return sprite;
    }
    return QuillanMenuScene::createOverrideSprite(name);
}

// Does nothing unless RENDER_ISSUE_FLAG is set; then it stops this page's updates and goes
// directly to the reload page, without a fade or a pending scene.
void AbstractScene::updateRenderFlag() {
    if (!RENDER_ISSUE_FLAG) return;
    unscheduleUpdate();
    setCurrentPageName(peers().lastKnownPage ? peers().lastKnownPage() : PageId());
    if (engine::Scene* reload = createAbstractSceneByName(PageIdNS::RELOAD_SCENE)) {
        engine::Director::shared().replaceScene(reload);
    }
}

// Adds a centred, stretched background. The grey value multiplies the image's colours: 255 leaves
// them as they are, and 135 darkens them to about 53 percent.
engine::Sprite* AbstractScene::addBackgroundByName(const std::string& name, std::uint8_t grey) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    sprite->setPosition(getTargetWidth() / 2.0f, getTargetHeight() / 2.0f);
    sprite->setColor(engine::Color3B(grey, grey, grey));
    applySmartStretchToBackground(sprite);
    addChild(sprite);
    return sprite;
}

engine::Sprite* AbstractScene::addBackground(engine::Node*) { return addBackgroundByName("bg_lab.png", 135); }

// Scales the image to cover the target area and, on wide windows, part of the space beside it.
// Sizes of zero are refused because they are divided by below.
void AbstractScene::applySmartStretchToBackground(engine::Sprite* sprite) {
    if (!sprite) return;
    const engine::Size& size = sprite->contentSize();
    if (size.width <= 0.0f || size.height <= 0.0f || windowSize_.width <= 0.0f) return;
    const float aspect = windowSize_.height / windowSize_.width;
    // Halfway between target and safe width. With a target of 1024 by 768, a safe width of 1200
    // and a 1600 by 900 window, this is 1112; the height stays at 768, as 0.5625 * 1112 is less.
    const float base = (getTargetWidth() + getSafeWidth()) / 2.0f;
    const float height = std::max(static_cast<float>(getTargetHeight()), aspect * base);
    const float width = std::max(static_cast<float>(getTargetWidth()), base);
    sprite->setScaleY(height / size.height);
    sprite->setScaleX(width / size.width);
    // Softens the distortion when the image is stretched more in width than in height. A 1024 by
    // 768 image in the example above has scales of 1.086 and 1.0, and the vertical one rises to
    // about 1.05.
    if (sprite->scaleX() > sprite->scaleY()) sprite->setScaleY(0.6f * sprite->scaleX() + 0.4f * sprite->scaleY());
}

// Masks what lies above and below the menu. For a target of 1000 by 600 both bars start at x =
// -500, one covering y from 600 to 1100 and the other from -500 to 0. As children of the menu they
// move and scale with it.
void AbstractScene::addBlackBars(QuillanMenuScene* menu) {
    if (!menu) return;
    constexpr float kBarWidth = 2000.0f, kBarHeight = 500.0f;
    const float x = menu->getTargetWidth() / 2.0f - kBarWidth / 2.0f;
    for (const float y : {static_cast<float>(menu->getTargetHeight()), -kBarHeight}) {
        engine::ColorLayer* bar = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), kBarWidth, kBarHeight);
        if (!bar) continue;
        bar->setAnchorPoint(engine::Point(0.0f, 0.0f));
        bar->setPosition(x, y);
        menu->addChild(bar);
    }
}

// The flag makes repeated calls harmless; init() clears it again.
void AbstractScene::addBlackFrame() {
    if (blackFrameAdded_) return;
    blackFrameAdded_ = true;
    useZippedMenu("black_frame.zip");
}

// Moves an effect's volume a little towards the target with each call, so it has to be called
// repeatedly. The step is a hundredth of the remaining gap: from 0.5 towards 1.0 the next value is
// 0.505.
void AbstractScene::updateSoundVolume(int effectId, float target, float) {
    VyrAudioManager* audio = VyrAudioManager::sharedManager();
    if (!DISABLE_VOL_CONTROL || !audio) return;
    const float volume = audio->getVolumeForEffect(effectId);
    if (volume == target) return;
    const float difference = target - volume;
    float step = difference / 100.0f;
    // Near the target a hundredth of the gap would become too small to arrive, so the step has a
    // floor of 0.0001 that keeps its direction.
    if (std::fabs(step) < 0.0001f) step = difference > 0.0f ? 0.0001f : -0.0001f;
    // The last step lands on the target instead of passing it.
    const float next = std::fabs(step) >= std::fabs(difference) ? target : volume + step;
    audio->setVolumeForEffect(effectId, next);
}

void AbstractScene::setTargetBackgroundMusicVolume(float volume) {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->setBackgroundMusicVolume(volume);
}

void AbstractScene::setTargetEffectsVolume(float volume) {
    if (VyrAudioManager* audio = VyrAudioManager::sharedManager()) audio->setEffectsVolume(volume);
}

void AbstractScene::scheduleCreditsUpdate() {
    schedule(&AbstractScene::updateCredits, kKeyInterval);
    // Run once by hand so the credits are set up before the first scheduled tick.
    updateCredits(1.0f / 60.0f);
}

void AbstractScene::addDevTools() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    useZippedMenu("LumoraDevOverlay.zip");
    schedule(&AbstractScene::updateIPAddress, kKeyInterval);
    // Fills the labels of the layout just loaded without waiting for the timer. The layout has to
    // be loaded first, as the labels come from it.
    updateIPAddress(0.0f);
    onAfterBackgroundMenuAdded();
}

void AbstractScene::updateIPAddress(float) {
    const std::string address = DebugManager::DEBUG_ENABLED ? GameConfig::IP_ADDRESS : std::string("< dev tools >");
    // The shadow is a separate label and has to carry the same text. Comparing first avoids
    // setting an unchanged string at every tick.
    for (const char* name : {"txt_ip_address", "txt_ip_address_shadow"}) {
        engine::TTFLabel* label = getTextByName(name);
        if (label && label->string() != address) label->setString(address);
    }
}

// Formats in the manner of printf, so the arguments must match the format in number and type. A
// null format gives an empty string.
std::string AbstractScene::fs(const char* format, ...) {
    if (!format) return std::string();
    va_list args;
    va_start(args, format);
    std::string text = StringUtil::formatString(format, args);
    va_end(args);
    return text;
}

// Converts from view to GL coordinates and then into the node's own space. A missing touch or node
// gives the origin, which callers cannot tell from a real touch there.
engine::Point AbstractScene::convertTouchToPoint(engine::Touch* touch, engine::Node* node) {
    if (!touch || !node) return engine::Point(0.0f, 0.0f);
    return node->worldToNode(engine::Director::shared().viewToGL(touch->viewLocation()));
}

// Searches the tree below the node depth first, going through children from last to first, so of
// two equal names the one added later is normally found. The name is the string stored as user
// object, not the node's name(). The starting node itself is not tested.
engine::Node* AbstractScene::findChildByName(const std::string& name, engine::Node* node) {
    if (!node) return nullptr;
    const auto& children = node->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* text = dynamic_cast<engine::String*>((*child)->userObject());
        if (text && text->str() == name) return child->get();
        if (engine::Node* found = findChildByName(name, child->get())) return found;
    }
    return nullptr;
}

engine::Point AbstractScene::designCentre() const {
    return engine::Point(static_cast<float>(getTargetWidth()) / 2.0f, static_cast<float>(getTargetHeight()) / 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Adverts

namespace {

constexpr int kAdvertSound = 14;
// Compared with the number of updateAdverts() calls so far, so the first connection test falls on
// the second call.
constexpr int kFirstAdvertTest = 2;
constexpr int kAdvertTestInterval = 60;
const char* const kStopLabel = "stop";
const char* const kClickBlock = "clickblock";

// Holds plain pointers, which suits the string literals used below; they must outlive the tables.
struct WarningText {
    const char* key;
    const char* english;
};

// What the connection warning says: not connected, or connected without a video to show.
const WarningText kWarningTitles[2] = {{"connectionWarningPopup.unable_to_connect_1_txt", "UNABLE TO CONNECT!"},
                                        {"connectionWarningPopup.unable_to_connect_2_txt", "NO ADVERTS!"}};
// Indexed like the titles above: 0 for not connected, 1 for connected without an advert. The rows
// of both tables have to stay in the same order.
const WarningText kWarningLines[2] = {
    {"connectionWarningPopup.check_connection_1_txt", "Please check your internet connection."},
    {"connectionWarningPopup.check_connection_2_txt", "Please try again later."}};

std::string localised(const WarningText& text) {
    LanguageManager* languages = LanguageManager::sharedManager();
    return languages ? languages->getText(text.key, text.english) : std::string(text.english);
}

}  // namespace

// Builds the warning on first need and keeps it in connectionWarning_, so later warnings reuse the
// same menu.
QuillanMenuScene* AbstractScene::createConnectionWarning() {
    QuillanMenuScene* warning = QuillanMenuScene::create();
    if (!warning) return nullptr;
    // The page steps it from `updateAdverts`.
    warning->autoUpdate = false;
    warning->useZippedMenu(CONNECTION_WARNING_LAYOUT);
    warning->animify("");
    warning->setPosition(designCentre());
    // Turns off drawing alone. Whether the node is visible is managed separately by
    // updateAdverts().
    if (engine::Node* block = warning->getChildByName(kClickBlock)) block->setDrawEnabled(false);
    addChild(warning);
    connectionWarning_ = warning;
    return warning;
}

void AbstractScene::showConnectionWarning(bool connected) {
    QuillanMenuScene* warning = connectionWarning_ ? connectionWarning_.get() : createConnectionWarning();
    if (!warning) return;
    // Restarting the animation and the hold count together gives the warning its full time on
    // screen even if it was already showing.
    warning->gotoAndPlay(1);
    warningHoldCount_ = 0;
    warning->setVisible(true);
    const int kind = connected ? 1 : 0;
    warning->setStringForText(localised(kWarningTitles[kind]), "unable_to_connect_txt");
    warning->setStringForText(localised(kWarningLines[kind]), "check_connection_txt");
}

// Tells the caller whether an advert can be played now; it does not start one. On failure it pokes
// the advert peer, shows the matching warning and plays a sound.
bool AbstractScene::attemptToShowAdvert() {
    VyrContentManager* content = VyrContentManager::sharedManager();
    const bool connected = content && content->isConnected(false);
    const bool advert = peers().advertAvailable && peers().advertAvailable();
    if (connected && advert) {
        if (connectionWarning_) connectionWarning_->setVisible(false);
        return true;
    }
    if (peers().pokeAdverts) peers().pokeAdverts();
    showConnectionWarning(connected);
    if (connected && content) content->testConnectionImmediately();
    // The minimum of 30 frames keeps quick repeated taps from stacking the sound.
    playSound(kAdvertSound, false, 1.0f, 30);
    return false;
}

// To be called once a frame by pages that offer adverts: it paces the connection tests and steps
// the warning, which does not update itself.
void AbstractScene::updateAdverts() {
    const int previous = advertUpdateCount_++;
    if (VyrContentManager* content = VyrContentManager::sharedManager()) {
        if (advertUpdateCount_ == kFirstAdvertTest) content->testConnectionImmediately();
        // The count must be a multiple of 60 with at least 60 calls before this one, so call 60 is
        // passed over and the tests fall on 120, 180 and so on.
        if (previous >= kAdvertTestInterval && advertUpdateCount_ % kAdvertTestInterval == 0) content->testConnection();
    }
    if (QuillanMenuScene* warning = connectionWarning_.get()) {
        warning->update(1.0f / 60.0f);
        const int stop = warning->getFrameByLabel(kStopLabel);
        if (stop > 0 && warning->currentFrame() == stop) {
            // The animation is held on its stop frame until CONNECTION_WARNING_HOLD calls have
            // been counted there, and then plays on from the frame after it.
            if (warningHoldCount_ >= CONNECTION_WARNING_HOLD) {
                warning->gotoAndPlay(stop + 1);
            } else {
                warning->stop();
                ++warningHoldCount_;
            }
        }
        if (engine::Node* block = warning->getChildByName(kClickBlock)) {
            // Visible up to and including the stop frame, and hidden while the warning plays out.
            // Without a stop label it stays visible.
            block->setVisible(stop <= 0 || warning->currentFrame() <= stop);
        }
    }
    // A failure reported by the peer uses the not connected texts, whatever the connection state.
    if (peers().takeVideoStartFailure && peers().takeVideoStartFailure()) showConnectionWarning(false);
}

// ---------------------------------------------------------------------------------------------
// Location backgrounds

void AbstractScene::addLocationBackground(AbstractScene* page, engine::Node* scene, int location) {
    // A page gets one location background at most; further calls return here.
    if (!page || !scene || page->locationBackground_ || !peers().createLocationBackground) return;
    // Locations below 1 are drawn as location 1.
    engine::Node* background = peers().createLocationBackground(location <= 1 ? 1 : location);
    if (!background) return;
    scene->addChild(background);
    page->locationBackground_ = background;
    if (engine::Node* parallax = findChildByName("parallaxSprite2", background)) parallax->setVisible(false);
}

// Steps the background by hand with the battle's time scale lowered for this one update, then puts
// the old scale back so the battle is not slowed.
void AbstractScene::updateLocationBackground() {
    engine::Node* background = locationBackground_.get();
    if (!background) return;
    const float saved = peers().battleTimeScale ? peers().battleTimeScale() : 1.0f;
    // The background drifts slowly behind a page.
    if (peers().setBattleTimeScale) peers().setBattleTimeScale(0.1f);
    background->update(1.0f / 60.0f);
    if (peers().setBattleTimeScale) peers().setBattleTimeScale(saved);
}

// ---------------------------------------------------------------------------------------------
// Screen captures

namespace {

constexpr int kSmearCopies = 28;
// With 28 copies and a step of 0.25, the offsets run from -5.25 to 1.5.
constexpr float kSmearFirstOffset = -5.25f;
constexpr float kSmearStep = 0.25f;
// Each copy adds about 8 percent, so the overlapping copies build up to a soft smear.
constexpr std::uint8_t kSmearOpacity = 20;

engine::RenderTexture* makeCaptureTarget(float width, float height) {
    engine::RenderTexture* target = engine::RenderTexture::create(width, height, PerformanceConfig::OPAQUE_TEXTURE_FORMAT,
                                                                  static_cast<unsigned>(PerformanceConfig::STENCIL_FORMAT));
    if (!target) return nullptr;
    target->sprite()->setFiltering(engine::Texture::Filter::Linear);
    target->sprite()->setBlend(engine::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // Goes with the blend above: the source is multiplied by its alpha during blending, so the
    // opacity must not be worked into the colours beforehand.
    target->sprite()->setOpacityModifyRGB(false);
    return target;
}

// Draws the image into the open target once per offset along one axis, faintly.
void smear(engine::Sprite* image, const engine::Point& centre, bool horizontal) {
    image->setOpacity(kSmearOpacity);
    for (int i = 0; i < kSmearCopies; ++i) {
        const float offset = kSmearFirstOffset + kSmearStep * static_cast<float>(i);
        image->setPosition(centre + (horizontal ? engine::Point(offset, 0) : engine::Point(0, offset)));
        image->visit(engine::Mat4::identity());
    }
    // Opacity and position are put back because the caller goes on using the same sprite.
    image->setOpacity(255);
    image->setPosition(centre);
}

}  // namespace

// Captures the running scene at half size, optionally smears it, and adds it dimmed to the parent
// or to this page. The image goes back and forth between two targets, as one cannot be read while
// it is drawn into. A blur of 0 gives a plain copy; other values all give the same smear.
engine::RenderTexture* AbstractScene::addScreenshotOld(engine::Node* parent, int blur) {
    engine::Director& director = engine::Director::shared();
    const engine::Size window = director.winSize();
    const float width = window.width / 2, height = window.height / 2;
    // A work surface that is let go on return. The second target is the result and lives on under
    // its parent.
    engine::RefPtr<engine::RenderTexture> first = makeCaptureTarget(width, height);
    engine::RenderTexture* second = makeCaptureTarget(width, height);
    if (!first || !second) return nullptr;
    // Saved because the capture needs the flat projection; it is restored once the last target is
    // closed.
    const engine::Director::Projection projection = director.projection();
    director.setProjection(engine::Director::Projection::TwoD);
    const engine::Point centre(width / 2, height / 2);

    first->begin(engine::Color4F(0, 0, 0, 1));
    // Halved to fit the targets, which are half the window in both directions.
    if (engine::Scene* running = director.runningScene()) running->visit(engine::Mat4::scaling(0.5f, 0.5f, 1.0f));
    first->end();

    engine::Sprite* image = first->sprite();
    second->begin(engine::Color4F(0, 0, 0, 0));
    image->setPosition(centre);
    image->setOpacity(255);
    image->visit(engine::Mat4::identity());
    if (blur != 0) smear(image, centre, true);
    second->end();
    // Copies the horizontally smeared image back into the first target, so the vertical pass
    // smears what is already smeared.
    if (blur != 0) {
        engine::Sprite* smeared = second->sprite();
        first->begin(engine::Color4F(0, 0, 0, 1));
        smeared->setPosition(centre);
        smeared->visit(engine::Mat4::identity());
        first->end();
        // Opened without a clear colour, so the vertical copies are laid over the picture already
        // in this target.
        second->begin();
        smear(image, centre, false);
        second->end();
        smeared->setPosition(engine::Point());
    }
    director.setProjection(projection);

    // Makes up for the half-size capture and for the page's own scale: at a page scale of 1.6 the
    // result is scaled by 1.25. A scale of 0 is treated as 1 to avoid dividing by it.
    const float pageScale = scale() != 0 ? scale() : 1.0f;
    second->setScale(2.0f / pageScale);
    second->setPosition(designCentre());
    engine::Sprite* result = second->sprite();
    result->setPosition(engine::Point());
    result->setOpacity(255);
    // Dims the picture to about 61 percent, so what is drawn over it stands out.
    result->setColor(engine::Color3B(155, 155, 155));
    (parent ? parent : this)->addChild(second);
    PlatformUtils::sharedUtils()->logMemory();
    return second;
}

// ---------------------------------------------------------------------------------------------
// Utilities

void AbstractScene::onBeforeIntenseScene() {
    // Repeated because an entry in one cache can keep something in another in use; what one pass
    // releases can be dropped by the next.
    for (int pass = 0; pass < 3; ++pass) {
        engine::TextureCache::shared().removeUnused();
        engine::FrameCache::shared().removeUnused();
        FileUtil::purgeCachedEntries();
        KParticleManager::sharedManager()->purgeCache();
        RenderTextureUtil::purgeCache();
    }
}

// Makes a small square and scales it to the wanted size: with a content scale of 2, a 300 by 40
// quad gets scales of 150 and 20. The point is its centre. Without a parent, the quad is returned
// unattached.
engine::ColorLayer* AbstractScene::addWhiteQuad(engine::Node* parent, const engine::Point& point, float width,
                                                float height, const engine::Color4B& colour) {
    const float side = DirectorUtil::contentScale();
    engine::ColorLayer* quad = engine::ColorLayer::create(colour, side, side);
    if (!quad) return nullptr;
    quad->setAnchorPoint(engine::Point(0.5f, 0.5f));
    quad->setPosition(point);
    quad->setScaleX(width / side);
    quad->setScaleY(height / side);
    if (parent) parent->addChild(quad);
    return quad;
}

engine::Sprite* AbstractScene::duplicateSprite(engine::Sprite* sprite) { return KDisplayObjectUtil::duplicateSprite(sprite); }

// Copies the text, font, layout width, transform and colour, and leaves it to the caller to add
// the copy to a parent.
engine::TTFLabel* AbstractScene::duplicateText(engine::TTFLabel* label) {
    if (!label) return nullptr;
    engine::TTFLabel* copy = engine::TTFLabel::create(label->string(), label->fontName(), label->fontSize(),
                                                      engine::Size(label->dimensions().width, 0),
                                                      label->horizontalAlignment(), label->verticalAlignment());
    if (!copy) return nullptr;
    copy->setPosition(label->position());
    copy->setAnchorPoint(label->anchorPoint());
    copy->setRotation(label->rotation());
    copy->setScaleX(label->scaleX());
    copy->setScaleY(label->scaleY());
    copy->setColor(label->color());
    // Shares the same object, so name lookups based on the user object match the copy as well as
    // the original.
    copy->setUserObject(label->userObject());
    return copy;
}

TextLabel* AbstractScene::createShadowWithText(TextLabel* label) {
    TextLabel* shadow = label ? KDisplayObjectUtil::createShadowCopy(label) : nullptr;
    engine::Node* parent = label ? label->parent() : nullptr;
    // A label that has no parent gets its shadow back unattached.
    if (!shadow || !parent) return shadow;
    // Same z, placed just before the label in the child list: drawn right below it.
    parent->addChild(shadow, label->zOrder());
    auto& children = parent->children();
    auto at = std::find_if(children.begin(), children.end(),
                           [label](const engine::RefPtr<engine::Node>& child) { return child.get() == label; });
    // Moves the last child, the new shadow, to the label's place and shifts the rest up by one: a,
    // label, b, shadow becomes a, shadow, label, b.
    if (at != children.end()) std::rotate(at, children.end() - 1, children.end());
    return shadow;
}

// Labels without a stored name share the id that ends in "noname".
std::string AbstractScene::getTranslationIdForTextField(engine::Node* label) {
    if (!label) return std::string();
    auto* name = dynamic_cast<engine::String*>(label->userObject());
    return getTranslationIdForText(name && !name->str().empty() ? name->str() : "noname");
}

// Centres the location's picture and scales it evenly to the target height, so a 300 high image on
// a 600 high page is doubled and its width follows.
engine::Sprite* AbstractScene::addLocationSprite(int location, bool thumbnail) {
    engine::Sprite* sprite = engine::Sprite::create(fs(thumbnail ? "location_thumb_%d.jpg" : "location_%d.jpg", location));
    if (!sprite) return nullptr;
    sprite->setPosition(designCentre());
    const float height = static_cast<float>(getTargetHeight());
    if (sprite->contentSize().height > 0) sprite->setScale(height / sprite->contentSize().height);
    addChild(sprite);
    return sprite;
}

void AbstractScene::applyGotAnimation(engine::Sprite* sprite) {
    if (!sprite) return;
    sprite->stopAllActions();
    // Read before the sprite is shrunk, as this is the size it grows back to. The rotation
    // likewise starts at -170 and turns by 170 to end upright.
    const float target = sprite->scale();
    sprite->setRotation(-170.0f);
    sprite->setScale(target * 0.78f);
    sprite->setOpacity(0);
    auto* arrive = engine::Spawn::create({engine::SineOut::create(engine::RotateBy::create(0.25f, 170.0f)),
                                         engine::ScaleTo::create(0.25f, target),
                                         engine::SineOut::create(engine::FadeIn::create(0.25f))});
    auto* leave = engine::Spawn::create({engine::SineIn::create(engine::MoveBy::create(0.4f, engine::Point(0, -20))),
                                        engine::SineIn::create(engine::RotateBy::create(0.4f, 5.0f)),
                                        engine::FadeOut::create(0.4f)});
    sprite->runAction(engine::Sequence::create({arrive, engine::Delay::create(0.75f), leave, engine::RemoveSelf::create()}));
}

// True for a first-time login, and once only: both flags are cleared whatever the answer.
bool AbstractScene::updateDidLogInToFacebook() {
    const bool firstLogin = DID_LOG_IN_TO_FACEBOOK && DID_LOG_IN_TO_FACEBOOK_FIRST_TIME;
    DID_LOG_IN_TO_FACEBOOK = false;
    DID_LOG_IN_TO_FACEBOOK_FIRST_TIME = false;
    return firstLogin;
}

namespace {
std::map<std::string, std::string>& translationNamesByZip() {
    static std::map<std::string, std::string> names;
    return names;
}
}  // namespace

// Loads the table from disk on first use and answers later calls from memory. If the file gives no
// names the table stays empty, so the next call reads it again. An unknown zip name gives an empty
// string.
std::string AbstractScene::getTranslationNameByZipName(const std::string& zipName) {
    std::map<std::string, std::string>& names = translationNamesByZip();
    if (names.empty()) {
        std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath("translationNameByZipName.json")));
        JSONObject* object = JSONUtil::valueAsObject(root.get());
        JSONObject table = object ? JSONUtil::objectValueForKey("names", object) : JSONObject();
        for (const auto& entry : table) names[entry.first] = JSONUtil::valueAsString(entry.second);
    }
    // Uses find() because operator[] would add an empty entry for each unknown name.
    auto found = names.find(zipName);
    return found == names.end() ? std::string() : found->second;
}

// An empty table makes the next lookup read the file again.
void AbstractScene::resetTranslationNamesForTesting() { translationNamesByZip().clear(); }
