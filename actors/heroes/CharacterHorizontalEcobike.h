#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 5: rides a bike across the screen; its hero clip is "character_HorizontalEcobike_%s.zip".
class CharacterHorizontalEcobike : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterHorizontalEcobike* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::HORIZONTAL_ECOBIKE; }
};
