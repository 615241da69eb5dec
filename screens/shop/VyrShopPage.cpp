/*
 * Builds the shop page, where diamond packs, crates, a daily offer and the carbon bank are sold,
 * and puts it in a scene with the HUD. Setup picks the day's offer once, fills the texts, moves
 * the layout into a scrolling strip and rebuilds the offer banner there. A press resolves the
 * button's name to a store product or a crate type. Store purchases end asynchronously: the press
 * clears a shared result string, and the frame update later finds it filled and reacts. The update
 * also refreshes prices, the countdown and a sale opened by deep link. Entering and leaving are
 * reported for tracking, the latter once per page.
 */
#include "screens/shop/VyrShopPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/IAPManagerBridge.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/TextLabel.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrPleaseWaitPopup.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

// Cleared by init and read by onClose, so the exit event tells whether a purchase was completed
// during this visit.
bool VyrShopPage::SHOP_PURCHASE_COMPLETE = false;

namespace {
// The share of the subtitle plate's width that is solid: it fades out over its last 15% each side.
constexpr float kSubtitleSolidShare = 0.7f;
struct Offer {
    const char* product;
    const char* name;
};
// The order is part of the data: the position plus one also numbers the banner picture and the
// translated offer name. Moving an entry without renumbering those would pair a product with
// another offer's art.
constexpr Offer kOffers[VyrShopPage::OFFER_COUNT] = {
    {"blazingheart", "Blazing Heart!"},       {"stormyseas", "Stormy Seas!"},   {"forestdefenders", "Forest Defenders!"},
    {"primalrage", "Primal Rage!"},           {"heartofthestorm", "Heart of the Storm!"},
    {"furiousfrost", "Furious Frost!"},       {"flameandice", "Flame and Ice!"}};

// The twelve objects that move into the offer banner, in this order.
const char* const kBannerObjects[] = {"dualPower_betterValue_txt", "dualPower_title_txt",     "dualPower_EndsIn_txt",
                                      "dualPower_2x_txt",          "dualPower_powers_txt",    "daily_offer_plus_txt",
                                      "banner_diamond",            "dualPower_DiamondCurrency_txt", "banner_orbs",
                                      "dualPower_currency_txt",    "dualPower_offer_btn",     "dualPower_offer_cost_txt"};

// Packs with their sale variant and the shop's texts for them.
struct Pack {
    const char* product;
    // Normal and sale prices share this text; setupSalePage overwrites the normal price in it.
    const char* costText;
    const char* newValue;
    // Null when the pack has no first-purchase bonus. It must be null exactly when newValue is,
    // because updateFirstPurchaseBonusIAP tests this field and then uses newValue as a string.
    const char* prefix;
    const char* savings;
};
// init pairs these entries by index with its own list of value texts, so both must keep the same
// order and length.
constexpr Pack kPacks[] = {
    {"tricklediamonds", "trickle_cost_txt", nullptr, nullptr, "trickle_saving_value"},
    {"streamdiamonds", "stream_cost_txt", "stream_value_new", "stream_", "stream_saving_value"},
    {"eruptiondiamonds", "eruption_cost_txt", "eruption_valueNew_txt", "eruption_", "eruption_saving_value"},
    {"oceandiamonds", "ocean_cost_txt", "ocean_valueNew_txt", "ocean_", "ocean_saving_value"}};

// Hidden when the page is built and shown by setupSalePage in place of the normal buttons.
const std::vector<std::string> kSaleButtons = {"trickle_sale_btn", "stream_sale_btn", "eruption_cost_sale_btn",
                                               "ocean_cost_sale_btn"};

// Turns a short name from the tables into the id the store calls take. Ids that already carry the
// prefix, such as offerProductId, must not pass through here again.
std::string full(const std::string& name) { return IAPManagerWrapper::PRODUCT_PREFIX + name; }

const char* payer() { return KUserManager::sharedManager()->getIntValueForKey("number_of_purchases") > 0 ? "yes" : "no"; }

std::string diamondBalance() {
    return AbstractScene::fs("%lld", static_cast<long long>(VyrUserManager::sharedManager()->getTotalDiamonds()));
}

std::string stage() { return AbstractScene::fs("%d", static_cast<int>(VyrGameManager::sharedManager()->getStage())); }
}  // namespace

VyrShopPage* VyrShopPage::create() { return ScreenPattern::create<VyrShopPage>(); }

// The page's own prestige flag is set in init, so the HUD can be adjusted here once the page
// exists. The HUD is found by type among the scene's children; if page or scene is missing, the
// result is returned untouched.
engine::Scene* VyrShopPage::scene() {
    VyrShopPage* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, -1);
    if (!scene || !page) return scene;
    for (const auto& child : scene->children()) {
        auto* hud = dynamic_cast<VyrHud*>(child.get());
        if (!hud) continue;
        hud->setInfoType(HUDInfoTypeNS::GachaDropRate);
        hud->showChildByName("tutorial_btn");
        hud->setButtonEnabledByName("tutorial_btn", true);
        if (page->isPrestige()) {
            hud->applyNextAdventure();
            hud->setButtonEnabledByName("island_btn", true);
        }
    }
    return scene;
}

// Gives a number from 1 to OFFER_COUNT that moves on one step every 86400 seconds. For now =
// 864000 the day is 10, 10 % 7 is 3, and the result is 4, "primalrage". Adding the count before
// the second modulo keeps negative days in range: day -1 gives 7.
int VyrShopPage::offerIndexAt(std::int64_t now) {
    const std::int64_t day = now / 86400;
    return static_cast<int>(((day % OFFER_COUNT) + OFFER_COUNT) % OFFER_COUNT) + 1;
}

// Returns the short name without the store prefix, unlike offerProductId.
std::string VyrShopPage::offerNameAt(std::int64_t now) { return kOffers[offerIndexAt(now) - 1].product; }

// An index out of range falls back to the first offer's name instead of reading past the table.
const char* VyrShopPage::offerDefaultName(int index) {
    return kOffers[(index >= 1 && index <= OFFER_COUNT) ? index - 1 : 0].name;
}

// Gives the discount in steps of five percent. A sale price of 4.99 against 9.99 makes paid 49,
// leaving 51, which is cut down to 10 steps and shown as "50% OFF".
std::string VyrShopPage::savingsText(float salePrice, float normalPrice) {
    // A price the store has not reported yet gives no saving to show.
    if (!(normalPrice > 0.0f) || salePrice < 0.0f) return std::string();
    // The guard above has ruled out a zero or NaN normal price, so this division is sound.
    const int paid = static_cast<int>(std::floor(100.0f * salePrice / normalPrice));
    const int off = 5 * static_cast<int>(std::floor((100 - paid) / 5.0f));
    return AbstractScene::fs("%d%% OFF", off);
}

// An empty result means the button buys no store product, and onMenuItemPressed relies on that to
// try its other cases. The offer id is returned as it is because it already has its prefix; the
// table's names get it here.
std::string VyrShopPage::productForButton(const std::string& name, const std::string& offerProductId) {
    static const std::map<std::string, std::string> kButtons = {
        {"trickle_btn", "tricklediamonds"},          {"trickle2_btn", "tricklediamonds"},
        {"stream_btn", "streamdiamonds"},            {"stream2_btn", "streamdiamonds"},
        {"eruption_cost_btn", "eruptiondiamonds"},   {"eruption_cost2_btn", "eruptiondiamonds"},
        {"ocean_cost_btn", "oceandiamonds"},         {"ocean_cost2_btn", "oceandiamonds"},
        {"trickle_sale_btn", "tricklediamondssale"}, {"stream_sale_btn", "streamdiamondssale"},
        {"eruption_cost_sale_btn", "eruptiondiamondssale"}, {"ocean_cost_sale_btn", "oceandiamondssale"}};
    if (name == "dualPower_offer_btn" || name == "dualPower_offer2_btn") return offerProductId;
    const auto found = kButtons.find(name);
    return found == kButtons.end() ? std::string() : full(found->second);
}

// Zero means "not a crate button", so no crate type may use that value.
int VyrShopPage::crateTypeForButton(const std::string& name) {
    if (name == "massive_btn" || name == "massive2_btn") return 1;
    if (name == "elite_btn" || name == "elite2_btn") return 2;
    if (name == "cosmic_btn" || name == "cosmic2_btn") return 3;
    return 0;
}

// The waiting popup hangs on the page's parent, not on the page, so it would outlive the page if
// it were not removed here. The onClose call reports the exit if nothing has done so before.
VyrShopPage::~VyrShopPage() {
    if (pleaseWait_.holder()) pleaseWait_.holder()->removeFromParentAndCleanup(true);
    onClose();
}

bool VyrShopPage::init() {
    if (!AbstractScrollableScene::init()) return false;
    setCurrentPageName(PageIdNS::SHOP);
    isPrestige_ = IS_PRESTIGE;
    if (isPrestige_) {
        // Both stay set for the rest of the post-prestige flow.
        IS_PRESTIGE = true;
        VyrPowerGalleryPage::IS_PRESTIGE = true;
    }
    scrollsHorizontally = false;
    scrollsVertically = true;
    snapsToItems = false;
    pagesOnSideTap = false;
    rubberFactor = 0.25f;
    // These limits are provisional; onResize works out the vertical ones from the screen's real
    // size.
    stripCentre = engine::Point();
    scrollMin = engine::Point(0.0f, 0.0f);
    scrollMax = engine::Point(0.0f, 1000.0f);
    openedAt = NumberUtil::getCurrentTime();
    SHOP_PURCHASE_COMPLETE = false;

    // Index and product id are fixed for the life of the page, so picture, name, price and
    // purchase stay on the same offer even if the day changes while the shop is open.
    offerIndex = offerIndexAt(openedAt);
    offerProductId = full(kOffers[offerIndex - 1].product);

    if (engine::Sprite* veil = addBackgroundByName("whiteTile16.png", 0)) veil->setOpacity(55);
    useZippedMenu(LAYOUT);

    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    setStringForText(fs("%d", crates->getOriginalCostByType(CrateTypeNS::MASSIVE)), "massiveCost_txt");
    setStringForText(fs("%d", crates->getOriginalCostByType(CrateTypeNS::COSMIC)), "cosmicCost_txt");
    setStringForText(fs("%d", crates->getOriginalCostByType(CrateTypeNS::ELITE)), "eliteCost_txt");
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    VyrUserManager* user = VyrUserManager::sharedManager();
    const char* const valueTexts[] = {"trickle_value", "stream_value_old", "eruption_valueOld_txt", "ocean_valueOld_txt"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string id = full(kPacks[i].product);
        setStringForText(fs("%d", store->getDiamondsByProductId(id)), valueTexts[i]);
        // The first pack has no bonus text, hence the null check.
        if (kPacks[i].newValue) setStringForText(fs("%d", user->getFirstPurchaseBonusForIAP(id)), kPacks[i].newValue);
    }
    updateFirstPurchaseBonusIAP();
    setStringForText(fs("%d", store->getDiamondsByProductId(offerProductId)), "dualPower_DiamondCurrency_txt");
    if (BigNumber* credits = store->getPlanetoidsByProductId(offerProductId)) {
        setStringForText(credits->toString(), "dualPower_currency_txt");
    }
    writeCarbonBankContents();
    for (const Pack& pack : kPacks) {
        // A savings text still holding the bare "!" is blanked until setupSalePage has a discount
        // to write.
        if (getStringForText(pack.savings) == "!") setStringForText("", pack.savings);
    }
    updatePrices();
    hideChildrenByName(kSaleButtons);

    // The layout scrolls as one strip; its buttons press on a tap and scroll on a drag.
    engine::Node* root = getFirstLayer();
    // The root moves into the strip first, so the positions worked out below already refer to its
    // new place.
    if (root && stripNode) {
        KDisplayObjectUtil::moveNode(root, stripNode.get());
        stripNode->setPosition(engine::Point(0.0f, stripNode->position().y));
        // The buttons are collected before any is re-added, which keeps the walk over the name map
        // apart from the calls that change parents. The counted references hold them alive
        // meanwhile.
        std::vector<engine::RefPtr<engine::Node>> buttons;
        for (const auto& entry : getChildrenByName()) {
            if (dynamic_cast<engine::ImageButton*>(entry.second.get())) buttons.push_back(entry.second);
        }
        for (const auto& button : buttons) {
            // The place is converted to the root's coordinates while the button still has its old
            // parent; afterwards that parent's transform could no longer be asked for.
            // addAsAButton gets a zero point, and the real place is set after it.
            const engine::Point place = button->parent() ? root->worldToNode(button->parent()->nodeToWorld(button->position()))
                                                         : button->position();
            // Each layout button sits in a menu of its own that holds its depth.
            if (button->parent() && button->parent() != root) button->setTimelineDepth(button->parent()->timelineDepth());
            addAsAButton(button.get(), root, engine::Point(), button->name());
            button->setPosition(place);
        }
        // The sort must follow the loop, since the buttons have just received the depths of their
        // former menus.
        sortDepthForLayer(root);
    }

    // The offer banner: its picture and the twelve objects on top of it.
    if (engine::Node* placeholder = getChildByName("dualPowerOffer_bg")) {
        placeholder->setVisible(false);
        disableTimelineControlForChild(placeholder);
        // The banner takes over the hidden placeholder's position and z-order, so the layout still
        // decides where the offer appears.
        banner_ = engine::Node::create();
        if (banner_ && root) {
            banner_->setPosition(placeholder->position());
            root->addChild(banner_, placeholder->zOrder());
            const float csf = DirectorUtil::contentScale();
            // With offer 4 and test group 1 this gives "shop_banner_a_0004.jpg"; a group other
            // than 1 gets the "b" picture.
            const std::string image = fs("shop_banner_%s_%04d.jpg", user->getAB() == 1 ? "a" : "b", offerIndex);
            if (engine::Sprite* picture = engine::Sprite::create(image)) {
                picture->setScale(csf);
                banner_->addChild(picture);
            }
            for (const char* name : kBannerObjects) {
                engine::Node* object = getChildByName(name);
                if (!object || !object->parent()) continue;
                disableTimelineControlForChild(object);
                // The world position is read before the move and converted back after it, so the
                // object stays at the same spot on screen although its parent changes.
                const engine::Point world = object->parent()->nodeToWorld(object->position());
                KDisplayObjectUtil::moveNode(object, banner_);
                object->setPosition(banner_->worldToNode(world));
            }
            if (engine::Node* second = getChildByName("dualPower_offer2_btn")) {
                if (second->parent() != root) {
                    const engine::Point world = second->parent()->nodeToWorld(second->position());
                    KDisplayObjectUtil::moveNode(second, root);
                    second->setPosition(root->worldToNode(world));
                }
            }
            // When the language is not the native one, the offer's name is laid over the picture
            // as a label, on a plate if that image loads.
            if (!LanguageManager::sharedManager()->getIsNative()) {
                engine::Sprite* subtitle = engine::Sprite::create("subtitle_bg.png");
                if (subtitle) {
                    subtitle->setPosition(engine::Point(-120.0f, 80.0f));
                    subtitle->setScale(csf * 0.7f);
                    banner_->addChild(subtitle);
                }
                const std::string title = LanguageManager::sharedManager()->getText(
                    fs("dualPowerOfferNames.%04d", offerIndex), offerDefaultName(offerIndex));
                // Dividing the font size by the content scale cancels the scale set below: 40 /
                // csf * csf * 0.7 gives an effective size of 28 at any content scale.
                if (TextLabel* label = TextLabel::create(title, GameConfig::getCustomFontName("Exo2-Regular"), 40.0f / csf)) {
                    label->setName("dualPower_name_txt");
                    if (subtitle) {
                        // A long name keeps to the plate's solid middle on one line, its font
                        // lowered to fit; the plate fades out at its ends.
                        label->shrinkMode = TextLabel::SHRINK_SINGLE_LINE;
                        // The height is measured before a width is imposed, while the text still
                        // stands on one line; it then serves as the limit for shrinking.
                        label->shrinkHeight = label->contentSize().height;
                        // Plate and label are both scaled by csf * 0.7, so the plate's unscaled
                        // width can be used directly as the label's width.
                        label->setDimensions(engine::Size(subtitle->contentSize().width * kSubtitleSolidShare, 0.0f));
                    }
                    label->setScale(csf * 0.7f);
                    label->setPosition(engine::Point(-120.0f, 80.0f));
                    label->setColor(engine::Color3B(255, 255, 255));
                    label->outlineType = TextLabel::OUTLINE_SHADOW;
                    label->outlineSize = 0.7f;
                    label->outlineAngle = -1.3351769f;
                    banner_->addChild(label);
                }
            }
        }
    }
    // Only built here. It is attached in onEnterTransitionDidFinish, when the page has a parent to
    // hold it.
    pleaseWait_.build(VyrPleaseWaitPopup::create());
    return true;
}

// Also called after a carbon bank purchase, so the shown amount follows the store's current value.
void VyrShopPage::writeCarbonBankContents() {
    const int diamonds = IAPManagerWrapper::sharedManager()->getDiamondsByProductId(IAPManagerWrapper::CARBON_BANK);
    setStringForText(fs("%d/%d", diamonds, CARBON_BANK_MAX), "currentContents_value_txt");
}

// onResize must run first because it computes the scrollMin used to place the strip. Screens with
// a height below 1.35 times the width, such as 1024 by 1366 at about 1.334, start right at that
// limit.
void VyrShopPage::onEnterTransitionDidFinish() {
    AbstractScrollableScene::onEnterTransitionDidFinish();
    onResize();
    if (getTargetWidth() > 0 && static_cast<float>(getTargetHeight()) / getTargetWidth() < 1.35f && stripNode) {
        // Both targets and the strip itself get the same value, so scrolling starts from a settled
        // state.
        scrollTarget.y = previousTarget.y = scrollMin.y;
        stripNode->setPosition(engine::Point(stripNode->position().x, scrollMin.y));
    }
    pleaseWait_.attachTo(parent());
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "store_enter", {{"previous_page", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_PREV_PAGE)},
                        {"balance_hard", diamondBalance()},
                        {"area", stage()},
                        {"payer", payer()}});
}

void VyrShopPage::onResize() {
    AbstractScrollableScene::onResize();
    const float width = static_cast<float>(getTargetWidth());
    const float height = static_cast<float>(getTargetHeight());
    // Guards the division by width below; the earlier limits stay in force until a real size is
    // known.
    if (width <= 0.0f) return;
    const float y = height - ScreenBattleLink::hudTopMargin();
    // Half of the height outside the safe area is taken as the top inset, never less than zero:
    // 2000 high with 1900 safe gives 50.
    const float topInset = std::max(0.0f, (height - static_cast<float>(getSafeHeight())) * 0.5f);
    scrollMin.y = y - topInset - 50.0f;
    // Maps the aspect ratio to -1..1 around 1.77, so taller screens scroll less. At 1.77 the range
    // is 1520 - 950 = 570, at 2.04 or more it is 420, and at 1.5 or less it is 720.
    const float t = std::min(1.0f, std::max(-1.0f, (height / width - 1.77f) / 0.27f));
    scrollMax.y = scrollMin.y + 1520.0f - (t * 150.0f + 950.0f);
}

// Before frame 60 every price is written; from then on only texts shorter than two characters are
// filled. Late store answers still get in, while sale prices written into the same texts by
// setupSalePage are not overwritten.
void VyrShopPage::updatePrices() {
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    const std::pair<const char*, std::string> prices[] = {
        {"trickle_cost_txt", full("tricklediamonds")},  {"stream_cost_txt", full("streamdiamonds")},
        {"eruption_cost_txt", full("eruptiondiamonds")}, {"ocean_cost_txt", full("oceandiamonds")},
        {"carbonBank_cost_txt", IAPManagerWrapper::CARBON_BANK}, {"dualPower_offer_cost_txt", offerProductId}};
    for (const auto& price : prices) {
        if (frameCount < 60 || getStringForText(price.first).size() < 2) {
            setStringForText(store->getCostOfProduct(price.second), price.first);
        }
    }
}

// Hides a pack's bonus texts and crossed-out old value once no bonus is left. It never shows them
// again, so repeated calls from update are harmless.
void VyrShopPage::updateFirstPurchaseBonusIAP() {
    VyrUserManager* user = VyrUserManager::sharedManager();
    for (const Pack& pack : kPacks) {
        if (!pack.prefix || user->getFirstPurchaseBonusForIAP(full(pack.product)) > 0) continue;
        const std::string prefix = pack.prefix;
        hideChildrenByName({pack.newValue, prefix + "crossOut", prefix + "firstPurchase_extra_txt",
                            prefix + "firstPurchase_text", prefix + "firstPurchase_bg"});
    }
}

// Needs the store's prices, so update calls it only when the purchase bridge is ready or real
// purchases are switched off. The "sale" suffix must match the ids behind the sale buttons in
// productForButton.
void VyrShopPage::setupSalePage() {
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    for (const Pack& pack : kPacks) {
        const std::string normal = full(pack.product);
        const std::string sale = normal + "sale";
        setStringForText(store->getCostOfProduct(sale), pack.costText);
        setStringForText(savingsText(store->getCostValueOfProduct(sale), store->getCostValueOfProduct(normal)),
                         pack.savings);
    }
    hideChildrenByName({"trickle_btn", "stream_btn", "eruption_cost_btn", "ocean_cost_btn"});
    showChildrenByName(kSaleButtons);
}

void VyrShopPage::update(float dt) {
    ++frameCount;
    AbstractScrollableScene::update(dt);
    if (frameCount % 60 == 0) updatePrices();
    // The flag stays up until the store can answer, then drops whether or not the link carried a
    // sale, so the attribute is checked once per landing.
    if (saleLinkPending && (IAPManagerBridge::sharedManager()->isReady() || !DebugManager::REAL_IAP)) {
        if (DeepLinkingUtil::isAttributeSet("sale")) setupSalePage();
        saleLinkPending = false;
    }
    updateLocationBackground();
    // The remainder of 3 shows the countdown soon after opening instead of a full cycle later.
    if (frameCount % 60 == 3) {
        // Uses the same 86400-second day as offerIndexAt, so the countdown ends when the next
        // offer is due. At 86000 seconds into the day, 400 are left.
        const std::int64_t left = 86400 - (NumberUtil::getCurrentTime() % 86400);
        const std::string text =
            LanguageManager::sharedManager()->getText("shopPage.dualPower_EndsIn_txt", "ENDS IN: \u00a0[x]");
        setStringForText(StringUtil::replaceAll(text, "[x]", NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(left))),
                         "dualPower_EndsIn_txt");
    }
    if (engine::ImageButton* offer = getButtonByName("dualPower_offer2_btn")) {
        if (offer->isSelected()) {
            // Comparing for equality makes a long hold fire once. It switches the test group and
            // reopens the shop, which then loads the other banner picture; releasing the button
            // resets the count.
            if (++offerHoldFrames == OFFER_HOLD_FRAMES) {
                VyrUserManager::sharedManager()->devToggleAB();
                replaceScene(VyrShopPage::scene());
            }
        } else {
            offerHoldFrames = 0;
        }
    }
    if (frameCount % 60 == 0) updateFirstPurchaseBonusIAP();
    // Closes the waiting popup however the purchase ended, since it looks only at whether the
    // store is still busy. Checking every 30 frames may leave it up slightly longer.
    if (frameCount % 30 == 0 && !IAPManagerWrapper::sharedManager()->isPurchasing() && pleaseWait_.isShown()) {
        pleaseWait_.show(false);
    }
    if (AbstractScene::PURCHASE_COMPLETE.size() >= 3) {
        // The id is copied before the shared string is cleared, and clearing first ensures that
        // one result is handled once.
        const std::string product = AbstractScene::PURCHASE_COMPLETE;
        AbstractScene::PURCHASE_COMPLETE.clear();
        if (VyrUserManager::getIsDailyPackIdentifier(product)) {
            // The shop shows the pack's contents itself, so the battle does not show them again.
            PlanetEngine::CRATE_REWARD_WAITING = false;
            VyrCrateRewardPopup::NEXT_PAGE = PageIdNS::POWER_GALLERY;
            replaceScene(createAbstractSceneByName(PageIdNS::CRATE_REWARD_POPUP));
        } else if (product == IAPManagerWrapper::CARBON_BANK) {
            writeCarbonBankContents();
            if (parent()) {
                for (const auto& child : parent()->children()) {
                    if (auto* bank = dynamic_cast<VyrCarbonBankPopup*>(child.get())) {
                        bank->closeExternally();
                        // Leaves the loop at once, because closing the popup may change the child
                        // list being walked.
                        break;
                    }
                }
            }
        }
    }
}

// The popup's inputs are static fields, so they are set before create to be in place while it is
// built. Without a parent the popup is not shown.
void VyrShopPage::openBuyPopup(std::int64_t needed, int source, const std::string& crateName) {
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = static_cast<IAPPopupSourceTypeNS::IAPPopupSourceType>(source);
    VyrBuyWithIAPPopup::POPUP_SOURCE_CRATE_TYPE = crateName;
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = needed;
    VyrBuyWithIAPPopup* popup = VyrBuyWithIAPPopup::create();
    if (!popup) return;
    popup->nudgeUp(false);
    if (parent()) parent()->addChild(popup);
}

// The cases are tried in order: store product, crate, the named extras, then the base class. A
// null sender gives an empty name, matches nothing and ends up in the base class.
void VyrShopPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    const std::string product = productForButton(name, offerProductId);
    const int crate = crateTypeForButton(name);
    VyrUserManager* user = VyrUserManager::sharedManager();
    if (!product.empty()) {
        pleaseWait_.show(true);
        // Drops any earlier result before the purchase starts, so that update cannot mistake it
        // for this one.
        AbstractScene::PURCHASE_COMPLETE.clear();
        IAPManagerWrapper::sharedManager()->purchaseProduct(product);
    } else if (crate != 0) {
        const HardCurrencyPurchaseInfo info = VyrBalancingManager::sharedManager()->getHardCurrencyPurchaseInfoFromType(crate);
        VyrCrateManager* crates = VyrCrateManager::sharedManager();
        const std::string crateName = crates->getInternalNameByType(info.crateType);
        // An affordable crate is turned into a reward and paid for before the reward page replaces
        // the shop. Otherwise the buy popup opens with the crate's full price as the needed
        // amount.
        if (user->getCanAffordDiamonds(info.price)) {
            crates->convertCrateTypeToReward(info.crateType, -1, true, false);
            user->removeFromTotalDiamonds(info.price, "crate_" + crateName);
            VyrCrateRewardPopup::NEXT_PAGE = PageIdNS::POWER_GALLERY;
            replaceScene(createAbstractSceneByName(PageIdNS::CRATE_REWARD_POPUP));
        } else {
            openBuyPopup(info.price, IAPPopupSourceTypeNS::CRATE, crateName);
        }
    } else if (name == "vip_moreInfo_btn" || name == "vip_moreInfo2_btn") {
        // One diamond more than the balance, for example 251 when the user has 250, so the needed
        // amount always exceeds what the user owns.
        openBuyPopup(user->getTotalDiamonds() + 1, IAPPopupSourceTypeNS::VIP, "");
    } else if (name == "carbonBank_cost_btn" || name == "carbonBank2_cost_btn") {
        VyrCarbonBankPopup::CENTERED = true;
        VyrCarbonBankPopup* bank = VyrCarbonBankPopup::create();
        if (bank && parent()) parent()->addChild(bank);
    } else if (name == "tutorial_btn") {
        VyrInfoPopup::PAGE = PageIdNS::GACHA_DROP_RATE_POPUP;
        VyrInfoPopup* info = VyrInfoPopup::create();
        if (info && parent()) parent()->addChild(info);
    } else {
        AbstractScrollableScene::onMenuItemPressed(sender);
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->unselect();
}

// While the drop-rate popup is open the key is ignored here, so the shop is not left from beneath
// it.
void VyrShopPage::keyBackClicked() {
    if (getOverlay(PageIdNS::GACHA_DROP_RATE_POPUP)) return;
    triggerHudBack();
}

// Only marks the sale link as pending; update opens the sale once the store is ready.
void VyrShopPage::onDeepLinkLanded() {
    AbstractScene::BRAZE_IAM_POLLING_FRAME = -1;
    AbstractScene::IAM_TAP_BLOCKED = false;
    AbstractScrollableScene::onDeepLinkLanded();
    saleLinkPending = true;
}

// May be called more than once, as the destructor calls it too; the flag lets a single exit event
// through. A page without a recorded opening time reports 0 seconds.
void VyrShopPage::onClose() {
    if (closed_) return;
    closed_ = true;
    const long seconds = openedAt > 0 ? static_cast<long>(NumberUtil::getCurrentTime() - openedAt) : 0;
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "store_exit", {{"purchased_this_visit", SHOP_PURCHASE_COMPLETE ? "True" : "False"},
                       {"balance_hard", diamondBalance()},
                       {"area", stage()},
                       {"payer", payer()},
                       {"timer", fs("%d", static_cast<int>(seconds))},
                       {"destination", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_CURRENT_PAGE)}});
}
