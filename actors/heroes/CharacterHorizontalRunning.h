#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 1: runs left and right around its home; its hero clip is "character_HorizontalRunning_%s.zip".
class CharacterHorizontalRunning : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterHorizontalRunning* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::HORIZONTAL_RUNNING; }
};
