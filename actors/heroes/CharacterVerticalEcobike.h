#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 6: rides a bike up the screen; its hero clip is "character_UpEcobike_%s.zip".
class CharacterVerticalEcobike : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterVerticalEcobike* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::VERTICAL_ECOBIKE; }
};
