/*
 * Runs a car enemy that trails smoke beside it rather than inside it. The smoke is created during
 * the idle state, is stepped by this class's update(), and stops emitting when another state
 * begins.
 */
#include "actors/enemies/CarObject.h"

#include "scenes/kit/ParticleSystem.h"

CarObject::~CarObject() {
    if (carSmoke_) {
        // A dead car's smoke would stay frozen in the location.
        carSmoke_->removeFromParentAndCleanup(true);
        // Balances the retain() made at creation, which kept the pointer valid even if the parent
        // dropped the smoke first.
        carSmoke_->release();
    }
}

bool CarObject::init() {
    zipName_ = "enemy_Car.zip";
    weaknesses_[ElementNS::WIND] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void CarObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
    // Waits for a parent because the smoke is added there as a sibling of the car; a failed create
    // is tried again on the next idle step.
    if (!carSmoke_ && parent()) {
        carSmoke_ = ParticleSystem::create("carSmoke1");
        if (carSmoke_) {
            carSmoke_->setSpeed(carSmoke_->speed() * 2.0f);
            carSmoke_->setStartSpinVar(360.0f);
            carSmoke_->setStartColor(engine::Color4F(1.0f, 1.0f, 1.0f, 0.7f));
            carSmoke_->setPosition(-150.0f, 20.0f);
            parent()->addChild(carSmoke_);
            // Ten steps of 1/60 s age the smoke by about 0.17 s, so it does not start empty. Its
            // own scheduled update is then removed, since update() steps it and it would otherwise
            // advance twice.
            for (int step = 0; step < 10; ++step) carSmoke_->update(1.0f / 60.0f);
            carSmoke_->unscheduleUpdate();
            carSmoke_->retain();
        }
    }
    // The smoke follows at half the car's horizontal movement: a car at x = 40 puts it at 40 * 0.5
    // - 150 = -130.
    if (carSmoke_) carSmoke_->setPosition(position().x * 0.5f - 150.0f, 20.0f);
}

void CarObject::update(float dt) {
    AbstractEnemy::update(dt);
    if (carSmoke_) carSmoke_->update(dt);
}

void CarObject::initState() {
    AbstractEnemy::initState();
    // Only emission stops; update() still steps the smoke, so particles already released can live
    // out their time.
    if (carSmoke_ && state_ != EnemyStateNS::IDLE) carSmoke_->setEmissionRate(0.0f);
}
