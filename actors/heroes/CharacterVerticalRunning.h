#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 2: runs up the screen around its home; its hero clip is "character_VerticalRunning_%s.zip".
class CharacterVerticalRunning : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterVerticalRunning* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::VERTICAL_RUNNING; }

protected:
    /// The hero clip's file pattern; the downward runner moves the same way in its own clip.
    virtual const char* clipPattern() const { return "character_VerticalRunning_%s.zip"; }
};
