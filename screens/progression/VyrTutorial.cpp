/*
 * Runs one scripted tutorial as an overlay. The caller puts a number into the static TYPE before
 * create(); init() takes it, builds the dimming, the hole and the touch catchers, and looks up the
 * step function registered for that number. update() then executes this function each frame, while
 * step and stepFrames hold the progress and taps move it on. The speech is placed anew every frame
 * and pushed off the lit control. Ending records the tutorial as seen, starts the closing
 * animation and counts closeFrames until the overlay removes itself.
 */
#include "screens/progression/VyrTutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/EaseOut.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrUserManager.h"

// Hands the type to the next tutorial created, with 0 meaning none. init() copies it and sets it
// back to 0, so it must be set again before each create().
TutorialTypeNS::TutorialType VyrTutorial::TYPE = 0;
// Shared by all tutorials, so the first event of one names the last event of the one before as its
// previous step.
std::string VyrTutorial::NAME_LAST_TUTORIAL_STEP;

namespace {

// A static inside a function is built on first use, so the sink is ready however early it is asked
// for.
VyrTutorial::EventSink& eventSink() {
    static VyrTutorial::EventSink sink;
    return sink;
}


constexpr int kFingerLoops = 1000000;
// Opacity out of 255, used for the hole picture and the plain dimming alike, so both darken the
// screen by the same 41 percent or so.
constexpr float kFocusAlpha = 105.0f;
const char* const kFocusImage = "whiteTile16.png";
const char* const kFocusPressedImage = "softWhiteTile16.png";
// What a hole aimed at a bare point lights: the middle of its clear centre.
constexpr float kPointTarget = 160.0f;
// The speech may lie over this share of the lit target at the most, and keeps this gap from it
// when it moves off.
constexpr float kCoveredShare = 0.1f;
constexpr float kSpeechGap = 12.0f;

}  // namespace

void VyrTutorial::stretchTo(engine::Node* node, float width, float height) {
    const engine::Size& size = node->contentSize();
    if (size.width > 0.0f) node->setScaleX(width / size.width);
    if (size.height > 0.0f) node->setScaleY(height / size.height);
}

void VyrTutorial::setEventSinkForTesting(EventSink sink) { eventSink() = std::move(sink); }


void VyrTutorial::sendStepEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    // A sink that has been set replaces the tracking manager completely; with neither of them the
    // event is dropped.
    if (eventSink()) {
        eventSink()(name, parameters);
    } else if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) {
        tracking->trackEventWithParameters(name, parameters);
    }
}

VyrTutorial* VyrTutorial::create() { return ScreenPattern::create<VyrTutorial>(); }

engine::Scene* VyrTutorial::scene() { return ScreenPattern::plainScene(create()); }

VyrTutorial::VyrTutorial() = default;

VyrTutorial::~VyrTutorial() {
    // A tutorial torn down after it ended is recorded again, in case its end was cut short.
    if (hasEnded && recordsSeen_ && type != 0) {
        // A tutorial ended through endUnregistered() has recordsSeen_ cleared and is not recorded
        // here either.
        if (VyrUserManager* player = VyrUserManager::sharedManager()) player->setHasSeenTutorial(true, type);
    }
}

// Builds an invisible button that still catches touches and reports them to onMenuItemPressed()
// under the given name. The anchor decides which edge of the area sits on the position. The
// callback keeps a bare pointer to this tutorial, so the item belongs in the tutorial's own menu.
engine::MenuItem* VyrTutorial::makeFocusItem(const std::string& name, float width, float height,
                                             const engine::Point& position, const engine::Point& anchor) {
    engine::Sprite* normal = engine::Sprite::create(kFocusImage);
    engine::Sprite* pressed = engine::Sprite::create(kFocusPressedImage);
    // A missing picture is replaced by an empty sprite, so the touch area exists even when the
    // image cannot be loaded.
    if (!normal) normal = engine::Sprite::create();
    if (!pressed) pressed = engine::Sprite::create();
    engine::ImageButton* item =
        engine::ImageButton::create(normal, pressed, nullptr, [this](engine::MenuItem* sender) { onMenuItemPressed(sender); });
    if (!item) return nullptr;
    item->setName(name);
    item->setUserObject(engine::String::create(name));
    // The pictures only colour the area; the item's size is what catches touches.
    stretchTo(normal, width, height);
    stretchTo(pressed, width, height);
    normal->setAnchorPoint(engine::Point(0.0f, 0.0f));
    pressed->setAnchorPoint(engine::Point(0.0f, 0.0f));
    normal->setPosition(engine::Point(0.0f, 0.0f));
    pressed->setPosition(engine::Point(0.0f, 0.0f));
    item->setContentSize(engine::Size(width, height));
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    item->setOpacity(0);
    return item;
}

bool VyrTutorial::init() {
    DebugManager::check(TYPE != 0, "a tutorial needs its type");
    AbstractScene::preloadSound(ADVANCE_SOUND);
    if (!QuillanMenuScene::init()) return false;
    // Stays -1 while the overlay is being built; step 0 begins near the end of init(), once
    // everything a step function may touch exists.
    step = -1;
    type = TYPE;
    notificationAskTime = 0;
    startTime = static_cast<long>(NumberUtil::getCurrentTime());
    minStepFrames = MIN_STEP_FRAMES;

    const float width = static_cast<float>(getTargetWidth());
    const float height = static_cast<float>(getTargetHeight());

    // The focus visuals: the lit hole, the plain dimming and the touch catchers around the hole.
    focusRoot = engine::Node::create();
    holeSprite = engine::Sprite::create("hole.png");
    if (!holeSprite) holeSprite = engine::Sprite::create();
    // Far larger than the stage and centred on focusRoot, so its dark surround still covers the
    // screen when the hole is moved towards an edge.
    stretchTo(holeSprite.get(), 4000.0f, 4000.0f);
    holeSprite->setOpacity(static_cast<std::uint8_t>(kFocusAlpha));
    focusRoot->addChild(holeSprite.get());
    dimSprite = engine::Sprite::create(kFocusImage);
    if (!dimSprite) dimSprite = engine::Sprite::create();
    dimSprite->setColor(engine::Color3B(0, 0, 0));
    stretchTo(dimSprite.get(), 2.0f * width, 1.5f * height);
    dimSprite->setOpacity(static_cast<std::uint8_t>(kFocusAlpha));
    focusRoot->addChild(dimSprite.get());

    focusMenu_ = engine::Menu::create();
    // With the menu at the origin of focusRoot, the positions of the items below are distances
    // from the focus point, and moving focusRoot moves the hole and all catchers together.
    focusMenu_->setPosition(engine::Point(0.0f, 0.0f));
    focusMenu_->setAnchorPoint(engine::Point(0.0f, 0.0f));
    tapItem = makeFocusItem("tap", 2000.0f, 2000.0f, engine::Point(0.0f, 0.0f), engine::Point(0.5f, 0.5f));
    focusMenu_->addChild(tapItem.get());
    // Added after "tap", so tested first: a touch on a block never reaches "tap".
    focusMenu_->addChild(makeFocusItem("block", 1000.0f, 1000.0f, engine::Point(-100.0f, 0.0f), engine::Point(1.0f, 0.5f)));
    // The four blocks leave a square from -100 to 100 on both axes open around the focus point.
    // The left one, for example, has its right edge at -100 and reaches to -1100. A touch inside
    // the square gets through to "tap".
    focusMenu_->addChild(makeFocusItem("block", 1000.0f, 1000.0f, engine::Point(100.0f, 0.0f), engine::Point(0.0f, 0.5f)));
    focusMenu_->addChild(makeFocusItem("block", 1000.0f, 1000.0f, engine::Point(0.0f, -100.0f), engine::Point(0.5f, 1.0f)));
    focusMenu_->addChild(makeFocusItem("block", 1000.0f, 1000.0f, engine::Point(0.0f, 100.0f), engine::Point(0.5f, 0.0f)));
    focusRoot->addChild(focusMenu_.get());
    addChild(focusRoot.get());
    TYPE = 0;
    // Uses the sprites, the menu and the tap item, so it can run only after all of them have been
    // created.
    setNoFocus();

    registerTutorials();
    // The commands are filled in by registerTutorials(), so the search has to follow it. An
    // unknown type leaves stepCommand empty, which update() takes as the sign to end the tutorial.
    const auto found = stepFunctions.find(type);
    if (found != stepFunctions.end()) {
        stepCommand = found->second;
    } else {
        DebugManager::check(false,
                            StringUtil::formatString("did you forget to call registerTutorial for type %d", type).c_str());
    }

    // The types whose steps show the pointing finger. For the others the clip is still created,
    // but its finger is hidden.
    static const int fingerTypes[] = {50, 101, 102, 103, 150, 504, 602, 603, 753, 1004};
    showsFinger = std::find(std::begin(fingerTypes), std::end(fingerTypes), type) != std::end(fingerTypes);

    // These two types bring a full layout of their own instead of the speech template. Its content
    // is wrapped into customRoot so that it can be scaled as one piece, and customRoot being set
    // is what onResize() and doEnd() later go by.
    if (type == TutorialTypeNS::GladionLevelUp || type == TutorialTypeNS::BrantPassiveSkill) {
        useZippedMenu(getIdTextForCustomTutorial(type, "zip"));
        applyWrapper();
        gotoAndStop(1);
        minStepFrames = MIN_STEP_FRAMES_CUSTOM;
        if (type == TutorialTypeNS::BrantPassiveSkill) {
            startTime = static_cast<long>(NumberUtil::getCurrentTime());
            trackTutorialEvent("Tutorial_Step_36", "Prestige 3 part 4 - full screen popup, active vs passive");
        }
        if (customRoot) {
            customRoot->setScale(1.6f);
            customRoot->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 1.0f));
        }
    } else {
        useZippedMenu(TEMPLATE_LAYOUT);
        hideChildByName("solvane_mc");
    }

    fingerClip = QuillanMenuScene::create();
    // The clip is created after applyWrapper(), so it stays outside customRoot and does not scale
    // with a custom layout.
    if (fingerClip) {
        fingerClip->loopCount = kFingerLoops;
        fingerClip->useZippedMenu(FINGER_LAYOUT);
        // The finger's opacity follows the battle's touches, not the clip's keyframes.
        fingerClip->disableTimelineOpacityControlForChild("mc_finger");
        fingerClip->animify("");
        fingerClip->setPosition(engine::Point(width / 2.0f, height / 2.0f));
        fingerClip->setScale(fingerScale);
        addChild(fingerClip.get());
        if (!showsFinger) fingerClip->hideChildByName("mc_finger");
    }

    step = 0;
    stepFrames = 0;
    ScreenBattleLink::fakeTouch();
    // Runs step 0 once before the overlay is on any scene, so its first text is in place when it
    // appears. An unregistered type is not ended by this call, because the node is not running
    // yet.
    update(0.0f);

    if (QuillanMenuScene* intro = QuillanMenuScene::create()) {
        intro->useZippedMenu(INTRO_LAYOUT);
        intro->animify("");
        intro->setPosition(engine::Point(width / 2.0f, height / 2.0f));
        // Inside the first layer the intro moves along with the speech when onResize() shifts that
        // layer.
        engine::Node* holder = getFirstLayer();
        (holder ? holder : static_cast<engine::Node*>(this))->addChild(intro);
    }
    AbstractScene::playSound(ADVANCE_SOUND, false, 1.0f, 30);
    return true;
}

void VyrTutorial::onEnterTransitionDidFinish() {
    QuillanMenuScene::onEnterTransitionDidFinish();
    // Removing the schedule first keeps the update from being registered twice if it is already
    // scheduled at this point.
    unscheduleUpdate();
    scheduleUpdate();
}

void VyrTutorial::onEnter() {
    QuillanMenuScene::onEnter();
    // Step 0 already ran inside init(), when the overlay had no parent and so no page beside it to
    // point at. Once such a page can be reached, stepFrames goes back to 0 so that the step starts
    // over. The flag limits this to one time, and a tutorial that has moved on, ended or is
    // closing is left alone.
    if (replayedFirstStep_ || step != 0 || hasEnded || closeFrames > 0) return;
    if (!delegateMenu() && !cratesPageSibling()) return;
    replayedFirstStep_ = true;
    stepFrames = 0;
}

void VyrTutorial::registerTutorial(int tutorialType, const std::string& name, KCommand command) {
    // The name is stored even without a command, since texts and layout files are looked up by it.
    // Registering a number again replaces what it had.
    typeNames[tutorialType] = name;
    if (!command.isEmpty()) stepFunctions[tutorialType] = command;
}

void VyrTutorial::registerTutorials() {
    // The number is what TYPE, the seen record and placementOfType() go by, and the name becomes
    // part of the translation keys. Changing either one here cuts the tutorial off from its saved
    // record or its texts.
    registerTutorial(50, "GoBackToTheFightRecycling", KCommand(this, &VyrTutorial::updateGoBackToTheFightRecycling, 0));
    registerTutorial(101, "GladionIntro", KCommand(this, &VyrTutorial::updateGladionIntro, 0));
    registerTutorial(102, "JunkMonster", KCommand(this, &VyrTutorial::updateJunkMonster, 0));
    registerTutorial(150, "DoubleDamage", KCommand(this, &VyrTutorial::updateDoubleDamage, 0));
    registerTutorial(151, "Tapping", KCommand(this, &VyrTutorial::updateTapping, 0));
    registerTutorial(201, "Bosses1", KCommand(this, &VyrTutorial::updateBosses1, 0));
    registerTutorial(301, "MegaBoss1", KCommand(this, &VyrTutorial::updateMegaBoss1, 0));
    registerTutorial(302, "MegaBoss2", KCommand(this, &VyrTutorial::updateMegaBoss2, 0));
    registerTutorial(307, "MegaBoss7", KCommand(this, &VyrTutorial::updateMegaBoss7, 0));
    registerTutorial(107, "TheFight7", KCommand(this, &VyrTutorial::updateTheFight7, 0));
    registerTutorial(502, "PrestigeFlow2", KCommand(this, &VyrTutorial::updatePrestigeFlow2, 0));
    registerTutorial(503, "PrestigeFlow3", KCommand(this, &VyrTutorial::updatePrestigeFlow3, 0));
    registerTutorial(504, "PrestigeFlow4", KCommand(this, &VyrTutorial::updatePrestigeFlow4, 0));
    registerTutorial(601, "PreRun1", KCommand(this, &VyrTutorial::updatePreRun1, 0));
    registerTutorial(602, "PreRun2", KCommand(this, &VyrTutorial::updatePreRun2, 0));
    registerTutorial(603, "PreRun3", KCommand(this, &VyrTutorial::updatePreRun3, 0));
    registerTutorial(604, "PreRun4", KCommand(this, &VyrTutorial::updatePreRun4, 0));
    registerTutorial(605, "PreRun5", KCommand(this, &VyrTutorial::updatePreRun5, 0));
    registerTutorial(711, "CrateCollection2", KCommand(this, &VyrTutorial::updateCrateCollection2, 0));
    registerTutorial(713, "CrateCollection3", KCommand(this, &VyrTutorial::updateCrateCollection3, 0));
    registerTutorial(750, "ChestBoss1", KCommand(this, &VyrTutorial::updateChestBoss1, 0));
    registerTutorial(751, "ChestBoss2", KCommand(this, &VyrTutorial::updateChestBoss2, 0));
    registerTutorial(752, "ChestBoss3", KCommand(this, &VyrTutorial::updateChestBoss3, 0));
    registerTutorial(753, "UpgradeAbility", KCommand(this, &VyrTutorial::updateUpgradeAbility, 0));
    registerTutorial(202, "Solvane2", KCommand(this, &VyrTutorial::updateSolvane2, 0));
    registerTutorial(903, "MegaBoss3Run2", KCommand(this, &VyrTutorial::updateMegaBoss3Run2, 0));
    registerTutorial(701, "Sunmere", KCommand(this, &VyrTutorial::updateSunmere, 0));
    registerTutorial(801, "Recycling1", KCommand(this, &VyrTutorial::updateRecycling1, 0));
    registerTutorial(1001, "Prestige1Run2", KCommand(this, &VyrTutorial::updatePrestige1Run2, 0));
    registerTutorial(1002, "Prestige2Run2", KCommand(this, &VyrTutorial::updatePrestige2Run2, 0));
    registerTutorial(1004, "Prestige4Run2", KCommand(this, &VyrTutorial::updatePrestige4Run2, 0));
    registerTutorial(1005, "Prestige5Run2", KCommand(this, &VyrTutorial::updatePrestige5Run2, 0));
    registerTutorial(51, "IdleEarnings", KCommand(this, &VyrTutorial::updateIdleEarnings, 0));
    registerTutorial(103, "GladionLevelUp", KCommand(this, &VyrTutorial::updateGladionLevelUp, 0));
    registerTutorial(104, "GladionLevelUpReminder", KCommand(this, &VyrTutorial::updateGladionLevelUpReminder, 0));
    registerTutorial(1000, "BrantPassiveSkill", KCommand(this, &VyrTutorial::updateBrantPassiveSkill, 0));
}

std::vector<std::pair<int, std::string>> VyrTutorial::getTutorialIdList() const {
    return {typeNames.begin(), typeNames.end()};
}

// ---------------------------------------------------------------------------------------------
// Focus

void VyrTutorial::setNoFocus() {
    focusBox_ = engine::Rect();
    focusTarget_ = nullptr;
    aimedNode_ = nullptr;
    dimSprite->setVisible(true);
    // Hides the blocks along with everything else and brings back the tap item alone, so a touch
    // beside the middle also moves the tutorial on.
    for (const auto& item : focusMenu_->children()) item->setVisible(false);
    tapItem->setVisible(true);
    holeSprite->setVisible(false);
    focusRoot->setPosition(engine::Point(getTargetWidth() / 2.0f, getTargetHeight() / 2.0f));
}

// Lights the given point, which is in the overlay's own space. With tapAnywhere the blocks stay
// hidden and a touch outside the hole counts too; without it they close off the area around the
// hole. showMessage() hides the hole, so a step has to call this after setting its text.
void VyrTutorial::setFocus(const engine::Point& point, bool tapAnywhere) {
    if (showsFinger && fingerClip) fingerClip->showChildByName("mc_finger");
    // The control aimed at when the point falls on it, else the middle of the hole.
    engine::Rect box(point.x - kPointTarget / 2.0f, point.y - kPointTarget / 2.0f, kPointTarget, kPointTarget);
    engine::RefPtr<engine::Node> target;
    // An aim left by getButtonCenter() or getFocusNodeCenter() counts only when the point lies
    // inside its box, so an old aim does not enlarge the target of a point elsewhere. Otherwise
    // the box is 160 units square: point (300, 400) gives the origin (220, 320).
    if (aimedNode_ && aimedBox_.containsPoint(point)) {
        box = aimedBox_;
        target = aimedNode_;
    }
    if (tapAnywhere) {
        // setNoFocus() clears the box, the target and the aim, which is why they were copied into
        // locals above and are put back after it.
        setNoFocus();
        focusBox_ = box;
        focusTarget_ = target;
        dimSprite->setVisible(false);
        holeSprite->setVisible(true);
        focusRoot->setPosition(point);
        if (fingerClip) fingerClip->hideChildByName("mc_finger");
        return;
    }
    holeSprite->setVisible(true);
    dimSprite->setVisible(false);
    for (const auto& item : focusMenu_->children()) item->setVisible(true);
    focusRoot->setPosition(point);
    holeSprite->setRotation(0.0f);
    focusBox_ = box;
    focusTarget_ = target;
    // The aim is used up, so a later focus on a bare point does not pick up this control again.
    aimedNode_ = nullptr;
}

void VyrTutorial::aimAt(engine::Node* node, const engine::Rect& boxInParent) {
    aimedNode_ = node;
    // The box arrives in the space of the node's parent and is stored in the overlay's space, the
    // one setFocus() compares its point with. Without a node or a parent the box is empty.
    aimedBox_ = node && node->parent() ? toOverlay(node->parent(), boxInParent) : engine::Rect();
}

engine::Rect VyrTutorial::toOverlay(const engine::Node* space, const engine::Rect& box) const {
    engine::Rect out;
    bool first = true;
    // All four corners are converted, because a rotated parent can make any of them the outermost.
    // The first one starts the result; joining it with the empty rectangle instead would stretch
    // the box to the point (0, 0).
    for (const engine::Point& corner : {box.origin, engine::Point(box.maxX(), box.minY()), engine::Point(box.minX(), box.maxY()),
                                        engine::Point(box.maxX(), box.maxY())}) {
        const engine::Point p = worldToNode(space->nodeToWorld(corner));
        out = first ? engine::Rect(p, engine::Size()) : out.unionWith(engine::Rect(p, engine::Size()));
        first = false;
    }
    return out;
}

// Joins the boxes of the sprites that can really be seen below a node, ignoring the sizes of plain
// containers. An invisible node drops its whole branch, and a fully transparent sprite adds
// nothing itself. A width of 0 in the result means that nothing is drawn.
engine::Rect VyrTutorial::drawnBox(const engine::Node* node) const {
    engine::Rect box;
    if (!node || !node->isVisible()) return box;
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (sprite && sprite->opacity() > 0 && node->contentSize().width > 0.0f && node->contentSize().height > 0.0f) {
        box = toOverlay(node, engine::Rect(engine::Point(), node->contentSize()));
    }
    for (const auto& child : node->children()) {
        const engine::Rect inner = drawnBox(child.get());
        if (inner.size.width <= 0.0f) continue;
        box = box.size.width > 0.0f ? box.unionWith(inner) : inner;
    }
    return box;
}

engine::Rect VyrTutorial::getFocusBoxInWorld() const {
    if (focusBox_.size.width <= 0.0f) return engine::Rect();
    const engine::Point a = nodeToWorld(focusBox_.origin);
    const engine::Point b = nodeToWorld(engine::Point(focusBox_.maxX(), focusBox_.maxY()));
    // Taking the minimum and the absolute difference keeps the size positive even if the
    // conversion swaps the two corners.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

engine::Rect VyrTutorial::speechBoxInOverlay() const {
    engine::Rect speech;
    bool any = false;
    const float c = DirectorUtil::contentScale();
    for (const char* name : {"bubble_mc", "orvena_mc"}) {
        const engine::Node* node = getChildByName(name);
        if (!node || !node->parent() || !node->isVisible()) continue;
        // At the size it eases to, so that the choice holds through the bubble's entrance.
        const engine::Size size(node->contentSize().width * c, node->contentSize().height * c);
        // Works the box out from the anchor: a node 200 wide at content scale 0.5 is 100 wide, and
        // with its anchor in the middle at x = 300 it starts at 250.
        const engine::Rect own(node->positionX() - size.width * node->anchorPoint().x,
                               node->positionY() - size.height * node->anchorPoint().y, size.width, size.height);
        const engine::Rect box = toOverlay(node->parent(), own);
        speech = any ? speech.unionWith(box) : box;
        any = true;
    }
    return speech;
}

engine::Rect VyrTutorial::getSpeechBoxInWorld() const {
    const engine::Rect box = speechBoxInOverlay();
    if (box.size.width <= 0.0f) return box;
    const engine::Point a = nodeToWorld(box.origin);
    const engine::Point b = nodeToWorld(engine::Point(box.maxX(), box.maxY()));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void VyrTutorial::keepSpeechClearOf(std::vector<engine::Node*> nodes) {
    // Each call replaces the earlier list and ties it to the current step, so the request lapses
    // by itself when the step changes. Null nodes are skipped.
    speechClears_.clear();
    for (engine::Node* node : nodes) {
        if (node) speechClears_.emplace_back(node);
    }
    speechClearsStep_ = step;
}

void VyrTutorial::keepSpeechOffTarget(engine::Node* holder) {
    // The boxes below are measured in the overlay's space and the shift is added to the holder's
    // position, so the two agree only when the holder is a direct child.
    if (holder->parent() != this) return;
    // The lit target and what the step keeps clear, as one box.
    engine::Rect kept;
    if (focusBox_.size.width > 0.0f && holeSprite->isVisible()) kept = focusBox_;
    bool clears = false;
    if (speechClearsStep_ == step) {
        for (const auto& node : speechClears_) {
            // Measured anew on each call, so a node that moves is followed, and one that has been
            // removed or hidden no longer counts.
            const engine::Rect box = node->parent() ? drawnBox(node.get()) : engine::Rect();
            if (box.size.width <= 0.0f) continue;
            kept = kept.size.width > 0.0f ? kept.unionWith(box) : box;
            clears = true;
        }
    }
    if (kept.size.width <= 0.0f) return;
    const engine::Rect speech = speechBoxInOverlay();
    if (speech.size.width <= 0.0f) return;
    const float w = std::min(speech.maxX(), kept.maxX()) - std::max(speech.minX(), kept.minX());
    const float h = std::min(speech.maxY(), kept.maxY()) - std::max(speech.minY(), kept.minY());
    // A text kept clear may not be covered at all.
    const float allowed = clears ? 0.0f : kCoveredShare * kept.size.width * kept.size.height;
    // The two sides are tested on their own, because two negative ones would multiply to a
    // positive area. For a target of 160 by 160 the limit is 2560: an overlap of 160 by 10 may
    // stay, one of 160 by 20 makes the speech move.
    if (w <= 0.0f || h <= 0.0f || w * h <= allowed) return;
    // The window, under the HUD's top bar, in the overlay's space.
    const engine::Size window = engine::Director::shared().winSize();
    const float top = worldToNode(engine::Point(0.0f, window.height - ScreenBattleLink::hudTopMargin())).y;
    const float bottom = worldToNode(engine::Point(0.0f, 0.0f)).y;
    // Up is a positive and down a negative shift. With the target from 400 to 560 and the speech
    // from 500 to 700, up is 560 + 12 - 500 = 72 and down is 400 - 12 - 700 = -312.
    const float up = kept.maxY() + kSpeechGap - speech.minY();
    const float down = kept.minY() - kSpeechGap - speech.maxY();
    const bool upFits = speech.maxY() + up <= top;
    const bool downFits = speech.minY() + down >= bottom;
    float dy = 0.0f;
    // The shorter way wins if both fit, and a tie goes up. When neither fits and only the lit
    // target is at stake, dy stays 0 and the speech remains where it is.
    if (upFits && (!downFits || up <= -down)) {
        dy = up;
    } else if (downFits) {
        dy = down;
    } else if (clears) {
        // No room at the full gap: as close to the window's nearer edge as it goes.
        const float overUp = speech.maxY() + up - top, overDown = bottom - (speech.minY() + down);
        dy = overDown <= overUp ? bottom - speech.minY() : top - speech.maxY();
    }
    holder->setPositionY(holder->positionY() + dy);
}

// Returns the middle of the control in the overlay's space and, as a side effect, remembers the
// control for the setFocus() call that follows. A null menu quietly gives a point at half height
// on the left edge; a menu without that child also trips the debug check.
engine::Point VyrTutorial::getButtonCenter(const std::string& name, QuillanMenuScene* menu) {
    engine::Node* child = menu ? menu->getChildByName(name) : nullptr;
    if (!child || !child->parent()) {
        DebugManager::check(menu == nullptr, StringUtil::formatString("no %s to point at", name.c_str()).c_str());
        return engine::Point(0.0f, getTargetHeight() / 2.0f);
    }
    const engine::Rect box = child->boundingBox();
    aimAt(child, box);
    const engine::Point centre(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f);
    return worldToNode(child->parent()->nodeToWorld(centre));
}

engine::Point VyrTutorial::getFocusNodeCenter(engine::Node* node) {
    if (!node || !node->parent()) return engine::Point(0.0f, getTargetHeight() / 2.0f);
    // A container without a size of its own stands for the point alone.
    const engine::Rect box = node->boundingBox();
    aimAt(box.size.width > 0.0f && box.size.height > 0.0f ? node : nullptr, box);
    // Gives the node's position, where its anchor lies, and not the middle of its box. For a node
    // anchored at a corner the hole is centred on that corner.
    return worldToNode(node->parent()->nodeToWorld(node->position()));
}

void VyrTutorial::pressButton(const std::string& name, QuillanMenuScene* menu) {
    // Activating the button runs its normal press handling, so the step gets the same result as a
    // touch by the player. A null menu is passed over without a complaint.
    engine::ImageButton* button = menu ? menu->getButtonByName(name) : nullptr;
    if (!button) {
        DebugManager::check(menu == nullptr, StringUtil::formatString("no %s to press", name.c_str()).c_str());
        return;
    }
    button->activate();
}

engine::Point VyrTutorial::hudButtonCenter(const std::string& name) {
    return getButtonCenter(name, ScreenBattleLink::hud());
}

// ---------------------------------------------------------------------------------------------
// Messages and advancing

std::string VyrTutorial::getTranslationId(int n) {
    // Builds the key from the registered name and the step number. Type 50 in step 2 gives
    // "tutorial.GoBackToTheFightRecycling.messageTxt_2"; a negative n stands for the current step.
    const auto name = typeNames.find(type);
    if (type == 0 || name == typeNames.end()) {
        DebugManager::check(false, "a tutorial text needs the tutorial's type");
        return std::string();
    }
    return "tutorial." + name->second + ".messageTxt_" + std::to_string(n < 0 ? step : n);
}

// Type 103 with the suffix "zip" gives "VyrTutorialGladionLevelUp.zip". The same pattern with an
// item's name as the suffix is the translation key of a text field in the layout.
std::string VyrTutorial::getIdTextForCustomTutorial(int tutorialType, const std::string& suffix) {
    const auto name = typeNames.find(tutorialType);
    return "VyrTutorial" + (name == typeNames.end() ? std::string() : name->second) + "." + suffix;
}

void VyrTutorial::showMessage(const std::string& englishText, const std::string& keySuffix, bool translate) {
    std::string text = englishText;
    if (translate) {
        std::string key = getTranslationId(-1);
        // The suffix allows one step to have several texts: "b" in step 3 makes the key end in
        // "messageTxt_3_b".
        if (!keySuffix.empty()) key += "_" + keySuffix;
        if (!key.empty()) text = LanguageManager::sharedManager()->getText(key, englishText);
    }
    shownMessage_ = StringUtil::toUpperCase(text);
    setStringForText(shownMessage_, "info_txt");
    if (ItemInfo* item = getItemInfoByName("info_txt")) {
        item->applyFrame(1);
        if (auto* label = dynamic_cast<TextLabel*>(item->getObject())) {
            label->commitTexture();
            label->setAnchorPoint(engine::Point(0.5f, 0.5f));
            // Centred in the bubble, a little under its middle where the tail leaves more room.
            const engine::Node* bubble = getChildByName("bubble_mc");
            label->setPosition(bubble ? engine::Point(bubble->positionX(), bubble->positionY() - 4.0f)
                                      : engine::Point(454.0f, 556.0f));
        }
    }
    // Each new text starts without hole or dimming, so a step that wants one of them must switch
    // it on after this call.
    holeSprite->setVisible(false);
    dimSprite->setVisible(false);
    const float c = DirectorUtil::contentScale();
    if (engine::Node* bubble = getChildByName("bubble_mc")) {
        // An entrance still running from the last message would work against the new one. The
        // bubble starts slightly small and eases to the content scale.
        bubble->stopAllActions();
        bubble->setScaleX(0.85f * c);
        bubble->setScaleY(0.95f * c);
        bubble->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, c, c)));
    }
    if (engine::Node* info = getChildByName("info_txt")) {
        info->stopAllActions();
        const float sx = info->scaleX();
        const float sy = info->scaleY();
        info->setScaleX(sx * 0.8f);
        info->setScaleY(sy * 0.8f);
        info->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, sx, sy)));
    }
}

void VyrTutorial::doNext() {
    // A tap that comes too early is ignored, so a quick double tap cannot skip a text that has
    // just appeared.
    if (stepFrames < minStepFrames) return;
    ++step;
    stepFrames = 0;
    ScreenBattleLink::fakeTouch();
    AbstractScene::playSound(ADVANCE_SOUND, false, 1.0f, 30);
}

// Moves on without the minimum wait and runs the new step within the same call. Called from a step
// function, this nests one update inside another, so the caller should return at once when the
// result is true: the tutorial has then ended.
bool VyrTutorial::gotoNextState() {
    ++step;
    stepFrames = 0;
    ScreenBattleLink::fakeTouch();
    update(FRAME_STEP);
    return hasEnded || closeFrames > 0;
}

void VyrTutorial::setState(int newStep) {
    // Asking for the current step changes nothing, so a step function may call this every frame
    // without setting stepFrames back to 0.
    if (newStep == step) return;
    step = newStep;
    stepFrames = 0;
    ScreenBattleLink::fakeTouch();
}

void VyrTutorial::onMenuItemPressed(engine::Node* sender) {
    // Presses during the closing animation are dropped. A press on a "block" is noted as input
    // below but matches no branch, so it does not move the tutorial on.
    if (closeFrames > 0 || !sender) return;
    lastUserInputFrame = pageFrameCounter;
    const std::string& name = sender->name();
    if (name == "tap") {
        doNext();
    } else if (name == "gotit_btn" || name == "ok_btn") {
        // An explicit button skips the waiting time: raising stepFrames to the minimum lets
        // doNext() pass.
        stepFrames = minStepFrames;
        doNext();
    }
}

void VyrTutorial::keyBackClicked() {
    // The back key acts as a tap, through the same callback, so the minimum wait applies to it as
    // well.
    if (tapItem && tapItem->isEnabled() && tapItem->isVisible()) tapItem->activate();
}

void VyrTutorial::onTextFieldAdded(ItemInfo* item) {
    if (!LanguageManager::ENABLED || !item) return;
    AbstractScene::applyTranslation(item, getIdTextForCustomTutorial(type, item->name));
}

void VyrTutorial::fadeInSolid() {
    // Changes the opacity alone, to a darker 155 instead of the usual 105. The dimming has to be
    // visible already, and showMessage() hides it.
    dimSprite->setOpacity(0);
    dimSprite->runAction(engine::SineOut::create(engine::FadeTo::create(0.25f, 155)));
}

void VyrTutorial::applyWrapper() {
    const float width = static_cast<float>(getTargetWidth());
    const float height = static_cast<float>(getTargetHeight());
    engine::Node* outer = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    // Outer sits in the middle of the stage and inner is moved back by the same amount, so the
    // content keeps its place but scales around the centre. On a stage of 640 by 1140, a child at
    // (100, 200) lands at 320 - 320 + 100 and 570 - 570 + 200.
    outer->setPosition(engine::Point(width / 2.0f, height / 2.0f));
    inner->setPosition(engine::Point(-width / 2.0f, -height / 2.0f));
    outer->addChild(inner);
    // Moving a node changes children(), so the nodes are collected first. The wrapper is added
    // after that and thus does not end up in its own list.
    std::vector<engine::RefPtr<engine::Node>> content;
    for (const auto& child : children()) {
        if (child.get() != focusRoot.get() && child.get() != fingerClip.get()) content.push_back(child);
    }
    addChild(outer);
    for (const auto& child : content) KDisplayObjectUtil::moveNode(child.get(), inner);
    customRoot = outer;
}

// ---------------------------------------------------------------------------------------------
// Ending and events

void VyrTutorial::doEnd() {
    DebugManager::check(hasEnded, "a tutorial ends after its step function says so");
    if (recordsSeen_ && type != 0) {
        if (VyrUserManager* player = VyrUserManager::sharedManager()) player->setHasSeenTutorial(true, type);
    }
    // Brings the plain dimming back in place of the hole, so the template's fade below has
    // something to fade.
    setNoFocus();
    setDelegate(nullptr);
    const float c = DirectorUtil::contentScale();
    if (customRoot) {
        customRoot->runAction(engine::Sequence::create(
            {engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.5f)), engine::Hide::create()}));
        // From here update() only counts and no longer runs the step function. Counting from 1,
        // the 29th update removes the overlay, about half a second at 60 frames, which covers the
        // animations.
        closeFrames = 1;
    } else if (getCurrentZippedMenu() == TEMPLATE_LAYOUT) {
        dimSprite->runAction(engine::SineOut::create(engine::FadeTo::create(0.5f, 0)));
        if (engine::Node* speaker = getChildByName("orvena_mc")) {
            speaker->runAction(engine::EaseOut::create(engine::MoveBy::create(0.5f, engine::Point(-300.0f, 0.0f)), 6.0f));
            speaker->runAction(engine::FadeTo::create(0.4f, 0));
        }
        if (engine::Node* backdrop = getChildByName("bg_mc")) {
            backdrop->runAction(engine::FadeTo::create(0.15f, 0));
            backdrop->runAction(engine::ScaleTo::create(0.15f, 2.0f * c, 3.0f * c));
        }
        if (engine::Node* bubble = getChildByName("bubble_mc")) {
            bubble->stopAllActions();
            bubble->runAction(engine::ScaleTo::create(0.5f, 0.8f * c));
            bubble->runAction(engine::ExpoOut::create(engine::FadeTo::create(0.36f, 0)));
        }
        if (engine::Node* info = getChildByName("info_txt")) {
            info->stopAllActions();
            info->runAction(engine::ScaleTo::create(0.5f, 0.5f * c));
            info->runAction(engine::FadeTo::create(0.25f, 0));
        }
        closeFrames = 1;
    } else {
        // Nothing is animated in this case, and 45 is already past the limit of 29, so the next
        // update removes the overlay.
        closeFrames = 45;
    }
}

void VyrTutorial::endTutorial() {
    // Must come before doEnd(), which checks it. The battle is told last, when the delegate has
    // been dropped and the closing has begun.
    hasEnded = true;
    doEnd();
    if (ScreenBattleLink::battleExists()) ScreenBattleLink::onPopupClosed(this);
}

void VyrTutorial::endUnregistered() {
    // With the flag cleared, neither doEnd() nor the destructor marks the tutorial as seen, so a
    // type without a step function does not count as played.
    recordsSeen_ = false;
    endTutorial();
}

void VyrTutorial::trackTutorialEvent(const std::string& eventName, const std::string& description) {
    const long now = static_cast<long>(NumberUtil::getCurrentTime());
    std::map<std::string, std::string> parameters;
    parameters["time"] = StringUtil::formatString("%ld", startTime > 0 ? now - startTime : 0L);
    parameters["description"] = description;
    // Read before the name is overwritten below, so the event carries the step before it. The time
    // counts from startTime: a start at 1000 and an event at 1012 send "12".
    parameters["previous_step"] = NAME_LAST_TUTORIAL_STEP;
    sendStepEvent(eventName, parameters);
    NAME_LAST_TUTORIAL_STEP = eventName;
}

void VyrTutorial::trackNotificationEvent() {
    // A time above 0 means that the question has been asked and its answer not yet reported. It is
    // set back to 0 at the end, so each question is reported once.
    if (notificationAskTime <= 0) return;
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    const bool allowed = utils && utils->hasPermissionForLocalNotifications();
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    if (tracking) {
        tracking->updateBoolUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_ALLOWS_NOTIFICATIONS, allowed, false);
        const long now = static_cast<long>(NumberUtil::getCurrentTime());
        tracking->trackEventWithParameters("notification_popup",
                                           {{"time", StringUtil::formatString("%ld", now - notificationAskTime)},
                                            {"accept", allowed ? "yes" : "no"}});
    }
    notificationAskTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Frame

void VyrTutorial::update(float dt) {
    // A hidden tutorial stands still: neither its step nor its closing advances.
    if (!isVisible()) return;
    ++stepFrames;
    QuillanMenuScene::update(dt);
    onResize();
    if (closeFrames >= 1) {
        const int before = closeFrames++;
        if (before >= 29) {
            unscheduleUpdate();
            // Leaving the parent may give up the last other reference. This one keeps the object
            // alive until the removal is done, and nothing of the object is used after it.
            engine::RefPtr<engine::Node> keep(this);
            removeFromParentAndCleanup(true);
        }
        return;
    }
    if (stepCommand.isEmpty()) {
        // Nothing can ever end this tutorial: end it once it is on screen.
        if (isRunning()) endUnregistered();
        return;
    }
    stepCommand.execute();
    // The step function may just have ended the tutorial, and then the finger is no longer moved.
    if (closeFrames == 0) followFocusWithFinger();
}

void VyrTutorial::followFocusWithFinger() {
    if (!fingerClip) return;
    fingerClip->setPosition(focusRoot->position());
    // The finger shows exactly when the hole does, and its clip starts again from the first frame
    // each time it appears.
    if (fingerClip->isVisible() != holeSprite->isVisible()) {
        fingerClip->setVisible(holeSprite->isVisible());
        if (fingerClip->isVisible()) {
            fingerClip->loopCount = kFingerLoops;
            fingerClip->gotoAndPlay(1);
        }
    }
    const auto& peers = AbstractScene::peers();
    const std::string hudPage = peers.hudCurrentPage ? peers.hudCurrentPage() : std::string();
    if (hudPage == "engine" && showsFinger && fingerClip->isVisible() && ScreenBattleLink::battleExists()) {
        const int f = ScreenBattleLink::framesBetweenTouch();
        // In the battle the finger fades in as the touches pause: 0 frames give 0, 10 give 70 and
        // 36 give 252. From 37 on the product passes 255, and the opacity stays as last set.
        if (f >= 0 && 7 * f <= 255) {
            if (auto* finger = dynamic_cast<engine::RGBA*>(fingerClip->getChildByName("mc_finger"))) {
                finger->setOpacity(static_cast<std::uint8_t>(7 * f));
            }
        }
    }
}

// Chooses where the speech goes: 1 hangs it under the HUD's top bar and 2 higher up, -1 rests it
// on the bottom bar and -2 lower down, and 0 keeps the fixed default height.
int VyrTutorial::placementOfType() const {
    switch (type) {
        // The junk-monster line sits at the top, clear of the enemy it points at; with no
        // enemy to aim at it keeps the bottom, clear of the default spot.
        case 102: return focusOnEnemy_ ? 1 : -1;
        case 101: case 701: case 713: case 51: return 1;
        case 601: case 602: case 603: case 605: return 2;
        case 50: case 151: case 503: case 1002: return -1;
        case 753: return -2;
        default: return 0;
    }
}

void VyrTutorial::onResize() {
    universallyPosition();
    if (customRoot) return;
    engine::Node* holder = getFirstLayer();
    if (!holder) return;
    // The HUD's margins are window points: the top one is measured down from the window's top, so
    // the holder hangs a fixed depth of layout under it, the depth it has on the 720 x 1280 phone
    // the template is drawn for (there the window is 140 points taller than the stage, at 9/8).
    const float windowTop = engine::Director::shared().winSize().height;
    // Comes to 800 + 140 / 1.125, about 924.4 units between the lower edge of the top bar and the
    // holder's origin.
    constexpr float kUnderTopBar = 800.0f + (1280.0f - 1140.0f) / (720.0f / 640.0f);
    float y = 10.0f;
    switch (placementOfType()) {
        case 1: y = worldToNode(engine::Point(0.0f, windowTop - ScreenBattleLink::hudTopMargin())).y - kUnderTopBar; break;
        case 2: y = worldToNode(engine::Point(0.0f, windowTop - 0.375f * ScreenBattleLink::hudTopMargin())).y - kUnderTopBar; break;
        case -1: y = worldToNode(engine::Point(0.0f, ScreenBattleLink::hudBottomMargin())).y - 350.0f; break;
        case -2: y = worldToNode(engine::Point(0.0f, 0.375f * ScreenBattleLink::hudBottomMargin())).y - 350.0f; break;
        default: break;
    }
    // update() calls this every frame, and the position is set afresh before the speech is moved
    // off its target. Without this reset the shifts would add up and carry the speech away.
    holder->setPosition(engine::Point(0.0f, y));
    keepSpeechOffTarget(holder);
}
