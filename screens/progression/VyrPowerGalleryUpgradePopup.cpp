/*
 * Compares one power card at its current level with the same card one level higher, and sells that
 * level for prestige points. The card comes from the static ABILITY, so it must be set before
 * create(); init copies it, looks up level and cost, fills the texts and hides the half that does
 * not apply. A press on the upgrade button checks affordability again, raises the level, closes
 * the popup and then tells the gallery, which is reached through the delegate. The second update
 * may lay a tutorial over the popup.
 */
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "platform/SoundTypes.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "screens/progression/PanelTap.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

int VyrPowerGalleryUpgradePopup::ABILITY = 0;

namespace {
std::string pretty(std::int64_t value) {
    BigNumber* number = BigNumber::create();
    number->setValue(static_cast<double>(value));
    return number->toPrettyString();
}

// Does nothing when the menu lacks the named object or the picture cannot be created, so a missing
// asset leaves an empty spot and the rest of the popup still builds.
void addCardPicture(QuillanMenuScene* popup, const char* object, int ability, bool grey) {
    engine::Node* wrapper = popup->createWrapper(object, true);
    if (!wrapper) return;
    engine::Sprite* picture = engine::Sprite::create(VyrAbilityManager::sharedManager()->getFileNameForCardById(ability));
    if (!picture) return;
    picture->setScale(DirectorUtil::contentScale() * 0.5f);
    if (grey) {
        // The shader is applied first, then its saturation is lowered to 0.05. The update names
        // the shader file and not this sprite, so it is not tied to this one picture.
        KShaderUtil::applyColorToSprite(picture, 1.0f, 0.0f, true, "slomo_c.fsh");
        KShaderUtil::updateSaturation(0.05f, "slomo_c.fsh");
    }
    wrapper->addChild(picture);
}
}  // namespace

VyrPowerGalleryUpgradePopup* VyrPowerGalleryUpgradePopup::create() {
    return ScreenPattern::create<VyrPowerGalleryUpgradePopup>();
}

engine::Scene* VyrPowerGalleryUpgradePopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrPowerGalleryUpgradePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::POWER_GALLERY_UPGRADE_POPUP);
    // From here on the popup works with its own copy, so a later change to ABILITY cannot switch
    // the card between display and purchase.
    ability = ABILITY;
    upgradeCost = VyrBalancingManager::getCostOfUpgradeByAbility(ability, -1);
    useZippedMenu("VyrPowerGalleryUpgradePopup.zip");

    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const int level = powers->getLevel(ability);
    // Below level 1 the left picture is grey, while the right one keeps its colours as a preview
    // of level 1.
    addCardPicture(this, "leftCard_mc", ability, level < 1);
    addCardPicture(this, "rightCard_mc", ability, false);
    setStringForText(pretty(VyrUserManager::sharedManager()->getTotalPrestigePoints()), "balance_txt");
    setStringForText(pretty(upgradeCost), "cost_txt");
    // The old level is shown as at least 1, while the new one is level + 1: level 4 gives 4 and 5,
    // level 0 gives 1 and 1. In the second case the old label is hidden further down.
    setStringForText(fs("%d", level > 1 ? level : 1), "cardLevelOld_txt");
    setStringForText(fs("%d", level + 1), "cardLevelNew_txt");
    setStringForText(powers->getEffectDescription(ability, level, false), "base_SkillDescription_txt");
    setStringForText(powers->getEffectDescription(ability, level + 1, false), "upgradedSkillDescription_txt");
    if (!powers->getCanUpgradeAbility(ability)) {
        if (engine::ImageButton* upgrade = getButtonByName("upgrade_btn")) upgrade->setEnabled(false);
    }
    // A card below level 1 cannot be bought here, so the button, the cost and the old level
    // disappear and the popup only informs.
    if (level < 1) {
        hideChildrenByName({"upgrade_btn", "upgrade_txt", "upgrade_icon", "cost_txt", "cardLevelOld_txt", "cardLevelOld_mc"});
    }
    // At the top level there is no next step to show, so the right half and the arrows go.
    if (level >= VyrAbilityManager::MAX_LEVEL) {
        hideChildrenByName({"cardLevelNew_txt", "cardLevelNew_mc", "arrows_mc", "rightCard_mc", "rightShadow_mc"});
    }
    if (engine::Node* block = getChildByName("clickblock")) NodeUtil::setDrawEnabled(block, false);
    playSound(SoundTypeNS::BLIP8);
    return true;
}

void VyrPowerGalleryUpgradePopup::update(float dt) {
    AbstractScene::update(dt);
    // Testing for exactly 2 runs the tutorial check once. Waiting until then gives the caller time
    // to attach the popup, because the overlay is added to the popup's parent.
    if (++frameCount == 2) showTutorialIfNecessary();
}

void VyrPowerGalleryUpgradePopup::showTutorialIfNecessary() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (!player->getHasSeenTutorial(1002) || player->getHasSeenTutorial(TUTORIAL)) return;
    VyrTutorial::TYPE = static_cast<TutorialTypeNS::TutorialType>(TUTORIAL);
    VyrTutorial* overlay = VyrTutorial::create();
    if (!overlay) return;
    overlay->setDelegate(this);
    if (parent()) parent()->addChild(overlay);
}

void VyrPowerGalleryUpgradePopup::doClose() {
    if (closed_) return;
    closed_ = true;
    // Removal from the parent may drop the last reference, so this one keeps the popup alive until
    // the method ends. The closed_ flag makes a second call harmless.
    engine::RefPtr<engine::Node> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
}

void VyrPowerGalleryUpgradePopup::onMenuItemPressed(engine::Node* sender) {
    if (isUpgrading) return;
    const std::string name = sender ? sender->name() : std::string();
    if (name == "clickblock") {
        if (PanelTap::endedOutside(this, "bg_mc")) ScreenPattern::activateButton(this, "close_btn");
    } else if (name == "upgrade_btn") {
        VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
        if (!powers->getCanUpgradeAbility(ability)) return;
        // Set after the affordability check, so a refused purchase leaves the popup usable. Once
        // set, further presses are ignored and one popup cannot buy twice.
        isUpgrading = true;
        // Read before the upgrade, because the cost is looked up for the card's current state and
        // would afterwards be that of the following level.
        const int paid = VyrBalancingManager::getCostOfUpgradeByAbility(ability, -1);
        powers->upgradeAbility(ability);
        if (VyrUserManager::sharedManager()->getHasSeenTutorial(1004)) {
            VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
            stats->addToValueForStat(paid, StatTypeNS::PRESTIGE_POINTS_SPENT_POWERS);
            VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
                VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_POWERS,
                stats->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_SPENT_POWERS), false);
        }
        // The delegate is fetched before closing, and the gallery is told last, when the popup has
        // already left the scene tree.
        auto* gallery = dynamic_cast<VyrPowerGalleryPage*>(getDelegate());
        doClose();
        if (gallery) gallery->onUpgradePurchased();
    } else if (name == "close_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) {
        if (isReplacementPending()) button->select();
    }
}

void VyrPowerGalleryUpgradePopup::keyBackClicked() {
    if (dynamic_cast<engine::ImageButton*>(getChildByName("back_btn"))) ScreenPattern::activateButton(this, "back_btn");
}
