#pragma once

#include "actors/heroes/CharacterVerticalRunning.h"

/// Hero runner kind 7: runs down the screen around its home as the upward runner does; its hero
/// clip is "character_DownRunning_%s.zip".
class CharacterVerticalDownRunning : public CharacterVerticalRunning {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterVerticalDownRunning* create();

    CharacterNS::Character getCharacterType() const override { return CharacterNS::VERTICAL_DOWN_RUNNING; }

protected:
    const char* clipPattern() const override { return "character_DownRunning_%s.zip"; }
};
