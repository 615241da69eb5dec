#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine
class AbstractScene;
class QuillanMenuScene;

/// What the screens ask of the battle page, its host scene and its HUD.
///
/// The battle sits beside the screens in the game tier but is built and wired by its own owner,
/// so the screens reach it through these hooks, registered once at start-up. A missing hook
/// answers the neutral value beside it: as if no battle existed.
class ScreenBattleLink {
public:
    struct Hooks {
        /// `PlanetEngine::INSTANCE` is set; missing: false.
        std::function<bool()> battleExists;
        /// Whether the popup is on the battle's popup list; missing: false.
        std::function<bool(engine::Node*)> showsPopup;
        /// `PlanetEngine::onPopupClosed(popup)`; missing: nothing.
        std::function<void(engine::Node*)> onPopupClosed;
        /// `PlanetEngine::displayPopup(popup)`; missing: nothing.
        std::function<void(engine::Node*)> displayPopup;
        /// `PlanetEngine::fakeTouch()`; missing: nothing.
        std::function<void()> fakeTouch;
        /// `PlanetEngine::getFramesBetweenTouch()`; missing: 0.
        std::function<int()> framesBetweenTouch;
        /// `PlanetEngine::getHud()`; missing: null.
        std::function<QuillanMenuScene*()> hud;
        /// The battle's HUD advanced by one step of dt; missing: nothing.
        std::function<void(float)> updateHud;
        /// `PlanetEngine::getBackgroundLayer()`, the current location scene; missing: null.
        std::function<QuillanMenuScene*()> backgroundLayer;
        /// The boss button clip and the prestige button clip, each holding "boss_btn"; missing: null.
        std::function<QuillanMenuScene*()> bossButtonClip;
        std::function<QuillanMenuScene*()> prestigeButtonClip;
        /// `PlanetEngine::updateButtons()`; missing: nothing.
        std::function<void()> updateButtons;
        /// `PlanetEngine::updateStateWaiting(dt)`; missing: nothing.
        std::function<void(float)> updateStateWaiting;
        /// `PlanetEngine::onSolvaneEnd()`; missing: nothing.
        std::function<void()> onSolvaneEnd;
        /// `PlanetEngine::unlockGladionsIfNecessary()`; missing: nothing.
        std::function<void()> unlockGladionsIfNecessary;
        /// `PlanetEngine::doShowIdleEarnings()`, `cleanupEnemy()` and `resetDidLoseFocus()`;
        /// missing: nothing.
        std::function<void()> showIdleEarnings;
        std::function<void()> cleanupEnemy;
        std::function<void()> resetDidLoseFocus;
        /// The battle HUD's `onCratesButtonPressed()` and `onRecycleButtonPressed()`; missing: nothing.
        std::function<void()> hudCratesAction;
        std::function<void()> hudRecycleAction;
        /// `VyrEngineScene::INSTANCE`'s frames-without-blur counter = 1; missing: nothing.
        std::function<void()> keepBattleSharp;
        /// `VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT`, left empty once taken; missing: empty.
        std::function<std::string()> takeSolvaneReply;
        /// `VyrHud::TOP_MARGIN` and `VyrHud::BOTTOM_MARGIN`; missing: 0.
        std::function<float()> hudTopMargin;
        std::function<float()> hudBottomMargin;
        /// `VyrHud::HUD_PREV_PAGE` = `HUD_CURRENT_PAGE`, `HUD_CURRENT_PAGE` = id, `LIGHTWEIGHT` = true;
        /// missing: nothing.
        std::function<void(const std::string&)> enterHudPage;
        /// A new HUD (`VyrHud::create`), not added; missing: null.
        std::function<engine::Node*()> createHud;
    };

    static void setHooks(Hooks hooks);
    static const Hooks& hooks();

    static bool battleExists();
    static bool showsPopup(engine::Node* popup);
    static void onPopupClosed(engine::Node* popup);
    static void fakeTouch();
    static int framesBetweenTouch();
    static QuillanMenuScene* hud();
    static void updateHud(float dt);
    static QuillanMenuScene* backgroundLayer();
    static QuillanMenuScene* bossButtonClip();
    static QuillanMenuScene* prestigeButtonClip();
    static void updateButtons();
    static void updateStateWaiting(float dt);
    static void onSolvaneEnd();
    static void unlockGladionsIfNecessary();
    static void showIdleEarnings();
    static void cleanupEnemy();
    static void resetDidLoseFocus();
    static void hudCratesAction();
    static void hudRecycleAction();
    static void keepBattleSharp();
    static std::string takeSolvaneReply();
    static float hudTopMargin();
    static float hudBottomMargin();
};
