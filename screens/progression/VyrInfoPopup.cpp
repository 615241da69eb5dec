/*
 * Builds one of several explanation popups from the page id in PAGE and, for the drop-rate kind,
 * fills its tables from the crate manager. init loads the layout, writes the texts, then wraps
 * everything so that holder_ can scale and panel can fade. doClose does not remove the popup: it
 * starts closeCountdown and the closing animation, and update removes the node when the count runs
 * out. While the drop-rate tables are open, update also keeps the page buttons in step with the
 * current frame.
 */
#include "screens/progression/VyrInfoPopup.h"

#include <cmath>

#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "screens/shop/ScreenPattern.h"
#include "state/RewardInfo.h"
#include "state/VyrCrateManager.h"


namespace {
// These crate types have columns in the drop-rate layout; the text names there are built from the
// internal name of the type.
constexpr int kDropRateCrates[] = {1, 2, 3, 9, 10, 11};

// Published rates are cut to one decimal in single precision, never raised.
double cutRate(float value) { return static_cast<double>(std::floor(value * 10.0f) / 10.0f); }

void showPressedLook(engine::ImageButton* button, bool pressed) {
    // getButtonByName may find nothing in a layout, so a null button is simply passed over.
    if (!button) return;
    if (pressed) {
        button->select();
    } else {
        button->unselect();
    }
}
}  // namespace

VyrInfoPopup* VyrInfoPopup::create() { return ScreenPattern::create<VyrInfoPopup>(); }

engine::Scene* VyrInfoPopup::scene() { return ScreenPattern::plainScene(create()); }

std::string VyrInfoPopup::layoutFor(const std::string& page) {
    if (page == PageIdNS::SUNMERE_INFO_POPUP) return "VyrSunmereInfoPopup.zip";
    if (page == PageIdNS::RECYCLING_INFO_POPUP) return "VyrRecyclingInfoPopup.zip";
    if (page == PageIdNS::PRESTIGE_FIGHT_INFO_POPUP) return "VyrPrestigeFightInfoPopup.zip";
    if (page == PageIdNS::GACHA_DROP_RATE_POPUP) return "VyrDropRateTables.zip";
    return std::string();
}

bool VyrInfoPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PAGE);
    closeCountdown = 0;
    engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0);
    if (backdrop) backdrop->setOpacity(105);
    const std::string layout = layoutFor(PAGE);
    // PAGE has to be set before the popup is created. With an unknown id no layout is loaded, and
    // dropRates_ stays false as well.
    DebugManager::check(!layout.empty(), "info popup without a kind");
    if (!layout.empty()) useZippedMenu(layout);

    if (PAGE == PageIdNS::PRESTIGE_FIGHT_INFO_POPUP) {
        const std::string first = gtft("copy1_txt", "IT'S TIME TO TAKE DOWN THE RUSTLORDS ONCE AND FOR ALL!");
        const std::string fourth =
            gtft("copy4_txt", "TAP MURKHUL\nAS FAST AS YOU CAN\nAND EARN FOLIUM FOR\nYOUR VICTORY!");
        // The two texts are turned into font labels first; the white colour below can be set just
        // on the labels that getTextByName then finds.
        convertChildToLabel("copy1_txt", "Playtime With Hot Toddies", 28.0f, 0, 0, first);
        convertChildToLabel("copy4_txt", "Playtime With Hot Toddies", 28.0f, 0, 0, fourth);
        for (const char* name : {"copy1_txt", "copy4_txt"}) {
            if (engine::TTFLabel* label = getTextByName(name)) label->setColor(engine::Color3B(255, 255, 255));
        }
    }
    dropRates_ = PAGE == PageIdNS::GACHA_DROP_RATE_POPUP && !layout.empty();
    if (dropRates_) fillDropRates();

    // Wrapping comes after the layout and its texts are in place, so the fader and the scaled root
    // take in the finished content.
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    panel = wrapped.fader;
    holder_ = wrapped.root;
    // The dimming backdrop stays full-screen under the scaling content.
    if (backdrop) KDisplayObjectUtil::moveNodeToBottom(backdrop, this);
    animateIn();
    // Taps outside the content reach the invisible button behind it, which closes the popup.
    if (engine::Node* block = getChildByName("clickblock")) NodeUtil::setDrawEnabled(block, false);
    return true;
}

void VyrInfoPopup::fillDropRates() {
    // The tables are spread over the layout's frames, so the timeline is halted on the first one
    // and moves on through the previous and next buttons.
    gotoAndStop(1);
    hideChildByName("pleaseWait_icon");
    hideChildByName("pleaseWait_txt");
    const std::string date = NumberUtil::getDateFromTimestampWithFormat(DROP_RATES_DATE, "%d/%m/%y");
    setStringForText(StringUtil::replace(getStringForText("sc_correctAsOf_txt"), "[x]", date), "sc_correctAsOf_txt");
    // These two shares are fixed texts and are not computed from the crate manager; they have to
    // add up to 100% with each other when changed.
    setStringForText("78%", "chanceOfCards_Number");
    setStringForText("22%", "chanceOfCurrency_number");
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    for (int type : kDropRateCrates) {
        const std::string name = crates->getInternalNameByType(type);
        // Cards fill two texts per star count: for 3 stars, sc_NAME_3_1_txt takes the chance and
        // sc_NAME_3_2_txt the shards per draw.
        for (int stars = 2; stars <= 5; ++stars) {
            RewardInfo card;
            card.stars = stars;
            const DropRateInfo rate = crates->getDropRateInfo(type, card);
            setStringForText(fs("%4.1f%%", cutRate(rate.chance)), fs("sc_%s_%d_1_txt", name.c_str(), stars));
            setStringForText(fs("%4.0f", static_cast<double>(rate.shardsPerDraw)), fs("sc_%s_%d_2_txt", name.c_str(), stars));
        }
        // Currencies share the row numbers of the cards, which start at 2, hence the + 1: currency
        // 1 goes to sc_NAME_2_3_txt and currency 3 to sc_NAME_4_3_txt.
        for (int currency = 1; currency <= 3; ++currency) {
            RewardInfo prize;
            prize.currency = currency;
            const DropRateInfo rate = crates->getDropRateInfo(type, prize);
            setStringForText(fs("%4.1f%%", cutRate(rate.chance)), fs("sc_%s_%d_3_txt", name.c_str(), currency + 1));
        }
    }
}

void VyrInfoPopup::animateIn() {
    if (holder_) {
        // The content grows from 0.6 to full size in 25/60 of a second, while the fader needs 9/60
        // in all, so it is fully visible well before it stops growing.
        holder_->setScale(0.6f);
        holder_->runAction(engine::ExpoOut::create(engine::ScaleTo::create(25.0f / 60.0f, 1.0f)));
    }
    if (panel) {
        panel->setOpacity(1);
        panel->runAction(engine::Sequence::create(
            {engine::FadeTo::create(1.0f / 60.0f, 0), engine::FadeTo::create(8.0f / 60.0f, 255)}));
    }
}

void VyrInfoPopup::animateOut() {
    // The shrink lasts 0.1 seconds, which equals the 6 updates of CLOSE_FRAMES when there are 60
    // updates a second. Change the two together.
    if (holder_) holder_->runAction(engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.95f)));
    if (panel) panel->runAction(engine::FadeTo::create(8.0f / 60.0f, 0));
}

void VyrInfoPopup::doClose() {
    // A running countdown means the popup is already closing; a second tap must not set it back to
    // 6.
    if (closeCountdown > 0) return;
    closeCountdown = CLOSE_FRAMES;
    animateOut();
    PAGE.clear();
}

void VyrInfoPopup::update(float dt) {
    AbstractScene::update(dt);
    // Set to 6, the count reads 5, 4, 3, 2, 1, 0 over the next updates, and the popup goes away on
    // the sixth. The return below keeps the button looks untouched during that time.
    if (closeCountdown > 0) {
        --closeCountdown;
        if (closeCountdown == 0) {
            unscheduleUpdate();
            // Removal can release the last reference to this popup. The extra one keeps the object
            // alive until the block ends.
            engine::RefPtr<engine::Node> keep(this);
            removeFromParentAndCleanup(true);
        }
        return;
    }
    if (dropRates_) {
        // On the first page the previous button looks pressed, and on the last page the next
        // button does. This is set again on each update, because a tap or a page change alters the
        // look.
        showPressedLook(getButtonByName("previous_btn"), currentFrame() == 1);
        showPressedLook(getButtonByName("next_btn"), currentFrame() == totalFrames());
    }
}

void VyrInfoPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "close_btn" || name == "gotit_btn" || name == "clickblock") {
        doClose();
    } else if (name == "previous_btn") {
        prevFrame();
    } else if (name == "next_btn") {
        nextFrame();
    } else {
        // Names not handled here go to the base class, and the return skips the button look below,
        // which concerns this popup's own buttons.
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (leaving) {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
}

void VyrInfoPopup::keyBackClicked() {
    // The back key acts through gotit_btn; in a layout without that button it does nothing.
    if (dynamic_cast<engine::ImageButton*>(getChildByName("gotit_btn"))) ScreenPattern::activateButton(this, "gotit_btn");
}
