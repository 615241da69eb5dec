#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 4: stands still on a boat; its hero clip is "character_Standing_%s.zip".
class CharacterStanding : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterStanding* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::STANDING; }

private:
    engine::Point standHome_;
    engine::Sprite* gladionObject_ = nullptr;
};
