#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/MenuItem.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/shop/BuyDiamondsLink.h"
#include "screens/shop/ScreenEvents.h"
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

/// A stand-in for the buy-with-diamonds-pack popup: a node whose close state the test sets.
struct FakeBuyPopups {
    struct Opened {
        int sourceType = 0;
        std::string crateName;
        std::int64_t needed = 0;
    };
    std::vector<Opened> opened;
    std::map<engine::Node*, int> closeStates;
    std::int64_t lastNeeded = 0;

    void install() {
        BuyDiamondsLink::Hooks hooks;
        hooks.create = [this](int sourceType, const std::string& crateName, std::int64_t needed) -> engine::Node* {
            opened.push_back({sourceType, crateName, needed});
            lastNeeded = needed;
            engine::Node* popup = engine::Node::create();
            closeStates[popup] = 0;
            return popup;
        };
        hooks.closeState = [this](engine::Node* popup) { return closeStates.count(popup) ? closeStates[popup] : 0; };
        hooks.setCloseState = [this](engine::Node* popup, int state) { closeStates[popup] = state; };
        hooks.diamondsNeeded = [this] { return lastNeeded; };
        BuyDiamondsLink::setHooks(hooks);
    }
    void closeAll() {
        for (auto& entry : closeStates) entry.second = 1;
    }
};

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
        VyrCrateManager::setRevealReceiver([](int crateType, const CrateReward& reward) {
            VyrCrateRewardPopup::CRATE_TYPE = crateType;
            VyrCrateRewardPopup::REWARD = reward;
        });
        ScreenEvents::setSinkForTesting([this](const std::string& name, const ScreenEvents::Parameters& parameters) {
            events.push_back({name, parameters});
        });
        buyPopups.install();
        resetScreenStatics();
    }
    void TearDown() override {
        ScreenEvents::setSinkForTesting(nullptr);
        BuyDiamondsLink::setHooks({});
        VyrCrateManager::setRevealReceiver(nullptr);
        resetScreenStatics();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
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
        auto* item = screen ? dynamic_cast<engine::MenuItem*>(screen->getChildByName(name)) : nullptr;
        ASSERT_NE(item, nullptr) << name;
        item->activate();
    }
    /// The crates held as the save has them, each with a start time (-1: none).
    void holdCrates(const std::vector<int>& types, const std::vector<std::int64_t>& starts) {
        user()->setCrates(types);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (starts[i] >= 0) user()->setStartTimeForCrateByIndex(static_cast<int>(i), starts[i]);
        }
    }
    std::vector<std::pair<std::string, ScreenEvents::Parameters>> events;
    FakeBuyPopups buyPopups;

    const ScreenEvents::Parameters* event(const std::string& name) const {
        for (const auto& entry : events) {
            if (entry.first == name) return &entry.second;
        }
        return nullptr;
    }
};
