/*
 * Fills a popup with the facts about one power card and routes its buttons. The opener stores the
 * card's id in the static ABILITY before create(), and init() copies it into the member, so a
 * later change of the static does not touch a popup already built. Texts, stars and element icon
 * are set once, in init(). Closing goes through doClose(), and the upgrade button hands over to
 * the gallery, which is reached as the delegate.
 */
#include "screens/progression/VyrPowerGalleryInfoPopup.h"

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "screens/progression/PanelTap.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrCharacterManager.h"

int VyrPowerGalleryInfoPopup::ABILITY = 0;

VyrPowerGalleryInfoPopup* VyrPowerGalleryInfoPopup::create() { return ScreenPattern::create<VyrPowerGalleryInfoPopup>(); }

engine::Scene* VyrPowerGalleryInfoPopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrPowerGalleryInfoPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::POWER_GALLERY_INFO_POPUP);
    ability = ABILITY;
    useZippedMenu("VyrPowerGalleryInfoPopup.zip");

    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const int level = powers->getLevel(ability);
    const int stars = powers->getStars(ability);
    const float csf = DirectorUtil::contentScale();
    if (engine::Node* card = createWrapper("cardDetail_card", true)) {
        if (engine::Sprite* picture = engine::Sprite::create(powers->getFileNameForCardById(ability))) {
            picture->setScale(csf * 0.5f);
            card->addChild(picture);
        }
    }
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const int element = heroes->getElementTypeByGladion(static_cast<GladionNS::Gladion>(powers->getGladion(ability)));
    const std::string icon = "icon_" + StringUtil::toLowerCase(heroes->getElementInternalName(static_cast<ElementNS::Element>(element)));
    // The layout's icons are found by name, for example "icon_fire" for an element whose internal
    // name is "Fire". The match is copied into the holder, and the five originals are hidden
    // below, which leaves the copy visible because it is a node of its own.
    auto* iconSprite = dynamic_cast<engine::Sprite*>(getChildByName(icon));
    if (engine::Node* holder = createWrapper("element_mc", false)) {
        if (engine::Sprite* copy = iconSprite ? KDisplayObjectUtil::duplicateSprite(iconSprite) : nullptr) {
            copy->setPosition(engine::Point());
            copy->setVisible(true);
            holder->addChild(copy);
        }
    }
    for (const char* element_icon : {"icon_earth", "icon_fire", "icon_wind", "icon_water", "icon_heart"}) {
        disableTimelineOpacityControlForChild(element_icon);
        hideChildByName(element_icon);
    }
    for (int n = 1; n <= 5; ++n) {
        disableTimelineOpacityControlForChild(fs("cardStars_%d", n));
        // With 3 stars cardStars_3 shows and the other four are hidden; with 0 stars none shows.
        toggleChildByName(fs("cardStars_%d", n), n == stars);
    }
    setStringForText(fs("%d", level), "cardDetailLevel_txt");
    setStringForText(powers->getDurationString(ability), "cardDetail_duration_txt");
    setStringForText(powers->getEffectDescription(ability, level, true), "cardDetail_bonus_value_txt");
    setStringForText(powers->getDescription(ability), "cardDetail_description_txt");
    // Level 0 counts as locked: the get button and its text replace the upgrade pair, and the
    // level corner is hidden.
    const bool locked = level < 1;
    if (locked) hideChildrenByName({"cardDetailCorner", "cardDetailLevel_txt"});
    toggleChildByName("get_btn", locked);
    toggleChildByName("get_txt", locked);
    toggleChildByName("upgrade_btn", !locked);
    toggleChildByName("upgrade_txt", !locked);
    hideChildrenByName({"availableNow_btn", "availableNow_txt"});
    if (engine::Node* block = getChildByName("clickblock")) NodeUtil::setDrawEnabled(block, false);
    return true;
}

void VyrPowerGalleryInfoPopup::doClose() {
    if (closed_) return;
    closed_ = true;
    // Removal from the parent may drop the last reference, so this one keeps the popup alive until
    // the method returns.
    engine::RefPtr<engine::Node> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
}

void VyrPowerGalleryInfoPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "clickblock") {
        if (PanelTap::endedOutside(this, "bg_mc")) ScreenPattern::activateButton(this, "close_btn");
    } else if (name == "upgrade_btn") {
        auto* gallery = dynamic_cast<VyrPowerGalleryPage*>(getDelegate());
        // The delegate is read before closing, and this reference keeps the ability member
        // readable after doClose(). The gallery registers its buttons as "upgrade_" plus the id,
        // such as upgrade_103; if it has none for this card, the popup just closes.
        engine::RefPtr<engine::Node> keep(this);
        doClose();
        if (gallery) {
            if (auto* button = dynamic_cast<engine::MenuItem*>(gallery->getChildByName(fs("upgrade_%d", ability)))) {
                button->activate();
            }
        }
    } else if (name == "get_btn") {
        gotoSceneByName(PageIdNS::SHOP);
    } else if (name == "close_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrPowerGalleryInfoPopup::keyBackClicked() {
    if (dynamic_cast<engine::ImageButton*>(getChildByName("back_btn"))) ScreenPattern::activateButton(this, "back_btn");
}
