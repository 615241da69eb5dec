/*
 * Moves a draggable strip of items one frame at a time. The touch handlers record which finger is
 * tracked and where it is; updateTouch turns that into a target position, corrects it for
 * momentum, limits and item snapping, and eases the strip node towards it. The first run without
 * the finger goes through onTouchEnded, which chooses the item to rest on and activates a held
 * button. init must come first because it creates the strip and resets the touch state and
 * configuration. Speeds, recent steps and the still-frame count live in file-level variables, not
 * in the page.
 */
#include "scenes/pages/AbstractScrollableScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchCover.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "foundation/DebugManager.h"

namespace {

// A share is the part of the remaining gap closed per run, and the matching step caps that move.
// With the fast pair a gap of 900 asks for 300 and gets 200, while a gap of 90 gives 30.
constexpr float kFastShare = 1.0f / 3.0f;
constexpr float kFastStep = 200.0f;
constexpr float kSlowShare = 1.0f / 60.0f;
constexpr float kSlowStep = 3.0f;
constexpr float kTouchShare = 0.5f;
constexpr float kLimit = 1000000000.0f;
constexpr float kMomentumDecay = 0.97f;
constexpr float kRubberDecay = 0.98f;
// On release, up to 20 units of drag is a tap; more than 20 and up to 50, held for at least 30
// frames, returns to the same item; other drags turn to a neighbour.
constexpr float kDragDistance = 20.0f;
constexpr float kSlowDragDistance = 50.0f;
constexpr int kSlowDragFrames = 30;
// Counted in updateTouch runs, including the ten that onTouchesEnded adds. If no other touch ends
// meanwhile, a side tap can last four ordinary frames: 4 + 10 = 14.
constexpr int kSideTapFrames = 14;
constexpr int kButtonTestFrame = 4;
constexpr int kStillFramesToStop = 16;
constexpr std::size_t kKeptSteps = 4;
const char* const kSelectOnlyName = "ABC";

// Speeds are units per updateTouch run, not per second; nothing in the strip's movement is scaled
// by dt.
float g_speedX = 0.0f;
float g_speedY = 0.0f;
// Latest non-zero vertical steps of a drag, gathered only while keepsMomentum is on;
// onTouchesEnded takes the release speed from them.
std::vector<float> g_steps;
int g_stillFrames = 0;

// Limits the size and keeps the sign: -300 with a largest of 200 becomes -200. largest must not be
// negative.
float clampStep(float value, float largest) { return std::max(-largest, std::min(largest, value)); }

// Setter and lookups must build the same key, so all of them come through here; index 3 gives
// "flange3".
std::string itemKey(int index) { return StringUtil::formatString("flange%d", index); }

}  // namespace

float AbstractScrollableScene::getCamAverageSpeedX() { return g_speedX; }
void AbstractScrollableScene::setCamAverageSpeedX(float speed) { g_speedX = speed; }
float AbstractScrollableScene::getCamAverageSpeedY() { return g_speedY; }

void AbstractScrollableScene::resetSharedStateForTesting() {
    g_speedX = g_speedY = 0.0f;
    g_steps.clear();
    g_stillFrames = 0;
}

engine::Scene* AbstractScrollableScene::scene() { return sceneWithPage<AbstractScrollableScene>(); }

AbstractScrollableScene* AbstractScrollableScene::create() { return createInitialisedPage<AbstractScrollableScene>(); }

AbstractScrollableScene::AbstractScrollableScene() = default;

AbstractScrollableScene::~AbstractScrollableScene() { deallocTouch(); }

bool AbstractScrollableScene::init() {
    if (!AbstractScene::init()) return false;
    initTouch();
    // The self-check runs a second after the page is made, in development builds only: it calls
    // operations of a live page.
    if (DebugManager::DEBUG_ENABLED && !checkScheduled_) {
        // init can run again, for example from runTests, and must not queue a second check.
        checkScheduled_ = true;
        runAction(engine::Sequence::create({engine::Delay::create(1.0f), engine::Call::create([this] { runTests(); })}));
    }
    return true;
}

// Overwrites the strip's configuration with defaults, so values a subclass sets before init are
// lost. Item positions are cleared too and have to be set again after another run.
void AbstractScrollableScene::initTouch() {
    ranInitTouch_ = true;
    trackedTouch_.reset();
    pressedButton_ = nullptr;
    keepsMomentum = false;
    touchStart_ = touchPoint_ = dragOffset_ = engine::Point();
    followsFast = true;
    currentItem = 0;
    touchFrames_ = releasedFrames_ = 0;
    snapsToItems = true;
    pagesOnSideTap = true;
    const int width = getTargetWidth();
    const int height = getTargetHeight();
    // The longer side picks the axis. On a square page both flags stay false, and drags then do
    // not turn items until a subclass sets one.
    scrollsHorizontally = width > height;
    scrollsVertically = height > width;
    rubberFactor = 0.5f;
    minIndex = -10;
    maxIndex = 10;
    // The division is done on integers: a width of 1022 gives 255, not 255.5.
    itemSpacing = static_cast<float>(width / 4);
    stripCentre = engine::Point(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
    // Practically unlimited until a subclass narrows the range.
    scrollMax = engine::Point(kLimit, kLimit);
    scrollMin = engine::Point(-kLimit, -kLimit);
    itemPositions_.clear();
    setTouchEnabled(true);
    // A repeated set-up would otherwise leave the old strip on the page next to the new one.
    if (stripNode) stripNode->removeFromParent();
    stripNode = engine::Node::create();
    stripNode->setPosition(stripCentre);
    addChild(stripNode.get());
    // The target equals the strip's own position, so the first updates do not move it.
    scrollTarget = previousTarget = stripCentre;
}

void AbstractScrollableScene::useZippedMenu(const std::string& name) {
    AbstractScene::useZippedMenu(name);
    if (layoutLoaded_) return;
    layoutLoaded_ = true;
    // The strip draws above the layout.
    if (stripNode) KDisplayObjectUtil::moveNode(stripNode.get(), this);
}

void AbstractScrollableScene::update(float dt) {
    ranUpdate_ = true;
    AbstractScene::update(dt);
    updateTouch();
}

void AbstractScrollableScene::onEnterTransitionDidFinish() {
    ranTransition_ = true;
    AbstractScene::onEnterTransitionDidFinish();
    // Dropping any earlier schedule first keeps a repeated entry from scheduling on top of it.
    unscheduleUpdate();
    scheduleUpdate();
}

engine::Point AbstractScrollableScene::toPage(const engine::Point& screen) { return worldToNode(screen); }

// The order matters: touch or release sets the target, momentum shifts it, rubbering pulls it
// back, snapping may replace it, and only then does the strip move towards the result.
void AbstractScrollableScene::updateTouch() {
    const bool tracking = isTracking();
    releasedFrames_ = tracking ? 0 : releasedFrames_ + 1;
    // Crossed limits are pulled 0.1 apart. Horizontally the maximum is kept, so 50 and 20 become
    // 19.9 and 20; vertically the minimum is kept.
    if (scrollMin.x > scrollMax.x) scrollMin.x = scrollMax.x - 0.1f;
    if (scrollMax.y < scrollMin.y) scrollMax.y = scrollMin.y + 0.1f;

    if (tracking) {
        ++touchFrames_;
        // touchFrames_ was just raised, so updateTouching sees 1 on the first run of a touch.
        updateTouching();
    } else if (touchFrames_ >= 1) {
        onTouchEnded();
    }

    if (keepsMomentum) {
        // A new touch stops the old drift and restarts step measurement from the present target.
        if (tracking && touchFrames_ <= 2) {
            previousTarget = scrollTarget;
            g_speedX = g_speedY = 0.0f;
        } else if (!tracking) {
            if (scrollsHorizontally) {
                // onTouchEnded has already clamped the target, so this normally applies on the
                // second released run, when the first drift step has left the limits.
                const bool outside = scrollTarget.x > scrollMax.x || scrollTarget.x < scrollMin.x;
                if (outside && releasedFrames_ <= 2) g_speedX = 0.0f;
                // The decay makes drift finite: a release speed of 10 moves 9.7, then about 9.4,
                // and adds up to roughly 323 units if no limit is met.
                g_speedX *= kMomentumDecay;
                scrollTarget.x += g_speedX;
            } else {
                const bool outside = scrollTarget.y > scrollMax.y || scrollTarget.y < scrollMin.y;
                if (outside && releasedFrames_ <= 2) g_speedY = 0.0f;
                g_speedY *= kMomentumDecay;
                scrollTarget.y += g_speedY;
            }
        }
    }

    applyRubbering();

    // With no touch in progress a snapping strip is aimed at its item on every run, which also
    // overwrites the momentum applied above.
    if (touchFrames_ == 0 && snapsToItems) {
        const float position = getPosForIndex(currentItem);
        scrollTarget = engine::Point(stripCentre.x - position, stripCentre.y + position);
    }

    if (!stripNode) return;
    const float share = tracking ? kTouchShare : (followsFast ? kFastShare : kSlowShare);
    const float largest = followsFast ? kFastStep : kSlowStep;
    engine::Point position = stripNode->position();
    if (scrollsHorizontally) position.x += clampStep(share * (scrollTarget.x - position.x), largest);
    if (scrollsVertically) {
        position.y += clampStep(share * (scrollTarget.y - position.y), largest);
    } else {
        position.y = stripCentre.y;
    }
    stripNode->setPosition(position);
}

void AbstractScrollableScene::updateTouching() {
    if (touchFrames_ == 1) {
        followsFast = true;
        // Remembers where on the strip the finger landed, so the strip does not jump to it. Finger
        // at 300 and strip at 100 give 200; moving the finger to 320 then asks for 120.
        dragOffset_ = toPage(touchStart_) - (stripNode ? stripNode->position() : engine::Point());
    }
    // Tests the starting point, not the current one. Even a very quick tap gets here, because
    // onTouchesEnded adds ten runs before it lets go of the touch.
    if (touchFrames_ == kButtonTestFrame && stripNode && !buttons_.empty()) {
        engine::MenuItem* hit = buttonAt(touchStart_);
        if (hit) {
            pressedButton_ = hit;
            hit->select();
        }
    }
    if (pressedButton_) {
        const float distance = (touchPoint_ - touchStart_).length();
        // The allowed drift is 15 up to run 5, about 11.1 at run 15 and 5.25 from run 30 on. Going
        // beyond it drops the button and turns the touch into a drag.
        const float t = std::min(1.0f, static_cast<float>(touchFrames_ - 5) / 25.0f);
        const float radius = t > 0 ? TAP_RADIUS * (1.0f - 0.65f * t) : TAP_RADIUS;
        if (distance > radius) {
            pressedButton_->unselect();
            pressedButton_ = nullptr;
        }
    }
    const engine::Point wanted = toPage(touchPoint_) - dragOffset_;
    // The target stays put while a button is held, so small finger drift does not move the strip
    // under it.
    if (!pressedButton_) {
        const float change = wanted.x - scrollTarget.x;
        scrollTarget = wanted;
        g_stillFrames = std::fabs(change) > 0.5f ? 0 : g_stillFrames + 1;
    }
    if (keepsMomentum) {
        const engine::Point step = scrollTarget - previousTarget;
        previousTarget = scrollTarget;
        if (step.x * g_speedX < 0) g_speedX = 0.0f;
        if (step.x != 0) g_speedX = step.x;
        if (step.y * g_speedY < 0) g_speedY = 0.0f;
        if (step.y != 0) {
            g_speedY = step.y;
            g_steps.push_back(step.y);
            if (g_steps.size() > kKeptSteps) g_steps.erase(g_steps.begin(), g_steps.end() - kKeptSteps);
        }
        // The first steps can contain the jump from an old target to the finger, which is not a
        // drag speed.
        if (touchFrames_ <= 2) g_speedX = g_speedY = 0.0f;
    }
}

engine::MenuItem* AbstractScrollableScene::buttonAt(const engine::Point& worldPoint) const {
    engine::MenuItem* hit = nullptr;
    for (const auto& button : buttons_) {
        if (!button->isEnabled() || !button->isVisible()) continue;
        const engine::Point local = button->worldToNode(worldPoint);
        const engine::Size size = button->contentSize();
        // A button under the HUD's bars or a popup, or clipped away, is not what the finger met.
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height &&
            engine::TouchCover::reaches(*button, worldPoint)) {
            hit = button.get();
        }
    }
    return hit;
}

void AbstractScrollableScene::onTouchEnded() {
    const int frames = touchFrames_;
    // Reset first: this keeps the release from running twice and lets updateTouch snap in the same
    // run.
    touchFrames_ = 0;
    const engine::Point drag = touchPoint_ - touchStart_;
    const float length = drag.length();
    if (length > kDragDistance) {
        if (frames >= kSlowDragFrames && length <= kSlowDragDistance) {
            setCurrentItem(currentItem);
        } else if (scrollsHorizontally) {
            drag.x < 0 ? nextItem() : prevItem();
        } else if (scrollsVertically) {
            drag.y > 0 ? nextItem() : prevItem();
        }
    } else if (frames > kSideTapFrames || !pagesOnSideTap) {
        setCurrentItem(currentItem);
    } else {
        // With a window 800 wide and a spacing of 200, taps left of 320 go back, taps right of 480
        // go forward, and those between re-centre the current item.
        const float centre = getWindowSize().width / 2.0f;
        const float margin = 0.4f * itemSpacing;
        if (touchStart_.x < centre - margin) {
            prevItem();
        } else if (touchStart_.x > centre + margin) {
            nextItem();
        } else {
            setCurrentItem(currentItem);
        }
    }
    scrollTarget.x = std::max(scrollMin.x, std::min(scrollMax.x, scrollTarget.x));
    scrollTarget.y = std::max(scrollMin.y, std::min(scrollMax.y, scrollTarget.y));
    if (engine::MenuItem* button = pressedButton_) {
        // Cleared before activate, so code run by the press no longer sees a held button.
        pressedButton_ = nullptr;
        button->unselect();
        g_speedX = g_speedY = 0.0f;
        // Holds a reference in case the press handler removes the button from the page.
        engine::RefPtr<engine::MenuItem> keep(button);
        button->activate();
    }
    if (g_stillFrames >= kStillFramesToStop) g_speedX = g_speedY = 0.0f;
}

void AbstractScrollableScene::setCurrentItem(int index) {
    index = std::min(index, maxIndex);
    index = std::max(index, minIndex);
    currentItem = index;
    if (!snapsToItems) return;
    const float position = getPosForIndex(index);
    // The strip moves opposite to its items: with a spacing of 180, item 2 puts the target 360
    // left of and 360 above the centre. updateTouch applies only the scrolling axis.
    scrollTarget = engine::Point(stripCentre.x - position, stripCentre.y + position);
}

void AbstractScrollableScene::applyRubbering() {
    const float f = rubberFactor;
    if (scrollsHorizontally && (scrollTarget.x > scrollMax.x || scrollTarget.x < scrollMin.x)) {
        const float limit = scrollTarget.x > scrollMax.x ? scrollMax.x : scrollMin.x;
        // Keeps the fraction f of the overshoot. With a limit of 100 and f of 0.5, a target of 140
        // becomes 120, then 110 on the next released run. During a drag the target is set anew
        // each run, so the pull is just halved.
        scrollTarget.x = limit + f * (scrollTarget.x - limit);
        g_speedX *= kRubberDecay;
        g_speedY *= kRubberDecay;
        previousTarget = scrollTarget;
    }
    if (scrollsVertically && (scrollTarget.y > scrollMax.y || scrollTarget.y < scrollMin.y)) {
        const float limit = scrollTarget.y > scrollMax.y ? scrollMax.y : scrollMin.y;
        scrollTarget.y = limit + f * (scrollTarget.y - limit);
    }
}

float AbstractScrollableScene::getPosForIndex(int index) const {
    auto found = itemPositions_.find(itemKey(index));
    if (found == itemPositions_.end()) return itemSpacing * static_cast<float>(index);
    // Positions are kept as text with six decimals, so finer differences are lost: 0.0000001 reads
    // back as 0.
    return static_cast<float>(std::atof(found->second.c_str()));
}

void AbstractScrollableScene::setPosForIndex(float position, int index) {
    itemPositions_[itemKey(index)] = StringUtil::formatString("%f", static_cast<double>(position));
}

bool AbstractScrollableScene::getHasSetPosForIndex(int index) const { return itemPositions_.count(itemKey(index)) != 0; }

// A node without a parent is shifted and registered but not attached here. The callback holds a
// bare pointer to this page, so the button must not be pressed after the page is destroyed.
void AbstractScrollableScene::addAsAButton(engine::Node* node, engine::Node* parent, const engine::Point& offset,
                                           const std::string& name) {
    auto* item = dynamic_cast<engine::MenuItem*>(node);
    if (!DebugManager::check(node && parent && item, "AbstractScrollableScene::addAsAButton: not a menu item")) return;
    if (node->parent() && node->parent() != parent) KDisplayObjectUtil::moveNode(node, parent);
    node->setPosition(node->position() - offset);
    if (name.size() > 1) item->setUserObject(engine::String::create(name));
    item->setCallback([this](engine::MenuItem* sender) { _onMenuItemPressed(sender); });
    buttons_.emplace_back(item);
}

void AbstractScrollableScene::onMenuItemPressed(engine::Node* sender) {
    ranPress_ = true;
    if (!sender) return;
    auto* name = dynamic_cast<engine::String*>(sender->userObject());
    // A button with this name just stays selected; the press does not reach the base handler.
    if (name && name->str() == kSelectOnlyName) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void AbstractScrollableScene::onTouchesBegan(engine::TouchSet* touches) {
    ranTouchesBegan_ = true;
    // A finger that begins while another is tracked takes over. A null set merely releases the
    // tracked touch.
    if (trackedTouch_ && !(touches && touches->contains(trackedTouch_.get()))) trackedTouch_.reset();
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        if (trackedTouch_) break;
        trackedTouch_ = touch;
        touchFrames_ = 0;
        touchStart_ = touchPoint_ = touch->location();
        g_steps.clear();
        g_speedY = 0.0f;
    }
}

void AbstractScrollableScene::onTouchesMoved(engine::TouchSet* touches) {
    if (trackedTouch_ && touches && touches->contains(trackedTouch_.get())) touchPoint_ = trackedTouch_->location();
    AbstractScene::onTouchesMoved(touches);
}

void AbstractScrollableScene::onTouchesEnded(engine::TouchSet* touches) {
    // Runs while the touch still counts as tracked, so the strip catches up: at half the gap per
    // run, ten runs leave about a thousandth of it if the cap is not reached.
    for (int i = 0; i < 10; ++i) updateTouch();
    if (!trackedTouch_ || !touches || !touches->contains(trackedTouch_.get())) return;
    touchPoint_ = trackedTouch_->location();
    trackedTouch_.reset();
    if (g_steps.empty()) return;
    // The step of greatest size wins with its sign, so 4, -12, 9 releases at -12. A slow last step
    // therefore does not kill a quick flick.
    float largest = g_steps.front();
    for (float step : g_steps) {
        if (std::fabs(step) > std::fabs(largest)) largest = step;
    }
    g_speedY = largest;
    g_steps.clear();
}

void AbstractScrollableScene::keyBackClicked() {
    if (auto* back = dynamic_cast<engine::ImageButton*>(getChildByName("back_btn"))) back->activate();
}

void AbstractScrollableScene::runTests() {
    if (checked_) return;
    checked_ = true;
    // The order must match the case numbers below: check 1 reads the first flag.
    bool* flags[] = {&ranInitTouch_, &ranUpdate_, &ranTransition_, &ranTouchesBegan_};
    for (int check = 1; check <= 4; ++check) {
        if (*flags[check - 1]) continue;
        switch (check) {
            case 1: init(); break;
            case 2: update(1.0f / 60.0f); break;
            case 3: onEnterTransitionDidFinish(); break;
            default: onTouchesBegan(nullptr); break;
        }
        // Still unset after the call means an override ran without reaching this class's version.
        if (*flags[check - 1]) continue;
        const std::string text = StringUtil::formatString("AbstractScrollableScene::runTests: fail %d\n", check);
        DebugManager::check(false, text.c_str());
    }
}
