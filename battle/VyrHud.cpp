#include "battle/VyrHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrLevelProgress.h"
#include "battle/VyrTooltipPopup.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "island/VyrIslandManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "screens/progression/VyrEventEndPopup.h"
#include "screens/progression/VyrEventStartPopup.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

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
float VyrHud::TICKER_X = 1000.0f;
int VyrHud::TICKER_INDEX = -1;

namespace {

constexpr int HEROES = 5;
constexpr float STAGE_WIDTH = 720.0f;
constexpr float STAGE_HALF_HEIGHT = 570.0f;
constexpr int BUTTON_SOUND = 14;
// The lightweight bottom bar: the tabs with the ticker strip along its top edge.
constexpr float LIGHT_BAR_HEIGHT = 154.0f;
const char* const COLOUR_SHADER = "slomo_c.fsh";

std::string nameFor(const char* pattern, int hero) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, hero);
    return buffer;
}

std::string pretty(BigNumber* number) { return number ? number->toPrettyString() : std::string("-"); }

std::string prettyInteger(std::int64_t value) {
    BigNumber* number = BigNumber::create();
    number->setValue(static_cast<double>(value));
    return number->toPrettyString();
}

void setOpacity(engine::Node* node, std::uint8_t opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

void setGrey(engine::Node* node, std::uint8_t grey) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(engine::Color3B(grey, grey, grey));
}

// The hero number inside a button name such as "gladion3_btn"; 0 when there is none.
int heroFromName(const std::string& name, const std::string& prefix) {
    std::string middle = name.substr(prefix.size());
    const std::size_t suffix = middle.find("_btn");
    if (suffix != std::string::npos) middle = middle.substr(0, suffix);
    if (middle.empty() || middle.size() > 2) return 0;
    for (char c : middle) {
        if (c < '0' || c > '9') return 0;
    }
    return std::stoi(middle);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A timeline clip that this HUD places itself: no window positioning, centred on its stage.
template <class Clip>
Clip* makeClip(const std::string& zip) {
    auto* clip = new Clip;
    clip->universalPositioning = false;
    clip->init();
    clip->autorelease();
    clip->useZippedMenu(zip);
    clip->animify("");
    return clip;
}

const std::vector<LocalisationInfo>& tickerEntries() {
    static const std::vector<LocalisationInfo> entries{
        {"tickerCopy.parachuteTap", "Tap parachute crates to collect them!"},
        {"tickerCopy.upgradeButton", "You can press-and-hold on a Gladion's upgrade button to upgrade them faster!"},
        {"tickerCopy.gladionPower", "Stuck on a boss?: Use Gladion Powers to defeat them before the timer runs out!"},
        {"tickerCopy.vipReward", "V.I.P. players receive an additional 3 slots for unlocking crates!"},
        {"tickerCopy.restoreIsland", "Restore Sunmere to improve your Gladions' damage-per-second!"},
        {"tickerCopy.checkRecycling",
         "Remember to check your Recycling regularly, and fill up the Carbon Bank for Diamonds!"},
        {"tickerCopy.powerSpeed", "Some Gladion Powers are quicker than others, but deal massive damage!"},
        {"tickerCopy.unlockCrate", "Remember to unlock a crate before you take a break!"},
        {"tickerCopy.lightningBolt",
         "Tap the lightning bolt in the top-right to check out your collection of Gladion Powers!"},
        {"tickerCopy.oldestTrees", "The oldest trees on Earth are thousands of years old!"},
        {"tickerCopy.sellbyDates", "Food past its sell-by date is often still good to eat!"},
        {"tickerCopy.plasticPollution", "Plastic in the oceans harms fish, birds and turtles!"},
        {"tickerCopy.attractiveFood", "Wonky fruit and vegetables taste just as good!"},
        {"tickerCopy.geothermalEnergy", "Geothermal energy uses the heat deep inside the Earth!"},
        {"tickerCopy.plantbasedFoods", "Plant-based foods need far less land and water to grow!"},
        {"tickerCopy.wastePackaging", "Choose products with less packaging to cut down on waste!"},
        {"tickerCopy.rainforestCut", "Rainforests are being cut down faster than they can grow back!"},
        {"tickerCopy.electricityWaste", "Switching devices off at the wall saves electricity!"},
        {"tickerCopy.packagingLandfill", "Much of the rubbish in landfill is packaging!"},
        {"tickerCopy.oxygenConvertion", "Trees turn carbon dioxide into the oxygen we breathe!"},
        {"tickerCopy.beefLand", "Raising cattle for beef takes huge areas of land!"},
        {"tickerCopy.greenhouseGas", "Greenhouse gases trap heat and warm the planet!"},
        {"tickerCopy.photovoltaicModule", "A solar panel turns sunlight straight into electricity!"},
        {"tickerCopy.dirtyWater", "Millions of people still have no clean water to drink!"},
        {"tickerCopy.bathsWater", "A short shower uses much less water than a bath!"},
        {"tickerCopy.oceanFood", "The oceans feed billions of people every day!"},
        {"tickerCopy.rainforestsAgriculture", "Most lost rainforest is cleared for farming!"},
        {"tickerCopy.populationGrowing", "The world's population is still growing!"},
        {"tickerCopy.oilPollution", "A single drop of oil can pollute a great deal of water!"},
        {"tickerCopy.composterNurture", "A compost heap turns scraps into food for your garden!"},
        {"tickerCopy.glassDecompose", "Glass can take a million years to break down!"},
        {"tickerCopy.higherPopulation", "More people means more food, water and energy are needed!"},
        {"tickerCopy.endangeredSpecies", "Thousands of species are endangered today!"},
        {"tickerCopy.oilToxic", "Used oil is toxic: never pour it down the drain!"},
        {"tickerCopy.styrofoamCups", "Styrofoam cups stay in landfill for hundreds of years!"},
        {"tickerCopy.threeRs", "Combat waste with the 3 Rs; Reduce, Re-use and Recycle!"},
        {"tickerCopy.animalExtinction", "Losing habitats drives animals to extinction!"},
        {"tickerCopy.friendlyTravelling", "Walking and cycling are the friendliest ways to travel!"},
        {"tickerCopy.cowsLand", "Cows need far more land than crops do!"},
        {"tickerCopy.naturallyPollutants", "Wetlands filter pollutants out of water naturally!"},
        {"tickerCopy.nonfoodItems", "Many non-food items can be recycled instead of thrown away!"},
        {"tickerCopy.organicCompost", "Organic waste makes rich compost!"},
        {"tickerCopy.throwTrash", "Never throw trash on the ground: bin it!"},
        {"tickerCopy.preventWaste", "The best way to deal with waste is not to make it!"},
        {"tickerCopy.airPollution", "Air pollution harms the health of millions!"},
        {"tickerCopy.flushNeed", "Only flush the toilet when you need to!"},
        {"tickerCopy.fridgesDangerous", "Old fridges hold gases that are dangerous to the air!"},
        {"tickerCopy.lightsOff", "Turn the lights off when you leave a room!"},
        {"tickerCopy.wateringNight", "Water plants at night so less water evaporates!"},
        {"tickerCopy.cowsToxic", "Cows breathe out methane, a strong greenhouse gas!"},
        {"tickerCopy.waterUse", "How much water do you use every day?"},
        {"tickerCopy.awareEnergy", "Be aware of how much energy you use!"},
        {"tickerCopy.earthDay", "Earth day is on April 22nd every year!"},
        {"tickerCopy.transportUse", "What mode of transport do you use?"},
        {"tickerCopy.fossilFuels", "Fossil fuels will not last for ever!"},
        {"tickerCopy.animalFarming", "Animal farming uses a third of the world's fresh water!"},
        {"tickerCopy.airNitrogen", "Most of the air we breathe is nitrogen!"},
        {"tickerCopy.geothermalEnergy", "Geothermal energy availability is growing slowly each year!"},
    };
    return entries;
}

}  // namespace

// --- Statics ---

std::string VyrHud::getLastTabPage() { return LAST_TAB_PAGE.size() < 2 ? "tapPalletEngine" : LAST_TAB_PAGE; }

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

engine::Scene* VyrHud::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (VyrHud* hud = create()) scene->addChild(hud);
    return scene;
}

VyrHud* VyrHud::create() {
    auto* hud = new VyrHud;
    if (!hud->init()) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool VyrHud::isRefreshFrame(int frameCount, bool cooldownRunning) {
    if (frameCount < 3 || frameCount % 60 == 4) return true;
    return cooldownRunning && frameCount % 15 == 4;
}

int VyrHud::getHoldReload(int upgrades) {
    if (upgrades > 20) return 57;
    return HOLD_RELOAD[std::clamp(upgrades, 0, 4)];
}

VyrHud::VyrHud() = default;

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

VyrHud::HeroSlot& VyrHud::slot(int hero) { return slots_[hero]; }

const VyrHud::HeroSlot* VyrHud::findSlot(int hero) const {
    auto it = slots_.find(hero);
    return it == slots_.end() ? nullptr : &it->second;
}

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
    lightweight_ = LIGHTWEIGHT;
    lightweightLayout_ = LIGHTWEIGHT;
    openedFromBattle_ = DirectorUtil::getSceneStackDepth() < 2 && PlanetEngine::INSTANCE != nullptr;
    tooltip_.reset();
    tooltipId_ = 0;
    infoType_ = HUDInfoTypeNS::NONE;
    starterPackState_ = -1;
    eventUiState_ = -1;
    navigationLocked_ = false;
    welcomeKey_ = "tickerCopy.welcomeTellurath";
    welcomeDefault_ = "Welcome to Solvane: Quorvale...";

    useZippedMenu("VyrHud.zip");

    if (engine::Node* wrapper = createWrapper("level_progress_placeholder", false)) {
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
    hideChildrenByName({"pp_bg", "pp_txt", "newFight_glow", "newFight_txt", "newFight_btn", "back_glow"});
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

    ringSourceHolder_ = engine::Node::create();
    ringSourceHolder_->setVisible(false);
    ringSourceHolder_->setPosition(engine::Point(-10000.0f, -10000.0f));
    addChild(ringSourceHolder_.get());
    topNode_ = engine::Node::create();
    addChild(topNode_.get());

    splitLayout();
    buildTicker();
    if (!lightweight_) buildHeroSlots();
    buildTabLabels();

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
    if (height <= LIGHT_BAR_HEIGHT) return;
    const float lowered = height - LIGHT_BAR_HEIGHT;
    disableTimelineControlForChild("bg_mc");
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

void VyrHud::splitLayout() {
    engine::Layer* content = getFirstLayer();
    if (!content) return;
    std::vector<engine::RefPtr<engine::Node>> lower, upper;
    std::vector<engine::RefPtr<engine::Node>> lowerButtons, upperButtons;
    const std::vector<engine::RefPtr<engine::Node>> children = content->children();
    for (const auto& child : children) {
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
    auto container = [](engine::Node* parent, const std::vector<engine::RefPtr<engine::Node>>& buttons) {
        engine::Menu* menu = engine::Menu::create();
        menu->setPosition(engine::Point(0, 0));
        menu->setAnchorPoint(engine::Point(0, 0));
        for (const auto& button : buttons) menu->addChild(button.get());
        parent->addChild(menu);
        return menu;
    };
    container(content, lowerButtons);
    container(topNode_.get(), upperButtons);
    container(topNode_.get(), {});

    if (engine::Node* bg = getChildByName("bg_mc")) KDisplayObjectUtil::moveNodeToBottom(bg, content);
    if (engine::Node* glow = getChildByName("newFight_glow")) KDisplayObjectUtil::moveNodeToBottom(glow, topNode_.get());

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
        const engine::Point at = ring ? ring->position() : engine::Point();
        HeroSlot& held = slot(hero);
        held.passiveRing = KInstancingNode::create();
        held.passiveRing->addChild(passiveRingClip_.get());
        held.passiveRing->setPosition(at);
        held.passiveRing->setVisible(false);
        addChild(held.passiveRing.get());
        held.activeRing = KInstancingNode::create();
        held.activeRing->addChild(activeRingClip_.get());
        held.activeRing->setPosition(at);
        held.activeRing->setVisible(false);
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
    flat->setExactSize(768.0f / scale, 32.0f / scale, 768.0f, 32.0f);
    flat->setPosition(origin);
    addChild(flat);
    for (const char* name : {"fight_txt", "recycle_txt", "crates_txt", "island_txt"}) {
        engine::Node* label = getChildByName(name);
        if (!label) continue;
        disableTimelineControlForChild(name);
        const engine::Point world = label->parent() ? label->parent()->nodeToWorld(label->position()) : label->position();
        KDisplayObjectUtil::moveNode(label, flat);
        label->setPosition(flat->worldToNode(world));
    }
}

void VyrHud::universallyPosition() {
    const engine::Size window = engine::Director::shared().winSize();
    if (window.width <= 0.0f || window.height <= 0.0f) return;
    const float t = std::clamp((window.height / window.width - 4.0f / 3.0f) / (4.0f / 9.0f), 0.0f, 1.0f);
    const float virtualWidth = 800.0f - 160.0f * t;
    const float scale = window.width / virtualWidth;
    setScale(scale);
    setAnchorPoint(engine::Point(0, 0));
    setPosition(engine::Point((virtualWidth - STAGE_WIDTH) / 2.0f * scale, 0.0f));
}

void VyrHud::onResize() {
    universallyPosition();
    const engine::Rect& margins = GameConfig::MARGINS;
    setPositionY(1.5f * margins.size.width);
    if (shieldFlash_) {
        if (engine::Node* shield = getChildByName("shield_btn")) shieldFlash_->setPosition(shield->position());
    }
    const engine::Size window = engine::Director::shared().winSize();
    const float s = scaleY() > 0.0f ? scaleY() : 1.0f;
    float top = window.height / s - 1140.0f + 8.0f - positionY() / s - std::max(8.0f, margins.origin.x / s);
    const std::vector<std::string> topButtons{"shield_btn", "shop_btn", "powers_btn", "settings_btn", "rank_txt"};
    if (lightweightLayout_) {
        hideChildrenByName(topButtons);
        top += 60.0f;
    } else {
        showChildrenByName(topButtons);
    }
    topNode_->setPositionY(top);
    if (engine::Node* back = getChildByName("back_btn"); back && back->parent()) {
        const float lowerEdge = back->positionY() - NodeUtil::getHeight(back) / 2.0f;
        const engine::Point world = back->parent()->nodeToWorld(engine::Point(back->positionX(), lowerEdge));
        TOP_MARGIN = window.height - world.y;
    }
    BOTTOM_MARGIN = getBottomMargin();
}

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
        topNode_->setPositionY(topNode_->positionY() - 60.0f);
        topNode_->runAction(engine::ElasticOut::create(engine::MoveBy::create(0.2f, engine::Point(0, 60.0f)), 2.0f));
    }
    if (tickerLabel_) tickerLabel_->setPositionX(TICKER_X);
    applyTabRules();
    if (AbstractScene::peers().iamCanShowCurrentPage && AbstractScene::peers().iamCanShowCurrentPage() &&
        AbstractScene::peers().iamShowNext) {
        AbstractScene::peers().iamShowNext();
    }
}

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
    if (tickerLabel_ && covered) tickerLabel_->setVisible(false);
    if (tooltip_ && tooltip_->isTooltipClosed()) {
        tooltip_->removeFromParent();
        tooltip_.reset();
        tooltipId_ = 0;
    }
    if (isRefreshFrame(frameCount_, VyrAbilityManager::sharedManager()->getActiveCooldownMultiplier() > 1.0f)) {
        refreshRequested_ = true;
    }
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
            timer->setString("-");
            timer->setString(text);
        }
    }
}

void VyrHud::updateImmediately() {
    cachedHeroCount_ = -1;
    refreshRequested_ = true;
    update(1.0f / 60.0f);
}

void VyrHud::tickClips(float dt) {
    if (lightweight_) return;
    for (int hero = 1; hero <= HEROES; ++hero) {
        HeroSlot& held = slot(hero);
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
        glow->setVisible(glow->currentFrame() > 1 && glow->currentFrame() < glow->totalFrames());
    }
    if (shieldFlash_) {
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
            if (++held.upgradeHold >= HOLD_FIRST_UPGRADE) {
                upgrade->setOpacity(0);
                ++held.holdUpgrades;
                shakeAmount_ = 1.0f / static_cast<float>(held.holdUpgrades);
                doUpgrade(hero);
                held.upgradeHold = getHoldReload(held.holdUpgrades);
            }
        } else {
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
    label->setPosition(worldToNode(fight->parent()->nodeToWorld(fight->position())));
    label->setScale(DirectorUtil::contentScale());
    addChild(label);
    label->runAction(engine::SineOut::create(engine::MoveBy::create(0.8f, engine::Point(0, 100.0f))));
    label->runAction(engine::Sequence::create(
        {engine::Delay::create(0.4f), engine::FadeTo::create(0.4f, 0), engine::RemoveSelf::create()}));
}

void VyrHud::tickShake() {
    if (shakeAmount_ <= 0.0f || !parent()) return;
    shakeAmount_ *= 0.86f;
    if (shakeAmount_ < 0.0001f) shakeAmount_ = 0.0f;
    if (shakeAmount_ <= 0.0f) {
        parent()->setPosition(engine::Point(0, 0));
        return;
    }
    const float r1 = static_cast<float>(MathUtil::random());
    const float r2 = static_cast<float>(MathUtil::random());
    const float x = shakeAmount_ * (std::sin(static_cast<float>(frameCount_) * 0.9f) * 0.5f * 0.8f + (r1 - 0.5f) * 0.2f) * 4.0f;
    parent()->setPosition(engine::Point(x, shakeAmount_ * (r2 - 0.5f)));
}

bool VyrHud::getIsBusy() {
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::ImageButton* button = getButtonByName(nameFor("gladion%d_btn", hero));
        if (button && button->isSelected()) return true;
    }
    return false;
}

// --- Refresh ---

void VyrHud::refresh() {
    ++refreshCount_;
    refreshHeroLayout();
    VyrUserManager* user = VyrUserManager::sharedManager();
    setStringForText(pretty(user->getTotalCredits()), "credits_txt");
    setStringForText(std::to_string(static_cast<long long>(user->getTotalDiamonds())), "diamonds_txt");
    setStringForText(std::to_string(static_cast<long long>(user->getRank())), "rank_txt");
    if (engine::Node* pp = getChildByName("pp_txt"); pp && pp->isVisible()) {
        // The bonus is 0.0015 per point as a fraction, so 0.15 % per point.
        const long long points = user->getTotalPrestigePoints();
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "x%lld: +%.2f%% DPS", points, static_cast<double>(points) * 0.15);
        setStringForText(buffer, "pp_txt");
    }
    if (!lightweight_ && PlanetEngine::INSTANCE) refreshHeroSlots();
    if (!lightweight_) {
        VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
        VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
        for (int hero = 1; hero <= HEROES; ++hero) {
            if (heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero))) continue;
            const bool boost = abilities->getActiveMultiplierByGladion(hero) > 1.0f && abilities->getHasInstantDamageBoost(hero);
            HeroSlot& held = slot(hero);
            if (boost != held.inspiring && held.inspireGlow) {
                held.inspiring = boost;
                if (boost) {
                    held.inspireGlow->gotoAndPlay(1);
                } else {
                    held.inspireGlow->gotoAndPlay("out_start");
                }
            }
        }
    }
    refreshBadges();
    updateEventUI();
}

void VyrHud::refreshHeroLayout() {
    if (lightweight_) return;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const int count = heroes->getGladionCount();
    if (count == cachedHeroCount_) return;
    cachedHeroCount_ = count;
    for (int hero = 1; hero <= HEROES; ++hero) {
        const auto id = static_cast<GladionNS::Gladion>(hero);
        const bool unlocked = !heroes->isGladionHidden(id);
        const bool shown = heroes->getCurrentAbilityForGladion(id) >= 1 && (unlocked || isPreRunPopupOpen());
        for (const char* pattern : {"ring_%d", "icon_%d", "back_%d"}) {
            if (engine::Node* node = getChildByName(nameFor(pattern, hero))) node->setVisible(shown);
        }
        for (const char* pattern : {"dpsBar_%d", "dps%d_txt"}) {
            if (engine::Node* node = getChildByName(nameFor(pattern, hero))) node->setVisible(unlocked);
        }
        toggleSaturationByName(nameFor("gladion_%d", hero), unlocked);
        toggleSaturationByName(nameFor("gladionBg_%d", hero), unlocked);
        if (engine::Node* empty = getChildByName(nameFor("empty_%d", hero))) empty->setVisible(!shown);
    }
}

void VyrHud::refreshHeroSlots() {
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrBalancingManager* balancing = VyrBalancingManager::sharedManager();
    VyrUserManager* user = VyrUserManager::sharedManager();
    const float csf = DirectorUtil::contentScale();
    for (int hero = 1; hero <= HEROES; ++hero) {
        const auto id = static_cast<GladionNS::Gladion>(hero);
        HeroSlot& held = slot(hero);
        const int frames = battle->getFramesUntilAbilityIsReady(id);
        const AbilityNS::Ability ability = heroes->getCurrentAbilityForGladion(id);
        const std::int64_t level = heroes->getLevelForGladion(id);
        const bool unlocked = !heroes->isGladionHidden(id);
        const bool passive = ability >= 1 && abilities->getIsPassive(ability);
        const bool running = ability >= 1 && abilities->getIsActive(ability);

        const std::string timerName = nameFor("timer%d_txt", hero);
        setStringForText(NumberUtil::formatTimeScoreMinutesSeconds(frames / 60), timerName);
        const bool timerShown = frames >= 1 && ability >= 1 && level >= 1 && !passive && !running;
        if (engine::Node* timer = getChildByName(timerName)) {
            if (timerShown && !timer->isVisible()) {
                disableTimelineOpacityControlForChild(timerName);
                setOpacity(timer, 0);
                timer->runAction(engine::FadeTo::create(0.3f, 255));
            }
            timer->setVisible(timerShown);
        }
        held.timerShown = timerShown;

        setStringForText(level < 1 ? std::string("-") : prettyInteger(level), nameFor("level%d_txt", hero));
        BigNumber* dps = balancing->getActiveDPSForGladion(id);
        setStringForText(dps && dps->isGreaterThanZero() ? StringUtil::replace("DPS: [x]", "[x]", dps->toPrettyString())
                                                         : std::string("-"),
                         nameFor("dps%d_txt", hero));
        if (engine::Node* bar = getChildByName(nameFor("dpsBar_%d", hero))) {
            bar->setScaleX(static_cast<float>(level % 10) / 10.0f * csf * 0.5f);
        }
        BigNumber* cost = balancing->getCostOfUpgradeForGladion(id);
        const bool hasCost = cost && cost->isGreaterThanZero();
        const bool affordable = hasCost && user->getCanAffordCredits(cost);
        setStringForText(hasCost ? cost->toPrettyString() : std::string("-"), nameFor("cost%d_txt", hero));
        if (engine::Node* icon = getChildByName(nameFor("costIcon_%d", hero))) icon->setVisible(hasCost);

        if (auto* border = dynamic_cast<engine::Sprite*>(getChildByName(nameFor("border_%d", hero)))) {
            const char* look = !unlocked ? "blankBorder"
                               : !affordable ? "greyBorder"
                               : user->getLevelForGladion(hero) % 5 == 0 ? "heavyGoldBorder"
                                                                         : "lightGoldBorder";
            if (engine::Sprite* source = getSpriteByName(look)) {
                if (border->texture() != source->texture() || border->textureRect().size.width != source->textureRect().size.width) {
                    border->setTexture(source->texture());
                    border->setTextureRect(source->textureRect());
                }
            }
        }
        if (engine::Node* button = getChildByName(nameFor("gladion%d_btn", hero))) {
            const bool visible = affordable && unlocked;
            if (button->isVisible() != visible) button->setVisible(visible);
        }
        const bool ready = isPreRunPopupOpen() ||
                           (frames == 0 && !passive && battle->getCanTriggerAbility(false) && !timerShown);
        toggleRing(hero, ready);
        if (engine::Node* icon = getChildByName(nameFor("icon_%d", hero)); icon && !icon->children().empty()) {
            icon->children().front()->setVisible(!timerShown);
        }
        if (engine::Node* ring = getChildByName(nameFor("ring_%d", hero))) {
            setGrey(ring, passive || ready ? 255 : running ? 205 : 155);
        }
        if (held.passiveRing) held.passiveRing->setVisible(passive && (unlocked || isPreRunPopupOpen()));
        if (held.activeRing) held.activeRing->setVisible(!passive && running);
    }
}

void VyrHud::refreshBadges() {
    engine::ImageButton* crates = getButtonByName("crates_btn");
    if (crates && crates->isEnabled()) {
        const int code = getCrateRewardsAvailableCount();
        if (code != cachedCrateCode_) {
            cachedCrateCode_ = code;
            toggleChildByName("crates_badge", getCratesUnderUtilised());
            VyrEventTrackingManager::sharedManager()->updateBoolUserAttribute(
                VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_READY, code % 1000 > 0, true);
        }
    } else if (engine::Node* badge = getChildByName("crates_badge")) {
        badge->setVisible(false);
    }
    engine::ImageButton* recycle = getButtonByName("recycle_btn");
    if (engine::Node* badge = getChildByName("recycling_badge")) {
        badge->setVisible(recycle && recycle->isEnabled() && VyrUserManager::sharedManager()->getJunkCount() > 48);
    }
    engine::ImageButton* island = getButtonByName("island_btn");
    engine::Node* islandBadge = getChildByName("island_badge");
    if (island && island->isEnabled()) {
        const std::int64_t lastCrop = VyrUserManager::sharedManager()->getLongValueForKey("last_crop_time");
        if (VyrBalancingManager::getPrestigeCount() >= 1 &&
            (NumberUtil::getCurrentTime() - lastCrop > 60 || FORCE_ISLAND_BADGE_CHECK)) {
            VyrIslandManager* islandItems = VyrIslandManager::sharedManager();
            islandItems->generateCrops();
            int owned = 0, readyCrops = 0;
            for (int item : islandItems->getAllItemIds()) {
                const int count = islandItems->getOwnedById(item);
                const int soft = islandItems->getSoftCountById(item);
                if (count > 0) owned += count;
                if (soft > 0) readyCrops += soft;
            }
            const bool lit = owned > 3 &&
                             std::clamp(static_cast<float>(readyCrops) / static_cast<float>(owned), 0.0f, 1.0f) > 0.5f;
            if (islandBadge) islandBadge->setVisible(lit);
            ISLAND_BADGE_ENABLED = lit;
        }
        if (islandBadge) islandBadge->setVisible(ISLAND_BADGE_ENABLED);
        FORCE_ISLAND_BADGE_CHECK = false;
    } else if (islandBadge) {
        islandBadge->setVisible(false);
    }
}

int VyrHud::getCrateRewardsAvailableCount() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    int code = 0;
    for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
        const int state = crates->getStateForSlot(slotIndex);
        if (state != 0) code += 1000;
        if (state == 3) code += 1;
    }
    return code;
}

bool VyrHud::getCratesUnderUtilised() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    bool any = false;
    for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
        const int state = crates->getStateForSlot(slotIndex);
        if (state == 2) return false;
        if (state != 0) any = true;
    }
    return any;
}

void VyrHud::toggleRing(int hero, bool ready) {
    HeroSlot& held = slot(hero);
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const auto id = static_cast<GladionNS::Gladion>(hero);
    const AbilityNS::Ability ability = heroes->getCurrentAbilityForGladion(id);
    if (ready && held.ringReady && held.ringAbility != ability) held.ringReady = false;
    if (held.ringReady == ready) return;
    held.ringReady = ready;
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const bool passive = ability >= 1 && abilities->getIsPassive(ability);
    if (engine::Node* wrapper = getChildByName(nameFor("icon_%d", hero))) wrapper->removeAllChildren();
    engine::Node* icon = getChildByName(nameFor("icon_%d", hero));
    if (icon && ability >= 1) {
        const std::string image = "powerRing_" + abilities->getInternalName(ability) + "_off.png";
        if (engine::Sprite* sprite = PlanetEngine::createSprite(image)) {
            sprite->setScale(DirectorUtil::contentScale());
            icon->addChild(sprite);
        }
    }
    held.ringAbility = ability;
    if (auto* ring = dynamic_cast<engine::Sprite*>(getChildByName(nameFor("ring_%d", hero)))) {
        toggleSaturation(ring, !passive);
        setGrey(ring, ready || passive ? 255 : 180);
        if (ready) {
            const float s = DirectorUtil::contentScale() * 0.5f;
            ring->stopAllActions();
            ring->setScale(1.04f * s);
            ring->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.3f, s), 4.0f));
        }
    }
    if (engine::Node* button = getChildByName(nameFor("ring%d_btn", hero))) {
        button->setVisible(ready && !heroes->isGladionHidden(id));
    }
}

void VyrHud::doUpgrade(int hero) {
    engine::Node* button = getChildByName(nameFor("gladion%d_btn", hero));
    if (button && !button->isVisible()) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (button && battle) {
        const float csf = DirectorUtil::contentScale();
        battle->onGladionUpgradeButtonPressed(static_cast<GladionNS::Gladion>(hero), button, true);
        engine::Node* grandparent = button->parent() ? button->parent()->parent() : nullptr;
        if (grandparent && VyrUserManager::sharedManager()->getLevelForGladion(hero) % 5 == 0) {
            if (lastNotifier_) lastNotifier_->removeFromParent();
            QuillanMenuScene* notifier = makeClip<QuillanMenuScene>("VyrX2Notifier.zip");
            notifier->setPosition(button->position() + engine::Point(0, 40.0f));
            notifier->setScale(0.5f);
            grandparent->addChild(notifier);
            notifier->runAction(engine::Sequence::create(
                {engine::Delay::create(0.15f),
                 engine::Spawn::create({engine::SineOut::create(engine::MoveBy::create(1.0f / 3.0f, engine::Point(0, 70.0f))),
                                        engine::SineOut::create(engine::ScaleTo::create(1.0f / 3.0f, 1.0f))})}));
            notifier->runAction(engine::Sequence::create({engine::Delay::create(1.4333f), engine::RemoveSelf::create()}));
            lastNotifier_ = notifier;
        }
        if (auto* image = dynamic_cast<engine::ImageButton*>(button)) {
            if (auto* normal = dynamic_cast<engine::Sprite*>(image->normalImage())) {
                if (engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(normal)) {
                    copy->setAnchorPoint(engine::Point(0.5f, 0.5f));
                    copy->setPosition(button->parent() ? worldToNode(button->parent()->nodeToWorld(button->position()))
                                                       : button->position());
                    copy->setOpacity(255);
                    copy->setScale(csf * 0.5f);
                    addChild(copy);
                    copy->runAction(engine::EaseIn::create(engine::ScaleTo::create(1.0f / 3.0f, csf), 1.5f));
                    copy->runAction(engine::Sequence::create(
                        {engine::SineOut::create(engine::FadeTo::create(1.0f / 3.0f, 0)), engine::RemoveSelf::create()}));
                }
            }
        }
        if (engine::Node* level = getChildByName(nameFor("level%d_txt", hero))) {
            level->stopAllActions();
            level->setScale(3.0f * 0.6f * csf);
            level->runAction(engine::ExpoOut::create(engine::ScaleTo::create(1.0f, 0.6f * csf)));
        }
        battle->doScreenShake(0.5f);
    }
    refreshRequested_ = true;
}

void VyrHud::updateOptimisations() {
    if (!initialised_ || PlanetEngine::RESTARTING || PlanetEngine::SHOULD_RESTART_GAME || lightweight_) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    const bool fullLook = isPreRunPopupOpen() || !VyrEngineScene::IS_RENDERING_TO_TEXTURE || !battle ||
                          battle->getClickblockCount() == 0;
    lowLook_ = !fullLook;
    const float half = DirectorUtil::contentScale() * 0.5f;
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
        engine::Node* low = getChildByName(nameFor("ring_low_%d", hero));
        engine::Node* back = getChildByName(nameFor("back_%d", hero));
        const bool ringShown = ring && ring->isDrawEnabled() && ring->isVisible();
        if (fullLook) {
            if (ring) ring->setDrawEnabled(true);
            if (low) low->setVisible(false);
            if (back) back->setScale(half);
        } else {
            if (ringShown) {
                ring->setDrawEnabled(false);
                if (low) low->setVisible(true);
            }
            if (back) back->setScale(0.8f * half);
        }
    }
}

void VyrHud::toggleSaturation(engine::Sprite* sprite, bool coloured) {
    if (!sprite) return;
    if (coloured) {
        KShaderUtil::resetShaderForSprite(sprite);
    } else {
        KShaderUtil::applyColorToSprite(sprite, 0.05f, 0.25f, false, COLOUR_SHADER);
    }
}

void VyrHud::toggleSaturationByName(const std::string& name, bool coloured) {
    toggleSaturation(getSpriteByName(name), coloured);
}

// --- Buttons and navigation ---

void VyrHud::playButtonSound() { AbstractScene::playSound(BUTTON_SOUND, false, 1.0f, 30); }

void VyrHud::muteBattleLoops() {
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->pauseLoopSounds(true);
}

void VyrHud::closeTooltip() {
    if (tooltip_) {
        tooltip_->closeTooltip();
        tooltip_.reset();
    }
    tooltipId_ = 0;
}

void VyrHud::onMenuItemPressed(engine::Node* sender) {
    if (!sender) return;
    if (lightweight_ && frameCount_ <= 14) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (battle && battle->getHud() == this && !battle->getCanInteract(false, "")) return;
    if (!hostAllowsInteraction()) return;
    pressButtonByName(sender->name(), sender);
}

bool VyrHud::hostAllowsInteraction() const {
    engine::Node* scene = parent();
    if (!scene) return true;
    for (const auto& child : scene->children()) {
        if (auto* island = dynamic_cast<IslandEngine*>(child.get())) return island->getCanInteract(false);
    }
    return true;
}

void VyrHud::pressButtonByName(const std::string& name, engine::Node* sender) {
    if (name == "back3_btn" && navigationLocked_) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (!name.empty() && getButtonByName(name) && battle) battle->onHudPressButton(name);
    auto topPage = [&](const std::string& page) {
        replaceOrPush(page);
        muteBattleLoops();
        playButtonSound();
        closeTooltip();
    };
    if (name == "event_btn") {
        doEventAction(sender);
    } else if (name == "forfeit_btn") {
        if (battle && !battle->isRapidTouch()) battle->doForfeit();
        closeTooltip();
    } else if (name == "instakill_btn" || name == "nextArea_btn") {
        if (battle && name == "instakill_btn") battle->doDevInstakill();
        if (battle && name == "nextArea_btn") battle->doDevNextArea();
        closeTooltip();
    } else if (startsWith(name, "gladion")) {
        const int hero = heroFromName(name, "gladion");
        if (hero >= 1 && hero <= HEROES && slot(hero).holdUpgrades == 0) {
            shakeAmount_ = 1.0f;
            doUpgrade(hero);
        }
        closeTooltip();
    } else if (startsWith(name, "ring")) {
        const int hero = heroFromName(name, "ring");
        if (hero < 1 || hero > HEROES) return;
        if (battle && battle->getFramesUntilAbilityIsReady(static_cast<GladionNS::Gladion>(hero)) > 0) return;
        for (int other = 1; other <= HEROES; ++other) toggleRing(other, false);
        if (battle) battle->onGladionAbilityButtonPressed(static_cast<GladionNS::Gladion>(hero));
        closeTooltip();
    } else if (name == "shield_btn") {
        topPage("shield");
    } else if (name == "shop_btn") {
        if (nextAdventure_) VyrShopPage::IS_PRESTIGE = true;
        topPage("shop");
    } else if (name == "powers_btn") {
        if (nextAdventure_) VyrPowerGalleryPage::IS_PRESTIGE = true;
        topPage("powerGallery");
    } else if (name == "settings_btn") {
        topPage("settings");
    } else if (name == "recycle_btn") {
        onRecycleButtonPressed();
        playButtonSound();
        closeTooltip();
    } else if (name == "crates_btn") {
        onCratesButtonPressed();
        playButtonSound();
        closeTooltip();
    } else if (name == "island_btn") {
        if (nextAdventure_) IslandEngine::IS_PRESTIGE = true;
        replaceOrPush("sunmere");
        LAST_TAB_PAGE = "sunmere";
        muteBattleLoops();
        playButtonSound();
        closeTooltip();
    } else if (name == "back_btn" || name == "back2_btn" || name == "back3_btn" || name == "events_btn" ||
               name == "fight_btn" || name == "newFight_btn") {
        doBackAction();
        playButtonSound();
        closeTooltip();
    } else if (name == "tutorial_btn") {
        openTutorialPopup();
        closeTooltip();
    } else if (name == "starterPack_1_btn" || name == "starterPack_2_btn") {
        if (battle) battle->showStarterPackPopup();
        closeTooltip();
    } else {
        if (sender) AbstractScene::onMenuItemPressed(sender);
        closeTooltip();
    }
}

void VyrHud::replaceOrPush(const std::string& pageId) {
    if (SCENE_TRANSITIONING) return;
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(pageId);
    lastRequestedPage_ = pageId;
    if (!scene) return;
    engine::Director& director = engine::Director::shared();
    if (director.sceneStackDepth() > 1 || nextAdventure_) {
        director.replaceScene(scene);
    } else {
        director.pushScene(scene);
    }
    SCENE_TRANSITIONING = true;
}

void VyrHud::onCratesButtonPressed() {
    hideChildByName("crates_badge");
    replaceOrPush("crates");
    LAST_TAB_PAGE = "crates";
    muteBattleLoops();
}

void VyrHud::onRecycleButtonPressed() {
    hideChildByName("recycling_badge");
    TapPalletEngine::TYPE = 1;
    replaceOrPush("tapPalletEngine");
    LAST_TAB_PAGE = "tapPalletEngine";
    muteBattleLoops();
}

void VyrHud::onPowersButtonPressed() {
    if (nextAdventure_) VyrPowerGalleryPage::IS_PRESTIGE = true;
    replaceOrPush("powerGallery");
    muteBattleLoops();
}

void VyrHud::openTutorialPopup() {
    if (!parent()) return;
    const char* page = infoType_ == HUDInfoTypeNS::Sunmere         ? "sunmereInfoPopup"
                       : infoType_ == HUDInfoTypeNS::Recycling     ? "recyclingInfoPopup"
                       : infoType_ == HUDInfoTypeNS::GachaDropRate ? "gachaDropRatePopup"
                                                                   : nullptr;
    if (!page) return;
    VyrInfoPopup::PAGE = page;
    if (VyrInfoPopup* popup = VyrInfoPopup::create()) parent()->addChild(popup);
}

void VyrHud::setButtonEnabledByName(const std::string& name, bool enabled) {
    engine::ImageButton* button = getButtonByName(name);
    if (!button) {
        DebugManager::check(false, ("missing HUD button " + name).c_str());
    } else {
        button->setEnabled(enabled);
    }
    bool all = true, anyDisabled = false;
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* other = getButtonByName(tab);
        const bool on = other && other->isEnabled();
        all = all && on;
        anyDisabled = anyDisabled || !on;
    }
    refreshTabLocks();
    if (all) {
        navigationLocked_ = false;
    } else if (anyDisabled && HUD_CURRENT_PAGE == PageIdNS::ENGINE) {
        navigationLocked_ = true;
    }
}

void VyrHud::refreshTabLocks() {
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* button = getButtonByName(tab);
        showTabLocked(tab, button && !button->isEnabled());
    }
}

void VyrHud::showTabLocked(const std::string& tab, bool locked) {
    // "recycle_btn" goes with "recycle_txt" and "recycle_lock".
    const std::string base = tab.substr(0, tab.rfind("_btn"));
    if (engine::Node* lock = getChildByName(base + "_lock")) lock->setVisible(locked);
    const std::uint8_t grey = locked ? 120 : 255;
    setGrey(getChildByName(base + "_txt"), grey);
    if (engine::ImageButton* button = getButtonByName(tab)) {
        setGrey(button->normalImage(), grey);
        setGrey(button->disabledImage(), grey);
    }
}

bool VyrHud::showLockedTabTooltip(const engine::Point& point) {
    struct LockedTab {
        const char* button;
        const char* key;
        const char* english;
    };
    static const LockedTab tabs[] = {
        {"recycle_btn", "hud.tooltip.lockedRecycle", "THE RECYCLING PLANT OPENS IN AREA 8 AFTER YOUR FIRST PRESTIGE"},
        {"crates_btn", "hud.tooltip.lockedCrates", "YOUR CRATES OPEN ONCE YOU COLLECT ONE IN BATTLE"},
        {"island_btn", "hud.tooltip.lockedSunmere", "SUNMERE OPENS AFTER YOUR FIRST PRESTIGE"}};
    for (int i = 0; i < 3; ++i) {
        engine::ImageButton* button = getButtonByName(tabs[i].button);
        if (!button || button->isEnabled() || !button->isVisible() || !NodeUtil::hitTest(button, point)) continue;
        const int id = 30 + i;
        if (tooltipId_ == id && tooltip_ && !tooltip_->isTooltipClosing()) {
            closeTooltip();
            return true;
        }
        closeTooltip();
        if (VyrTooltipPopup* tooltip = createTooltip()) {
            tooltipId_ = id;
            const engine::Point at = worldPointOf(button, engine::Point(0, NodeUtil::getHeight(button) / 2.0f));
            tooltip->showTooltip(at, LanguageManager::sharedManager()->getText(tabs[i].key, tabs[i].english), 5.0f);
        }
        return true;
    }
    return false;
}

void VyrHud::applyTabRules() {
    VyrUserManager* user = VyrUserManager::sharedManager();
    if (!user->getHasSeenTutorial(801)) setButtonEnabledByName("recycle_btn", false);
    if (VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::CRATES_COLLECTED) < 1) {
        setButtonEnabledByName("crates_btn", false);
    }
    if (HUD_CURRENT_PAGE != "islandEngine") {
        setButtonEnabledByName("island_btn", VyrBalancingManager::getPrestigeCount() > 0);
    }
    updateEventUI();
    refreshTabLocks();
    if (HUD_CURRENT_PAGE == PageIdNS::ENGINE) swapFightButtonIfNeeded();
}

void VyrHud::swapFightButtonIfNeeded() {
    engine::ImageButton* fight = getButtonByName("fight_btn");
    if (!fight) return;
    bool anyEnabled = false;
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* other = getButtonByName(tab);
        anyEnabled = anyEnabled || (other && other->isEnabled());
    }
    if ((!anyEnabled && !fightImagesSwapped_) || (anyEnabled && fightImagesSwapped_)) {
        engine::Node* normal = KDisplayObjectUtil::duplicateDisplayObject(fight->normalImage());
        engine::Node* disabled = KDisplayObjectUtil::duplicateDisplayObject(fight->disabledImage());
        if (normal && disabled) {
            fight->setNormalImage(disabled);
            fight->setDisabledImage(normal);
        }
        fightImagesSwapped_ = !fightImagesSwapped_;
    }
}

void VyrHud::applyNextAdventure() {
    if (engine::Node* glow = getChildByName("back_glow")) {
        glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::SineOut::create(engine::FadeTo::create(0.25f, 255)), engine::SineIn::create(engine::FadeTo::create(0.25f, 0)),
             engine::SineOut::create(engine::FadeTo::create(0.25f, 255)), engine::SineIn::create(engine::FadeTo::create(0.25f, 0)),
             engine::Delay::create(1.0f)})));
    }
    for (const char* name : {"fight_btn", "recycle_btn", "crates_btn", "island_btn", "shield_btn", "settings_btn"}) {
        if (engine::ImageButton* button = getButtonByName(name)) button->setEnabled(false);
    }
    if (engine::Node* back3 = getChildByName("back3_btn")) back3->setName("touchblock");
    for (const char* name : {"back_btn", "back_glow", "back_txt", "newFight_glow", "newFight_txt", "newFight_btn"}) {
        if (ItemInfo* item = getItemInfoByName(name)) {
            item->offsetY += 56.0f;
            item->lastAppliedFrame = -1;
            item->applyFrame(1);
        }
    }
    hideChildrenByName({"back2_btn", "back_btn", "back_txt"});
    showChildrenByName({"back_glow", "newFight_glow", "newFight_txt", "newFight_btn"});
    nextAdventure_ = true;
    lightweightLayout_ = false;
}

void VyrHud::doBackAction() {
    engine::ImageButton* back = getButtonByName("back_btn");
    const bool backEnabled = back && back->isEnabled();
    if (nextAdventure_) {
        VyrPowerGalleryPage::IS_PRESTIGE = false;
        IslandEngine::IS_PRESTIGE = false;
        VyrShopPage::IS_PRESTIGE = false;
    }
    if (HUD_CURRENT_PAGE == "crates" || HUD_PREV_PAGE == "crates") {
        VyrCrateManager* crates = VyrCrateManager::sharedManager();
        VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
        bool anyReady = false;
        for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
            if (crates->getStateForSlot(slotIndex) != 3) continue;
            anyReady = true;
            tracking->trackBrazeEventWithParameters(
                "crate_ready", {{"crate_type", tracking->getCrateNameForTracking(crates->getTypeForSlot(slotIndex))}});
        }
        tracking->updateBoolUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_NOT_OPENED, anyReady, true);
    }
    const int music = AbstractScene::getLastMusic();
    if (music == 7 || music == 4) {
        AbstractScene::stopMusic();
        AbstractScene::playMusic(6, true);
        VyrAudioManager::sharedManager()->setBackgroundMusicOffset(15.7f);
    }
    engine::Director& director = engine::Director::shared();
    if (director.sceneStackDepth() < 2) {
        if (PlanetEngine::INSTANCE) {
            replaceOrPush(getLastTabPage());
            muteBattleLoops();
        } else if (backEnabled) {
            lastRequestedPage_ = PageIdNS::ENGINE;
            if (engine::Scene* battle = AbstractScene::createAbstractSceneByName(PageIdNS::ENGINE)) {
                director.replaceScene(battle);
            }
        } else {
            replaceOrPush(getLastTabPage());
        }
        return;
    }
    HUD_PREV_PAGE = HUD_CURRENT_PAGE;
    HUD_CURRENT_PAGE = HUD_POP_PAGE;
    lastRequestedPage_ = HUD_POP_PAGE;
    director.popScene();
    if (director.sceneStackDepth() == 1 && PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->resumeLoopSounds(false);
}

// --- Tooltips ---

engine::Point VyrHud::worldPointOf(engine::Node* node, const engine::Point& offset) {
    if (!node) return offset;
    const engine::Point local = node->position() + offset;
    return node->parent() ? node->parent()->nodeToWorld(local) : local;
}

VyrTooltipPopup* VyrHud::createTooltip() {
    if (!parent()) return nullptr;
    VyrTooltipPopup* tooltip = VyrTooltipPopup::create();
    if (!tooltip) return nullptr;
    parent()->addChild(tooltip);
    if (tooltip_) tooltip_->removeFromParent();
    tooltip_ = tooltip;
    tooltipId_ = 0;
    return tooltip;
}

void VyrHud::showMessage(const std::string& text, float seconds, const engine::Point& at) {
    if (VyrTooltipPopup* tooltip = createTooltip()) tooltip->showTooltip(at, StringUtil::toUpperCase(text), seconds);
}

bool VyrHud::checkTooltipAtPosition(const engine::Point& point) {
    if (showLockedTabTooltip(point)) return true;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::Node* background = getChildByName(nameFor("gladionBg_%d", hero));
        if (heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero)) && background &&
            NodeUtil::hitTest(background, point) && createLockedGladionTooltip(hero)) {
            return true;
        }
        engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
        if (ring && NodeUtil::hitTest(ring, point)) {
            if (tooltipId_ == 10 + hero) {
                closeTooltip();
                return true;
            }
            if (parent()) {
                showPowerTooltip(hero, ring);
                if (tooltip_) return true;
            }
        }
    }
    closeTooltip();
    return false;
}

void VyrHud::showPowerTooltip(int hero, engine::Node* anchor) {
    VyrTooltipPopup* tooltip = createTooltip();
    if (!tooltip || !anchor) return;
    tooltipId_ = 10 + hero;
    const engine::Point at = worldPointOf(anchor, engine::Point(0, NodeUtil::getHeight(anchor) / 2.0f - 25.0f));
    std::string text;
    const HeroSlot* held = findSlot(hero);
    if (anchor->isVisible() && held && held->ringAbility >= 1) {
        text = VyrAbilityManager::sharedManager()->getDescription(held->ringAbility);
    } else {
        text = LanguageManager::sharedManager()->getText("hud.tooltip.unlockAbility",
                                                         "YOU CAN ASSIGN A POWER ON YOUR NEXT PRESTIGE");
    }
    tooltip->showTooltip(at, StringUtil::toUpperCase(text), 5.0f);
}

bool VyrHud::createLockedGladionTooltip(int hero) {
    engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
    if (!ring || !ring->parent()) return false;
    if (tooltip_) {
        const bool wasClosing = tooltip_->isTooltipClosing();
        const int id = tooltipId_;
        closeTooltip();
        if (!wasClosing && id == hero) return true;
    } else if (tooltipId_ == hero) {
        return true;
    }
    if (VyrTooltipPopup* tooltip = createTooltip()) {
        tooltipId_ = hero;
        const engine::Point at = worldPointOf(ring, engine::Point(0, 10.0f - NodeUtil::getHeight(ring) / 2.0f));
        tooltip->showTooltip(at,
                             StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(
                                 "hud.tooltip.unlockGladion", "YOU'LL UNLOCK THIS GLADION IN A LATER AREA")),
                             5.0f);
    }
    return true;
}

bool VyrHud::showTooltipRefund(const engine::Point& point) {
    if (tooltipId_ != 20) {
        if (VyrTooltipPopup* tooltip = createTooltip()) {
            tooltipId_ = 20;
            tooltip->showTooltip(point,
                                 StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(
                                     "hud.SunmereTooltip.refundFolium", "YOU CAN REFUND FOLIUM ON YOUR NEXT PRESTIGE")),
                                 5.0f);
            return true;
        }
    }
    closeTooltip();
    return false;
}

// --- Pre-run popup ---

void VyrHud::showPreRunPopup() {
    if (preRunPopup_) return;
    engine::Node* popup = VyrPreRunPopup::create();
    if (!popup) return;
    addChild(popup);
    preRunPopup_ = popup;
    cachedHeroCount_ = -1;
}

void VyrHud::hidePreRunPopup() {
    if (!preRunPopup_) return;
    preRunPopup_->removeFromParent();
    preRunPopup_.reset();
    cachedHeroCount_ = -1;
}

// --- Event button ---

int VyrHud::loopEventButton(int frame) {
    if (eventButton_) eventButton_->gotoAndPlay(frame);
    return 0;
}

void VyrHud::toggleEventUI(bool on) {
    if (eventUiState_ == static_cast<int>(on)) return;
    eventUiState_ = on ? 1 : 0;
    if (engine::Node* place = getChildByName("event_mc")) place->setVisible(on);
    if (!on) return;
    engine::Node* wrapper = createWrapper("event_mc", true);
    const std::string zip = "event" + std::to_string(VyrEventManager::getEventId()) + "_button.zip";
    auto* clip = new AnimatedMenuScene;
    clip->universalPositioning = false;
    clip->init();
    clip->autorelease();
    clip->frameDuration = 1.0f / 30.0f;
    clip->useZippedMenu(getPath(zip));
    // A missing or damaged download leaves the event button hidden.
    if (clip->totalFrames() < 1 || !clip->getButtonByName("event_btn") || !wrapper) {
        if (engine::Node* place = getChildByName("event_mc")) place->setVisible(false);
        eventButton_.reset();
        VyrContentManager::sharedManager()->testConnection();
        return;
    }
    clip->convertChildToBitmapFont("event_timer_txt", 0, 1.0f);
    clip->animify("");
    clip->setDelegate(this);
    wrapper->addChild(clip);
    wrapper->setVisible(true);
    const int loopStart = clip->getFrameByLabel("loop_start");
    const int loopEnd = clip->getFrameByLabel("loop_end");
    if (clip->totalFrames() > 1 && loopStart >= 1 && loopEnd >= 1) {
        clip->addFrameScript(loopEnd, KCommand(this, &VyrHud::loopEventButton, loopStart), false);
    }
    if (eventButton_ && eventButton_.get() != clip) eventButton_->removeFromParent();
    eventButton_ = clip;
    VyrContentManager::sharedManager()->testConnection();
}

void VyrHud::updateEventUI() {
    VyrEventManager* events = VyrEventManager::sharedManager();
    const bool on = !lightweight_ && events->getShowBasicUI() && VyrBalancingManager::getPrestigeCount() > 2;
    toggleEventUI(on);
    if (eventUiState_ == 1 && eventButton_) {
        const std::string left = events->getTimeLeftString();
        const bool clock = left.find(':') != std::string::npos;
        eventButton_->setStringForText(left, clock ? "event_timer_txt" : "event_days_txt");
        eventButton_->toggleChildByName("event_timer_txt", clock);
        eventButton_->toggleChildByName("event_days_txt", !clock);
        eventButton_->toggleChildByName("event_badge", events->getIsReadyForOutbreak() &&
                                                            !events->getGameIsOutOfDate() && events->getIsActive());
    }
    const bool ended = events->getHasEnded(false);
    if (ended != eventEnded_) {
        eventEnded_ = ended;
        if (ended) events->getHasEnded(true);
    }
}

void VyrHud::triggerEvent() {
    if (!eventButton_) return;
    if (engine::ImageButton* button = eventButton_->getButtonByName("event_btn")) button->activate();
}

void VyrHud::doEventAction(engine::Node* button) {
    VyrEventManager* events = VyrEventManager::sharedManager();
    VyrContentManager* content = VyrContentManager::sharedManager();
    const engine::Point at = worldPointOf(button, engine::Point(0, -40.0f));
    const std::string offline = "UNABLE TO CONNECT.\nPLEASE CHECK YOUR INTERNET CONNECTION.";
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (!VyrUserManager::sharedManager()->isTimeValid() && events->getRequiresValidTime()) {
        if (content->isConnected(true)) {
            showMessage("LOOKS LIKE YOUR CLOCK MIGHT BE WRONG.\nPLEASE CHECK DEVICE SETTINGS.", 2.0f, at);
        } else {
            showMessage(offline, 2.0f, at);
        }
    } else if (events->getGameIsOutOfDate()) {
        showMessage("UPDATE TO THE LATEST VERSION OF THE GAME TO PLAY THIS EVENT.", 3.0f, at);
    } else if (!events->getContentIsReady()) {
        showMessage(content->isConnected(true) ? "DOWNLOADING..." : offline, 2.0f, at);
    } else if (!events->getShowUI()) {
        showMessage("UNKNOWN ERROR. \nPLEASE UPDATE TO THE LATEST VERSION OF THE GAME.", 3.0f, at);
    } else if (!events->getHasSeenEvent()) {
        if (battle) {
            if (VyrEventStartPopup* popup = VyrEventStartPopup::create()) {
                popup->setDelegate(this);
                battle->pleaseDisplayPopup(popup);
            }
        }
        playButtonSound();
        closeTooltip();
    } else if (!events->getHasEnded(false)) {
        TapPalletEngine::TYPE = 2;
        replaceOrPush("tapPalletEngine");
        LAST_TAB_PAGE = "tapPalletEngine";
        muteBattleLoops();
        playButtonSound();
        closeTooltip();
    } else if (events->getHasEnded(true)) {
        if (battle) {
            if (VyrEventEndPopup* popup = VyrEventEndPopup::create()) {
                popup->setDelegate(this);
                battle->pleaseDisplayPopup(popup);
            }
        }
        playButtonSound();
        closeTooltip();
    } else {
        showMessage("WAITING FOR THE EVENT TO END.", 3.0f, at);
    }
}

// --- Ticker ---

void VyrHud::buildTicker() {
    const float c = DirectorUtil::contentScale();
    const std::string text =
        StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(welcomeKey_, welcomeDefault_));
    tickerWidth_ = static_cast<float>(text.size()) * 9.0f * c;
    TextLabel* label = TextLabel::create(text, GameConfig::getCustomFontName("Exo2-Regular"), 16.0f / c,
                                         engine::Size(1850.0f / c, 30.0f / c), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top);
    if (!label) return;
    label->setScale(c);
    label->setAnchorPoint(engine::Point(0.0f, 0.5f));
    engine::Node* place = getChildByName("ticker_mc");
    label->setPosition(engine::Point(TICKER_X, (place ? place->positionY() : 0.0f) - 4.0f));
    label->outlineType = 1;
    label->outlineSize = 1.0f;
    label->outlineAngle = -MathUtil::PI / 4.0f;
    label->outlineColor = engine::Color4B(0, 0, 0, 255);
    addChild(label);
    tickerLabel_ = label;
    if (TICKER_INDEX >= 0) doPopulateTicker();
}

void VyrHud::updateTicker() {
    if (TICKER_COPYS.empty()) TICKER_COPYS = tickerEntries();
    const int n = static_cast<int>(TICKER_COPYS.size());
    if (TICKER_ORDER_FIRST.empty() || TICKER_ORDER_SECOND.empty()) {
        TICKER_ORDER_FIRST.clear();
        TICKER_ORDER_SECOND.clear();
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        NumberUtil::shuffle(order, -1);
        TICKER_ORDER_FIRST.assign(order.begin(), order.begin() + n / 2);
        TICKER_ORDER_SECOND.assign(order.begin() + n / 2, order.end());
    }
    if (!tickerLabel_) return;
    float x = TICKER_X - 1.0f;
    if (x < -(tickerWidth_ / DirectorUtil::contentScale())) {
        ++TICKER_INDEX;
        const int k = TICKER_INDEX % n;
        if (k == 0) NumberUtil::shuffle(TICKER_ORDER_FIRST, -1);
        if (k == static_cast<int>(TICKER_ORDER_FIRST.size())) NumberUtil::shuffle(TICKER_ORDER_SECOND, -1);
        doPopulateTicker();
        x = 1000.0f;
    }
    TICKER_X = x;
    tickerLabel_->setPositionX(x);
    engine::Node* place = getChildByName("ticker_mc");
    tickerLabel_->setVisible(place ? place->isVisible() : true);
}

int VyrHud::getTickerEntryAt(int index) {
    const int n = static_cast<int>(TICKER_ORDER_FIRST.size() + TICKER_ORDER_SECOND.size());
    if (n == 0 || index < 0) return -1;
    const int k = index % n;
    const int first = static_cast<int>(TICKER_ORDER_FIRST.size());
    return k < first ? TICKER_ORDER_FIRST[static_cast<std::size_t>(k)]
                     : TICKER_ORDER_SECOND[static_cast<std::size_t>(k - first)];
}

void VyrHud::doPopulateTicker() {
    if (!tickerLabel_) return;
    const int entry = getTickerEntryAt(TICKER_INDEX);
    if (entry < 0 || entry >= static_cast<int>(TICKER_COPYS.size())) return;
    const LocalisationInfo& copy = TICKER_COPYS[static_cast<std::size_t>(entry)];
    const std::string text = LanguageManager::sharedManager()->getText(copy.key, copy.englishDefault);
    tickerWidth_ = static_cast<float>(text.size()) * 9.0f * DirectorUtil::contentScale();
    tickerLabel_->setString(StringUtil::toUpperCase(text));
}

std::vector<LocalisationInfo> VyrHud::getTickerCopys() {
    updateTicker();
    return TICKER_COPYS;
}
