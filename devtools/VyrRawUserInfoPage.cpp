/*
 * Gathers the player's ids, clocks and balances into one newline-joined string and shows it in a
 * single label over a background picture. The string is built once, while init runs, so later
 * changes to the state don't reach the screen. A null user store, player, ability manager or
 * optional service hook yields empty text, 0 or a fallback value, so its line still appears. The
 * skip button's presses come back through the delegate to onMenuItemPressed, which pops the scene.
 */
#include "devtools/VyrRawUserInfoPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/MenuItem.h"
#include "foundation/BigNumber.h"
#include "foundation/GameConfig.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/TimeUtil.h"
#include "foundation/VyrContentManager.h"
#include "scenes/kit/TextLabel.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrUserManager.h"

namespace {
// Shifts t by the amount getLocalTime is ahead of getCurrentTime at this moment, then formats the
// result as date and time. With a lead of 7200, t = 1000 is formatted as 8200.
std::string localDateAndTime(std::int64_t t) {
    const std::int64_t local = t + (TimeUtil::getLocalTime() - NumberUtil::getCurrentTime());
    return TimeUtil::timeToDateString(local, true, true, true, true) + " @ " + TimeUtil::timeToTimeString(local);
}
}  // namespace

VyrRawUserInfoPage* VyrRawUserInfoPage::create() { return ScreenPattern::create<VyrRawUserInfoPage>(); }

engine::Scene* VyrRawUserInfoPage::scene() { return ScreenPattern::plainScene(create()); }

// Takes the ids by value so that it can sort its own copy. The order is numeric: "10:b" and "2:a"
// come out as "2:", "  a", "10:", "  b", where a text sort would put 10 first. Ids with equal
// numbers keep their given order, and an id without a leading number counts as 0.
std::vector<std::string> VyrRawUserInfoPage::knownIdLines(std::vector<std::string> ids) {
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str()) < std::atoi(b.c_str());
    });
    std::vector<std::string> lines;
    for (const std::string& id : ids) {
        const std::size_t colon = id.find(':');
        // Splits at the first ":" only, so "3:x:y" gives "3:" and "  x:y". With no colon, npos as
        // the length takes the whole id.
        lines.push_back(id.substr(0, colon) + ":");
        // An id without ":" has no second part.
        lines.push_back("  " + (colon == std::string::npos ? std::string() : id.substr(colon + 1)));
    }
    return lines;
}

std::string VyrRawUserInfoPage::buildText() {
    const auto& services = SystemScreenServices::hooks();
    KUserManager* store = KUserManager::sharedManager();
    VyrUserManager* player = VyrUserManager::sharedManager();
    std::vector<std::string> lines;
    std::string device = services.deviceName ? services.deviceName() : std::string();
    // Replaces the UTF-8 typographic apostrophe with the plain one before stringToSafeString sees
    // the name.
    device = StringUtil::replaceAll(device, "\xE2\x80\x99", "'");
    lines.push_back(VyrContentManager::stringToSafeString(device, false, ""));
    lines.push_back("u: " + (store ? store->getUserFileUUID() : std::string()));
    lines.push_back("d: " + (store ? store->getCloudUUID(false) : std::string()));
    lines.push_back("c: " + SystemScreenServices::cloudId());
    lines.push_back("m: " + SystemScreenServices::cloudMasterId());
    const std::int64_t now = NumberUtil::getCurrentTime();
    // Without a player, the current time stands in for the inception, so both dates read the same.
    lines.push_back("i: " + localDateAndTime(player ? player->getInception() : now) + " - " + localDateAndTime(now));
    lines.push_back("t: " + fs("%d/%d/%d", static_cast<int>(now), static_cast<int>(player ? player->getServerTime() : 0),
                               player && player->isTimeValid() ? 1 : 0));
    // Counts the abilities whose level is above 0; it is not a sum of levels.
    int powers = 0;
    if (VyrAbilityManager* abilities = VyrAbilityManager::sharedManager()) {
        for (int id : abilities->getAllAbilities()) powers += abilities->getLevel(id) > 0 ? 1 : 0;
    }
    float ratios = 0.0f;
    for (int hero = 1; hero <= 5; ++hero) ratios += VyrIslandManager::sharedManager()->getFinalRatioByGladion(hero);
    BigNumber* credits = player ? player->getTotalCredits() : nullptr;
    std::string stats = "s: ";
    stats += fs("%d", static_cast<int>(VyrBalancingManager::getPrestigeCount())) + ", ";
    stats += fs("%d", static_cast<int>(player ? player->getRank() : 0)) + ", ";
    stats += fs("%d", static_cast<int>(player ? player->getTotalDiamonds() : 0)) + ", ";
    stats += (store ? store->getStringValueForKey("lifetime_diamonds_spent") : std::string()) + ", ";
    stats += fs("%d", static_cast<int>(player ? player->getTotalPrestigePoints() : 0)) + ", ";
    stats += fs("%d", powers) + ", ";
    // Prints the mean of the five ratios as a whole percentage: a sum of 2.5 gives 2.5 / 5 * 100,
    // shown as "50%".
    stats += fs("%.0f%%", ratios / 5.0f * 100.0f) + ", ";
    stats += credits ? credits->toPrettyString() : std::string("0");
    lines.push_back(stats);
    const std::vector<std::string> known = services.knownCloudIds ? services.knownCloudIds() : std::vector<std::string>();
    if (!known.empty()) {
        lines.push_back("---");
        for (const std::string& line : knownIdLines(known)) lines.push_back(line);
    }
    std::string text;
    // The newline goes before each line except the first, so the text has none at its end.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

bool VyrRawUserInfoPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::RAW_USER_INFO_PAGE);
    addBackgroundByName("powerCard_EarthX.jpg", 255);
    const float stageW = static_cast<float>(getTargetWidth());
    const float stageH = static_cast<float>(getTargetHeight());
    const float safeW = static_cast<float>(getSafeWidth());
    const float safeH = static_cast<float>(getSafeHeight());
    // The wrap width is the safe width less 95% of the margin between stage and safe width. For a
    // stage of 1000 and a safe width of 900 that is 900 - 95 = 805, starting at x = 100.
    label_ = TextLabel::create(buildText(), GameConfig::getOverrideFontName(), 20.0f,
                               engine::Size(safeW - 0.95f * (stageW - safeW), 0.0f), engine::TextAlignH::Left,
                               engine::TextAlignV::Top);
    if (label_) {
        // Anchors the label by its top left corner, so the position set next is where the first
        // line begins, however long the text is.
        label_->setAnchorPoint(engine::Point(0.0f, 1.0f));
        label_->setPosition(engine::Point(stageW - safeW, safeH));
        label_->outlineType = TextLabel::OUTLINE_SHADOW;
        label_->outlineSize = 1.25f;
        label_->outlineAngle = -0.3f * static_cast<float>(M_PI);
        label_->outlineColor = engine::Color4B(0, 0, 0, 255);
        // Must follow the outline assignments, which are plain field writes, so that the texture
        // is made with them.
        label_->updateTexture();
        addChild(label_);
    }
    skip_ = QuillanMenuScene::create();
    if (skip_) {
        skip_->useZippedMenu(SKIP_LAYOUT);
        skip_->animify("");
        skip_->setPosition(engine::Point(stageW * 0.5f, stageH - safeH));
        skip_->setDelegate(this);
        addChild(skip_);
    }
    return true;
}

void VyrRawUserInfoPage::onMenuItemPressed(engine::Node* sender) {
    if (!sender || sender->name() != "skip_btn") {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    // Lets only the first press through; a second one before the page is gone would pop another
    // scene as well.
    if (replacementPending_) return;
    replacementPending_ = true;
    engine::Director::shared().popScene();
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
}

void VyrRawUserInfoPage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
