/*
 * Plays the reveal of one power card won from a crate, driven by the frame labels of a zipped
 * timeline. Setup copies the static reward and the player's shard counts, dresses the layout and
 * cuts the card picture into shuffled tiles. On each update the current label decides whether the
 * timeline stops, loops, jumps or offers a tutorial, while queued tiles appear one at a time with
 * a flash and a rising blip. Button presses are accepted only at matching labels, and they move
 * the timeline on, finish the mosaic at once or activate the power. The touch point is shared
 * state: it lets the teasing stage advance and makes nearby tiles swell.
 */
#include "screens/shop/VyrGachaRevealPage.h"

#include <algorithm>
#include <cmath>

#include "battle/PlanetEngine.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrUserManager.h"

// These statics carry the input of the next page. They must be set before init runs, because init
// copies them into members and later changes to REWARD do not reach an existing page.
AbilityReward VyrGachaRevealPage::REWARD;
int VyrGachaRevealPage::ABILITIES_TO_REVEAL = 0;
bool VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = false;

namespace {

constexpr int kSoundBlip = 14;
constexpr int kSoundDown = 15;
constexpr int kSoundTurn = 16;
constexpr int kSoundWhoosh = 13;
constexpr int kSoundTile = 21;
constexpr int kSoundCardTap = 58;
constexpr const char* kShader = "slomo_c.fsh";

float randomUnit() { return static_cast<float>(MathUtil::random()); }

// The shared tile pictures are drawn larger than a tile: they cover exactly one tile.
void fitToTile(engine::Sprite* sprite, float pitch) {
    // An empty picture keeps its scale, which avoids a division by zero.
    const engine::Size& size = sprite->contentSize();
    if (size.width > 0.0f) sprite->setScaleX(pitch / size.width);
    if (size.height > 0.0f) sprite->setScaleY(pitch / size.height);
}

void setOpacity(engine::Node* node, std::uint8_t opacity) {
    // A null node or one without colour support fails the cast and is left alone, so callers can
    // pass lookup results unchecked.
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}
void setColour(engine::Node* node, const engine::Color3B& colour) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(colour);
}

}  // namespace

VyrGachaRevealPage* VyrGachaRevealPage::create() { return ScreenPattern::create<VyrGachaRevealPage>(); }

engine::Scene* VyrGachaRevealPage::scene() { return ScreenPattern::locationBackgroundScene(create(), -1); }

void VyrGachaRevealPage::placeInHolder() {
    universalPositioning = false;
    setScale(1.0f);
    setAnchorPoint(engine::Point());
    setPosition(engine::Point(0.0f, -40.0f));
}

bool VyrGachaRevealPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::GACHA_REVEAL);
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    abilityId = REWARD.ability;
    rewardShards = REWARD.quantity;
    internalName = powers->getInternalName(abilityId);
    // Level and shard counts are snapshots. Activating the power later does not refresh them,
    // which is why doBuy writes level + 1 itself.
    level = powers->getLevel(abilityId);
    ownedShards = powers->getShards(abilityId);
    neededShards = powers->getShardsNeeded(abilityId);
    stars = powers->getStars(abilityId);
    revealImmediately = SHOULD_REVEAL_IMMEDIATELY;
    // The flag is used up here, so it applies to one page and the following one starts with the
    // normal sequence.
    SHOULD_REVEAL_IMMEDIATELY = false;
    nextLock = 0.0f;
    turnSoundPlayed = false;

    useZippedMenu(LAYOUT);
    precache();
    setStringForText(level > 0 ? StringUtil::formatString("%d", level) : std::string(" "), "power_gem_corner_txt");

    if (engine::Node* back = createWrapper("card_back_holder", true)) {
        // Two-star cards, and any unexpected star count, use card back 1.
        const int number = (stars == 1 || stars == 3 || stars == 4 || stars == 5) ? stars : 1;
        if (engine::Sprite* card = engine::Sprite::create(StringUtil::formatString("cards_%04d.jpg", number))) {
            NodeUtil::setWidth(card, 404.0f);
            card->setScaleY(card->scaleX());
            card->setPositionY(6.0f);
            back->addChild(card);
        }
    }
    if (engine::Node* glow = createWrapper("rarity_glow_holder", true)) {
        // Glow clips are requested for 3 to 5 stars only; lower rarities borrow the clip for 3.
        const int rarity = (stars >= 3 && stars <= 5) ? stars : 3;
        if (QuillanMenuScene* clip = QuillanMenuScene::create()) {
            clip->useZippedMenu(StringUtil::formatString("VyrRarityCardBg%d.zip", rarity));
            clip->loopCount = 999;
            clip->animify("");
            clip->play();
            glow->addChild(clip);
        }
    }
    // The page decides which of these show; the timeline only moves and scales them.
    for (const char* name : {"rarity_fan_3", "rarity_fan_4", "rarity_fan_5", "crate_bg_rarity_3", "crate_bg_rarity_4",
                             "crate_bg_rarity_5", "new_txt", "new_bg", "stars_1", "stars_2", "stars_3", "stars_4",
                             "stars_5", "rarity_name_1_txt", "rarity_name_2_txt", "rarity_name_3_txt",
                             "rarity_name_4_txt", "rarity_name_5_txt", "level_up_txt", "power_activated_txt",
                             "fragments_lost_txt"}) {
        disableTimelineOpacityControlForChild(name);
    }
    hideChildrenByName({"rarity_fan_3", "rarity_fan_4", "rarity_fan_5", "crate_bg_rarity_3", "crate_bg_rarity_4",
                        "crate_bg_rarity_5"});
    showChildByName(stars == 5 ? "rarity_fan_5" : stars == 4 ? "rarity_fan_4" : "rarity_fan_3");

    tileHolder = createWrapper("tileHolder", true);
    underTileHolder = createWrapper("underTileHolder", true);
    populateMosaic();

    if (engine::Node* whole = createWrapper("wholeTileHolder", true)) {
        if (engine::Sprite* card = engine::Sprite::create(powers->getFileNameForCardById(abilityId))) {
            card->setScale(DirectorUtil::contentScale());
            whole->addChild(card);
        }
    }
    for (const char* name : {"power_gem_placeholder", "power_gem_activated"}) {
        engine::Node* holder = createWrapper(name, true);
        engine::Sprite* ring = engine::Sprite::create(StringUtil::formatString("powerRing_%s_off.png", internalName.c_str()));
        if (holder && ring) {
            ring->setScale(1.25f * DirectorUtil::contentScale());
            holder->addChild(ring);
        }
    }
    if (powers->getIsPassive(abilityId)) {
        for (const char* name : {"power_gem_border2", "power_gem_border"}) {
            if (engine::Sprite* border = getSpriteByName(name)) KShaderUtil::applyColorToSprite(border, 0.05f, 0.25f, false, kShader);
        }
    }
    hideChildByName("new_txt");
    hideChildByName("new_bg");
    for (int n = 1; n <= 5; ++n) {
        toggleChildByName(StringUtil::formatString("stars_%d", n), n == stars);
        toggleChildByName(StringUtil::formatString("rarity_name_%d_txt", n), n == stars);
    }
    setStringForText("+0", "fragment_count_txt");
    if (level < 1) {
        // With 20 of 64 shards this gives 31.25, rounded to "20/64 (31%)". A need of zero shows 0
        // percent instead of dividing by it.
        const int percent = neededShards > 0 ? static_cast<int>(std::lround(100.0 * ownedShards / neededShards)) : 0;
        setStringForText(StringUtil::formatString("%d/%d (%d%%)", ownedShards, neededShards, percent), "level_txt");
        // Below level 1 the activation would be the first, so the "activated" caption stays and
        // the "level up" one goes; from level 1 on it is the other way round.
        hideChildByName("level_up_txt");
    } else {
        setStringForText(levelText(level), "level_txt");
        hideChildByName("power_activated_txt");
    }
    setStringForText(levelText(level + 1), "power_level_txt");
    setStringForText(StringUtil::formatString("x%ld", static_cast<long>(VyrBalancingManager::getCostOfActivateByAbility(
                                                          static_cast<AbilityNS::Ability>(abilityId)))),
                     "activate_currency_txt");
    const std::string description = powers->getDescription(abilityId);
    setStringForText(description, "power_gameplay_description");
    setStringForText(description, "power_flavour_description");
    if (engine::Node* gemBg = getChildByName("power_gem_bg")) {
        const std::uint32_t colour = VyrCharacterManager::getTextColorForElement(powers->getElement(abilityId));
        // The lowest byte is red and the third is blue: 0xFF8040 yields red 0x40, green 0x80 and
        // blue 0xFF.
        setColour(gemBg, engine::Color3B(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
        if (ItemInfo* item = getItemInfoByName("power_gem_bg")) item->colourControl = false;
    }

    LanguageManager* language = LanguageManager::sharedManager();
    // The translated name strip has to be added after populateMosaic, which empties tileHolder
    // before building the tiles.
    if (tileHolder && language && !language->getIsNative()) {
        const float scale = 0.5f * 1.4f * DirectorUtil::contentScale();
        if (engine::Sprite* bg = engine::Sprite::create("subtitle_bg.png")) {
            bg->setPosition(engine::Point(0.0f, -100.0f));
            bg->setScale(scale);
            tileHolder->addChild(bg);
        }
        if (TextLabel* name =
                TextLabel::create(powers->getName(abilityId, true), GameConfig::getCustomFontName("Exo2-Regular"),
                                  40.0f / DirectorUtil::contentScale())) {
            name->setScale(scale);
            name->setPosition(engine::Point(0.0f, -100.0f));
            name->setColor(engine::Color3B(255, 255, 255));
            name->outlineType = 1;
            name->outlineSize = 0.7f;
            name->outlineAngle = -1.3351769f;
            tileHolder->addChild(name);
        }
    }
    // The immediate variant skips the opening and begins at the turn of the card.
    gotoAndPlay(revealImmediately ? "turn_start" : "increase_start");
    return true;
}

std::string VyrGachaRevealPage::levelText(int value) const {
    return StringUtil::replace(CrateTexts::text("gachaRevealPage.level", "LEVEL [x]"), "[x]",
                               StringUtil::formatString("%d", value));
}

void VyrGachaRevealPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // Touches are enabled only once the entry transition has finished.
    setTouchEnabled(true);
}

void VyrGachaRevealPage::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    // The origin stands for "no finger down" throughout this class, so ending or cancelling a
    // touch resets the point to it.
    if (engine::Touch* touch = touches ? touches->any() : nullptr) touchPoint = touch->location();
}
void VyrGachaRevealPage::onTouchesMoved(engine::TouchSet* touches) {
    AbstractScene::onTouchesMoved(touches);
    if (engine::Touch* touch = touches ? touches->any() : nullptr) touchPoint = touch->location();
}
void VyrGachaRevealPage::onTouchesEnded(engine::TouchSet*) { touchPoint = engine::Point(); }
void VyrGachaRevealPage::onTouchesCancelled(engine::TouchSet*) { touchPoint = engine::Point(); }

void VyrGachaRevealPage::keyBackClicked() {
    engine::Node* next = getChildByName("next_btn");
    if (next && next->isVisible()) ScreenPattern::activateButton(this, "next_btn");
}

// Both ends are included. A label whose frame is not positive makes the test fail, so a button
// tied to a loop the layout lacks does nothing.
bool VyrGachaRevealPage::frameWithin(const std::string& from, const std::string& to) const {
    const int first = getFrameByLabel(from);
    const int last = getFrameByLabel(to);
    return first > 0 && last > 0 && currentFrame() >= first && currentFrame() <= last;
}

// The kind of widget is taken from the name, with "_btn" tested before "_txt"; a name with neither
// is looked up as a sprite.
void VyrGachaRevealPage::greyOut(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.find("_btn") != std::string::npos) {
            engine::ImageButton* button = getButtonByName(name);
            if (!button) continue;
            if (auto* image = dynamic_cast<engine::Sprite*>(button->normalImage())) {
                KShaderUtil::applyColorToSprite(image, 1.0f, 0.05f, true, kShader);
                KShaderUtil::updateSaturation(0.1f, kShader);
            }
            button->setColor(engine::Color3B(155, 155, 155));
            button->setOpacity(155);
        } else if (name.find("_txt") != std::string::npos) {
            setOpacity(getTextByName(name), 94);
        } else {
            setOpacity(getSpriteByName(name), 115);
        }
    }
}

// Each button is tied to the label or loop where it is meaningful. A press at any other time
// returns early, without sound and without reaching the base class, so a double tap cannot fire a
// jump twice.
void VyrGachaRevealPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    const std::string label = currentFrameLabel();
    if (name == "next_btn") {
        if (nextLock > 0.0f || label != "next_stop") return;
        // With no further abilities to reveal, the button is locked for one second; update counts
        // this down.
        if (ABILITIES_TO_REVEAL < 1) nextLock = 1.0f;
        if (!tilesToReveal.empty()) {
            // The first press only finishes the mosaic and leaves the timeline at next_stop. That
            // empties the queue, so the next accepted press moves on.
            completeMosaic();
        } else {
            gotoAndPlay("next_done");
        }
        playSound(kSoundBlip);
    } else if (name == "skip_btn") {
        if (!frameWithin("spark_loop", "spark_loop_end")) return;
        gotoAndPlay("skip_confirm");
        playSound(kSoundDown);
    } else if (name == "skip_confirm_no_btn") {
        if (label != "skip_confirm_end") return;
        gotoAndPlay("skip_confirm_no");
        playSound(kSoundBlip);
    } else if (name == "skip_confirm_yes_btn") {
        if (label != "skip_confirm_end") return;
        gotoAndPlay("skip_confirm_yes");
        playSound(kSoundDown);
    } else if (name == "activate_btn") {
        if (!frameWithin("spark_loop", "spark_loop_end")) return;
        doBuy("activate1");
        playSound(kSoundBlip);
    } else if (name == "activate_ok_btn") {
        if (!frameWithin("activated_power_loop", "activated_power_loop_end")) return;
        gotoAndPlay("activated_power_out");
        playSound(kSoundBlip);
    } else if (name == "overflow_skip_btn") {
        if (!frameWithin("overflow_loop", "overflow_loop_end")) return;
        // The manager is told of the refusal before the timeline moves to the lost-fragments
        // caption.
        VyrAbilityManager::sharedManager()->dontUpgradeAbility(abilityId);
        gotoAndPlay("overflow_skip");
        if (engine::Node* lost = getChildByName("fragments_lost_txt")) lost->setVisible(true);
        playSound(kSoundDown);
    } else if (name == "overflow_activate_btn") {
        if (!frameWithin("overflow_loop", "overflow_loop_end")) return;
        doBuy("overflow_activate");
        playSound(kSoundBlip);
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
    if (isReplacementPending()) {
        // Once a page replacement is under way, the button is put in its selected look.
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
}

void VyrGachaRevealPage::doBuy(const std::string& label) {
    const int price = VyrBalancingManager::getCostOfActivateByAbility(static_cast<AbilityNS::Ability>(abilityId));
    // With too few diamonds the timeline stays in its loop and nothing is activated. The full
    // price is stored, not the difference: holding 3 against a price of 10 stores 10.
    if (VyrUserManager::sharedManager()->getTotalDiamonds() < price) {
        diamondShortfall = price;
        return;
    }
    VyrAbilityManager::sharedManager()->activateAbility(abilityId);
    setStringForText(StringUtil::formatString("%d", level + 1), "power_gem_corner_txt");
    gotoAndPlay(label);
}

// The order matters: the touch point is settled first, because both the label reactions and the
// tiles read it in the same frame.
void VyrGachaRevealPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    if (isReplacementPending()) return;
    if (PlanetEngine::TOUCH_BLOCK_IS_SELECTED) {
        touchBlockSeen = true;
        touchPoint = PlanetEngine::TOUCH_BLOCK_GLOBAL_POS;
    } else if (touchBlockSeen) {
        // Once a touch block has been seen, it owns the touch point: while it is not selected, the
        // point is cleared on each update, even if the page's own touch handlers set it.
        touchPoint = engine::Point();
    }
    // Counts up one shard per update from the 37th on: a reward of 5 shows "+1" at update 37 and
    // "+5" at update 41.
    if (frameCount >= 37 && shownShards < rewardShards) {
        ++shownShards;
        setStringForText(StringUtil::formatString("+%d", shownShards), "fragment_count_txt");
    }
    // This keeps falling below zero, which is harmless because only a positive value blocks the
    // next button.
    nextLock -= dt;
    reactToLabel();
    playTimelineSoundEffects(this, false);
    updateTiles();
}

// Handles the stage where the card must be held to go on. Returns true whenever the label belongs
// to that stage, even if it only stops, so that reactToLabel leaves the frame alone.
bool VyrGachaRevealPage::teaseStep(const std::string& label) {
    const bool tease = label.compare(0, 11, "tease_stop_") == 0 || label == "tease_start_1";
    if (!tease) return false;
    if (touchPoint.x == 0.0f && touchPoint.y == 0.0f) {
        // The label remains current while the timeline is stopped, so each update comes back here
        // until a finger is down.
        stop();
        return true;
    }
    std::string jump;
    // Rarer cards tease longer: 5 stars pass stops 1, 2 and 3 before the turn, 3 and 4 stars pass
    // two, and the rest turn at the first stop.
    if (stars == 3 || stars == 4) {
        if (label == "tease_stop_1") jump = "tease_start_2";
        if (label == "tease_stop_2") jump = "turn_start";
    } else if (stars == 5) {
        if (label == "tease_stop_1") jump = "tease_start_2";
        if (label == "tease_stop_2") jump = "tease_start_3";
        if (label == "tease_stop_3") jump = "turn_start";
    } else if (label == "tease_stop_1") {
        jump = "turn_start";
    }
    if (jump == "turn_start") playSound(kSoundWhoosh, false, 0.5f);
    playSound(kSoundCardTap);
    if (jump.empty()) {
        // Labels without a jump, such as tease_start_1, need this one-frame step; otherwise the
        // timeline could stay stopped on them after the finger returns.
        gotoAndPlay(currentFrame() + 1);
    } else {
        gotoAndPlay(jump);
    }
    return true;
}

void VyrGachaRevealPage::reactToLabel() {
    const std::string label = currentFrameLabel();
    if (label.empty() || teaseStep(label)) return;
    if (label == "turn_stop") {
        // The label can be seen on more than one update, so the flag limits the sound to one play
        // per page.
        if (!turnSoundPlayed) {
            turnSoundPlayed = true;
            playSound(kSoundTurn);
        }
        // With too few shards there is no jump, and the timeline plays on past the turn by itself.
        if (ownedShards >= neededShards) gotoAndPlay("activate_start");
    } else if (label == "next_stop" || label == "skip_confirm_end") {
        stop();
    } else if (label == "increase_done" || label == "activate_skip_end" || label == "activate_end" ||
               label == "overflow_skip_done") {
        stop();
        // Just the four end labels above set this flag, each with the timeline stopped.
        isDone = true;
    } else if (label == "spark_loop_end") {
        gotoAndPlay("spark_loop");
    } else if (label == "skip_confirm_no_end") {
        gotoAndPlay("activate_in");
    } else if (label == "skip_confirm_yes_end") {
        gotoAndPlay("skip_out");
    } else if (label == "activated_power_loop_end") {
        gotoAndPlay("activated_power_loop");
    } else if (label == "overflow_loop_end") {
        gotoAndPlay("overflow_loop");
    } else if (label == "overflow_activate_stop") {
        gotoAndPlay("do_activation");
    } else if (label == "start_new_tiles" || label == "start_activate_tiles" || label == "start_overflow_tiles") {
        doStartTiles();
    } else if (label == "start_overflow_tiles_done") {
        // Steps back one frame until the queue is empty, which holds the timeline here while tiles
        // are still arriving.
        if (!tilesToReveal.empty()) gotoAndPlay(currentFrame() - 1);
    } else if (label == "activate_in" && !tutorialShown) {
        // Set before the checks, so the tutorial is considered once per page even though declining
        // the skip dialog returns to activate_in.
        tutorialShown = true;
        VyrUserManager* player = VyrUserManager::sharedManager();
        int type = 0;
        if (abilityId == 103 && !player->getHasSeenTutorial(750)) type = 750;
        else if (abilityId == 406 && !player->getHasSeenTutorial(751)) type = 751;
        else if (abilityId == 207 && !player->getHasSeenTutorial(752)) type = 752;
        if (type == 0) return;
        VyrTutorial::TYPE = type;
        VyrTutorial* tutorial = VyrTutorial::create();
        if (!tutorial) return;
        tutorial->setDelegate(this);
        // The tutorial is attached to the grandparent, outside this page's own node tree; without
        // one it is not displayed.
        engine::Node* host = parent() ? parent()->parent() : nullptr;
        if (host) host->addChild(tutorial);
    }
}

// ---------------------------------------------------------------------------------------------
// The tile mosaic

void VyrGachaRevealPage::populateMosaic() {
    if (!tileHolder || !underTileHolder) return;
    tileHolder->removeAllChildren(true);
    const bool overflow = ownedShards > neededShards;
    const std::string picture = VyrAbilityManager::sharedManager()->getFileNameForCardById(abilityId);

    if (engine::Sprite* whole = engine::Sprite::create(picture)) {
        engine::Node* holder = engine::Node::create();
        whole->setScale(DirectorUtil::contentScale());
        // The full card lies under the tiles: fully opaque for an overflow, faint and grey for a
        // power not yet unlocked, and in between for one being upgraded.
        if (overflow) {
            whole->setColor(engine::Color3B(255, 255, 255));
            whole->setOpacity(255);
        } else if (level < 1) {
            whole->setColor(engine::Color3B(155, 155, 155));
            whole->setOpacity(30);
        } else {
            whole->setColor(engine::Color3B(255, 255, 255));
            whole->setOpacity(195);
        }
        holder->addChild(whole);
        underTileHolder->addChild(holder);
        underlay_ = whole;
    }

    KSpriteNode* container = KSpriteNode::create();
    container->setScale(DirectorUtil::contentScale());
    tileHolder->addChild(container);
    tileContainer_ = container;

    const float pitch = TILE_PITCH / DirectorUtil::contentScale();
    std::vector<engine::RefPtr<engine::Node>> tiles;
    for (int e = 0; e < GRID; ++e) {
        for (int f = 0; f < GRID; ++f) {
            engine::Sprite* probe = engine::Sprite::create(picture);
            if (!probe) continue;
            // Each tile shows its own square of the shared card texture.
            engine::Sprite* face = engine::Sprite::create(probe->texture(), engine::Rect(e * pitch, f * pitch, pitch, pitch));
            if (!face) continue;
            KSpriteNode* tile = KSpriteNode::create();
            // 3.5 is the middle of the indices 0 to 7, so the grid is centred on the container.
            // Rows are counted downwards in the texture but upwards in node space, hence the
            // reversed sign for f.
            tile->setPosition(engine::Point((e - 3.5f) * pitch, (3.5f - f) * pitch));
            if (overflow || level > 0) {
                if (engine::Sprite* shadow = engine::Sprite::create("tileShadow.png")) {
                    fitToTile(shadow, pitch);
                    shadow->setPosition(engine::Point(2.0f, -2.0f));
                    tile->addChild(shadow);
                }
            }
            tile->addChild(face);
            if (engine::Sprite* border = engine::Sprite::create(overflow ? "tileBorder2.png" : "tileBorder.png")) {
                fitToTile(border, pitch);
                tile->addChild(border);
            }
            container->addChild(tile);
            tiles.emplace_back(tile);
        }
    }
    std::vector<engine::RefPtr<engine::Node>> shuffled;
    while (!tiles.empty()) {
        // The factor 0.999 and the min both keep the index in range when the random value reaches
        // 1: for 64 tiles, 63.936 gives index 63.
        const std::size_t i = static_cast<std::size_t>(std::floor(randomUnit() * static_cast<float>(tiles.size()) * 0.999f));
        shuffled.push_back(tiles[std::min(i, tiles.size() - 1)]);
        tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(std::min(i, tiles.size() - 1)));
    }
    const int visible = overflow ? ownedShards - neededShards : ownedShards;
    for (int i = 0; i < static_cast<int>(shuffled.size()); ++i) shuffled[static_cast<std::size_t>(i)]->setVisible(i < visible);
    // Owning 20 of 64 with a reward of 5 shows tiles 0 to 14 and queues 15 to 19. Owning 70 of 64
    // is an overflow: 6 tiles count as visible and all of them are queued.
    const int first = overflow ? 0 : visible - rewardShards;
    tilesToReveal.clear();
    for (int i = first; i <= visible - 1; ++i) {
        // A reward larger than the visible count starts below zero, and a count above the number
        // of tiles runs past the end; both are skipped.
        if (i < 0 || i >= static_cast<int>(shuffled.size())) continue;
        shuffled[static_cast<std::size_t>(i)]->setVisible(false);
        tilesToReveal.push_back(shuffled[static_cast<std::size_t>(i)]);
    }
    // In an overflow just the surplus tiles move; otherwise the whole shuffled set does, including
    // hidden tiles.
    breathingTiles = overflow ? tilesToReveal : shuffled;
}

// Updates between two tiles, shorter for big rewards so that they do not drag on: 8 up to 16
// shards, then 6, 5 and, above 48, 4. For example, 8 / 1.5 = 5.33 is cut to 5.
int VyrGachaRevealPage::tileInterval(int shards) {
    const float speed = shards > 48 ? 1.8f : shards > 32 ? 1.5f : shards > 16 ? 1.2f : 1.0f;
    return static_cast<int>(std::max(1.0f, 8.0f / speed));
}

// The flash is a child of the page, not of the tile, so the tile's position is converted through
// world space. It removes itself after lifetime seconds.
void VyrGachaRevealPage::addTileAppearance(engine::Node* tile, float lifetime, int startFrame) {
    QuillanMenuScene* flash = QuillanMenuScene::create();
    if (!flash || !tile->parent()) return;
    flash->useZippedMenu(TILE_LAYOUT);
    flash->animify("");
    flash->setPosition(worldToNode(tile->parent()->nodeToWorld(tile->position())));
    addChild(flash);
    if (startFrame > 1) flash->gotoAndPlay(startFrame);
    else flash->play();
    flash->runAction(engine::Sequence::create({engine::Delay::create(lifetime), engine::RemoveSelf::create()}));
}

void VyrGachaRevealPage::updateTiles() {
    // The same steps as in tileInterval; keep the two in line, as this one sets how long each
    // flash lives.
    const float speed = rewardShards > 48 ? 1.8f : rewardShards > 32 ? 1.5f : rewardShards > 16 ? 1.2f : 1.0f;
    const int interval = tileInterval(rewardShards);
    if (tilesRunning && frameCount % interval == 0 && !tilesToReveal.empty()) {
        engine::RefPtr<engine::Node> tile = tilesToReveal.back();
        // Taken off the queue before it is visible: from here on the tile's own delayed action
        // shows it, and completeMosaic no longer touches it.
        tilesToReveal.pop_back();
        tile->stopAllActions();
        // The flash begins at once and the tile follows about 0.32 seconds later, with the blip
        // slightly ahead of it at 0.27.
        tile->runAction(engine::Sequence::create({engine::Delay::create(0.31666666f), engine::Show::create()}));
        addTileAppearance(tile.get(), 1.0f / speed, 1);
        runAction(engine::Sequence::create({engine::Delay::create(0.26666668f), engine::Call::create(this, &VyrGachaRevealPage::doBlip)}));
    }
    const bool down = touchPoint.x != 0.0f || touchPoint.y != 0.0f;
    const engine::Point touch = worldToNode(touchPoint);
    // Covers a fifth of the remaining way per update, so a press grows as 0.14, 0.252 and so on
    // towards 0.7.
    pressBulge += ((down ? 0.7f : 0.0f) - pressBulge) * 0.2f;
    int d = 0;
    for (const auto& tile : breathingTiles) {
        ++d;
        // A ripple of 3 percent either way; the tile's index shifts the phase so that neighbours
        // do not pulse together.
        float scale = 1.0f + 0.03f * std::sin((0.9f * static_cast<float>(d) + static_cast<float>(frameCount)) * 0.05f);
        if (down && tile->parent()) {
            const engine::Point origin = worldToNode(tile->parent()->nodeToWorld(tile->position()));
            const float dx = origin.x - touch.x;
            const float dy = origin.y - touch.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Full strength within 20 units of the finger, then falling with distance: at 40 units
            // half the bulge is added, at most 0.35.
            scale += pressBulge * std::clamp(distance > 0.0f ? 20.0f / distance : 1.0f, 0.0f, 1.0f);
        }
        tile->setScale(scale);
    }
    // The container is missing if populateMosaic found no holders.
    if (!tileContainer_) return;
    if (down) {
        // While pressed, swollen tiles must move behind their neighbours in the child list at
        // once, so the passes are not limited; the resting order is approached over several
        // frames.
        sortDepthByScale(tileContainer_, false);
    } else {
        sortDepthByPosition(tileContainer_, true);
    }
}

namespace {
// Reorders the node's child list in place. Limited runs make two passes per call, which spreads
// the work over frames; the others make up to one pass per child and end early when a pass swaps
// nothing.
template <class Swap>
void bubbleSort(engine::Node* node, bool limitPasses, Swap shouldSwap) {
    if (!node) return;
    auto& children = node->children();
    const std::size_t count = children.size();
    if (count < 2) return;
    const std::size_t passes = limitPasses ? 2 : count;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        bool swapped = false;
        for (std::size_t k = 1; k < count; ++k) {
            if (shouldSwap(children[k - 1].get(), children[k].get())) {
                std::swap(children[k - 1], children[k]);
                swapped = true;
                // Skips the pair containing the child just moved, so a child shifts at most one
                // place per pass.
                ++k;
            }
        }
        if (!swapped) break;
    }
}
}  // namespace

void VyrGachaRevealPage::sortDepthByScale(engine::Node* node, bool limitPasses) {
    bubbleSort(node, limitPasses, [](engine::Node* earlier, engine::Node* later) {
        // Larger children go towards the end of the list. The 0.005 margin keeps nearly equal
        // scales from swapping back and forth as the tiles ripple.
        return later->scaleY() < earlier->scaleY() - 0.005f;
    });
}

void VyrGachaRevealPage::sortDepthByPosition(engine::Node* node, bool limitPasses) {
    bubbleSort(node, limitPasses, [](engine::Node* earlier, engine::Node* later) {
        return earlier->positionY() < later->positionY() - 0.005f || later->positionX() < earlier->positionX() - 0.005f;
    });
}

void VyrGachaRevealPage::completeMosaic() {
    // Stops updateTiles from taking more tiles off the queue.
    tilesRunning = false;
    for (const auto& tile : tilesToReveal) {
        tile->stopAllActions();
        tile->setVisible(true);
        // Starting at frame 19 skips the flash's opening, since the tile is already visible.
        addTileAppearance(tile.get(), 0.5555556f, 19);
    }
    // An empty queue also releases the wait at start_overflow_tiles_done.
    tilesToReveal.clear();
}

float VyrGachaRevealPage::blipPitch(int count, float random) {
    // The pitch climbs from 0.7 towards 1.9 over 56 blips: the 28th gives 0.7 + 1.2 * 0.5 = 1.3.
    // From the 56th on it stays near 1.92, and only there does the random part vary it.
    const float a = std::clamp(static_cast<float>(count) / 56.0f, 0.0f, 1.0f);
    return a >= 1.0f ? 1.91f + random * 0.02f : 0.7f + 1.2f * a;
}

void VyrGachaRevealPage::doBlip() {
    // Runs from a delayed action on the page, once per tile revealed by updateTiles; tiles
    // finished by completeMosaic add no blip.
    ++blipCount;
    playSound(kSoundTile, false, blipPitch(blipCount, randomUnit()), 0);
}
