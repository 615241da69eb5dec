#pragma once

#include "actors/heroes/AbstractCharacter.h"

/// Hero runner kind 3: falls down a pit, drifting and swinging about its middle; its hero clip is "character_Falling_%s.zip".
class CharacterFalling : public AbstractCharacter {
public:
    /// A new runner, initialised without hero or position, autoreleased.
    static CharacterFalling* create();

    bool init() override;
    void update(float dt) override;
    CharacterNS::Character getCharacterType() const override { return CharacterNS::FALLING; }
    engine::Node* getScene() const override { return holder_; }
    void doAttack() override;

    void updateGladionRotation();
    void pickNewPOI();
    int getRotationPhase() const { return rotationPhase_; }
    const engine::Point& getFallTarget() const { return fallTarget_; }
    int getFallEndCount() const { return fallEndCount_; }

private:
    int rotationPhase_ = 0;
    engine::Point fallHome_, fallTarget_, fallStart_;
    int fallEndCount_ = 0;
    int fallStartCount_ = 0;
    engine::Node* holder_ = nullptr;

public:
    ~CharacterFalling() override;
};
