/*
 * Shows the player's power cards as a horizontal strip that can be dragged, flung and tapped, with
 * a rotating banner above the same page. init() hides the layout's card parts and uses them as
 * templates, from which buildCard() assembles one card per owned or partly collected power. From
 * then on update() drives the page: it moves the strip, starts a tutorial, turns the banner and
 * opens a requested activation. Touch handlers mostly record state that scrollStep() reads on the
 * next frame. Statics such as SAVED_STRIP_X and IS_PRESTIGE carry state from one page instance to
 * the next and are used up by init().
 */
#include "screens/progression/VyrPowerGalleryPage.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "battle/VyrHud.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/ClipNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/progression/CopiedButton.h"
#include "screens/progression/VyrAbilityUpgradePage.h"
#include "screens/progression/VyrPowerGalleryInfoPopup.h"
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrShopPage.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrUserManager.h"

// -1 means that nothing is saved. onUpgradePurchased() stores the strip's place here, and the next
// init() restores it and sets -1 again.
float VyrPowerGalleryPage::SAVED_STRIP_X = -1.0f;

namespace {
// Tiles along one side of the mosaic: 8 by 8 gives 64 tiles, one for each of the first 64 shards.
// The literal limits 63 and 64 in buildCard() depend on this number.
constexpr int kTiles = 8;
constexpr int kTutorialUpgrade = 753;
constexpr int kTutorialPrestige1 = 1001;
constexpr int kTutorialPrestige2 = 1002;
constexpr int kTutorialPrestige4 = 1004;
constexpr int kTutorialAbility = 103;

// Layout nodes that serve as patterns for the cards. init() hides them, and buildCard() finds them
// by these names to copy them, so they have to stay in the layout although they are not shown
// themselves.
const char* const kTemplates[] = {"card_mc",       "placeholder_mc", "cardName_txt",  "cardQuantity_txt", "cardStar",
                                  "cardBorder_mc", "dots_mc",        "cardLevel_txt", "cardButton_btn",   "card_cost_btn",
                                  "card_cost_txt", "upgrade_btn",    "upgrade_txt",   "cardStars_two",    "card_txt",
                                  "complete_bar",  "unlocking_bar",  "cardStars_1",   "cardStars_2",      "cardStars_3",
                                  "cardStars_4",   "cardStars_5"};

VyrAbilityManager* powers() { return VyrAbilityManager::sharedManager(); }
VyrUserManager* player() { return VyrUserManager::sharedManager(); }

// The value comes last here, unlike in std::clamp, where it comes first.
float clampf(float low, float high, float value) { return static_cast<float>(MathUtil::clamp(low, high, value)); }
}  // namespace

VyrPowerGalleryPage* VyrPowerGalleryPage::create() { return ScreenPattern::create<VyrPowerGalleryPage>(); }

engine::Scene* VyrPowerGalleryPage::scene() {
    VyrPowerGalleryPage* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, -1);
    // create() has already run init(), which moved the static IS_PRESTIGE into the member and
    // cleared it, so the member has to be asked here. The HUD is looked up after hudPageScene()
    // has been called for the page.
    if (!page || !page->isPrestige) return scene;
    if (AbstractScene* hud = page->getOverlay(PageIdNS::HUD)) {
        if (auto* battleHud = dynamic_cast<VyrHud*>(hud)) battleHud->applyNextAdventure();
        if (engine::ImageButton* island = hud->getButtonByName("island_btn")) island->setEnabled(true);
    }
    return scene;
}

// Offset of a template from card_mc. Since a card's own origin stands for card_mc, the same offset
// puts the copy in the same place within the card.
engine::Point VyrPowerGalleryPage::getRelativePosition(engine::Node* node, engine::Node* reference) {
    if (!node || !reference) return engine::Point();
    return node->position() - reference->position();
}

// Computes the range of the strip's x, which is the place of card 0's centre. One card is centred;
// two are centred as a pair, the first half a spacing left of the middle. From three on the strip
// can scroll: with 5 cards minX is 194 minus 2.5 spacings and maxX is 194. With 0 cards the
// formula gives a minX above 194, and the last check falls back to the middle.
void VyrPowerGalleryPage::stripBounds(int cards, float pageWidth, float& minX, float& maxX) {
    if (cards == 1) {
        minX = maxX = pageWidth / 2.0f;
    } else if (cards == 2) {
        minX = maxX = (pageWidth - CARD_SPACING) / 2.0f;
    } else {
        minX = (static_cast<float>(cards) - 2.5f) * -CARD_SPACING + 194.0f;
        maxX = 194.0f;
        if (minX > 194.0f) minX = maxX = pageWidth / 2.0f;
    }
}

std::vector<int> VyrPowerGalleryPage::revealOrder(int ability, const std::string& userFileUUID) {
    std::vector<int> order;
    for (int i = 0; i < kTiles * kTiles; ++i) order.push_back(i);
    // The seed is the ability id plus the first four bytes of the user's UUID, so it is the same
    // on every visit and differs between cards of one user. For ability 103 and a UUID starting
    // with "AB12" it is 103 + 65 + 66 + 49 + 50 = 333. A changed seed would reshuffle the tiles a
    // player has already uncovered.
    int seed = ability;
    for (std::size_t i = 0; i < userFileUUID.size() && i < 4; ++i) seed += static_cast<unsigned char>(userFileUUID[i]);
    NumberUtil::shuffle(order, seed);
    return order;
}

VyrPowerGalleryPage::~VyrPowerGalleryPage() {
    // The flag is set when the next scene is this gallery again or the ability upgrade page, so
    // that the card pictures stay cached across the change.
    if (keepCardTextures) return;
    const std::string path = engine::Files::shared().fullPathFromRelativePath("powerCard_EarthX.jpg");
    // Cutting "EarthX.jpg" off the full path leaves the folder plus "powerCard_", the common start
    // of the card textures' paths. The check for an empty result matters because every path starts
    // with an empty prefix.
    const std::string prefix = StringUtil::replace(path, "EarthX.jpg", "");
    if (!prefix.empty()) TextureCacheUtil::removeTexturesWithPrefix(prefix);
}

bool VyrPowerGalleryPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::POWER_GALLERY);
    cardStrip = engine::Node::create();
    isPrestige = IS_PRESTIGE;
    // The static request holds for one page only. Code that comes back to the gallery in the same
    // mode has to set it again first, as onUpgradePurchased() and openActivationIfPending() do.
    IS_PRESTIGE = false;
    if (engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0)) backdrop->setOpacity(55);
    useZippedMenu("VyrPowerGalleryPage.zip");

    engine::Node* reference = getChildByName("card_mc");
    if (reference) targetPosition = reference->position();
    engine::Node* layer = getFirstLayer();
    if (layer) layer->addChild(cardStrip);
    gotoAndStop(1);
    pendingActivation = -1;
    for (const char* name : kTemplates) {
        disableTimelineOpacityControlForChild(name);
        hideChildByName(name);
    }

    bannerWrapper = createWrapper("banner_mc", true);
    if (bannerWrapper) {
        disableTimelineControlForChild(bannerWrapper);
        bannerWrapper->setScale(1.0f);
        if (engine::Sprite* banner = engine::Sprite::create("gallery_banner_0001.jpg")) {
            banner->setScale(DirectorUtil::contentScale());
            bannerWrapper->addChild(banner);
        }
    }

    for (int ability : powers()->getAllAbilities()) {
        // A power without level and shards gets no card. The position in this list is also the
        // card's slot on the strip, which taps and the tutorial focus use to get from slot to
        // ability and back.
        if (powers()->getLevel(ability) > 0 || powers()->getShards(ability) > 0) displayedAbilities.push_back(ability);
    }
    for (std::size_t i = 0; i < displayedAbilities.size(); ++i) {
        buildCard(displayedAbilities[i], static_cast<int>(i), reference);
    }

    if (layer) {
        // The menus are collected first because removing a child while walking the children would
        // change the list under the loop. The references keep them alive meanwhile.
        std::vector<engine::RefPtr<engine::Node>> menus;
        for (const auto& child : layer->children()) {
            if (dynamic_cast<engine::Menu*>(child.get()) && child.get() != cardStrip) menus.push_back(child);
        }
        for (const auto& menu : menus) {
            menu->setVisible(false);
            if (menu->children().empty()) menu->removeFromParent();
        }
    }
    // The layer's menus have just been hidden, and a button left in one would be hidden with it.
    // The banner button therefore gets a menu of its own on the page, at depth 10 above the clip
    // at 5 and the arrows at 6.
    if (engine::ImageButton* banner = getButtonByName("banner_btn")) {
        engine::Menu* menu = engine::Menu::create();
        if (menu) {
            menu->setPosition(engine::Point());
            KDisplayObjectUtil::moveNode(banner, menu);
            addChild(menu, 10);
        }
    }

    // Shifts the resting place left by 110 for each card after the first: 5 cards give -440. The
    // first scrollStep() clamps this to the strip's bounds. The strip itself starts 50 to the
    // right of it, so it slides into place.
    targetPosition.x += static_cast<float>(cardCount - 1) * -110.0f;
    cardStrip->setPosition(targetPosition + engine::Point(50.0f, 0.0f));

    engine::Sprite* stencil = engine::Sprite::create("whiteTile16.png");
    if (stencil) {
        NodeUtil::setWidth(stencil, WINDOW_WIDTH);
        NodeUtil::setHeight(stencil, 400.0f);
        stencil->setPosition(engine::Point(getTargetWidth() / 2.0f, reference ? reference->position().y : 0.0f));
        stencil->setOpacity(255);
    }
    if (engine::ClipNode* clip = engine::ClipNode::create(stencil)) {
        addChild(clip, 5);
        // Between leaving the layer and joining the clip the strip has no parent, so this
        // reference keeps it alive.
        engine::RefPtr<engine::Node> keep(cardStrip);
        cardStrip->removeFromParent();
        clip->addChild(cardStrip);
    }
    for (const char* name : {"fade_left", "fade_right", "left_btn", "right_btn"}) {
        if (engine::Node* node = getChildByName(name)) {
            KDisplayObjectUtil::moveNode(node, this);
            node->setZOrder(6);
        }
    }
    for (const char* name : {"left_btn", "right_btn"}) {
        // The arrows start invisible; scrollStep() sets their opacity from the strip's distance to
        // each end.
        if (auto* button = dynamic_cast<engine::RGBA*>(getChildByName(name))) button->setOpacity(0);
    }

    const int unlocked = static_cast<int>(powers()->getUnlockedAbilities(0).size());
    const int all = static_cast<int>(powers()->getAllAbilities().size());
    const std::string count = LanguageManager::sharedManager()->getText("powerGalleryPage.powersUnlocked_quantity_txt",
                                                                        "[x] POWERS UNLOCKED");
    // With 12 of 30 powers unlocked the default text becomes "12/30 POWERS UNLOCKED".
    setStringForText(StringUtil::replace(count, "[x]", fs("%d/%d", unlocked, all)), "powersUnlocked_quantity_txt");

    fixDepth();
    universallyPosition();
    setTouchEnabled(true);
    // Setting both the target and the strip itself makes the page reappear where it was, without
    // the slide from above.
    if (SAVED_STRIP_X != -1.0f) {
        targetPosition.x = SAVED_STRIP_X;
        cardStrip->setPosition(engine::Point(SAVED_STRIP_X, cardStrip->position().y));
        SAVED_STRIP_X = -1.0f;
    }
    return true;
}

// Builds one card and appends it to the strip. From level 1 on it gets the full picture, border
// and level number. Below that it gets the mosaic, the dots and the shard count, plus the progress
// bar up to 63 shards or the buy button from 64. So at level 0 with 40 shards the card shows 40
// picture tiles and the bar, and no button.
void VyrPowerGalleryPage::buildCard(int ability, int index, engine::Node* reference) {
    VyrAbilityManager* manager = powers();
    const int level = manager->getLevel(ability);
    const int shards = manager->getShards(ability);
    const int stars = manager->getStars(ability);
    engine::Node* card = engine::Node::create();
    if (!card) return;
    card->setPosition(engine::Point(static_cast<float>(index) * CARD_SPACING, 0.0f));

    // Copies a template into the card at its place relative to card_mc. The original is hidden, so
    // the copy has to be made visible. A missing template gives null, which the callers accept, as
    // dynamic_cast passes null through.
    auto copyOf = [this, reference, card](const std::string& name) -> engine::Node* {
        engine::Node* original = getChildByName(name);
        engine::Node* copy = original ? KDisplayObjectUtil::duplicateDisplayObject(original) : nullptr;
        if (!copy) return nullptr;
        copy->setPosition(getRelativePosition(original, reference));
        copy->setVisible(true);
        card->addChild(copy);
        return copy;
    };
    if (engine::Node* background = copyOf("card_mc")) background->setPosition(engine::Point());
    if (engine::Node* placeholder = getChildByName("placeholder_mc")) {
        engine::Node* picture = nullptr;
        if (level >= 1) {
            if (engine::Sprite* sprite = engine::Sprite::create(manager->getFileNameForCardById(ability))) {
                sprite->setScale(DirectorUtil::contentScale() * 0.62f);
                picture = sprite;
            }
        } else if (shards > 0) {
            picture = createMosaic(ability);
            if (picture) picture->setScale(0.62f);
        }
        if (picture) {
            picture->setPosition(getRelativePosition(placeholder, reference));
            card->addChild(picture);
        }
    }
    copyOf(level >= 1 ? "cardBorder_mc" : "dots_mc");
    if (level >= 1) {
        if (auto* label = dynamic_cast<engine::TTFLabel*>(copyOf("cardLevel_txt"))) label->setString(fs("%d", level));
    } else if (shards <= 63) {
        copyOf("unlocking_bar");
    }
    copyOf(fs("cardStars_%d", stars));
    if (!LanguageManager::sharedManager()->getIsNative()) {
        if (engine::Sprite* subtitle = engine::Sprite::create("subtitle_bg.png")) {
            subtitle->setPosition(engine::Point(0.0f, 10.0f));
            subtitle->setScale(DirectorUtil::contentScale() * 0.45f);
            card->addChild(subtitle);
        }
        // The font size is divided by the content scale and the node multiplied by it, so the name
        // has the same size at any scale: at scale 2, size 20 times 1.0 gives 20, and at scale 1,
        // size 40 times 0.5 gives 20 too.
        TextLabel* name = TextLabel::create(manager->getName(ability, true), getFontFileForFontName(GameConfig::getCustomFontName("Exo2-Regular")),
                                            40.0f / DirectorUtil::contentScale());
        if (name) {
            name->setScale(DirectorUtil::contentScale() * 0.5f);
            name->setPosition(engine::Point(0.0f, 10.0f));
            name->setColor(engine::Color3B(255, 255, 255));
            name->outlineType = TextLabel::OUTLINE_SHADOW;
            name->outlineSize = 0.7f;
            name->outlineAngle = -1.33518f;
            name->updateTexture();
            card->addChild(name);
        }
    }
    if (level < 1 && shards > 0) {
        if (auto* label = dynamic_cast<engine::TTFLabel*>(copyOf("cardQuantity_txt"))) {
            label->setString(fs("%d/%d", shards, manager->getShardsNeeded(ability)));
        }
    }
    auto addButton = [this, reference, card](const char* templateName, const std::string& name) {
        auto* original = dynamic_cast<engine::ImageButton*>(getChildByName(templateName));
        engine::ImageButton* button = original ? KDisplayObjectUtil::duplicateButton(original) : nullptr;
        if (!button) return;
        button->setPosition(getRelativePosition(original, reference));
        button->setVisible(true);
        // The name, such as upgrade_103 or buy_103, carries the ability id to onMenuItemPressed().
        // It is also registered with the page, because the info popup finds the upgrade button by
        // that name.
        if (engine::Menu* menu = CopiedButton::aim(button, this, name)) {
            menu->setAnchorPoint(engine::Point());
            card->addChild(menu);
        }
        addToChildrenByName(button, name);
    };
    if (level < 1 && shards >= 64) {
        addButton("card_cost_btn", fs("buy_%d", ability));
        copyOf("card_cost_txt");
    }
    // A card at MAX_LEVEL gets no upgrade button.
    if (level >= 1 && level < VyrAbilityManager::MAX_LEVEL) {
        addButton("upgrade_btn", fs("upgrade_%d", ability));
        copyOf("upgrade_txt");
    }
    cardStrip->addChild(card);
    cards_.push_back(card);
    ++cardCount;
}

engine::Node* VyrPowerGalleryPage::getCard(int index) const {
    if (index < 0 || index >= static_cast<int>(cards_.size())) return nullptr;
    return cards_[static_cast<std::size_t>(index)].get();
}

// Shows a partly collected card: a dark, faint copy of the picture with 64 tiles cut from the same
// texture on top, of which as many are visible as there are shards. If the picture cannot be
// loaded, the node comes back empty.
engine::Node* VyrPowerGalleryPage::createMosaic(int ability) {
    engine::Node* mosaic = engine::Node::create();
    if (!mosaic) return nullptr;
    const std::string file = powers()->getFileNameForCardById(ability);
    engine::Sprite* backdrop = engine::Sprite::create(file);
    if (!backdrop) return mosaic;
    backdrop->setScale(DirectorUtil::contentScale());
    backdrop->setColor(engine::Color3B(25, 25, 25));
    backdrop->setOpacity(100);
    KShaderUtil::applyColorToSprite(backdrop, 1.0f, 0.0f, true, "slomo_c.fsh");
    KShaderUtil::updateSaturation(0.05f, "slomo_c.fsh");
    mosaic->addChild(backdrop);

    engine::Node* tiles = engine::Node::create();
    tiles->setScale(DirectorUtil::contentScale());
    mosaic->addChild(tiles);
    // Tile side before scaling. The parent node is scaled by the content scale, so a tile measures
    // 42 in the mosaic: at scale 2, g is 21 and is drawn as 42. The whole mosaic is 8 * 42 = 336
    // wide before buildCard() shrinks it to 0.62.
    const float g = 42.0f / DirectorUtil::contentScale();
    std::vector<engine::Node*> list;
    for (int b = 0; b < kTiles; ++b) {
        for (int c = 0; c < kTiles; ++c) {
            engine::Sprite* tile = engine::Sprite::create(backdrop->texture(), engine::Rect(g * b, g * c, g, g));
            if (!tile) {
                // The empty entry keeps the numbering intact: tile (b, c) has to be at index b * 8
                // + c, so that (1, 2) is 10, because the numbers from revealOrder() are used as
                // indices into this list.
                list.push_back(nullptr);
                continue;
            }
            // Centres the grid on the origin. Column 0 lies at -3.5 g and column 7 at 3.5 g, while
            // rows run the other way, from 3.5 g for row 0 to -3.5 g for row 7.
            tile->setPosition(engine::Point(g * (static_cast<float>(b) - 3.5f), g * (3.5f - static_cast<float>(c))));
            if (engine::Sprite* border = engine::Sprite::create("tileBorder.png")) {
                border->setPosition(engine::Point(g / 2.0f, g / 2.0f));
                NodeUtil::setWidth(border, g);
                NodeUtil::setHeight(border, g);
                tile->addChild(border);
            }
            tiles->addChild(tile);
            list.push_back(tile);
        }
    }
    const std::vector<int> order = revealOrder(ability, KUserManager::sharedManager()->getUserFileUUID());
    const int shards = powers()->getShards(ability);
    for (std::size_t k = 0; k < order.size(); ++k) {
        engine::Node* tile = list[static_cast<std::size_t>(order[k])];
        // The first tiles of the fixed order are shown: 10 shards show the tiles at places 0 to 9,
        // and one more shard adds one without moving the others. From 64 shards on the picture is
        // complete.
        if (tile) tile->setVisible(static_cast<int>(k) < shards);
    }
    return mosaic;
}

void VyrPowerGalleryPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    if (VyrBalancingManager::getPrestigeCount() >= 1 && !player()->getHasSeenTutorial(kTutorialPrestige4)) {
        // The page width is only a far right target. scrollStep() clamps it to maxStripX, which
        // brings the strip back to its first card, and replaces the y of 0 with that of card_mc.
        targetPosition = engine::Point(static_cast<float>(getTargetWidth()), 0.0f);
        scrollVelocity = engine::Point();
    }
}

void VyrPowerGalleryPage::update(float dt) {
    AbstractScene::update(dt);
    // scrollStep() raises frameCount, so the test for 1 below has to follow it and lets the
    // tutorial start on a single frame. The pending activation comes last because it can stop the
    // updates and replace the scene.
    scrollStep();
    if (frameCount == 1) showTutorialIfNecessary();
    updateBanner();
    updateLocationBackground();
    openActivationIfPending();
}

// Moves the strip for one frame. While a touch is tracked the strip follows the finger; otherwise
// it coasts and eases towards targetPosition. Bounds are worked out anew each time, and the card
// buttons and edge fades follow from the strip's final place.
void VyrPowerGalleryPage::scrollStep() {
    ++frameCount;
    engine::Node* reference = getChildByName("card_mc");
    const float y = reference ? reference->position().y : 0.0f;
    const float width = static_cast<float>(getTargetWidth());
    stripBounds(cardCount, width, minStripX, maxStripX);

    if (trackedTouch) {
        engine::Point p = touchToNode(trackedTouch.get());
        if (!hasMoved) {
            const engine::Point moved = p - touchStartPoint;
            // Up to a distance of 3 the touch still counts as a tap and the strip stays put: a
            // move of (2, 2) is 2.8 and is ignored, while (3, 1) is 3.2 and starts a drag.
            if (std::sqrt(moved.x * moved.x + moved.y * moved.y) > 3.0f) hasMoved = true;
            p = smoothedTouchPoint;
        }
        // Covers half of the remaining way per frame, which smooths the drag: a jump of 100 is
        // followed as 50, 75, 87.5 and so on.
        smoothedTouchPoint = smoothedTouchPoint + (p - smoothedTouchPoint) * 0.5f;
        const float yScale = scaleY() != 0.0f ? scaleY() : 1.0f;
        float x = stripStartPoint.x + (smoothedTouchPoint.x - touchStartPoint.x) / yScale;
        // Beyond an end the strip follows at half the distance: with the limit at 194, an x of 214
        // becomes 204. After release the clamped target pulls it back.
        if (x > maxStripX) x = maxStripX + (x - maxStripX) * 0.5f;
        if (x < minStripX) x = minStripX + (x - minStripX) * 0.5f;
        // The step has to be measured before the strip is moved. The last four steps are kept for
        // endTrackedTouch(), which picks the fling speed from them.
        recentDisplacements.push_back(engine::Point(x, y) - cardStrip->position());
        while (recentDisplacements.size() > 4) recentDisplacements.erase(recentDisplacements.begin());
        cardStrip->setPosition(engine::Point(x, y));
        targetPosition = engine::Point(x, y);
        followsClosely = true;
    } else {
        targetPosition = targetPosition + scrollVelocity;
        targetPosition.x = clampf(minStripX, maxStripX, targetPosition.x);
        // The speed loses 4 percent per frame, so a fling of 10 per frame coasts about 250 in all
        // unless an end stops it.
        scrollVelocity = scrollVelocity * 0.96f;
        // After a drag the strip closes 90 percent of the gap per frame and stays tight on its
        // target; after a tap it closes 20 percent and glides to the card.
        const float factor = followsClosely ? 0.9f : 0.2f;
        const engine::Point p = cardStrip->position();
        cardStrip->setPosition(engine::Point(p.x + (targetPosition.x - p.x) * factor, y));
    }
    if (focusAbility > 0) {
        int index = -1;
        for (std::size_t i = 0; i < displayedAbilities.size(); ++i) {
            if (displayedAbilities[i] == focusAbility) index = static_cast<int>(i);
        }
        // Puts the focused card in the middle of the page. This runs after both branches above and
        // on each frame, so neither touch nor fling can move the strip while a focus is set.
        const float x = width / 2.0f - static_cast<float>(index) * CARD_SPACING;
        targetPosition.x = x;
        cardStrip->setPosition(engine::Point(x, cardStrip->position().y));
    }
    const float stripX = cardStrip->position().x;
    // A card's buttons show only while the card is in the window, whatever the clip leaves out.
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const float centre = stripX + static_cast<float>(i) * CARD_SPACING;
        // Taking off half a button's width hides the button before its edge would pass the edge of
        // the window.
        const bool inWindow = std::fabs(centre - width / 2.0f) <= WINDOW_WIDTH / 2.0f - CARD_BUTTON_HALF_WIDTH;
        for (const auto& child : cards_[i]->children()) {
            if (dynamic_cast<engine::Menu*>(child.get())) child->setVisible(inWindow);
        }
    }
    // v runs from 0 at the end of the strip to 1 at 100 or more away from it. At 0.5 the opacity
    // is 127 and the shade is 1.25 times its normal width; at 1 it is opaque and normal. The clamp
    // at the callers keeps the opacity within a byte.
    auto fade = [this](const char* sprite, const char* button, float v) {
        const auto opacity = static_cast<std::uint8_t>(255.0f * v);
        if (engine::Node* node = getChildByName(sprite)) {
            if (auto* tinted = dynamic_cast<engine::RGBA*>(node)) tinted->setOpacity(opacity);
            node->setScaleX((1.5f - 0.5f * v) * DirectorUtil::contentScale());
        }
        if (auto* tinted = dynamic_cast<engine::RGBA*>(getChildByName(button))) tinted->setOpacity(opacity);
    };
    fade("fade_left", "left_btn", clampf(0.0f, 1.0f, (maxStripX - stripX) / 100.0f));
    fade("fade_right", "right_btn", clampf(0.0f, 1.0f, (stripX - minStripX) / 100.0f));
}

void VyrPowerGalleryPage::beginTouchAt(engine::Touch* touch) {
    // A new touch replaces the tracked one, and one that starts outside the vertical band of the
    // cards leaves nothing tracked.
    trackedTouch.reset();
    if (!touch) return;
    const engine::Point p = touchToNode(touch);
    if (p.y < TOUCH_BAND_LOW || p.y > TOUCH_BAND_HIGH) return;
    trackedTouch = touch;
    touchStartPoint = smoothedTouchPoint = p;
    stripStartPoint = cardStrip->position();
    hasMoved = false;
    recentDisplacements.clear();
    touchStartFrame = frameCount;
}

// Ends a drag with a fling or treats the touch as a tap. The fling takes the longest of the last
// four steps, not the last one, which may already be small as the finger lifts.
void VyrPowerGalleryPage::endTrackedTouch() {
    if (!trackedTouch) return;
    engine::RefPtr<engine::Touch> touch = trackedTouch;
    trackedTouch.reset();
    scrollVelocity = engine::Point();
    float longest = -1.0f;
    for (const engine::Point& sample : recentDisplacements) {
        const float length = std::sqrt(sample.x * sample.x + sample.y * sample.y);
        if (length > longest) {
            longest = length;
            scrollVelocity = sample;
        }
    }
    // A tap has to be shorter than 60 frames and must not have become a drag.
    if (frameCount - touchStartFrame >= 60 || hasMoved) return;
    // A tap: bring the card into place, or open it when it already is.
    scrollVelocity = engine::Point();
    // Converts the touch to the strip's own coordinates, where card k is centred at k spacings,
    // and rounds to the nearest card: 1.6 spacings give card 2.
    const engine::Point q = cardStrip->worldToNode(nodeToWorld(touchStartPoint));
    const int k = static_cast<int>(std::lround(q.x / CARD_SPACING));
    const float target = clampf(minStripX, maxStripX, -(static_cast<float>(k) * CARD_SPACING) + getTargetWidth() / 2.0f);
    followsClosely = false;
    // The new target is compared with the old one. A difference of 1 or more means that the tap
    // just scrolls to the card; otherwise the card is already as central as the bounds allow and
    // opens. This is how cards near the ends open, although they cannot reach the middle.
    const float previous = targetPosition.x;
    targetPosition.x = target;
    if (std::fabs(target - previous) >= 1.0f) return;
    // A tap beside the first or last card can round to a slot that does not exist.
    if (k < 0 || k >= static_cast<int>(displayedAbilities.size())) return;
    // Has to be set before create(), since the popup's init() reads it.
    VyrPowerGalleryInfoPopup::ABILITY = displayedAbilities[static_cast<std::size_t>(k)];
    VyrPowerGalleryInfoPopup* popup = VyrPowerGalleryInfoPopup::create();
    if (!popup) return;
    popup->setDelegate(this);
    if (parent()) parent()->addChild(popup);
}

void VyrPowerGalleryPage::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    if (touches) beginTouchAt(touches->any());
}

// Dragging is not handled here: scrollStep() reads the tracked touch's position on each frame.
void VyrPowerGalleryPage::onTouchesMoved(engine::TouchSet* touches) { AbstractScene::onTouchesMoved(touches); }

void VyrPowerGalleryPage::onTouchesEnded(engine::TouchSet* touches) {
    if (touches && trackedTouch && touches->contains(trackedTouch.get())) endTrackedTouch();
}

void VyrPowerGalleryPage::onTouchesCancelled(engine::TouchSet* touches) {
    // A cancelled touch is dropped without working out a fling or a tap.
    if (touches && trackedTouch && touches->contains(trackedTouch.get())) trackedTouch.reset();
}

void VyrPowerGalleryPage::updateBanner() {
    // Lets BANNER_FRAMES frames pass and changes the picture on the next one. The index cycles
    // through 0, 1, 2, and files are numbered one higher, so picture 0001 from init() is followed
    // by 0002, 0003 and 0001 again.
    if (++bannerFrameCount < BANNER_FRAMES + 1) return;
    bannerFrameCount = 0;
    bannerIndex = (bannerIndex + 1) % 3;
    if (!bannerWrapper) return;
    // The outgoing pictures are gathered before the new one is added, so that it does not fade out
    // with them. Each slides left, fades and removes itself after the same third of a second.
    std::vector<engine::RefPtr<engine::Node>> old(bannerWrapper->children().begin(), bannerWrapper->children().end());
    for (const auto& picture : old) {
        picture->stopAllActions();
        picture->setPosition(engine::Point());
        picture->runAction(engine::SineIn::create(engine::MoveTo::create(1.0f / 3.0f, engine::Point(-50.0f, 0.0f))));
        picture->runAction(engine::SineOut::create(engine::FadeTo::create(1.0f / 3.0f, 0)));
        picture->runAction(engine::Sequence::create({engine::Delay::create(0.33333334f), engine::RemoveSelf::create()}));
    }
    if (engine::Sprite* banner = engine::Sprite::create(fs("gallery_banner_%04d.jpg", bannerIndex + 1))) {
        banner->setScale(DirectorUtil::contentScale());
        banner->setOpacity(0);
        banner->setPosition(engine::Point(50.0f, 0.0f));
        banner->runAction(engine::SineOut::create(engine::FadeTo::create(1.0f / 3.0f, 255)));
        banner->runAction(engine::SineOut::create(engine::MoveTo::create(1.0f / 3.0f, engine::Point())));
        bannerWrapper->addChild(banner);
    }
    if (engine::Sprite* overlay = getSpriteByName("banner_overlay")) {
        if (engine::Node* frame = getChildByName(fs("banner_overlay_%d", bannerIndex % 3 + 1))) {
            if (auto* source = dynamic_cast<engine::Sprite*>(frame)) overlay->setFrame(source->currentFrame());
        }
        const float s = DirectorUtil::contentScale();
        // Stops an earlier bounce first, so that two scale animations do not work on the overlay
        // at once. The new one swells it slightly and springs back to the normal scale.
        overlay->stopAllActions();
        overlay->runAction(engine::Sequence::create(
            {engine::SineOut::create(engine::ScaleTo::create(0.083333336f, 1.1f * s, 1.05f * s)),
             engine::ElasticOut::create(engine::ScaleTo::create(0.40000004f, s), 0.5f)}));
    }
}

// Picks at most one tutorial, and none before the first prestige. 1002 needs 1001 seen and focuses
// the strip on ability 103; otherwise 1004 is tried, which needs 753 seen.
void VyrPowerGalleryPage::showTutorialIfNecessary() {
    if (VyrBalancingManager::getPrestigeCount() < 1) return;
    VyrUserManager* user = player();
    int tutorial = 0;
    if (user->getHasSeenTutorial(kTutorialPrestige1) && !user->getHasSeenTutorial(kTutorialPrestige2)) {
        const int cost = VyrBalancingManager::getCostOfUpgradeByAbility(kTutorialAbility, -1);
        const std::int64_t balance = user->getTotalPrestigePoints();
        // Tops the points up to the price so that the upgrade can be paid for: at a cost of 5 and
        // a balance of 2 it adds 3. A balance that already suffices is left alone.
        if (cost > 0 && balance < cost) user->addToTotalPrestigePoints(cost - balance, TrackingSourceNS::Other);
        focusAbility = kTutorialAbility;
        tutorial = kTutorialPrestige2;
    } else if (!user->getHasSeenTutorial(kTutorialPrestige4) && user->getHasSeenTutorial(kTutorialUpgrade)) {
        tutorial = kTutorialPrestige4;
    }
    if (tutorial == 0 || user->getHasSeenTutorial(tutorial)) return;
    VyrTutorial::TYPE = static_cast<TutorialTypeNS::TutorialType>(tutorial);
    VyrTutorial* overlay = VyrTutorial::create();
    if (!overlay) return;
    overlay->setDelegate(this);
    if (parent()) parent()->addChild(overlay);
}

// Rebuilds the page to show the new level. The statics have to be set before scene(), whose init()
// reads them, and the texture flag before this page is destroyed.
void VyrPowerGalleryPage::onUpgradePurchased() {
    SAVED_STRIP_X = cardStrip->position().x;
    IS_PRESTIGE = isPrestige;
    keepCardTextures = true;
    replaceScene(scene());
}

void VyrPowerGalleryPage::openActivationIfPending() {
    if (pendingActivation <= 0) return;
    const int ability = pendingActivation;
    // Cleared first, so that one press opens the page once.
    pendingActivation = -1;
    VyrAbilityUpgradePage::NEXT_PAGE = getCurrentPageName();
    VyrAbilityUpgradePage::ABILITY = ability;
    // The upgrade page gets this page as its NEXT_PAGE, so the prestige mode is put back for the
    // gallery that follows.
    IS_PRESTIGE = isPrestige;
    engine::Scene* next = createAbstractSceneByName(PageIdNS::ABILITY_UPGRADE_PAGE);
    // Without a new scene the page stays as it is, with its updates running. The texture flag is
    // set after this check, so a page that stays still frees its textures later.
    if (!next) return;
    keepCardTextures = true;
    unscheduleUpdate();
    replaceSceneWithFadeOut(next);
}

void VyrPowerGalleryPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name.rfind("upgrade_", 0) == 0) {
        // Skips the 8 characters of "upgrade_", so upgrade_103 gives 103. The id has to be stored
        // before the popup is created.
        VyrPowerGalleryUpgradePopup::ABILITY = std::atoi(name.c_str() + 8);
        VyrPowerGalleryUpgradePopup* popup = VyrPowerGalleryUpgradePopup::create();
        if (popup) {
            popup->setDelegate(this);
            if (parent()) parent()->addChild(popup);
        }
    } else if (name.rfind("buy_", 0) == 0) {
        const int ability = std::atoi(name.c_str() + 4);
        // Just notes the request; update() opens the page on its next run, outside the button's
        // own handler. atoi gives 0 for text without a number, which this check turns away.
        if (ability >= 1) pendingActivation = ability;
    } else if (name == "more_btn" || name == "banner_btn") {
        if (isPrestige) VyrShopPage::IS_PRESTIGE = true;
        // While the HUD is already changing scenes a further press is ignored.
        if (!VyrHud::SCENE_TRANSITIONING) {
            replaceScene(createAbstractSceneByName(PageIdNS::SHOP));
            if (AbstractScene::peers().setHudSceneTransitioning) AbstractScene::peers().setHudSceneTransitioning(true);
            leaving = true;
        }
    } else if (name == "collecting_btn") {
        gotoAndStop(1);
        fixDepth();
    } else if (name == "active_btn") {
        gotoAndStop(2);
        fixDepth();
    } else if (name.rfind("cardButton", 0) == 0) {
    } else if (name == "back_btn") {
        // A depth of 2 or more means that a scene lies below this one, so the page returns to it;
        // otherwise it goes to the ENGINE page.
        if (DirectorUtil::getSceneStackDepth() >= 2) {
            engine::Director::shared().popScene();
        } else {
            gotoSceneByName(PageIdNS::ENGINE);
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) {
        // The button stays pressed while a scene change is pending and is released otherwise.
        // Presses passed to the base class have returned above and do not get here.
        if (isReplacementPending()) {
            button->select();
        } else {
            button->unselect();
        }
    }
}

void VyrPowerGalleryPage::keyBackClicked() { triggerHudBack(); }
