#pragma once

#include <string>

#include "actors/powers/VyrPowerAttackHeartBirds.h"

/// What the earth and water damage-over-time powers share: the birds' swipe aiming with their
/// own numbers, art and trail, and an explosion clip at the clip's "explosionMarker" after each
/// hit. Each power is a small subclass giving its table of values.
class VyrPowerAttackDamageOverTime : public VyrPowerAttackHeartBirds {
public:
    void thing1() override;
    void update(float dt) override { VyrPowerAttackHeartBirds::update(dt); }

protected:
    struct Setup {
        int ability;
        float frameDuration;
        Attacker attackers[3];
        const char* trailImage;
        const char* explosionFile;
        /// Pitch of the explosion sound: base + random x randomWeight + |b - 0.5| x tiltWeight.
        float pitchBase, randomWeight, tiltWeight;
    };
    /// The birds' init, then the power's own values.
    bool initWith(const Setup& setup);

private:
    std::string explosionFile_;
    float pitchBase_ = 1.0f, randomWeight_ = 0.0f, tiltWeight_ = 0.0f;
};
