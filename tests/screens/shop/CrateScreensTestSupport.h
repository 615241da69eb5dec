/*
 * Builds and clears the shared state that crate screen tests run on. SetUp prepares the player
 * state first, then the screens, then the page classes and hooks. TearDown takes the hooks off
 * before it takes down the screens and, last, the player state. The screens receive their input
 * through static fields, which outlive a test, so the same reset runs at both ends. The helpers
 * then fill crate slots, press buttons and look up popups or recorded events.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/MenuItem.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrAddCratePopup.h"
#include "screens/shop/VyrCrateQuizPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrCratesPage.h"
#include "screens/shop/VyrDroneCratePopup.h"
#include "screens/shop/VyrGachaDropRatePopup.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "screens/shop/VyrUnlockCratePopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrCrateManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

/// The player state, the offscreen director, the crate screens bound by page id, and the screens'
/// analytics caught in `events`.
class CrateScreensFixture : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        PageRegistry::bindClass("VyrCratesPage", &createAbstractScene<VyrCratesPage>);
        PageRegistry::bindClass("VyrCrateRewardPopup", &createAbstractScene<VyrCrateRewardPopup>);
        PageRegistry::bindClass("VyrGachaRevealPage", &createAbstractScene<VyrGachaRevealPage>);
        PageRegistry::bindClass("VyrAddCratePopup", &createAbstractScene<VyrAddCratePopup>);
        PageRegistry::bindClass("VyrUnlockCratePopup", &createAbstractScene<VyrUnlockCratePopup>);
        PageRegistry::bindClass("VyrDroneCratePopup", &createAbstractScene<VyrDroneCratePopup>);
        PageRegistry::bindClass("VyrCrateQuizPopup", &createAbstractScene<VyrCrateQuizPopup>);
        PageRegistry::bindClass("VyrGachaDropRatePopup", &createAbstractScene<VyrGachaDropRatePopup>);
        // The reward popup reads its crate and prize from statics, so the receiver only copies
        // both there. Opening the popup is left to the test.
        VyrCrateManager::setRevealReceiver([](int crateType, const CrateReward& reward) {
            VyrCrateRewardPopup::CRATE_TYPE = crateType;
            VyrCrateRewardPopup::REWARD = reward;
        });
        // The sink captures this fixture, so it must be removed in TearDown. An event sent later
        // would otherwise write into a destroyed object.
        ScreenEvents::setSinkForTesting([this](const std::string& name, const ScreenEvents::Parameters& parameters) {
            events.push_back({name, parameters});
        });
        VyrBuyWithIAPPopup::resetPurchaseStateForTesting();
        resetScreenStatics();
    }
    void TearDown() override {
        ScreenEvents::setSinkForTesting(nullptr);
        VyrBuyWithIAPPopup::resetPurchaseStateForTesting();
        VyrCrateManager::setRevealReceiver(nullptr);
        resetScreenStatics();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // HAS_BACKGROUND is the one flag that rests at true. Tests rely on these values and set only
    // the fields they need after SetUp.
    static void resetScreenStatics() {
        VyrCratesPage::IS_TUTORIAL = false;
        VyrCrateRewardPopup::CRATE_TYPE = 0;
        VyrCrateRewardPopup::REWARD = CrateReward();
        VyrCrateRewardPopup::HAS_BACKGROUND = true;
        VyrCrateRewardPopup::NEXT_PAGE.clear();
        VyrGachaRevealPage::REWARD = AbilityReward();
        VyrGachaRevealPage::ABILITIES_TO_REVEAL = 0;
        VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = false;
        VyrWatchVideoPage::DID_FINISH = false;
        VyrWatchVideoPage::HAS_ENDED = false;
        PlanetEngine::CRATES_CHANGED = false;
        PlanetEngine::CRATE_REWARD_WAITING = false;
    }

    /// Presses a named button of a screen as a tap would.
    static void press(QuillanMenuScene* screen, const std::string& name) {
        // A null screen, an unknown name and a child that is not a menu item all end as null here.
        // The assertion then leaves only this helper, and the calling test goes on.
        auto* item = screen ? dynamic_cast<engine::MenuItem*>(screen->getChildByName(name)) : nullptr;
        ASSERT_NE(item, nullptr) << name;
        item->activate();
    }
    /// The crates held as the save has them, each with a start time (-1: none).
    void holdCrates(const std::vector<int>& types, const std::vector<std::int64_t>& starts) {
        // The crates go in first because start times are set by slot index. Types {STEEL, WOODEN}
        // with starts {kNow - 600, -1} give slot 0 a start and leave slot 1 without one. A start
        // of 0 counts as a time.
        user()->setCrates(types);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (starts[i] >= 0) user()->setStartTimeForCrateByIndex(static_cast<int>(i), starts[i]);
        }
    }
    /// The buy-with-diamonds-pack popups in the running scene, closing ones included.
    static std::vector<VyrBuyWithIAPPopup*> buyPopups() {
        // Only direct children of the scene are searched. The pointers are not owned and hold good
        // only while the popups live.
        std::vector<VyrBuyWithIAPPopup*> found;
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return found;
        for (const auto& child : scene->children()) {
            if (auto* popup = dynamic_cast<VyrBuyWithIAPPopup*>(child.get())) found.push_back(popup);
        }
        return found;
    }
    /// Closes every buy popup as its close button does.
    static void closeBuyPopups() {
        // The list is gathered before the first close, so a popup leaving the scene cannot disturb
        // the loop.
        for (VyrBuyWithIAPPopup* popup : buyPopups()) popup->doClose();
    }
    std::vector<std::pair<std::string, ScreenEvents::Parameters>> events;

    // Returns the parameters of the first event with that name, or null if there is none. The
    // pointer goes into the vector, so use it before another event is recorded.
    const ScreenEvents::Parameters* event(const std::string& name) const {
        for (const auto& entry : events) {
            if (entry.first == name) return &entry.second;
        }
        return nullptr;
    }
};
