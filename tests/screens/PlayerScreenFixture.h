#pragma once

#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

/// A new player (`PlayerStateFixture`) and the director drawing screens (`ScreenFixture`), set up
/// in that order and torn down in the reverse one.
class PlayerScreenFixture : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
    }
    void TearDown() override {
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
};
