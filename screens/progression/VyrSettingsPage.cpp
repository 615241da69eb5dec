/*
 * Shows a column of option buttons and acts on them, noting what the player did for one visit
 * event sent on destruction. init hides the rows that do not apply, after which layoutButtonColumn
 * closes the gaps between the visible ones. update drives the background, the developer text and
 * the long presses counted in updateHolds. Presses that leave the page set their flag and go
 * through doClose, which reads the privacy flag to decide whether the privacy popup follows. The
 * music is lowered once the page has entered and put back when it exits.
 */
#include "screens/progression/VyrSettingsPage.h"

#include <algorithm>
#include <cmath>

#include "battle/PlanetEngine.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/core/RGBA.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/TimeUtil.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrPrivacyPopup.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

namespace {
// The rows of the button column, in their order; the sound row's prefix follows the switch.
constexpr const char* kSupport = "support_";
constexpr const char* kPrivacy = "privacy_";
constexpr const char* kCloudSave = "cloudSave_";
constexpr const char* kAchievements = "achievements_";
constexpr const char* kConnect = "connect_";
// A Google account id of this length or less means the game service is not signed in.
constexpr std::size_t kSignedInIdLength = 31;

const char* yesNo(bool value) { return value ? "yes" : "no"; }

std::string dateAndTime(std::int64_t t) {
    return TimeUtil::timeToDateString(t, true, true, true, true) + " @ " + TimeUtil::timeToTimeString(t);
}

VyrUserManager* player() { return VyrUserManager::sharedManager(); }
}  // namespace

VyrSettingsPage* VyrSettingsPage::create() { return ScreenPattern::create<VyrSettingsPage>(); }

engine::Scene* VyrSettingsPage::scene() { return ScreenPattern::hudPageScene(create(), -1); }

VyrSettingsPage::~VyrSettingsPage() {
    // Only a page that was made sends its visit.
    if (panel) SystemScreenServices::trackEvent("settings_view", viewEventParameters());
}

// A sound change counts towards "action" but has no entry of its own, so a visit that only muted
// the game reports "action" with every other entry "no".
std::map<std::string, std::string> VyrSettingsPage::viewEventParameters() const {
    const bool acted = moreGamesPressed || supportPressed || achievementsPressed || cloudSavePressed ||
                       connectPressed || soundChanged || privacyPressed;
    return {{"result", acted ? "action" : "close"},   {"more_games", yesNo(moreGamesPressed)},
            {"support", yesNo(supportPressed)},       {"achievements", yesNo(achievementsPressed)},
            {"cloud_save", yesNo(cloudSavePressed)},  {"fb_connect", yesNo(connectPressed)},
            {"privacy_settings", yesNo(privacyPressed)}};
}

bool VyrSettingsPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::SETTINGS);
    isGDPRRegion = SystemScreenServices::isGDPRRegion();
    useZippedMenu(LAYOUT);

    // These parts stay hidden until they are needed: the support group appears with
    // setSupportOverlayVisible, the developer text and button with updateDevelopmentText. The
    // support buttons must be hidden before the column is laid out, because collectColumnEntries
    // goes by visibility and name.
    hideChildrenByName({"close2_btn", "dev_txt", "dev_btn", "overlay_support_mc", "support_email_btn",
                        "support_email_btn2", "support_overlay_txt"});
    // An invisible tap area that closes the support overlay.
    NodeUtil::setDrawEnabled(getChildByName("support_email_btn2"), false);

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, PANEL_HEIGHT_FACTOR);
    panel = wrapped.root;
    // The dim backdrop lies under the panel and does not pop in with it.
    if (engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0)) {
        backdrop->setOpacity(55);
        backdrop->setZOrder(-1);
    }

    setSoundSwitch(player() && player()->getMute());
    placeBackButton();
    // Hiding the connect button also takes its row out of the column, since the layout counts
    // visible buttons only.
    hideChildrenByName({"connect_btn", "connect_txt", "logo_fb"});
    const bool seenPrivacy = player() && player()->hasSeenPrivacySettingsMenu();
    // The privacy row is offered inside the GDPR region, and elsewhere only to a player who has
    // already seen the privacy settings.
    if (!isGDPRRegion && !seenPrivacy) hideChildrenByName({"privacy_btn", "privacy_txt", "privacy_icon"});
    if (DebugManager::DEBUG_SHOW_DEV_TOOLS) {
        // The tint marks the button whose long press skips time in updateHolds.
        if (auto* achievements = dynamic_cast<engine::RGBA*>(getChildByName("achievements_btn"))) {
            achievements->setColor(engine::Color3B(255, 255, 155));
        }
    }
    // The frame is applied before the layout, which reads its starting row and offsets from where
    // the nodes stand at that moment. The hiding above must be finished by then as well.
    gotoAndStop(2);
    layoutButtonColumn();

    if (engine::Node* blackness = getChildByName("blackness")) {
        NodeUtil::setWidth(blackness, static_cast<float>(getTargetWidth()) * 2.0f);
    }
    if (panel) {
        panel->setScale(0.7f);
        panel->setVisible(true);
        // The panel pops from 0.7 to full size in half a second with an elastic overshoot.
        panel->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 2.0f));
    }
    return true;
}

// Changes only what is shown; the caller stores the mute. The buttons are named after the present
// state, so soundOn_btn is visible while the sound is on and pressing it mutes.
void VyrSettingsPage::setSoundSwitch(bool muted) {
    toggleChildByName("soundOn_btn", !muted);
    toggleChildByName("soundOn_txt", !muted);
    toggleChildByName("soundOff_btn", muted);
    toggleChildByName("soundOff_txt", muted);
}

void VyrSettingsPage::setSupportOverlayVisible(bool visible) {
    for (const char* name : {"overlay_support_mc", "support_email_btn", "support_email_btn2", "support_overlay_txt"}) {
        toggleChildByName(name, visible);
    }
}

void VyrSettingsPage::placeBackButton() {
    engine::Node* back = getChildByName("back_btn");
    if (!back) return;
    if (ItemInfo* item = getItemInfoByName("back_btn")) {
        // The timeline's place of this frame, once; from then on the page owns the position.
        item->positionControl = true;
        item->applyFrame(std::max(1, currentFrame()));
        item->positionControl = false;
    }
    // Keep the button under the window's top edge on screens of any height.
    const engine::Size window = engine::Director::shared().winSize();
    const float stage = static_cast<float>(getTargetHeight());
    const float reference = static_cast<float>(getSafeHeight());
    // The window height is divided by the page scale to get page units: 1280 at scale 2 is 640. A
    // scale of zero or less counts as 1, which avoids dividing by zero.
    const float scale = this->scale() > 0.0f ? this->scale() : 1.0f;
    const float windowInPage = window.height > 0.0f ? window.height / scale : reference;
    const float top = stage * 0.5f + windowInPage * 0.5f;
    engine::Point place = back->position();
    // The stage height cancels out, leaving the old y plus half the difference between the window
    // and the safe height. With a safe height of 640 and a window of 720 in page units the button
    // moves up by 40; with equal heights it stays put.
    place.y = top + place.y - stage + (stage - reference) * 0.5f;
    back->setPosition(place);
}

// Lists the rows to lay out as pairs of name prefix and fixed order number, taken from the buttons
// that are visible now. Hidden buttons produce no entry, so the rows after them move up.
std::vector<std::pair<std::string, int>> VyrSettingsPage::collectColumnEntries() const {
    const bool muted = player() && player()->getMute();
    // Only the prefix of the current sound state is listed, so the two sound buttons make one row.
    // Its position 1 is what layoutButtonColumn tests for, so a change of order here needs a
    // change there.
    const std::vector<std::string> prefixes = {kSupport, muted ? "soundOff_" : "soundOn_", kPrivacy, kCloudSave,
                                               kAchievements, kConnect};
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [registered, node] : getChildrenByName()) {
        auto* button = dynamic_cast<engine::ImageButton*>(node.get());
        if (!button || !button->isVisible()) continue;
        // A button without a name falls back to its registered one inside the text. The prefix
        // search below looks anywhere in the string, so "NO USER DATA (support_btn)" still matches
        // the support row.
        const std::string name = button->name().empty() ? "NO USER DATA (" + registered + ")" : button->name();
        for (std::size_t order = 0; order < prefixes.size(); ++order) {
            // The match is loose: a visible support_email_btn would also contain "support_" and
            // add a second support row.
            if (name.find(prefixes[order]) != std::string::npos) entries.emplace_back(prefixes[order], static_cast<int>(order));
        }
    }
    // Children arrive in the container's order, so the sort is what puts the rows in the order of
    // the prefixes.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return entries;
}

// Places row i at the top minus i steps, with no gap for hidden entries. Without the privacy row,
// cloud save becomes row 2 instead of 3 and sits two steps below support.
void VyrSettingsPage::layoutButtonColumn() {
    const auto entries = collectColumnEntries();
    engine::Node* support = getChildByName("support_btn");
    const float top = support ? support->position().y : DEFAULT_COLUMN_TOP;
    engine::Node* supportText = getChildByName(std::string(kSupport) + "txt");
    // The offsets are measured before any node moves, because the loop shifts the same nodes they
    // come from. The support row gives the text offset for all rows and the cloud row the logo
    // offset for all logos. The casts drop fractions, so 3.7 becomes 3.
    const int textOffset = supportText ? static_cast<int>(supportText->position().y - top) : 0;
    engine::Node* cloudLogo = getChildByName("logo_cloud");
    engine::Node* cloudButton = getChildByName("cloudSave_btn");
    const float cloudY = cloudButton ? cloudButton->position().y : 0.0f;
    const int logoOffset = cloudLogo ? static_cast<int>(cloudLogo->position().y - cloudY) : 0;

    auto moveY = [](engine::Node* node, float y) {
        if (node) node->setPosition(engine::Point(node->position().x, y));
    };
    engine::Node* lastPlaced = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& prefix = entries[i].first;
        const float row = top - ROW_STEP * static_cast<float>(i);
        // Reset for each row, so after the loop it holds the last row's logo, else its text. It is
        // null when that row has neither, and the column background is then left as it is.
        lastPlaced = nullptr;
        if (entries[i].second == 1) {
            // Both sound variants are moved, including the hidden one, so that setSoundSwitch can
            // swap them later without a new layout.
            for (const char* name : {"soundOn_btn", "soundOff_btn"}) moveY(getChildByName(name), row);
            for (const char* name : {"soundOn_txt", "soundOff_txt"}) moveY(getChildByName(name), row + static_cast<float>(textOffset));
            lastPlaced = getChildByName(prefix + "txt");
        } else {
            moveY(getChildByName(prefix + "btn"), row);
            if (engine::Node* text = getChildByName(prefix + "txt")) {
                moveY(text, row + static_cast<float>(textOffset));
                lastPlaced = text;
            }
        }
        const char* logoName = prefix == kCloudSave ? "logo_cloud" : prefix == kPrivacy ? "privacy_icon"
                               : prefix == kConnect ? "logo_fb" : nullptr;
        if (logoName) {
            if (engine::Node* logo = getChildByName(logoName)) {
                moveY(logo, row + static_cast<float>(logoOffset));
                lastPlaced = logo;
            }
        }
    }
    engine::Node* column = getChildByName("instance1");
    if (!column || !lastPlaced) return;
    const engine::Size content = column->contentSize();
    // An empty background cannot be stretched; this also keeps the division below away from zero.
    if (!(content.height > 0.0f)) return;
    // Re-anchor at the middle of the top edge, without moving that edge.
    const engine::Rect box = column->boundingBox();
    column->setAnchorPoint(engine::Point(0.5f, 1.0f));
    column->setPosition(engine::Point(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height));
    const float bottom = lastPlaced->boundingBox().origin.y;
    // With the anchor on the top edge, scaling moves only the bottom edge. The new height runs
    // from the top edge to the bottom of the last placed node plus the margin: an edge at 500 and
    // a node bottom at 200 give 300 plus the margin, divided by the unscaled height.
    column->setScaleY((box.origin.y + box.size.height - bottom + COLUMN_BOTTOM_MARGIN) / content.height);
}

void VyrSettingsPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    if (hudShowsBack()) hideChildByName("back_btn");
    SystemScreenServices::call(SystemScreenServices::hooks().testConnection);
    // The volume is read before it is lowered. The flag set afterwards tells onExit that a saved
    // value exists; without it, an exit before the transition ended would apply a volume that was
    // never read.
    savedMusicVolume = SystemScreenServices::musicVolume();
    if (SystemScreenServices::hooks().setMusicVolume) SystemScreenServices::hooks().setMusicVolume(QUIET_MUSIC_VOLUME);
    musicLowered_ = true;
}

void VyrSettingsPage::onExit() {
    if (musicLowered_ && SystemScreenServices::hooks().setMusicVolume) {
        SystemScreenServices::hooks().setMusicVolume(savedMusicVolume);
    }
    musicLowered_ = false;
    AbstractScene::onExit();
}

void VyrSettingsPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    updateLocationBackground();
    // With the counter raised first, the text is built on the first frame and then once every 60
    // frames.
    if (DebugManager::DEBUG_SHOW_DEV_TOOLS && frameCount % 60 == 1) updateDevelopmentText();
    updateHolds();
}

void VyrSettingsPage::updateDevelopmentText() {
    KUserManager* store = KUserManager::sharedManager();
    if (!store || !player()) return;
    const std::int64_t offset = store->getLongValueForKey(DEV_TIME_OFFSET_KEY);
    // The offset adds up all developer skips, so skipped time shows as time that has passed.
    const std::int64_t now = NumberUtil::getCurrentTime() + offset;
    const std::int64_t inception = player()->getInception();
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - inception);
    // The difference between local time and the plain clock is added to the printed dates only,
    // not to the elapsed time.
    const std::int64_t local = TimeUtil::getLocalTime() - NumberUtil::getCurrentTime();
    // Each unit is cut from the same total: 93784 seconds gives 1 day, 2 hours, 3 minutes and 4
    // seconds.
    std::string text = fs("%d DAYS, %d HOURS, %d MINUTES, %d SECONDS", static_cast<int>(elapsed / 86400),
                          static_cast<int>(elapsed / 3600 % 24), static_cast<int>(elapsed / 60 % 60),
                          static_cast<int>(elapsed % 60));
    text += "\n" + dateAndTime(inception + local) + "\nto\n" + dateAndTime(now + local) + "\n-\n";
    text += "u: " + store->getUserFileUUID() + "\n";
    text += "d: " + store->getCloudUUID(false) + "\n";
    text += "c: " + SystemScreenServices::cloudId() + "\n";
    text += "m: " + SystemScreenServices::cloudMasterId();
    showChildByName("dev_txt");
    setStringForText(text, "dev_txt");
    engine::Node* label = getChildByName("dev_txt");
    engine::ImageButton* button = getButtonByName("dev_btn");
    if (!button) return;
    showChildByName("dev_btn");
    // Measured after the new text is set, so that the button gets the height of the text as it now
    // stands. Without a label the button goes to -1000 instead.
    const float height = label ? label->boundingBox().size.height : 100.0f;
    const float y = label ? label->position().y - height / 3.0f - 2.0f : -1000.0f;
    NodeUtil::setWidth(button, 300.0f);
    NodeUtil::setHeight(button, height);
    button->setPosition(engine::Point(button->position().x, y));
    button->setOpacity(55);
}

// Counts the frames a button stays selected without a break; letting go sets its counter back to
// zero. The equality tests make each hold fire once, however long it lasts.
void VyrSettingsPage::updateHolds() {
    auto held = [this](const char* name) {
        auto* button = getButtonByName(name);
        return button && button->isSelected();
    };
    if (DebugManager::DEBUG_SHOW_DEV_TOOLS) {
        if (held("achievements_btn")) {
            if (++achievementsHoldFrames == DEV_SKIP_HOLD_FRAMES) {
                // 21600 seconds skip six hours.
                doDevSkipTime(21600);
                doClose();
            }
        } else {
            achievementsHoldFrames = 0;
        }
        if (held("support_btn")) {
            ++supportHoldFrames;
            // Counts down in the title once every 60 frames: 5 at frame 60, 4 at frame 120.
            // Letting go puts the normal title back.
            if (supportHoldFrames % 60 == 0) setStringForText(std::to_string(6 - supportHoldFrames / 60), "title_txt");
            if (supportHoldFrames == DEV_RESET_HOLD_FRAMES) {
                // This deletes the stored user file and then calls for the end of the process, so
                // it has to stay inside the developer branch.
                FileUtil::removeFile(FileUtil::getWritablePath(true) + "_user.json");
                SystemScreenServices::call(SystemScreenServices::hooks().endProcess);
            }
        } else {
            if (supportHoldFrames > 0) setStringForText(gtft("title_txt", ""), "title_txt");
            supportHoldFrames = 0;
        }
    }
    // Everything below this branch runs only while the cloud save button is held.
    if (!held("cloudSave_btn")) {
        cloudSaveHoldFrames = 0;
        return;
    }
    const int before = cloudSaveHoldFrames++;
    if (cloudSaveHoldFrames > 30) {
        // The background races while the hold goes on.
        if (engine::Node* background = getLocationBackground()) {
            const auto& page = AbstractScene::peers();
            const float saved = page.battleTimeScale ? page.battleTimeScale() : 1.0f;
            // The time scale grows by a sixtieth per frame: frame 31 runs at 1/60 and frame 90 at
            // 1. It is set for this one additional background update and put back straight after,
            // so nothing else runs at the changed speed.
            if (page.setBattleTimeScale) page.setBattleTimeScale(static_cast<float>(before - 29) / 60.0f);
            background->update(1.0f / 60.0f);
            if (page.setBattleTimeScale) page.setBattleTimeScale(saved);
        }
    }
    if (cloudSaveHoldFrames == RAW_INFO_HOLD_FRAMES) {
        if (engine::Scene* raw = createAbstractSceneByName(PageIdNS::RAW_USER_INFO_PAGE)) {
            // Pushing keeps the settings page on the stack underneath.
            engine::Director::shared().pushScene(raw);
        }
    }
}

void VyrSettingsPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "soundOn_btn") {
        setSoundSwitch(true);
        if (player()) player()->setMute(true);
        soundChanged = true;
    } else if (name == "soundOff_btn") {
        setSoundSwitch(false);
        if (player()) player()->setMute(false);
        soundChanged = true;
    } else if (name == "support_btn") {
        // Without the overlay in the layout the press neither opens anything nor counts in the
        // visit event.
        if (getChildByName("overlay_support_mc")) {
            supportPressed = true;
            setSupportOverlayVisible(true);
        }
    } else if (name == "support_email_btn2") {
        setSupportOverlayVisible(false);
    } else if (name == "support_email_btn") {
        if (SystemScreenServices::hooks().launchEmailTo) SystemScreenServices::hooks().launchEmailTo(PlatformUtils::SUPPORT_EMAIL);
    } else if (name == "moreGames_btn") {
        moreGamesPressed = true;
        SystemScreenServices::call(SystemScreenServices::hooks().linkToMoreGames);
    } else if (name == "privacy_btn") {
        // The flag must be set before doClose, which reads it to decide whether the privacy popup
        // follows.
        privacyPressed = true;
        doClose();
    } else if (name == "cloudSave_btn") {
        doCloudSave();
    } else if (name == "connect_btn") {
        connectPressed = true;
        doClose();
    } else if (name == "achievements_btn") {
        SystemScreenServices::call(SystemScreenServices::hooks().showAchievementList);
        achievementsPressed = true;
    } else if (name == "back_btn" || name == "close2_btn") {
        doClose();
    } else if (name == "dev_btn") {
        if (DebugManager::DEBUG_SHOW_DEV_TOOLS) {
            doDevSkipTime(60);
            // With the counter at zero the next update rebuilds the developer text, so the skipped
            // minute shows at once.
            frameCount = 0;
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrSettingsPage::keyBackClicked() { triggerHudBack(); }

// Leaves the page once; later presses or holds find closed_ set and do nothing. A page that was
// pushed is popped to reveal the scene below, while a page alone on the stack gives way to the
// engine page.
void VyrSettingsPage::doClose() {
    if (closed_) return;
    closed_ = true;
    if (DirectorUtil::getSceneStackDepth() > 1) {
        engine::Director::shared().popScene();
        if (privacyPressed) {
            // The entry step is written before the popup is triggered, because its init reads the
            // value and resets it.
            VyrPrivacyPopup::START_FRAME = 3;
            if (player()) player()->triggerPrivacyPopup();
        }
    } else {
        gotoSceneByName(PageIdNS::ENGINE);
    }
}

void VyrSettingsPage::doCloudSave() {
    KUserManager* store = KUserManager::sharedManager();
    const std::string account = store ? store->getGoogleUUID() : std::string();
    const auto& services = SystemScreenServices::hooks();
    // An id of 31 characters leads to the sign-in request and one of 32 goes on. Without a store
    // the id is empty, which also leads to the sign-in.
    if (account.size() <= kSignedInIdLength) {
        SystemScreenServices::call(services.askToSignIn);
        return;
    }
    if (SystemScreenServices::cloudCanShowPopup()) {
        cloudSavePressed = true;
        // The popup is only requested here through its flag; this method does not create it. The
        // upload is requested the same way, and only when saving is possible.
        VyrCloudSavePopup::WANTS_TO_BE_SHOWN = true;
        if (SystemScreenServices::cloudCanSave()) {
            VyrCloudSaveManager::PLEASE_UPLOAD_NOW = true;
            SystemScreenServices::call(services.cloudCheckDeviceIsMaster);
        }
        doClose();
        return;
    }
    // Reached when the cloud popup cannot be shown. The page stays open after the alert, so the
    // player can press again.
    SystemScreenServices::call(services.alertNotConnectedToInternet);
    SystemScreenServices::call(cloudSavePressed ? services.testConnection : services.testConnectionImmediately);
    if (services.cloudResolveKeyInfo) services.cloudResolveKeyInfo(false);
}

// Moves stored times into the past instead of moving the clock. A crate started at 10000 becomes
// 6400 after a skip of 3600, as if it had been started an hour earlier.
void VyrSettingsPage::doDevSkipTime(int seconds) {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    PlanetEngine::DID_BACKGROUND = true;
    KUserManager* store = KUserManager::sharedManager();
    if (!store || !player()) return;
    const std::int64_t then = NumberUtil::getCurrentTime() - seconds;
    // These two are set from the present time, so repeated skips do not add up in them, whereas
    // the crate times and the offset shift further with each skip.
    store->setLongValueForKey(then, "last_save_timestamp");
    store->setLongValueForKey(then, "last_crop_time");
    for (int index = 0; index < VyrCrateManager::SLOTS; ++index) {
        const std::int64_t start = player()->getStartTimeForCrateByIndex(index);
        // Only a start time above zero is shifted, so a slot without one keeps its value.
        if (start > 0) player()->setStartTimeForCrateByIndex(index, start - seconds);
    }
    store->setLongValueForKey(store->getLongValueForKey(DEV_TIME_OFFSET_KEY) + seconds, DEV_TIME_OFFSET_KEY);
}
