#pragma once

#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"
#include "state/VyrIslandManager.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

/// A new player with the island's pages bound, drawn headless; clean island statics. With
/// SOLVANE_SCREENSHOT_DIR set, `save` writes the last frame there as a PPM picture.
class IslandPageFixture : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        VyrIslandManager::destroyForTesting();
        IslandEngine::resetStaticsForTesting();
        VyrSunmerePage::resetStaticsForTesting();
        TapPalletEngine::resetStaticsForTesting();
        VyrHud::resetStaticsForTesting();
        PageRegistry::bindClass("IslandEngine", &createAbstractScene<IslandEngine>);
        PageRegistry::bindClass("VyrSunmerePage", &createAbstractScene<VyrSunmerePage>);
        PageRegistry::bindClass("TapPalletEngine", &createAbstractScene<TapPalletEngine>);
    }
    void TearDown() override {
        IslandEngine::resetStaticsForTesting();
        VyrSunmerePage::resetStaticsForTesting();
        TapPalletEngine::resetStaticsForTesting();
        tearDownScreens();
        VyrIslandManager::destroyForTesting();
        PlayerStateFixture::TearDown();
    }
    void save(const std::string& name) const { savePicture(name); }
};
