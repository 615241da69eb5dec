#pragma once

#include <map>
#include <string>

#include "screens/progression/VyrTutorial.h"
#include "shell/LibraryStartup.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

// The player's state and the screens' set-up with the game's layers wired as at start-up, so the
// registered screens build as in play; the tutorials' events go nowhere.
class WiredGameFixture : public PlayerStateFixture, public ScreenFixture {
protected:
    void setUpWiredGame() {
        PlayerStateFixture::SetUp();
        setUpScreens();
        LibraryStartup::wireLayers();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
    }
    void tearDownWiredGame() {
        VyrTutorial::setEventSinkForTesting(nullptr);
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
};
