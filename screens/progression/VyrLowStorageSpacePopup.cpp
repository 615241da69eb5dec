/*
 * Plays a short notice in, halts it at its stop label and removes the scene after it has played
 * out. The buttons do not close anything themselves: they restart the timeline, and update calls
 * popNow at the last frame. closed_ makes sure that one scene is popped, however the end is
 * reached.
 */
#include "screens/progression/VyrLowStorageSpacePopup.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "screens/progression/TimelineStops.h"
#include "screens/shop/ScreenPattern.h"

VyrLowStorageSpacePopup* VyrLowStorageSpacePopup::create() { return ScreenPattern::create<VyrLowStorageSpacePopup>(); }

engine::Scene* VyrLowStorageSpacePopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrLowStorageSpacePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::LOW_STORAGE_SPACE_POPUP);
    addBackground(this);
    useZippedMenu(LAYOUT);
    return true;
}

void VyrLowStorageSpacePopup::update(float dt) {
    AbstractScene::update(dt);
    if (closed_) return;
    TimelineStops::stopAtStopLabel(this);
    // A layout with one frame or none would already be at its end on the first update, so the
    // notice would vanish unseen without the check for 2 frames.
    if (totalFrames() >= 2 && currentFrame() == totalFrames()) popNow();
}

void VyrLowStorageSpacePopup::popNow() {
    if (closed_) return;
    closed_ = true;
    unscheduleUpdate();
    engine::Director::shared().popScene();
}

void VyrLowStorageSpacePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "close_btn" || name == "ok_btn") {
        play();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrLowStorageSpacePopup::keyBackClicked() {
    // If the layout has no usable back_btn, the page is popped at once, without playing out.
    if (!ScreenPattern::activateButton(this, "back_btn")) popNow();
}

void VyrLowStorageSpacePopup::keyForwardClicked() { ScreenPattern::activateButton(this, "close_btn"); }
