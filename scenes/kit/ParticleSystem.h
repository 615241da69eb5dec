#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/particles/ParticleEmitter.h"

/// The particle effect every screen creates by name: the engine's quad particle system, read
/// from "<name>.plist" through the shared effect cache, with the game's own step.
///
/// The step allocates nothing per frame. With registering on, every particle that expires is
/// copied into the dead list, where its owner can read where it ended (to spawn something
/// there) and then empty the list.
class ParticleSystem : public engine::ParticleEmitter {
public:
    /// The effect "<name>.plist", relative positioning, registering off; null when the file
    /// cannot be read.
    static ParticleSystem* create(const std::string& name);
    /// A system built from a parsed effect; null for a null dictionary. `folder` places the
    /// effect's texture file.
    static ParticleSystem* createWithDictionary(engine::Dictionary* dictionary, const std::string& folder = {});

    void setRegisterDeadParticles(bool on);
    bool isRegisteringDeadParticles() const { return registerDead_; }
    /// The dead list while registering, else null.
    const std::vector<engine::Particle>* getDeadParticles() const;
    void cleanDeadParticles() { dead_.clear(); }

    /// The next step emits: the emission counter becomes one emission interval.
    void forceEmission();
    /// Start and end sizes with their variances, the position variance and the speed with its
    /// variance become the effect's own values times `factor` (calls do not compound). An end
    /// size meaning "same as the start" stays so.
    void setScaleAllVars(float factor);

    void update(float dt) override;
    /// The step: emission, motion, quads, death hook and the buffer upload.
    void update_new(float dt);
    void updateQuadWithParticle_new(engine::Particle& particle, const engine::Point& position);
    void postStep_old();
    // The other variants of the three steps; nothing dispatches to them.
    /// The engine's own step.
    void update_old(float dt) { engine::ParticleEmitter::update(dt); }
    /// The engine's own quad writer (tint and opacity of the system applied).
    void updateQuadWithParticle_old(engine::Particle& particle, const engine::Point& position) {
        engine::ParticleEmitter::updateQuad(particle, position);
    }
    /// The upload without the GL error check.
    void postStep_new() { engine::ParticleEmitter::postStep(); }
    /// Writes the number of live particle systems to the log.
    static void logGlobalCount();

protected:
    ParticleSystem() = default;
    void updateQuad(engine::Particle& particle, const engine::Point& position) override;
    void postStep() override;
    void onParticleDied(unsigned index) override;

private:
    bool registerDead_ = false;
    std::vector<engine::Particle> dead_;

    bool scaleBaseTaken_ = false;
    float baseStartSize_ = 0, baseStartSizeVar_ = 0, baseEndSize_ = 0, baseEndSizeVar_ = 0;
    engine::Point basePosVar_;
    float baseSpeed_ = 0, baseSpeedVar_ = 0;
};
