/*
 * Runs an announcement clip on its own slower clock and turns its frame labels and the player's
 * skips into jumps along the timeline. init copies the requested name, loads the clip, adds a
 * villain picture where the name asks for one and starts with skipping off. update then steps the
 * clip and reads the label it stands on. A skip can come from there or from onMenuItemPressed,
 * with skipHeld keeping one press from counting twice; both routes meet in playNextBit, and the
 * last frame leads to doExit, whose work runs once.
 */
#include "screens/progression/VyrDialoguePage.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/progression/StorySkipControl.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrEnemyManager.h"


VyrDialoguePage* VyrDialoguePage::create() { return ScreenPattern::create<VyrDialoguePage>(); }

engine::Scene* VyrDialoguePage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrDialoguePage::init() {
    // Announcements can be downloaded: the newest copy of the clip is the one to play.
    useRemoteLayout = true;
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::DIALOGUE);
    skipEnabled = -1;
    dialogueName = DIALOGUE;
    setTranslationName(DIALOGUE);
    loadClip();
    precache();
    hideChildByName("skip_placeholder");

    const long prestige = static_cast<long>(VyrBalancingManager::getPrestigeCount());
    if (dialogueName == "VyrMurkhulAnnouncement") {
        placeVillainPicture("enemy_placeholder", "VyrMurkhulAnnouncement_", prestige, true);
    } else if (dialogueName == "VyrPostPrestigeAnnouncement") {
        // This picture shows the villain of the prestige before the current count: a count of 3
        // asks for 2, and a count of 0 stays at 0 instead of going to -1.
        placeVillainPicture("escape_placeholder", "postPrestigeCharacter_", std::max(0L, prestige - 1), false);
    } else if (StorySkipControl::startsWith(dialogueName.substr(dialogueName.rfind('/') + 1),
                                            SERVICE_ANNOUNCEMENT_PREFIX)) {
        isServiceAnnouncement = true;
    }

    // Objects that only mark where texts go are never drawn.
    for (const auto& child : getChildrenByName()) {
        if (child.first.size() > 10 && child.first.find("_txt_anchor") != std::string::npos) {
            child.second->setDrawEnabled(false);
        }
    }

    // This call fills in skipButtonScale, which toggleSkipButton hands on to applyLook, so it has
    // to come first.
    skipButton = StorySkipControl::takeSkipButton(this, &skipButtonScale);
    StorySkipControl::addFullScreenSkip(this);
    toggleSkipButton(false);
    addBlackBars(this);
    return true;
}

void VyrDialoguePage::loadClip() {
    const std::string zip = dialogueName + ".zip";
    useZippedMenu(zip);
    if (totalFrames() > 0 || !useRemoteLayout) return;
    // The downloaded copy could not be read: the packaged one instead (nothing of the first
    // attempt was built, so it loads beside it).
    useRemoteLayout = false;
    useZippedMenu(zip);
}

void VyrDialoguePage::placeVillainPicture(const std::string& placeholder, const std::string& prefix, long prestige,
                                          bool silhouette) {
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    std::string villain;
    if (enemies) villain = enemies->getInternalNameByEnemy(VyrEnemyManager::getParent(enemies->getBossForPrestige(prestige)));
    // villainImage_ ends up naming the last file tried, so after an empty name or a failed load it
    // holds the DrVexley picture.
    villainImage_ = prefix + villain + ".jpg";
    engine::Sprite* picture = villain.empty() ? nullptr : engine::Sprite::create(villainImage_);
    if (!picture) {
        villainImage_ = prefix + "DrVexley.jpg";
        picture = engine::Sprite::create(villainImage_);
    }
    engine::Node* wrapper = createWrapper(placeholder, true);
    villainPicture_ = wrapper;
    if (!wrapper || !picture) return;
    picture->setScale(DirectorUtil::contentScale());
    if (silhouette) picture->setColor(engine::Color3B(0, 0, 0));
    wrapper->addChild(picture);
}

void VyrDialoguePage::update(float dt) {
    timelineAccumulator += StorySkipControl::TIMELINE_STEP;
    // A fixed step is added per update, whatever dt is. With a step of 0.75, say, the sum goes
    // 0.75, then 1.5 (one frame, 0.5 kept), then 1.25 (one frame, 0.25 kept); keeping the rest
    // holds the average speed.
    if (timelineAccumulator < 1.0f) return;
    timelineAccumulator -= 1.0f;
    AbstractScene::update(dt);
    if (exited_) return;
    if (dialogueName == "VyrPostPrestigeAnnouncement") fixDepth();

    const std::string label = currentFrameLabel();
    if (StorySkipControl::startsWith(label, "loop_end")) {
        // The suffix survives the replacement, so loop_end2 goes back to loop_start2.
        gotoAndPlay(StringUtil::replace(label, "loop_end", "loop_start"));
        toggleSkipButton(true);
    } else if (StorySkipControl::startsWith(label, "skip_show")) {
        toggleSkipButton(true);
    } else if (StorySkipControl::startsWith(label, "stop")) {
        stop();
        toggleSkipButton(true);
    }
    if (StorySkipControl::wentDown(this, &skipHeld)) playNextBit();
    // Reaching or passing the end both count, so a clip with 0 frames leaves here too.
    if (!exited_ && currentFrame() >= totalFrames()) doExit();
}

void VyrDialoguePage::toggleSkipButton(bool on) {
    skipEnabled = on ? 1 : 0;
    StorySkipControl::applyLook(skipButton.get(), skipButtonScale, on);
}

void VyrDialoguePage::playNextBit() {
    // An announcement cannot be skipped before its clip allows it.
    if (isServiceAnnouncement && skipEnabled == 0) return;
    // The jump's result decides whether the button is on afterwards. Clips other than service
    // announcements get here even while the button is off.
    toggleSkipButton(StorySkipControl::jumpToNextBit(this, skipEnabled == 1, true));
    playSound(SKIP_SOUND, false, 1.0f, 30);
}

void VyrDialoguePage::doExit() {
    if (exited_) return;
    exited_ = true;
    unscheduleUpdate();
    TextureCacheUtil::removeTexturesWithPrefix(dialogueName);
    if (isServiceAnnouncement) {
        VyrWatchVideoPage::HAS_ENDED = true;
        VyrWatchVideoPage::DID_FINISH = true;
    }
    if (NEXT_PAGE == "pop") {
        NEXT_PAGE.clear();
        engine::Director::shared().popScene();
        return;
    }
    gotoSceneByName(NEXT_PAGE);
}

void VyrDialoguePage::onMenuItemPressed(engine::Node* sender) {
    if (sender && sender->name() == StorySkipControl::SKIP_BUTTON) {
        // A press that went down was handled then.
        if (!skipHeld) playNextBit();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrDialoguePage::keyBackClicked() { ScreenPattern::activateButton(this, StorySkipControl::SKIP_BUTTON); }
