/*
 * Lets the player pick one power for each of five heroes and then starts the run. A ring opens its
 * hero through selectRing, which rebuilds the row of powers and passes the equipped one to
 * selectAbilityByIndex for the description panel. assign equips the shown power and moves on to
 * the next hero; startRun stores the choices, reports them and has the HUD take the popup away.
 * openGladion and selectedAbilityIndex hold the current choice, and update polls pressed buttons
 * so that selection follows the finger down. The popup expects a VyrHud as parent but copes
 * without one.
 */
#include "screens/shop/VyrPreRunPopup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"
#include "state/CrateReward.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

namespace {
// Order matters: showTutorialIfNecessary takes the first entry the player has not seen.
constexpr int kTutorialChain[] = {601, 602, 603, 605, 1000};
// The five heroes' rings, read every update.
const char* const kRingNames[] = {"ring1_btn", "ring2_btn", "ring3_btn", "ring4_btn", "ring5_btn"};

// A position in this list is the index used throughout: in the ability_N names, in abilityButtons_
// and in selectedAbilityIndex.
std::vector<int> abilitiesOf(int gladion) { return VyrAbilityManager::sharedManager()->getAbilitiesByGladion(gladion); }

int equippedOf(int gladion) {
    return VyrCharacterManager::sharedManager()->getCurrentAbilityForGladion(static_cast<GladionNS::Gladion>(gladion));
}
}  // namespace

VyrPreRunPopup* VyrPreRunPopup::create() { return ScreenPattern::create<VyrPreRunPopup>(); }

engine::Scene* VyrPreRunPopup::scene() { return ScreenPattern::plainScene(create()); }

int VyrPreRunPopup::gladionForRing(const std::string& name) {
    const int hero = StringUtil::s2i(StringUtil::replaceAll(StringUtil::replaceAll(name, "ring", ""), "_btn", ""));
    // "ring3_btn" gives 3. A number below 1 stands for the fifth hero, so "ring0_btn" gives 5.
    return hero < 1 ? 5 : hero;
}

VyrPreRunPopup::~VyrPreRunPopup() {
    // Counterpart of onShowPreRun in init. The engine instance can be absent, hence the test here
    // and at its other uses.
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onHidePreRun();
    TextureCacheUtil::removeTexturesWithPrefix(IMAGE_PREFIX);
}

bool VyrPreRunPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PRE_RUN_POPUP);
    // -1 stands for nothing held, open or selected.
    heldRing = heldAbility = openGladion = selectedAbilityIndex = -1;
    mayContinueTutorial = true;
    useZippedMenu(LAYOUT);
    gotoAndStop(1);
    for (int i = 1; i <= 5; ++i) {
        hideChildByName(fs("arrow_%d", i));
        hideChildByName(fs("plus_%d", i));
    }
    showChildByName("arrow_1");
    // selectAbilityByIndex empties this wrapper and puts the chosen power's card picture into it.
    cardWrapper_ = createWrapper("skillDescription_card", true);
    descriptionPanel = createWrapperWithPrefix("skillDescription_", "");
    hidePanels();
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onShowPreRun();
    if (engine::Node* block = getChildByName("clickblock")) block->setDrawEnabled(false);
    // The prestige reset may be saved again.
    VyrUserManager::sharedManager()->disableFlush(FlushReasonNS::Prestige, false);
    return true;
}

// The base class places the page as if it stood directly in the window, and this converts the
// result into the parent's space. It must run after the base call, whose position and scale it
// reads.
void VyrPreRunPopup::universallyPosition() {
    AbstractScene::universallyPosition();
    engine::Node* holder = parent();
    if (!universalPositioning || !holder) return;
    // The HUD fits the window by its own rule and scale; the window fit is taken into its space so
    // the two do not multiply.
    const engine::Point origin = holder->nodeToWorld(engine::Point());
    // The holder's scale is the length of its unit step in world space. With a holder at 0.5 and a
    // window fit of 0.8, the page gets 1.6 and appears at 0.8 again.
    const float holderScaleX = holder->nodeToWorld(engine::Point(1.0f, 0.0f)).x - origin.x;
    const float holderScaleY = holder->nodeToWorld(engine::Point(0.0f, 1.0f)).y - origin.y;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales, before the divisions below.
    if (!(holderScaleX > 0.0f) || !(holderScaleY > 0.0f)) return;
    setPosition(holder->worldToNode(position()));
    setScaleX(scaleX() / holderScaleX);
    setScaleY(scaleY() / holderScaleY);
}

bool VyrPreRunPopup::hudIsParent() const { return dynamic_cast<VyrHud*>(parent()) != nullptr; }

void VyrPreRunPopup::refreshHud() {
    if (auto* hud = dynamic_cast<VyrHud*>(parent())) hud->updateImmediately();
}

void VyrPreRunPopup::hidePanels() {
    if (descriptionPanel) descriptionPanel->setVisible(false);
    if (abilityList) abilityList->setVisible(false);
    hideChildByName("skillSelect_bg");
    for (int i = 1; i <= 5; ++i) hideChildByName(fs("arrow_%d", i));
    hideChildByName("selectedAbility_mc");
    // Clearing this lets the same ring open again, since selectRing treats a ring equal to
    // openGladion as a request to close. selectedAbilityIndex keeps its value, but assign does
    // nothing while no hero is open.
    openGladion = -1;
    showRingOutline(0);
}

// Values outside 1 to 5 mean that no ring is open: all outlines return to full opacity and the
// selection mark is hidden. With a ring open the outlines dim to 200 and the mark moves onto that
// ring.
void VyrPreRunPopup::showRingOutline(int gladion) {
    const bool open = gladion >= 1 && gladion <= 5;
    for (int i = 1; i <= 5; ++i) {
        if (auto* outline = dynamic_cast<engine::Sprite*>(getChildByName(fs("empty_%d", i)))) outline->setOpacity(open ? 200 : 255);
    }
    engine::Node* selected = getChildByName("selected_mc");
    if (!selected) return;
    if (!open) {
        hideChild(selected);
        return;
    }
    if (engine::Node* ring = getChildByName(fs("empty_%d", gladion))) selected->setPosition(ring->position());
    showChild(selected);
}

void VyrPreRunPopup::selectRing(engine::Node* ringButton) {
    if (!ringButton) return;
    const int gladion = gladionForRing(ringButton->name());
    // A second selection of the open hero closes the panels, so callers that want the row open
    // must not call this for a hero already shown.
    if (gladion == openGladion) {
        hidePanels();
        return;
    }
    if (descriptionPanel) descriptionPanel->setVisible(true);
    showChildByName("skillSelect_bg");
    for (int i = 1; i <= 5; ++i) toggleChildByName(fs("arrow_%d", i), i == gladion);
    showRingOutline(gladion);

    engine::Node* highlight = getChildByName("selectedAbility_mc");
    if (!abilityList) {
        abilityList = engine::Node::create();
        addChild(abilityList);
        if (highlight) {
            // Done once, when the list is first built. The highlight becomes a direct child of the
            // page, in the same space as the list, which selectAbilityByIndex relies on when it
            // adds up positions. Its world position is read before it loses its parent.
            disableTimelineControlForChild(highlight);
            const engine::Point world = highlight->parent()->nodeToWorld(highlight->position());
            engine::RefPtr<engine::Node> keep(highlight);
            highlight->removeFromParentAndCleanup(false);
            addChild(highlight);
            highlight->setPosition(worldToNode(world));
        }
    }
    abilityList->removeAllChildren(true);
    // The buttons are registered on the page by name as well, and that entry needs its own
    // removal. Going from six powers to four would otherwise leave ability_4 and ability_5
    // pointing at the old row.
    for (int j = 0; j < MAX_ABILITIES; ++j) removeFromChildrenByName(fs("ability_%d", j));
    abilityButtons_.clear();

    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const std::vector<int> list = abilitiesOf(gladion);
    const float csf = DirectorUtil::contentScale();
    engine::Node* background = getChildByName("skillSelect_bg");
    // A hero with many powers packs them closer and smaller so that the row ends inside its strip.
    float spacing = ABILITY_SPACING;
    if (background && !list.empty()) {
        const engine::Rect box = background->boundingBox();
        const engine::Point left = worldToNode(background->parent()->nodeToWorld(engine::Point(box.minX(), box.minY())));
        const engine::Point right = worldToNode(background->parent()->nodeToWorld(engine::Point(box.maxX(), box.minY())));
        const float room = std::abs(right.x - left.x) - ABILITY_STRIP_MARGIN * 2.0f;
        // Spacing is only ever reduced. A room of 600 for 8 powers allows at most 75 each; a short
        // row keeps ABILITY_SPACING, as does a strip with no room left after its margins.
        if (room > 0.0f) spacing = std::min(spacing, room / static_cast<float>(list.size()));
    }
    const float shrink = spacing / ABILITY_SPACING;
    if (highlight) {
        const engine::Size size = highlight->contentSize();
        if (size.width > 0 && size.height > 0) {
            // The highlight lies outside the slots, so it has to apply the row's shrink factor
            // itself.
            highlight->setScaleX(110.0f * shrink / size.width);
            highlight->setScaleY(110.0f * shrink / size.height);
        }
    }
    engine::Menu* menu = engine::Menu::create();
    if (menu) {
        menu->setPosition(engine::Point());
        menu->setAnchorPoint(engine::Point());
    }
    for (std::size_t j = 0; j < list.size() && j < MAX_ABILITIES; ++j) {
        const int power = list[j];
        const float x = static_cast<float>(j) * spacing;
        engine::Node* slot = engine::Node::create();
        slot->setPosition(engine::Point(x, 0.0f));
        slot->setScale(shrink);
        abilityList->addChild(slot);
        if (engine::Sprite* ring = engine::Sprite::create(fs("powerRing_%s_off.png", abilities->getInternalName(power).c_str()))) {
            ring->setScale(csf * 0.72f);
            slot->addChild(ring);
        }
        if (abilities->getIsPassive(power)) {
            if (engine::Sprite* gold = engine::Sprite::create("goldRing.png")) {
                gold->setScale(csf * 0.36f);
                KShaderUtil::applyColorToSprite(gold, 0.05f, 0.25f, false, "slomo_c.fsh");
                slot->addChild(gold);
            }
        }
        // A level below 1 means the power is locked. A black, half-transparent copy of the
        // highlight darkens its ring.
        if (abilities->getLevel(power) < 1 && highlight) {
            if (engine::Sprite* lock = AbstractScene::duplicateSprite(dynamic_cast<engine::Sprite*>(highlight))) {
                lock->setPosition(engine::Point());
                lock->setColor(engine::Color3B(0, 0, 0));
                lock->setOpacity(180);
                const engine::Size size = lock->contentSize();
                if (size.width > 0 && size.height > 0) {
                    // No shrink factor here, because the slot that holds the lock is already
                    // scaled by it.
                    lock->setScaleX(105.0f / size.width);
                    lock->setScaleY(105.0f / size.height);
                }
                lock->setVisible(true);
                slot->addChild(lock);
            }
        }
        const std::string name = fs("ability_%d", static_cast<int>(j));
        engine::ImageButton* button = engine::ImageButton::create(
            "finger_glow.png", "finger_glow_down.png", "", [this](engine::MenuItem* sender) { _onMenuItemPressed(sender); });
        if (button && menu) {
            const engine::Size size = button->contentSize();
            if (size.width > 0 && size.height > 0) {
                // Each button is one spacing wide, so neighbouring touch areas meet without
                // overlapping.
                button->setScaleX(spacing / size.width);
                button->setScaleY(spacing / size.height);
            }
            button->setPosition(engine::Point(x, 0.0f));
            button->setName(name);
            button->setUserObject(engine::String::create(name));
            menu->addChild(button);
            addToChildrenByName(button, name);
            abilityButtons_.emplace_back(button);
        }
    }
    if (menu) abilityList->addChild(menu);
    if (background) {
        const engine::Point world = background->parent()->nodeToWorld(background->position());
        // Centres the row on the strip. Five powers at a spacing of 100 start 200 to the left, and
        // the slots run from -200 to 200.
        abilityList->setPosition(worldToNode(world) +
                                 engine::Point(-(static_cast<float>(list.size()) - 1.0f) * spacing * 0.5f, 1.0f));
    }
    abilityList->setVisible(true);
    // Must be set before selectAbilityByIndex, which returns at once while no hero is open. The
    // list must also have its final position by then, because the highlight is placed from it.
    openGladion = gladion;

    // Without an equipped power, which reads as 0, the first one in the row is selected.
    int index = 0;
    const int equipped = equippedOf(gladion);
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (equipped != 0 && list[j] == equipped) index = static_cast<int>(j);
    }
    selectAbilityByIndex(index);
}

void VyrPreRunPopup::selectAbilityByIndex(int index) {
    if (openGladion < 1 || openGladion > 5) return;
    const std::vector<int> list = abilitiesOf(openGladion);
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    const int power = list[static_cast<std::size_t>(index)];
    const int level = abilities->getLevel(power);
    setStringForText(abilities->getName(power, true), "skillDescription_title_txt");
    setStringForText(abilities->getDescription(power), "skillDescription_txt");
    commitLabels();
    setStringForText(abilities->getDurationString(power), "skillDescription_duration_txt");
    setStringForText(abilities->getEffectDescription(power, level, true), "skillDescription_powerEffect_txt");
    LanguageManager* language = LanguageManager::sharedManager();
    setStringForText(abilities->getIsPassive(power) ? language->getText("menus.powerSelection.state_passive", "PASSIVE")
                                                    : language->getText("menus.powerSelection.state_active", "ACTIVE"),
                     "skillDescription_State_txt");
    // The assign button lives in the description panel now: the timeline would put it back at its
    // place on the stage, outside the panel, so only its visibility changes.
    for (const char* name : {"skillDescription_assign_btn", "skillDescription_assign_txt"}) {
        // A locked power can be read about but not assigned. assign does not test the level and
        // depends on this button being hidden.
        if (engine::Node* node = getChildByName(name)) node->setVisible(level > 0);
    }
    if (cardWrapper_) {
        cardWrapper_->removeAllChildren(true);
        if (engine::Sprite* card = engine::Sprite::create(abilities->getFileNameForCardById(power))) {
            card->setScale(DirectorUtil::contentScale() * 0.5f);
            cardWrapper_->addChild(card);
        }
    }
    engine::Node* highlight = getChildByName("selectedAbility_mc");
    engine::Node* button = getChildByName(fs("ability_%d", index));
    if (highlight && button && abilityList) {
        // The button's position is relative to the list, so the two are added: a list at 300 and a
        // button at 200 put the highlight at 500.
        highlight->setPosition(engine::Point(abilityList->position().x + button->position().x, abilityList->position().y));
        showChild(highlight);
    }
    selectedAbilityIndex = index;
}

void VyrPreRunPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    // Looks for a pressed ring, so a hero opens when the finger goes down and not only on release.
    // Sliding from one ring to another changes held and switches heroes.
    int held = -1;
    for (int i = 1; i <= 5 && held < 0; ++i) {
        engine::ImageButton* ring = getButtonByName(kRingNames[i - 1]);
        if (ring && ring->isSelected()) held = i;
    }
    if (held != heldRing) {
        heldRing = held;
        // Skipping the open hero matters, because selectRing would close it.
        if (held > 0 && held != openGladion) selectRing(getButtonByName(kRingNames[held - 1]));
        if (auto* selected = dynamic_cast<engine::Sprite*>(getChildByName("selected_mc"))) selected->setOpacity(held > 0 ? 255 : 200);
    }
    if (abilityList && abilityList->isVisible()) {
        int ability = -1;
        for (std::size_t j = 0; j < abilityButtons_.size() && ability < 0; ++j) {
            if (abilityButtons_[j]->isSelected()) ability = static_cast<int>(j);
        }
        if (ability != heldAbility) {
            heldAbility = ability;
            if (ability >= 0 && ability != selectedAbilityIndex) selectAbilityByIndex(ability);
        }
    }
    if (hudIsParent()) parent()->update(dt);
    // Waits for the first update because init runs before the popup has a parent, so refreshHud
    // would find no HUD there. Equipped powers are set again and their plus signs hidden, then the
    // first hero is opened.
    if (frameCount == 1) {
        for (int hero = 1; hero <= 5; ++hero) {
            const int equipped = equippedOf(hero);
            if (equipped == 0) continue;
            VyrCharacterManager::sharedManager()->setCurrentAbilityForGladion(equipped, static_cast<GladionNS::Gladion>(hero));
            if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAbilityReady(static_cast<GladionNS::Gladion>(hero), -1);
            hideChildByName(fs("plus_%d", hero));
        }
        refreshHud();
        selectRing(getButtonByName("ring1_btn"));
    }
    // Once every tutorial in the chain has been seen the flag stays set, so this check keeps
    // running each update and should stay cheap.
    if (mayContinueTutorial) showTutorialIfNecessary();
}

void VyrPreRunPopup::assign() {
    if (openGladion < 1 || openGladion > 5) return;
    const std::vector<int> list = abilitiesOf(openGladion);
    if (selectedAbilityIndex < 0 || selectedAbilityIndex >= static_cast<int>(list.size())) return;
    const auto hero = static_cast<GladionNS::Gladion>(openGladion);
    VyrCharacterManager::sharedManager()->setCurrentAbilityForGladion(list[static_cast<std::size_t>(selectedAbilityIndex)], hero);
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAbilityReady(hero, -1);
    refreshHud();
    // Leads the player through the heroes in turn: assigning for hero 3 opens hero 4, and after
    // hero 5 the panels close.
    if (openGladion < 5) {
        selectRing(getButtonByName(fs("ring%d_btn", openGladion + 1)));
    } else {
        hidePanels();
    }
}

void VyrPreRunPopup::startRun() {
    KUserManager* store = KUserManager::sharedManager();
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrEventTrackingManager::Parameters parameters;
    int owned = 0;
    int actives = 0;
    int passives = 0;
    for (int hero = 1; hero <= 5; ++hero) {
        const int equipped = equippedOf(hero);
        const std::string key = fs("gladion_ability_%d", hero);
        if (equipped != 0) {
            store->setIntValueForKey(equipped, key);
            (abilities->getIsPassive(equipped) ? passives : actives) += 1;
        } else {
            // An empty place removes the key, so that a power stored for an earlier run does not
            // remain.
            store->removeValueForKey(key);
        }
        parameters[fs("power_%d_equipped", hero)] = equipped != 0 ? abilities->getInternalName(equipped) : "none";
        for (int power : abilitiesOf(hero)) {
            // Counts every unlocked power of the hero, equipped or not.
            if (abilities->getLevel(power) > 0) ++owned;
        }
    }
    store->flushIfNecessary();
    if (PlanetEngine::INSTANCE) {
        PlanetEngine::INSTANCE->resetPrestigeRunTime();
        PlanetEngine::INSTANCE->resetOverkillBossCount();
    }
    parameters["powers_owned"] = fs("%d", owned);
    parameters["actives_equipped"] = fs("%d", actives);
    parameters["passives_equipped"] = fs("%d", passives);
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters("run_started", parameters);
    // Kept last, because the popup may be released by it. onMenuItemPressed holds a reference for
    // that reason, and any other caller needs one too.
    if (auto* hud = dynamic_cast<VyrHud*>(parent())) hud->hidePreRunPopup();
}

void VyrPreRunPopup::onMenuItemPressed(engine::Node* sender) {
    // Starting the run takes the popup off the HUD, which may hold its last reference.
    engine::RefPtr<engine::Node> keep(this);
    const std::string name = sender ? sender->name() : std::string();
    if (name.compare(0, 8, "ability_") == 0) {
        selectAbilityByIndex(StringUtil::s2i(name.substr(8)));
    } else if (name.compare(0, 4, "ring") == 0) {
        // When update has already seen the finger on a ring, it has opened that hero, and handling
        // the release as well would close it again. The release is used only if no ring is
        // recorded as held, as after a very quick tap or a call to activate().
        if (heldRing == -1) selectRing(sender);
    } else if (name == "skillDescription_assign_btn") {
        assign();
    } else if (name == "back_btn") {
        startRun();
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        // Keeps the button drawn as pressed while a replacement of the page is pending.
        if (auto* item = dynamic_cast<engine::ImageButton*>(sender)) item->select();
    }
}

void VyrPreRunPopup::keyBackClicked() {
    // back_btn leads to startRun, so the back key starts the run rather than cancelling it.
    if (engine::ImageButton* back = getButtonByName("back_btn")) back->activate();
}

void VyrPreRunPopup::showTutorialIfNecessary() {
    VyrUserManager* user = VyrUserManager::sharedManager();
    int next = 0;
    for (int type : kTutorialChain) {
        if (!user->getHasSeenTutorial(type)) {
            next = type;
            break;
        }
    }
    if (next == 0 || !parent()) return;
    if (next == 603) {
        // Goes through onMenuItemPressed like a tap, so the tutorial finds the fourth hero's row
        // open.
        if (engine::ImageButton* ring = getButtonByName("ring4_btn")) ring->activate();
        VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
        const int shards = abilities->getShards(TUTORIAL_ABILITY);
        if (shards <= TUTORIAL_SHARDS - 1) {
            CrateReward reward;
            // Asks only for the missing part: with 4 fragments held, the reward is TUTORIAL_SHARDS
            // minus 4. A player who has enough already skips both the reward and the activation.
            reward.abilities.push_back({TUTORIAL_ABILITY, TUTORIAL_SHARDS - shards});
            VyrCrateManager* crates = VyrCrateManager::sharedManager();
            crates->applyReward(crates->sanitiseReward(reward, false), "");
            abilities->activateAbility(TUTORIAL_ABILITY);
        }
    } else if (next == 605) {
        if (engine::ImageButton* ring = getButtonByName("ring2_btn")) ring->activate();
    }
    // Cleared before the tutorial is created, so a failed creation does not repeat the ring press
    // and the reward check on the next update.
    mayContinueTutorial = false;
    VyrTutorial::TYPE = static_cast<TutorialTypeNS::TutorialType>(next);
    VyrTutorial* tutorial = VyrTutorial::create();
    if (!tutorial) return;
    tutorial->setDelegate(this);
    // Placed beside the HUD, not inside it, so the tutorial does not inherit the HUD's scale. The
    // parent serves as host when it has no parent of its own.
    engine::Node* host = parent()->parent() ? parent()->parent() : parent();
    host->addChild(tutorial);
}
