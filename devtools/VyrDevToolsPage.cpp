/*
 * Builds a vertical menu of text buttons and, on a press, changes the player's balances or a
 * development setting through shared managers. An item's name is its identity: the press handler
 * and the label update both branch on it, whatever text the button shows. Labels are rewritten
 * after a press and again at a fixed frame interval, so values changed elsewhere show up too. A
 * change of the font override rebuilds the page in a new scene, which is why the language mode
 * lives outside the object. Exit and that rebuild share left_, so one page leaves at most once.
 */
#include "devtools/VyrDevToolsPage.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TextButton.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/GameConfig.h"
#include "foundation/NumberUtil.h"
#include "foundation/PerformanceConfig.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

std::string VyrDevToolsPage::GPU_NAME;
// Each of these is both an item's name, which the handlers compare against, and the base of its
// label.
const std::string VyrDevToolsPage::MEMORY_CAPACITY = "Memory Capacity";
const std::string VyrDevToolsPage::ADD_PLANETOIDS = "Add Planetoids";
const std::string VyrDevToolsPage::ADD_DIAMONDS = "Add Diamonds";
const std::string VyrDevToolsPage::FREE_SPACE = "Free Space";
const std::string VyrDevToolsPage::DEBUG_LANGUAGE = "Debug Language";

namespace {
// As the press handler steps it, 0 has no font override, 1 turns the override on, and 2 also sets
// DebugManager's language flag.
int debugLanguageMode = 0;
constexpr std::int64_t kDiamondGrant = 250;
}  // namespace

VyrDevToolsPage* VyrDevToolsPage::create() { return ScreenPattern::create<VyrDevToolsPage>(); }

engine::Scene* VyrDevToolsPage::scene() { return ScreenPattern::plainScene(create()); }

int VyrDevToolsPage::getDebugLanguageMode() { return debugLanguageMode; }

// Resets the mode and the GPU name; settings the menu has written into other classes keep their
// values.
void VyrDevToolsPage::resetForTesting() {
    debugLanguageMode = 0;
    GPU_NAME.clear();
}

float VyrDevToolsPage::nextMemoryRating(float rating) {
    // Single precision, so that a rating such as 1.3 steps on instead of sticking.
    const int tenths = static_cast<int>(rating * 10.0f);
    // Steps by tenths up to 4.0 and then wraps: 3.9 has 39 tenths and gives 4.0, while 4.0 has 40
    // and goes back to 0.1.
    return tenths > 39 ? 0.1f : static_cast<float>(tenths + 1) / 10.0f;
}

bool VyrDevToolsPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::DEV_TOOLS);
    menu = engine::Menu::create();
    if (!menu) return false;
    addChild(menu);
    addToMenu(ADD_PLANETOIDS, menu);
    addToMenu(ADD_DIAMONDS, menu);
    addToMenu(EXIT, menu);
    menu->arrangeVertically();
    menu->setPosition(engine::Point(static_cast<float>(getTargetWidth() / 2), static_cast<float>(getTargetHeight() / 2)));
    // No layout timeline schedules the update for this page.
    scheduleUpdate();
    return true;
}

engine::TextButton* VyrDevToolsPage::addToMenu(const std::string& name, engine::Menu* into) {
    // A font scale of 1 gives size 32; the cast drops any fraction.
    const int size = static_cast<int>(GameConfig::getFontScale() * 0.8f * 40.0f);
    engine::TextButton* item = engine::TextButton::create(name, GameConfig::getFontName(), static_cast<float>(size));
    if (!item) return nullptr;
    item->setName(name);
    // Straight to the handler: the menu has no entrance to wait for.
    item->setCallback([this](engine::MenuItem* sender) { onMenuItemPressed(sender); });
    if (into) into->addChild(item);
    updateLabelForButton(item);
    addToChildrenByName(item, name);
    return item;
}

void VyrDevToolsPage::updateLabelForButton(engine::TextButton* item) {
    if (!item) return;
    const std::string& name = item->name();
    if (name == MEMORY_CAPACITY) {
        item->setString(name + ": " + fs("%.0f%s", PerformanceConfig::MEMORY_CAPACITY_RATING * 100.0f, "%"));
    } else if (name == FREE_SPACE) {
        // With no hook set, the label reads as 0 MB.
        const auto& freeMB = SystemScreenServices::hooks().freeMB;
        item->setString(fs("%s: %sMB", FREE_SPACE.c_str(), NumberUtil::formatMoneyScore(freeMB ? freeMB() : 0).c_str()));
    } else if (name == DEBUG_LANGUAGE) {
        const std::string title = DebugManager::DEBUG_LANGUAGE ? gtft("debugLanguage", DEBUG_LANGUAGE) : DEBUG_LANGUAGE;
        item->setString(title + ": " + std::to_string(debugLanguageMode));
    } else {
        item->setString(name);
    }
}

void VyrDevToolsPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    if (frameCount % LABEL_REFRESH_FRAMES != 0 || !menu) return;
    // A child that is not a text button casts to null, which the label update ignores.
    for (const auto& child : menu->children()) updateLabelForButton(dynamic_cast<engine::TextButton*>(child.get()));
}

void VyrDevToolsPage::onMenuItemPressed(engine::Node* sender) {
    // A null sender yields an empty name that matches no item, so the press goes on to the base
    // handler.
    const std::string name = sender ? sender->name() : std::string();
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (name == ADD_PLANETOIDS) {
        VyrGameManager* game = VyrGameManager::sharedManager();
        BigNumber* day = game ? game->calculateCreditsFor24Hours() : nullptr;
        if (player && day) player->addToTotalCredits(day, "");
    } else if (name == ADD_DIAMONDS) {
        if (player) player->addToTotalDiamonds(kDiamondGrant, "");
    } else if (name == EXIT) {
        if (!left_) {
            left_ = true;
            engine::Director::shared().popScene();
        }
        return;
    } else if (name == MEMORY_CAPACITY) {
        PerformanceConfig::MEMORY_CAPACITY_RATING = nextMemoryRating(PerformanceConfig::MEMORY_CAPACITY_RATING);
    } else if (name == FREE_SPACE) {
        // The label refresh below is the whole action.
    } else if (name == DEBUG_LANGUAGE) {
        // Modes run 0, 1, 2, 0. Going from 1 to 2 keeps the font override on, so just the label is
        // refreshed; 0 to 1 and 2 to 0 switch the override and rebuild the page.
        debugLanguageMode = (debugLanguageMode + 1) % 3;
        DebugManager::DEBUG_LANGUAGE = debugLanguageMode == 2;
        const bool override = debugLanguageMode > 0;
        if (GameConfig::getShouldOverrideFont() != override) {
            GameConfig::setShouldOverrideFont(override ? 1 : 0);
            // The items take the font now in force.
            unscheduleUpdate();
            if (!left_) {
                left_ = true;
                // scene() runs here, after the font switch, so the new page's init creates its
                // buttons under the new setting.
                engine::Director::shared().replaceScene(scene());
            }
            return;
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    updateLabelForButton(dynamic_cast<engine::TextButton*>(sender));
}

void VyrDevToolsPage::keyBackClicked() { ScreenPattern::activateButton(this, EXIT); }
