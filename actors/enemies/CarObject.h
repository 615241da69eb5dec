#pragma once

#include "actors/enemies/AbstractEnemy.h"

class ParticleSystem;

/// Enemy kind 104: the clip "enemy_Car.zip", weak to Wind; sways while idle.
/// Leaves a smoke trail in its parent while idle.
class CarObject : public AbstractEnemy {
public:
    ~CarObject() override;
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;
    void initState() override;
    ParticleSystem* getCarSmoke() const { return carSmoke_; }

private:
    ParticleSystem* carSmoke_ = nullptr;
};
