#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 8: rides a bike down the screen, at 60 frames a second whatever the battle's speed; its hero clip is "character_DownEcobike_%s.zip".
class CharacterVerticalDownEcobike : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterVerticalDownEcobike* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::VERTICAL_DOWN_ECOBIKE; }
};
