/*
 * Plays one of three start clips, chosen by a counter shared by all instances, and detaches the
 * node once its frame label begins with "end_".
 */
#include "screens/progression/TapHit.h"

#include <string>

#include "screens/shop/ScreenPattern.h"

int TapHit::counter_ = -1;

TapHit* TapHit::create() { return ScreenPattern::create<TapHit>(); }

bool TapHit::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu(LAYOUT);
    animify("");
    ++counter_;
    gotoAndPlay("start_" + std::to_string(counter_ % 3 + 1));
    return true;
}

void TapHit::update(float dt) {
    if (done_) return;
    QuillanMenuScene::update(dt);
    if (currentFrameLabel().rfind("end_", 0) != 0) return;
    done_ = true;
    stop();
    unscheduleUpdate();
    // Removal may drop the last other reference; this one keeps the object alive until update
    // returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}
