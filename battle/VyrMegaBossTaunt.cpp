/*
 * Runs a popup in which the mega boss taunts the player, from choosing the line to removing
 * itself. The battle leaves the moment in static flags; init copies them, builds the portrait and
 * an invisible full-screen button, and picks a line from the taunt file by moment and boss. A tap
 * and the back key both end in the same press handler, which starts the closing once. From there a
 * countdown in update takes the popup off its parent.
 */
#include "battle/VyrMegaBossTaunt.h"

#include <new>

#include "battle/PlanetEngine.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Create.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrEnemyManager.h"

bool VyrMegaBossTaunt::IS_FIRST = false;
bool VyrMegaBossTaunt::IS_NEAR_BOSS = false;
bool VyrMegaBossTaunt::IS_FACING_BOSS = false;
std::string VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT;

const LocalisationInfo VyrMegaBossTaunt::GETTING_CLOSE = {"megaBossTaunt.default.gettingClose0",
                                                          "You must be getting close,\nI can smell your fear!"};
const LocalisationInfo VyrMegaBossTaunt::FACING_BOSS = {"megaBossTaunt.default.facingBoss0",
                                                        " there is no way \n you can beat me! \n hahaha! "};

namespace {

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The tap button is a tiny tile blown up to cover any screen.
constexpr float TAP_BUTTON_SCALE = 2000.0f;

}  // namespace

VyrMegaBossTaunt* VyrMegaBossTaunt::create() {
    return engine::create(new (std::nothrow) VyrMegaBossTaunt(), [](VyrMegaBossTaunt* fresh) { return fresh->init(); });
}

bool VyrMegaBossTaunt::init() {
    if (!QuillanMenuScene::init()) return false;
    // The flags must be copied before initCSV, which picks the line by them, and are then cleared
    // so that the next popup does not inherit this moment.
    first_ = IS_FIRST;
    nearBoss_ = IS_NEAR_BOSS;
    facingBoss_ = IS_FACING_BOSS;
    IS_FIRST = IS_NEAR_BOSS = IS_FACING_BOSS = false;

    useZippedMenu(LAYOUT);
    buildPortrait();
    buildTapButton();

    gettingClose_ = GETTING_CLOSE;
    facingBossFallback_ = FACING_BOSS;
    initCSV();

    showMessage(chooseOpeningText(), true);
    if (engine::Layer* root = getFirstLayer()) root->setPosition(0.0f, 10.0f);
    return true;
}

// The layout holds an icon sprite per villain, found by internal name; its texture is lent to the
// holder. If the holder, the icon or its texture is missing, the holder stays as the layout made
// it.
void VyrMegaBossTaunt::buildPortrait() {
    engine::Sprite* holder = getSpriteByName("MegaBossCharacter_holder");
    if (!holder) return;
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    const int boss = enemies->getBossForPrestige(static_cast<long>(VyrBalancingManager::getPrestigeCount()));
    const int villain = VyrEnemyManager::getParent(boss);
    engine::Sprite* icon = getSpriteByName("icon_" + enemies->getInternalNameByEnemy(villain));
    if (!icon || !icon->texture()) return;
    holder->setTexture(icon->texture());
    // The rectangle and its rotation go along with the texture, since an icon may be just one
    // region of a shared sheet.
    holder->setTextureRect(icon->textureRect(), icon->isTextureRectRotated(), icon->contentSize());
}

void VyrMegaBossTaunt::buildTapButton() {
    // Without its tile images the button still covers the screen and takes the tap.
    engine::Sprite* normal = engine::Sprite::create("whiteTile16.png");
    engine::Sprite* pressed = engine::Sprite::create("softWhiteTile16.png");
    if (!normal) normal = engine::Sprite::create();
    tapButton_ = engine::ImageButton::create(normal, pressed, nullptr,
                                             [this](engine::MenuItem* sender) { _onMenuItemPressed(sender); });
    if (!tapButton_) return;
    // onMenuItemPressed reacts only to a sender carrying this tag.
    tapButton_->setUserObject(engine::String::create("tap"));
    tapButton_->setScale(TAP_BUTTON_SCALE);
    tapButton_->setAnchorPoint(engine::Point(0.5f, 0.5f));
    tapButton_->setPosition(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f);
    // Hidden by opacity and not by visibility, because keyBackClicked presses the button only
    // while it is visible.
    tapButton_->setOpacity(0);
    engine::Menu* menu = KDisplayObjectUtil::createMenuForButton(tapButton_);
    if (menu) addChild(menu);
}

// A row whose first cell starts with "+" opens a section for the enemy named after the sign, and
// the rows below it are added to that section until the next such row. Version and review rows are
// skipped wherever they stand, so they never end up among the taunts. The reviewed pointer may be
// null.
std::map<int, MegaBossInfo> VyrMegaBossTaunt::parseSections(const std::string& text, bool* reviewed) {
    std::map<int, MegaBossInfo> sections;
    if (reviewed) *reviewed = false;
    const std::vector<std::string> lines = StringUtil::splitToStrings(text, '\n');
    if (lines.empty()) DebugManager::check(false, "megaboss-taunts.csv holds no line");
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    bool open = false;
    MegaBossInfo section;
    auto store = [&]() {
        if (!open) return;
        DebugManager::check(section.kind >= 1 && !section.internalName.empty(), "taunt section without a boss");
        DebugManager::check(sections.count(section.kind) == 0, "taunt section stored twice");
        // If the check above returns, a later section for the same boss replaces the earlier one.
        sections[section.kind] = section;
    };
    for (std::string line : lines) {
        const std::size_t cr = line.find('\r');
        // With Windows line ends the last cell would otherwise keep the carriage return, and
        // "TRUE" would not match.
        if (cr != std::string::npos) line.erase(cr, 1);
        const std::vector<std::string> cells = StringUtil::splitToStrings(line, ',');
        if (cells.empty()) continue;
        const std::string& first = cells[0];
        if (first.size() > 7 && startsWith(first, "_version")) continue;
        if (first.size() >= 15 && startsWith(first, "checked_by_tech")) {
            if (cells.size() > 1 && cells[1] == "TRUE" && reviewed) *reviewed = true;
            continue;
        }
        if (startsWith(first, "+")) {
            store();
            // Starts from an empty section so that no lines of the previous boss carry over.
            section = MegaBossInfo();
            section.internalName = first.substr(1);
            section.kind = enemies->getEnemyByInternalName(section.internalName);
            open = true;
            continue;
        }
        // Rows before the first section header belong to no boss and are dropped.
        if (open) section.add(cells);
    }
    // The last section has no header after it to trigger its storing.
    store();
    return sections;
}

void VyrMegaBossTaunt::initCSV() {
    const std::string path = FileUtil::fullPathFromRelativePath(TAUNT_FILE);
    const std::string text = FileUtil::getFileData(path.c_str(), "rb").toString();
    const int boss = VyrEnemyManager::sharedManager()->getBossForPrestige(
        static_cast<long>(VyrBalancingManager::getPrestigeCount()));
    initCSVFromText(text, boss);
}

void VyrMegaBossTaunt::initCSVFromText(const std::string& text, int bossKind) {
    // Both choices are emptied first, so a second call that finds no section leaves no earlier
    // line behind.
    taunt_ = LocalisationInfo();
    response_ = LocalisationInfo();
    const std::map<int, MegaBossInfo> sections = parseSections(text, &reviewed_);
    if (!reviewed_) DebugManager::check(false, "megaboss-taunts.csv is not reviewed");
    const auto found = sections.find(bossKind);
    if (found == sections.end()) return;
    const MegaBossInfo& section = found->second;
    // Signed on purpose: with a single taunt, count - 2 must become -1 and fail the range test,
    // not wrap to a huge index.
    const int count = static_cast<int>(section.taunts.size());
    // The last two taunts are reserved by position: with five, arriving near the boss takes index
    // 3, facing it takes index 4 and any other moment takes index 0. Near wins if both flags are
    // set. An index out of range leaves the taunt empty.
    const int index = nearBoss_ ? count - 2 : facingBoss_ ? count - 1 : 0;
    if (index >= 0 && index < count) taunt_ = section.taunts[static_cast<std::size_t>(index)];
    if (facingBoss_ && !section.solvaneResponses.empty()) response_ = section.solvaneResponses.front();
}

std::string VyrMegaBossTaunt::chooseOpeningText() const {
    LanguageManager* language = LanguageManager::sharedManager();
    const std::string text = language->getText(taunt_.key, taunt_.englishDefault);
    // The length is in bytes, and the getting-close line is the fallback for every moment, facing
    // the boss included.
    if (text.size() < 3) return language->getText(gettingClose_.key, gettingClose_.englishDefault);
    return text;
}

std::string VyrMegaBossTaunt::getSolvaneResponseToTaunt() const {
    // The key is empty unless the popup faces the boss and that boss's section has a reply; only
    // the first reply is used.
    if (response_.key.empty()) {
        DebugManager::check(false, "no Solvane response was chosen");
        return {};
    }
    return LanguageManager::sharedManager()->getText(response_.key, response_.englishDefault);
}

void VyrMegaBossTaunt::showMessage(const std::string& text, bool upperCase) {
    shownMessage_ = upperCase ? StringUtil::toUpperCase(text) : text;
    setStringForText(shownMessage_, "info_txt");
    // While the opening timeline still plays, only the text changes; the pop would fight the
    // timeline over the same scales.
    if (!timelineAtEnd()) return;
    const float factor = DirectorUtil::contentScale();
    if (engine::Sprite* bubble = getSpriteByName("bubble_mc")) {
        bubble->stopAllActions();
        // The bubble starts squeezed, more in width than in height, and springs back to the
        // content scale in a quarter of a second.
        bubble->setScaleX(factor * 0.85f);
        bubble->setScaleY(factor * 0.95f);
        bubble->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, factor)));
    }
    if (engine::Node* info = getChildByName("info_txt")) {
        info->stopAllActions();
        const float scale = info->scale();
        info->setScale(scale * 0.8f);
        info->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.25f, scale)));
    }
}

void VyrMegaBossTaunt::onMenuItemPressed(engine::Node* sender) {
    auto* name = sender ? dynamic_cast<engine::String*>(sender->userObject()) : nullptr;
    if (!name || name->str() != "tap") return;
    // Any press closes it, whenever it shows: a wait that each tap restarted kept it open for as
    // long as the player kept tapping.
    if (closeCountdown_ > 0) return;
    close();
}

void VyrMegaBossTaunt::close() {
    // Set before the battle is told, so a press arriving during that call is already ignored.
    closeCountdown_ = 1;
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onPopupClosed(this);
    showMessage("...", true);
    const float factor = DirectorUtil::contentScale();
    if (engine::Sprite* bubble = getSpriteByName("bubble_mc")) {
        // showMessage may just have started a pop on the bubble, which would pull its scale
        // against the shrinking below.
        bubble->stopAllActions();
        bubble->runAction(engine::Spawn::create({engine::ExpoOut::create(engine::ScaleTo::create(0.5f, factor * 0.8f)),
                                                 engine::ExpoOut::create(engine::FadeTo::create(0.36f, 0))}));
    }
    if (engine::Node* info = getChildByName("info_txt")) {
        info->stopAllActions();
        info->runAction(engine::Spawn::create({engine::ExpoOut::create(engine::ScaleTo::create(0.5f, factor * 0.5f)),
                                               engine::ExpoOut::create(engine::FadeTo::create(0.25f, 0))}));
    }
}

// Goes through the same handler as a tap, so the back key obeys the same guard against closing
// twice.
void VyrMegaBossTaunt::keyBackClicked() {
    if (tapButton_ && tapButton_->isEnabled() && tapButton_->isVisible()) _onMenuItemPressed(tapButton_);
}

void VyrMegaBossTaunt::update(float dt) {
    QuillanMenuScene::update(dt);
    if (closeCountdown_ <= 0) return;
    // close sets 1; the first update after it makes 2 and the second makes 3, which removes the
    // popup.
    ++closeCountdown_;
    if (closeCountdown_ > 2) {
        unscheduleUpdate();
        // This may drop the last reference to the popup, so no member is touched afterwards.
        removeFromParentAndCleanup(true);
    }
}

void VyrMegaBossTaunt::onEnterTransitionDidFinish() { QuillanMenuScene::onEnterTransitionDidFinish(); }
