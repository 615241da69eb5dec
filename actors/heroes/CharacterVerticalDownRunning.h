#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 7: runs down the screen around its home; its hero clip is "character_DownRunning_%s.zip".
class CharacterVerticalDownRunning : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterVerticalDownRunning* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::VERTICAL_DOWN_RUNNING; }
};
