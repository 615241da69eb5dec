/*
 * Builds the battle HUD from a zipped layout and ticks it each frame, either in a full form with
 * hero slots or in a lightweight form with the tabs and the ticker strip. init picks the form
 * once, then splits the layout at half height: lower parts stay in the content layer, upper parts
 * go into a top node that onResize can raise to the window's top edge. update advances the clips,
 * the button holds and the shake, and calls refresh only when one was requested. Page names,
 * margins and the ticker's place are static, so they outlive a single HUD and can be read without
 * one.
 */
#include "battle/VyrHud.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include <GLES2/gl2.h>

#include "battle/PlanetEngine.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHudParts.h"
#include "battle/VyrLevelProgress.h"
#include "battle/VyrTooltipPopup.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/GameConfig.h"
#include "foundation/MathUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"

// The starting values here and those in resetStaticsForTesting have to stay the same, or a test
// would start from a different state than a fresh process.
std::string VyrHud::HUD_CURRENT_PAGE;
std::string VyrHud::HUD_PREV_PAGE;
std::string VyrHud::HUD_POP_PAGE;
bool VyrHud::LIGHTWEIGHT = false;
bool VyrHud::INVALIDATE = false;
float VyrHud::TOP_MARGIN = 0.0f;
float VyrHud::BOTTOM_MARGIN = 0.0f;
bool VyrHud::FORCE_ISLAND_BADGE_CHECK = false;
bool VyrHud::ISLAND_BADGE_ENABLED = false;
bool VyrHud::SCENE_TRANSITIONING = false;
std::string VyrHud::LAST_TAB_PAGE;
std::vector<LocalisationInfo> VyrHud::TICKER_COPYS;
std::vector<int> VyrHud::TICKER_ORDER_FIRST;
std::vector<int> VyrHud::TICKER_ORDER_SECOND;
// Past the right edge of the 720 wide stage. Being static, the value carries the ticker's place
// over to the next HUD, which applies it when its entry transition ends.
float VyrHud::TICKER_X = 1000.0f;
int VyrHud::TICKER_INDEX = -1;

namespace {

// A function-local static is built on first use, so setPeers works even when it is called before
// this file's other statics are initialised.
VyrHud::Peers& peerTable() {
    static VyrHud::Peers table;
    return table;
}

constexpr float STAGE_WIDTH = 720.0f;
// Half of the 1140 unit layout height that onResize subtracts; splitLayout sends what lies below
// it to the bottom part and the rest to the top part.
constexpr float STAGE_HALF_HEIGHT = 570.0f;
// The lightweight bottom bar: the tabs with the ticker strip along its top edge.
constexpr float LIGHT_BAR_HEIGHT = 154.0f;

}  // namespace

using namespace VyrHudParts;

// --- Statics ---

void VyrHud::setPeers(Peers peers) { peerTable() = std::move(peers); }
const VyrHud::Peers& VyrHud::peers() { return peerTable(); }

// A stored name that is empty or a single character counts as no page, and the default page's name
// is answered instead.
std::string VyrHud::getLastTabPage() { return LAST_TAB_PAGE.size() < 2 ? "tapPalletEngine" : LAST_TAB_PAGE; }

// Puts back each static defined above; the peers table is not touched and has to be replaced
// through setPeers.
void VyrHud::resetStaticsForTesting() {
    HUD_CURRENT_PAGE.clear();
    HUD_PREV_PAGE.clear();
    HUD_POP_PAGE.clear();
    LIGHTWEIGHT = false;
    INVALIDATE = false;
    TOP_MARGIN = 0.0f;
    BOTTOM_MARGIN = 0.0f;
    FORCE_ISLAND_BADGE_CHECK = false;
    ISLAND_BADGE_ENABLED = false;
    SCENE_TRANSITIONING = false;
    LAST_TAB_PAGE.clear();
    TICKER_COPYS.clear();
    TICKER_ORDER_FIRST.clear();
    TICKER_ORDER_SECOND.clear();
    TICKER_X = 1000.0f;
    TICKER_INDEX = -1;
}

// The scene is returned even when the HUD could not be made; it is then simply empty.
engine::Scene* VyrHud::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (VyrHud* hud = create()) scene->addChild(hud);
    return scene;
}

VyrHud* VyrHud::create() {
    return engine::create(new (std::nothrow) VyrHud(), [](VyrHud* fresh) { return fresh->init(); });
}

// Frames below 3 refresh, then one frame in 60 (4, 64, 124). While a cooldown runs the step is 15,
// giving 4, 19, 34, 49, 64. The remainder 4 is shared, so the slow beat falls on the fast one.
bool VyrHud::isRefreshFrame(int frameCount, bool cooldownRunning) {
    if (frameCount < 3 || frameCount % 60 == 4) return true;
    return cooldownRunning && frameCount % 15 == 4;
}

// The answer is the value the hold counter restarts from after an upgrade, so a higher one means a
// shorter wait for the next. Counts of 4 to 20 share the table's last used entry, negative counts
// use the first, and from 21 on it is 57.
int VyrHud::getHoldReload(int upgrades) {
    if (upgrades > 20) return 57;
    return HOLD_RELOAD[std::clamp(upgrades, 0, 4)];
}

VyrHud::VyrHud() = default;

// Popup and tooltip are taken down explicitly: a parent holds its own reference to a child, so
// dropping ours alone would leave them attached.
VyrHud::~VyrHud() {
    shieldFlash_.reset();
    if (preRunPopup_) preRunPopup_->removeFromParent();
    preRunPopup_.reset();
    passiveRingClip_.reset();
    activeRingClip_.reset();
    if (tooltip_) tooltip_->closeTooltip();
    tooltip_.reset();
    eventButton_.reset();
}

// Creates a default slot when the hero has none yet, so the reference is valid for each number
// passed; use findSlot where a lookup must not add an entry.
VyrHud::HeroSlot& VyrHud::slot(int hero) { return slots_[hero]; }

const VyrHud::HeroSlot* VyrHud::findSlot(int hero) const {
    auto it = slots_.find(hero);
    return it == slots_.end() ? nullptr : &it->second;
}

// A hero without a slot counts as zero upgrades, which keeps this query free of side effects.
int VyrHud::getHoldUpgrades(int hero) const {
    const HeroSlot* held = findSlot(hero);
    return held ? held->holdUpgrades : 0;
}

// --- Construction and layout ---

bool VyrHud::init() {
    if (!AbstractScene::init()) return false;
    initialised_ = false;
    setCurrentPageName(PageIdNS::HUD);
    cachedHeroCount_ = -1;
    cachedCrateCode_ = -1;
    // The static is read once, here. The later steps test these members, so changing LIGHTWEIGHT
    // afterwards does not reshape a HUD that is already built.
    lightweight_ = LIGHTWEIGHT;
    lightweightLayout_ = LIGHTWEIGHT;
    // True only when a battle exists and the scene stack is less than two deep; it decides whether
    // the lightweight form animates its back button and top node in.
    openedFromBattle_ = DirectorUtil::getSceneStackDepth() < 2 && PlanetEngine::INSTANCE != nullptr;
    tooltip_.reset();
    tooltipId_ = 0;
    infoType_ = HUDInfoTypeNS::NONE;
    // Neither 0 nor 1, so the toggleStarterPackUI(false) further down does its work instead of
    // returning early as unchanged.
    starterPackState_ = -1;
    eventUiState_ = -1;
    navigationLocked_ = false;
    welcomeKey_ = "tickerCopy.welcomeTellurath";
    welcomeDefault_ = "Welcome to Solvane: Quorvale...";

    // Has to come before the lookups by name below, since the named children come from this
    // layout.
    useZippedMenu("VyrHud.zip");

    if (engine::Node* wrapper = createWrapper("level_progress_placeholder", false)) {
        // Both wrappers are made in either form, but only the full form fills them, so code that
        // looks a wrapper up by name need not ask which form is running.
        if (!lightweight_) {
            levelProgress_ = VyrLevelProgress::create();
            if (levelProgress_) wrapper->addChild(levelProgress_.get());
        }
    }
    if (engine::Node* wrapper = createWrapper("enemy_progress_placeholder", false)) {
        if (!lightweight_) {
            enemyProgress_ = VyrEnemyProgress::create();
            if (enemyProgress_) {
                enemyProgress_->setDelegate(this);
                wrapper->addChild(enemyProgress_.get());
            }
        }
    }

    if (engine::Node* back3 = getChildByName("back3_btn")) back3->setVisible(false);
    if (engine::ImageButton* tutorial = getButtonByName("tutorial_btn")) tutorial->setEnabled(false);
    hideChildByName("tutorial_btn");
    convertChildToBitmapFont("starterPack_timer_txt", 0, 1.0f);
    toggleStarterPackUI(false);
    hideChildrenByName({"pp_bg", "pp_txt", "pp_icon", "newFight_glow", "newFight_txt", "newFight_btn", "back_glow"});
    refreshTabLocks();

    if (lightweight_) {
        for (int hero = 1; hero <= HEROES; ++hero) {
            for (const char* pattern : {"icon_%d", "timer%d_txt", "level%d_txt", "dps%d_txt", "cost%d_txt",
                                        "dpsBar_%d", "border_%d", "gladion%d_btn", "ring%d_btn", "back_%d",
                                        "ring_%d", "ring_low_%d", "empty_%d", "gladion_%d", "costBg_%d",
                                        "gladionBg_%d", "costIcon_%d"}) {
                hideChildByName(nameFor(pattern, hero));
            }
        }
        hideChildrenByName({"crates_badge", "recycling_badge", "island_badge"});
        fitBottomBarToTabs();
        if (openedFromBattle_) {
            // Half the content scale is the button's resting size. It starts at 95% of that and
            // grows to it in 0.2 seconds while button and text fade in.
            const float s = DirectorUtil::contentScale() * 0.5f;
            for (const char* name : {"back_btn", "back_txt"}) {
                if (engine::Node* node = getChildByName(name)) {
                    setOpacity(node, 0);
                    node->runAction(engine::SineOut::create(engine::FadeTo::create(0.2f, 255)));
                }
            }
            if (engine::Node* back = getChildByName("back_btn")) {
                back->setScale(0.95f * s);
                back->runAction(engine::SineOut::create(engine::ScaleTo::create(0.2f, s)));
            }
        }
    } else {
        hideChildrenByName({"back_btn", "back2_btn", "back_txt", "back_glow"});
        for (int hero = 1; hero <= HEROES; ++hero) {
            createWrapper(nameFor("icon_%d", hero), true);
            slot(hero).ringReady = true;  // so the first toggle builds the ring
            toggleRing(hero, false);
            convertChildToBitmapFont(nameFor("timer%d_txt", hero), 0, 1.25f);
            hideChildByName(nameFor("timer%d_txt", hero));
            convertChildToBitmapFont(nameFor("level%d_txt", hero), 0, 1.2f);
            convertChildToBitmapFont(nameFor("dps%d_txt", hero), 0, 0.9f);
            convertChildToBitmapFont(nameFor("cost%d_txt", hero), 0, 0.9f);
            for (const char* pattern : {"timer%d_txt", "level%d_txt", "dps%d_txt", "cost%d_txt"}) {
                setStringForText("", nameFor(pattern, hero));
            }
        }
    }
    convertChildToBitmapFont("credits_txt", 1, 1.5f);
    convertChildToBitmapFont("diamonds_txt", -1, 1.5f);
    convertChildToBitmapFont("rank_txt", 0, 1.7f);
    for (const char* name : {"credits_txt", "diamonds_txt", "rank_txt"}) setStringForText("", name);
    hideChildByName("upgrade_1");

    // Parent of the two shared ring clips. It is invisible and far off the stage, so the clips
    // show only through the hero slots' instancing nodes.
    ringSourceHolder_ = engine::Node::create();
    ringSourceHolder_->setVisible(false);
    ringSourceHolder_->setPosition(engine::Point(-10000.0f, -10000.0f));
    addChild(ringSourceHolder_.get());
    topNode_ = engine::Node::create();
    addChild(topNode_.get());

    // The order matters: the split fills topNode_, and the hero slots are added to topNode_ and
    // ringSourceHolder_, so both nodes must already exist. The tab labels come after the split
    // because they leave the place it gave them.
    splitLayout();
    buildTicker();
    if (!lightweight_) buildHeroSlots();
    buildTabLabels();

    // Layout children parked to the right of the stage are not meant to show: one at x = 900 is
    // hidden, one at exactly 720 stays.
    for (const auto& [name, node] : getChildrenByName()) {
        if (node && node->positionX() > STAGE_WIDTH) node->setVisible(false);
    }
    onResize();
    initialised_ = true;
    fightImagesSwapped_ = false;
    return true;
}

// Without hero slots the bar's background holds only the tabs, so the page under the HUD shows
// down to them; the bottom margin, read from the bar's top, follows.
void VyrHud::fitBottomBarToTabs() {
    engine::Node* bar = getChildByName("bg_mc");
    if (!bar) return;
    const float height = bar->contentSize().height * bar->scaleY();
    // A bar that is already short enough is left alone, and the ticker strip with it.
    if (height <= LIGHT_BAR_HEIGHT) return;
    const float lowered = height - LIGHT_BAR_HEIGHT;
    disableTimelineControlForChild("bg_mc");
    // Scaling happens about the anchor, so the position must follow to keep the lower edge still.
    // For a bar 200 high with anchor 0.5, 46 units go: the position drops by 23, the half height
    // shrinks from 100 to 77, and the lower edge remains 100 below the old position.
    bar->setScaleY(bar->scaleY() * LIGHT_BAR_HEIGHT / height);
    bar->setPositionY(bar->positionY() - lowered * bar->anchorPoint().y);
    // The ticker strip moves from just above the tall bar into the short bar's top edge.
    const float stripDrop = lowered + 25.0f;
    for (const char* name : {"ticker_strip", "ticker_mc"}) {
        if (engine::Node* node = getChildByName(name)) {
            disableTimelineControlForChild(name);
            node->setPositionY(node->positionY() - stripDrop);
        }
    }
}

// Sorts the layout's children into a bottom and a top group by their height, so the top group can
// be moved as one when the window's shape changes. Relative order inside a group is kept, and with
// it which art draws over which.
void VyrHud::splitLayout() {
    engine::Layer* content = getFirstLayer();
    if (!content) return;
    std::vector<engine::RefPtr<engine::Node>> lower, upper;
    std::vector<engine::RefPtr<engine::Node>> lowerButtons, upperButtons;
    // A copy, because the child list is emptied below while its nodes are still needed; the
    // counted references keep them alive until they are added again.
    const std::vector<engine::RefPtr<engine::Node>> children = content->children();
    for (const auto& child : children) {
        // Menus are not carried over. One menu may hold buttons from both halves, so each button
        // is sorted by its own height and put into a new menu afterwards.
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            const std::vector<engine::RefPtr<engine::Node>> buttons = menu->children();
            for (const auto& button : buttons) {
                (button->positionY() < STAGE_HALF_HEIGHT ? lowerButtons : upperButtons).push_back(button);
            }
            menu->removeAllChildren(false);
        } else {
            (child->positionY() < STAGE_HALF_HEIGHT ? lower : upper).push_back(child);
        }
    }
    content->removeAllChildren(false);
    for (const auto& node : lower) content->addChild(node.get());
    for (const auto& node : upper) topNode_->addChild(node.get());
    // A menu at the origin with a zero anchor adds no offset, so the positions of its buttons read
    // as positions in the parent.
    auto container = [](engine::Node* parent, const std::vector<engine::RefPtr<engine::Node>>& buttons) {
        engine::Menu* menu = engine::Menu::create();
        menu->setPosition(engine::Point(0, 0));
        menu->setAnchorPoint(engine::Point(0, 0));
        for (const auto& button : buttons) menu->addChild(button.get());
        parent->addChild(menu);
        return menu;
    };
    // Added after the other nodes of each half, so buttons draw over the art.
    container(content, lowerButtons);
    container(topNode_.get(), upperButtons);
    container(topNode_.get(), {});

    if (engine::Node* bg = getChildByName("bg_mc")) KDisplayObjectUtil::moveNodeToBottom(bg, content);
    if (engine::Node* glow = getChildByName("newFight_glow")) KDisplayObjectUtil::moveNodeToBottom(glow, topNode_.get());

    // Two menus in this order put the ring buttons over the upgrade buttons; the level texts are
    // moved after both so that neither covers them.
    engine::Menu* heroButtons = container(content, {});
    engine::Menu* ringButtons = container(content, {});
    for (int hero = 1; hero <= HEROES; ++hero) {
        if (engine::Node* button = getChildByName(nameFor("gladion%d_btn", hero))) {
            KDisplayObjectUtil::moveNode(button, heroButtons);
        }
        if (engine::Node* button = getChildByName(nameFor("ring%d_btn", hero))) {
            KDisplayObjectUtil::moveNode(button, ringButtons);
        }
    }
    for (int hero = 1; hero <= HEROES; ++hero) {
        if (engine::Node* level = getChildByName(nameFor("level%d_txt", hero))) KDisplayObjectUtil::moveNode(level, content);
    }
    // The new-fight button's art leaves its label to the layout text, which must draw over it.
    if (engine::Node* label = getChildByName("newFight_txt")) KDisplayObjectUtil::moveNode(label, topNode_.get());
    engine::Menu* devButtons = container(topNode_.get(), {});
    for (const char* name : {"instakill_btn", "nextArea_btn"}) {
        if (engine::Node* button = getChildByName(name)) {
            hideChildByName(name);
            button->setVisible(false);
            KDisplayObjectUtil::moveNode(button, devButtons);
        }
    }
}

void VyrHud::buildHeroSlots() {
    shieldFlash_ = makeClip<QuillanMenuScene>("hudShieldFlash.zip");
    // Parked on its last frame, the flash rests until tickClips plays it from frame 1.
    shieldFlash_->gotoAndStop(shieldFlash_->totalFrames());
    topNode_->addChild(shieldFlash_.get());
    passiveRingClip_ = makeClip<AnimatedMenuScene>("animPassiveRing.zip");
    activeRingClip_ = makeClip<AnimatedMenuScene>("animActiveRing.zip");
    for (AnimatedMenuScene* clip : {passiveRingClip_.get(), activeRingClip_.get()}) {
        clip->looping = true;
        ringSourceHolder_->addChild(clip);
    }
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
        // Without ring art the slot's two rings are placed at the origin.
        const engine::Point at = ring ? ring->position() : engine::Point();
        HeroSlot& held = slot(hero);
        held.passiveRing = KInstancingNode::create();
        // Each slot shows the same two clips rather than its own copies, so advancing a clip once
        // per frame in tickClips animates the rings of all heroes in step.
        held.passiveRing->addChild(passiveRingClip_.get());
        held.passiveRing->setPosition(at);
        held.passiveRing->setVisible(false);
        addChild(held.passiveRing.get());
        held.activeRing = KInstancingNode::create();
        held.activeRing->addChild(activeRingClip_.get());
        held.activeRing->setPosition(at);
        held.activeRing->setVisible(false);
        // The active ring takes its place at the icon's depth among the icon's siblings; when
        // there is no icon with a parent, it becomes a direct child of the HUD.
        if (engine::Node* icon = getChildByName(nameFor("icon_%d", hero)); icon && icon->parent()) {
            KDisplayObjectUtil::insertAtDepth(held.activeRing.get(), icon);
        } else {
            addChild(held.activeRing.get());
        }
    }
}

void VyrHud::buildTabLabels() {
    KFlatNode* flat = KFlatNode::create();
    const engine::Point origin(STAGE_WIDTH / 2.0f, 50.0f);
    const float scale = DirectorUtil::contentScale();
    // The first pair is in layout units, the second in pixels: at a content scale of 2 the strip
    // is 384 by 16 units for 768 by 32 pixels.
    flat->setExactSize(768.0f / scale, 32.0f / scale, 768.0f, 32.0f);
    flat->setPosition(origin);
    // Must be in the HUD before the loop, because the conversion into its coordinates below goes
    // through its parents.
    addChild(flat);
    for (const char* name : {"fight_txt", "recycle_txt", "crates_txt", "island_txt"}) {
        engine::Node* label = getChildByName(name);
        if (!label) continue;
        disableTimelineControlForChild(name);
        // Taken before the move, while the old parent still defines the position. Converting it
        // back into the new parent's space leaves the label where it was on screen.
        const engine::Point world = label->parent() ? label->parent()->nodeToWorld(label->position()) : label->position();
        KDisplayObjectUtil::moveNode(label, flat);
        label->setPosition(flat->worldToNode(world));
    }
}

void VyrHud::universallyPosition() {
    const engine::Size window = engine::Director::shared().winSize();
    if (window.width <= 0.0f || window.height <= 0.0f) return;
    // Blends by window shape from 0 at 4:3 to 1 at 16:9 and clamps beyond. The width shown runs
    // from 800 units, wider than the stage, to 640, narrower than it. A 1080 by 1920 window gives
    // t = 1, scale 1.6875 and x = -67.5, so 40 units are cut from each side; a 1536 by 2048 window
    // gives scale 1.92 and a border of 40 units.
    const float t = std::clamp((window.height / window.width - 4.0f / 3.0f) / (4.0f / 9.0f), 0.0f, 1.0f);
    const float virtualWidth = 800.0f - 160.0f * t;
    const float scale = window.width / virtualWidth;
    setScale(scale);
    setAnchorPoint(engine::Point(0, 0));
    setPosition(engine::Point((virtualWidth - STAGE_WIDTH) / 2.0f * scale, 0.0f));
}

void VyrHud::onResize() {
    // Comes first because it sets the scale used below and resets y to 0, which the next lines
    // then raise.
    universallyPosition();
    // Not used as a rectangle here: size.width lifts the whole HUD, and origin.x keeps the top
    // part away from the window's upper edge.
    const engine::Rect& margins = GameConfig::MARGINS;
    setPositionY(1.5f * margins.size.width);
    if (shieldFlash_) {
        if (engine::Node* shield = getChildByName("shield_btn")) shieldFlash_->setPosition(shield->position());
    }
    const engine::Size window = engine::Director::shared().winSize();
    const float s = scaleY() > 0.0f ? scaleY() : 1.0f;
    // How far the top part must rise from its layout place, in HUD units. The added 8 cancels the
    // smallest inset, so only a larger margin lowers the top. A 1080 by 2160 window without
    // margins is 1280 units high, giving 140.
    float top = window.height / s - 1140.0f + 8.0f - positionY() / s - std::max(8.0f, margins.origin.x / s);
    const std::vector<std::string> topButtons{"shield_btn", "shop_btn", "powers_btn", "settings_btn", "rank_txt"};
    if (lightweightLayout_) {
        hideChildrenByName(topButtons);
        top += 60.0f;
    } else {
        showChildrenByName(topButtons);
    }
    topNode_->setPositionY(top);
    // Measured after the top node is placed, since a back button inside it moves along. The margin
    // is the distance from the window's top to the button's lower edge; without a button the
    // previous value stays.
    if (engine::Node* back = getChildByName("back_btn"); back && back->parent()) {
        const float lowerEdge = back->positionY() - NodeUtil::getHeight(back) / 2.0f;
        const engine::Point world = back->parent()->nodeToWorld(engine::Point(back->positionX(), lowerEdge));
        TOP_MARGIN = window.height - world.y;
    }
    BOTTOM_MARGIN = getBottomMargin();
}

// Gives the window height of the bar's position, that is of its anchor point, and 0 when there is
// no attached bar. It depends on the HUD's scale and position, so onResize reads it last.
float VyrHud::getBottomMargin() {
    engine::Node* bg = getChildByName("bg_mc");
    if (!bg || !bg->parent()) return 0.0f;
    return bg->parent()->nodeToWorld(bg->position()).y;
}

void VyrHud::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    onResize();
    refreshRequested_ = true;
    if (lightweight_ && openedFromBattle_) {
        // onResize has just put the node at its resting place, so dropping it by 60 and moving it
        // by 60 ends exactly there.
        topNode_->setPositionY(topNode_->positionY() - 60.0f);
        topNode_->runAction(engine::ElasticOut::create(engine::MoveBy::create(0.2f, engine::Point(0, 60.0f)), 2.0f));
    }
    if (tickerLabel_) tickerLabel_->setPositionX(TICKER_X);
    applyTabRules();
    // Both hooks are optional and are tested for being set before use; the second runs only when
    // the first answers yes.
    if (AbstractScene::peers().iamCanShowCurrentPage && AbstractScene::peers().iamCanShowCurrentPage() &&
        AbstractScene::peers().iamShowNext) {
        AbstractScene::peers().iamShowNext();
    }
}

// Remembers the last state, so repeated calls cost nothing. The buttons are disabled as well as
// hidden.
void VyrHud::toggleStarterPackUI(bool on) {
    if (starterPackState_ == static_cast<int>(on)) return;
    starterPackState_ = on ? 1 : 0;
    for (const char* name : {"starterPack_1_btn", "starterPack_2_btn"}) {
        if (engine::ImageButton* button = getButtonByName(name)) button->setEnabled(on);
    }
    for (const char* name : {"starterPack_1_btn", "starterPack_2_btn", "starterPack_title_bg", "starterPack_timer_bg",
                             "starterPack_clock", "starterPack_title_txt", "starterPack_timer_txt"}) {
        if (engine::Node* node = getChildByName(name)) node->setVisible(on);
    }
}

// --- Per-frame tick ---

void VyrHud::update(float dt) {
    ++frameCount_;
    AbstractScene::update(dt);
    updateTicker();
    const bool covered = PlanetEngine::POPPED;
    if (engine::Node* enemy = getChildByName("enemy_progress_placeholder")) enemy->setVisible(!covered);
    // Runs after updateTicker, so under a popup the hiding has the last word over what the ticker
    // did this frame.
    if (tickerLabel_ && covered) tickerLabel_->setVisible(false);
    // The tooltip is dropped only once it reports being closed, so one that is still closing stays
    // on screen.
    if (tooltip_ && tooltip_->isTooltipClosed()) {
        tooltip_->removeFromParent();
        tooltip_.reset();
        tooltipId_ = 0;
    }
    if (isRefreshFrame(frameCount_, VyrAbilityManager::sharedManager()->getActiveCooldownMultiplier() > 1.0f)) {
        refreshRequested_ = true;
    }
    // Several requests in a frame end in one refresh. The flags are cleared before the call, so a
    // request made during the refresh is kept for the next frame.
    if (refreshRequested_ || INVALIDATE) {
        refreshRequested_ = false;
        INVALIDATE = false;
        refresh();
    }
    tickClips(dt);
    tickHolds();
    tickFightCounter();
    tickShake();
    updateOptimisations();
    for (int hero = 1; hero <= HEROES; ++hero) {
        auto* timer = dynamic_cast<engine::BitmapFontLabel*>(getChildByName(nameFor("timer%d_txt", hero)));
        if (timer && timer->isVisible() && timer->opacity() >= 2) {
            const std::string text = timer->string();
            // Passing through another text makes the second call a real change, although the
            // string ends up the same. Labels that are hidden or almost fully transparent are
            // skipped.
            timer->setString("-");
            timer->setString(text);
        }
    }
}

// Runs a whole frame, not just the refresh: the frame count, the clips and the hold counters
// advance too. Clearing the cached hero count keeps it from matching a real one.
void VyrHud::updateImmediately() {
    cachedHeroCount_ = -1;
    refreshRequested_ = true;
    update(1.0f / 60.0f);
}

void VyrHud::tickClips(float dt) {
    if (lightweight_) return;
    for (int hero = 1; hero <= HEROES; ++hero) {
        HeroSlot& held = slot(hero);
        // Built on a hero's first tick and placed once from the border's position; it does not
        // follow the border later. Depth -1 draws it behind the HUD's other children.
        if (!held.inspireGlow) {
            held.inspireGlow = makeClip<QuillanMenuScene>("animInspireGlow.zip");
            held.inspireGlow->gotoAndStop(held.inspireGlow->totalFrames());
            if (engine::Node* border = getChildByName(nameFor("border_%d", hero))) {
                held.inspireGlow->setPosition(border->position());
            }
            addChild(held.inspireGlow.get(), -1);
        }
        QuillanMenuScene* glow = held.inspireGlow.get();
        glow->update(dt);
        if (glow->currentFrameLabel() == "loop_end") glow->gotoAndPlay("loop_start");
        // Only the frames strictly between first and last show, so a glow parked at its end is
        // hidden.
        glow->setVisible(glow->currentFrame() > 1 && glow->currentFrame() < glow->totalFrames());
    }
    if (shieldFlash_) {
        // Every 480 frames, 8 seconds at 60 per second, the flash restarts if a quest is in state
        // 1. One match is enough, hence the break.
        if (frameCount_ % 480 == 0) {
            for (int quest = 1; quest <= VyrObjectivesManager::SLOTS; ++quest) {
                if (VyrObjectivesManager::sharedManager()->getState(quest) == 1) {
                    shieldFlash_->gotoAndPlay(1);
                    break;
                }
            }
        }
        shieldFlash_->update(dt);
    }
    // A zero or negative timescale counts as 1, which keeps the divisions below valid. At
    // timescale 2 the active ring's frames last 1/120 second and the passive ring's 1/90, so the
    // rings keep pace with the battle.
    const float timescale = PlanetEngine::TIMESCALE > 0.0f ? PlanetEngine::TIMESCALE : 1.0f;
    if (activeRingClip_) {
        activeRingClip_->frameDuration = 1.0f / (timescale * 60.0f);
        activeRingClip_->update(dt);
    }
    if (passiveRingClip_) {
        passiveRingClip_->frameDuration = 1.0f / (timescale * 45.0f);
        passiveRingClip_->update(dt);
    }
}

void VyrHud::tickHolds() {
    engine::ImageButton* back = getButtonByName("back_btn");
    engine::ImageButton* back2 = getButtonByName("back2_btn");
    // The two back buttons act as one: pressing either selects both, and as soon as one of them is
    // released both are unselected.
    if (back && back2 && back->isEnabled()) {
        if (!backsJoined_) {
            if (back->isSelected() || back2->isSelected()) {
                back->select();
                back2->select();
                backsJoined_ = true;
            }
        } else if (!(back->isSelected() && back2->isSelected())) {
            back->unselect();
            back2->unselect();
            backsJoined_ = false;
        }
    }
    for (int hero = 1; hero <= HEROES; ++hero) {
        HeroSlot& held = slot(hero);
        engine::ImageButton* ring = getButtonByName(nameFor("ring%d_btn", hero));
        if (ring && ring->isSelected()) {
            // The first 29 held frames bring the counter to 29 and the 30th shows the tooltip. The
            // value 30 stops it from showing again during the same hold, and the unselect below
            // lets the next tick reset the counter.
            if (held.powerHold == 29) {
                showPowerTooltip(hero, ring);
                held.powerHold = 30;
                // End the held touch, so releasing afterwards does not fire the power.
                if (auto* menu = dynamic_cast<engine::Menu*>(ring->parent())) {
                    menu->setTouchEnabled(false);
                    menu->setTouchEnabled(true);
                }
                ring->unselect();
            } else if (held.powerHold < 30) {
                ++held.powerHold;
            }
        } else {
            held.powerHold = 0;
        }
        engine::ImageButton* upgrade = getButtonByName(nameFor("gladion%d_btn", hero));
        if (!upgrade) continue;
        if (upgrade->isSelected()) {
            // Counts held frames up to the first upgrade, then restarts from a reload value that
            // depends on how many this hold has bought, so the repeats follow at their own pace.
            if (++held.upgradeHold >= HOLD_FIRST_UPGRADE) {
                upgrade->setOpacity(0);
                ++held.holdUpgrades;
                // Each further upgrade in a hold shakes less: 1, then 0.5, then 0.33.
                shakeAmount_ = 1.0f / static_cast<float>(held.holdUpgrades);
                doUpgrade(hero);
                held.upgradeHold = getHoldReload(held.holdUpgrades);
            }
        } else {
            // Releasing clears both counters, so the next press waits the full time again.
            upgrade->setOpacity(255);
            held.upgradeHold = 0;
            held.holdUpgrades = 0;
        }
    }
}

void VyrHud::tickFightCounter() {
    engine::ImageButton* fight = getButtonByName("fight_btn");
    if (!fight || !fight->isSelected()) {
        fightHold_ = 0;
        return;
    }
    ++fightHold_;
    // Tested for equality, so each label appears once per press; releasing the button starts the
    // count over.
    if (fightHold_ == 45) {
        showFightCounterLabel(std::to_string(static_cast<long long>(VyrBalancingManager::getPrestigeCount())));
    } else if (fightHold_ == 999) {
        showFightCounterLabel("ZRT");
    }
}

void VyrHud::showFightCounterLabel(const std::string& text) {
    engine::ImageButton* fight = getButtonByName("fight_btn");
    engine::BitmapFontLabel* label = engine::BitmapFontLabel::create("1", "damage_fnt.fnt");
    if (!fight || !label || !fight->parent()) return;
    label->setString(text);
    // The button sits under another parent, so its position goes through window coordinates into
    // the HUD's own space, where the label is added.
    label->setPosition(worldToNode(fight->parent()->nodeToWorld(fight->position())));
    label->setScale(DirectorUtil::contentScale());
    addChild(label);
    label->runAction(engine::SineOut::create(engine::MoveBy::create(0.8f, engine::Point(0, 100.0f))));
    // Runs beside the rise above: 0.4 seconds of waiting and 0.4 of fading end together with the
    // 0.8 second move, and then the label removes itself.
    label->runAction(engine::Sequence::create(
        {engine::Delay::create(0.4f), engine::FadeTo::create(0.4f, 0), engine::RemoveSelf::create()}));
}

void VyrHud::tickShake() {
    // The parent is moved rather than the HUD, so the position set by onResize is left alone. The
    // parent is taken to rest at (0, 0), where it is put back when the shake ends.
    if (shakeAmount_ <= 0.0f || !parent()) return;
    shakeAmount_ *= 0.86f;
    // Multiplying alone would take very long to reach zero. With this cut a shake of 1 ends after
    // 62 frames, and the parent returns exactly to rest.
    if (shakeAmount_ < 0.0001f) shakeAmount_ = 0.0f;
    if (shakeAmount_ <= 0.0f) {
        parent()->setPosition(engine::Point(0, 0));
        return;
    }
    const float r1 = static_cast<float>(MathUtil::random());
    const float r2 = static_cast<float>(MathUtil::random());
    // With random numbers from 0 to 1, a shake of 1 moves at most 2 units sideways, mostly by the
    // sine, and half a unit up or down.
    const float x = shakeAmount_ * (std::sin(static_cast<float>(frameCount_) * 0.9f) * 0.5f * 0.8f + (r1 - 0.5f) * 0.2f) * 4.0f;
    parent()->setPosition(engine::Point(x, shakeAmount_ * (r2 - 0.5f)));
}

// Finds the part of the viewport left between the opaque bars, as x, y, width and height. In a
// 1080 by 1920 viewport, a bottom bar 250 high and a top bar 120 high give (0, 250, 1080, 1550).
// When neither bar counts, the answer is false and band is not written. It reads the viewport in
// force, so it belongs inside drawing.
bool VyrHud::bandBetweenBars(const engine::Mat4& rootModelView, int band[4]) const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int bottomEdge = viewport[1], topEdge = viewport[1] + viewport[3];
    int bottom = bottomEdge, top = topEdge;
    for (const char* name : {"bg_mc", "topBar_bg"}) {
        auto* bar = dynamic_cast<engine::Sprite*>(getChildByName(name));
        int box[4] = {0, 0, 0, 0};
        if (!bar || !bar->opaqueWindowBox(rootModelView * engine::Mat4::fromAffine(bar->nodeToWorldTransform()), box)) {
            continue;
        }
        // Only a bar across the whole width leaves one band to draw.
        if (box[0] > viewport[0] || box[0] + box[2] < viewport[0] + viewport[2]) continue;
        // A bar counts only if it touches the viewport's edge; otherwise a strip beyond it would
        // still show and must be drawn.
        if (box[1] == bottomEdge) bottom = std::max(bottom, box[1] + box[3]);
        if (box[1] + box[3] == topEdge) top = std::min(top, box[1]);
    }
    if (bottom == bottomEdge && top == topEdge) return false;
    band[0] = viewport[0];
    band[1] = bottom;
    band[2] = viewport[2];
    band[3] = top - bottom;
    return true;
}

// Busy means that an upgrade button is being held; held ring, back and fight buttons do not count.
bool VyrHud::getIsBusy() {
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::ImageButton* button = getButtonByName(nameFor("gladion%d_btn", hero));
        if (button && button->isSelected()) return true;
    }
    return false;
}
