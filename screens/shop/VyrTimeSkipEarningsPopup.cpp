#include "screens/shop/VyrTimeSkipEarningsPopup.h"

#include "engine/actions/Delay.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/shop/ScreenPattern.h"

std::string VyrTimeSkipEarningsPopup::TIME_SKIP_CREDITS_EARNED;

namespace {
constexpr float kBlacknessSeconds = 0.3f;
constexpr float kBlacknessSquash = 0.05f;
}  // namespace

VyrTimeSkipEarningsPopup* VyrTimeSkipEarningsPopup::create() {
    return ScreenPattern::create<VyrTimeSkipEarningsPopup>();
}

engine::Scene* VyrTimeSkipEarningsPopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrTimeSkipEarningsPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::TIME_SKIP_EARNINGS_POPUP);
    useZippedMenu(LAYOUT);
    if (engine::Node* blackness = getChildByName("blackness")) {
        if (blackness->parent()) KDisplayObjectUtil::moveNodeToBottom(blackness, blackness->parent());
        blacknessScaleY_ = blackness->scaleY();
        disableTimelineControlForChild(blackness);
    }
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    setStringForText(TIME_SKIP_CREDITS_EARNED, "earnings_txt");
    TIME_SKIP_CREDITS_EARNED.clear();
    animateIn();
    return true;
}

void VyrTimeSkipEarningsPopup::animateIn() {
    if (engine::Node* blackness = getChildByName("blackness")) {
        blackness->setScaleY(blacknessScaleY_ * kBlacknessSquash);
        blackness->runAction(engine::SineOut::create(engine::ScaleTo::create(kBlacknessSeconds, blackness->scaleX(), blacknessScaleY_)));
    }
    if (fader) {
        fader->setOpacity(1);
        fader->runAction(engine::Sequence::create(
            {engine::FadeTo::create(0.18333334f, 0), engine::FadeTo::create(0.13333334f, 255)}));
    }
}

void VyrTimeSkipEarningsPopup::animateOut() {
    if (root_) root_->runAction(engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.95f)));
    if (fader) fader->runAction(engine::FadeTo::create(0.13333334f, 0));
    if (engine::Node* blackness = getChildByName("blackness")) {
        blackness->setScaleY(blacknessScaleY_);
        blackness->runAction(engine::Spawn::create(
            {engine::SineOut::create(engine::ScaleTo::create(kBlacknessSeconds, blackness->scaleX(), blacknessScaleY_ * kBlacknessSquash)),
             engine::Sequence::create({engine::Delay::create(0.1f), engine::FadeTo::create(0.05f, 0)})}));
    }
}

void VyrTimeSkipEarningsPopup::update(float dt) {
    AbstractScene::update(dt);
    if (closing_.tick()) closing_.removeNow(this);
}

void VyrTimeSkipEarningsPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "ok_btn" || name == "close_btn") {
        doClose();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrTimeSkipEarningsPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

void VyrTimeSkipEarningsPopup::doClose() {
    if (!closing_.begin()) return;
    animateOut();
}
