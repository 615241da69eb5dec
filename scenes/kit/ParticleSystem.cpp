/*
 * Builds particle systems from effect files or dictionaries and runs their simulation step. A step
 * emits what is due, then moves or retires each living particle and writes its quad, and ends with
 * the base class's post-step. Living particles fill the slots from 0 to `particleCount_` - 1
 * without gaps, and emission, removal and quad writing all rely on that. Scaling changes the
 * emitter's settings, not the particles already alive.
 */
#include "scenes/kit/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/GLState.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KParticleManager.h"

namespace {

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Whether each effect file exists with data, looked up once per name.
std::map<std::string, bool>& existence() {
    static std::map<std::string, bool> known;
    return known;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& name) {
    const std::string file = name + ".plist";
    auto known = existence().find(file);
    // Both answers are remembered, so a file that appears after a failed lookup is still reported
    // as missing.
    if (known == existence().end()) {
        long size = 0;
        const std::string full = FileUtil::fullPathFromRelativePath(file);
        const bool exists = FileUtil::hasFileData(full.c_str(), "rb", &size) && size > 0;
        known = existence().emplace(file, exists).first;
    }
    // The check only reports; if it returns, loading is attempted all the same.
    if (!known->second) DebugManager::check(false, StringUtil::formatString("missing %s", file.c_str()).c_str());
    ParticleSystem* system = KParticleManager::sharedManager()->particleWithFile(file);
    if (!system) return nullptr;
    system->registerDead_ = false;
    system->setPositionType(PositionType::Relative);
    return system;
}

ParticleSystem* ParticleSystem::createWithDictionary(engine::Dictionary* dictionary, const std::string& folder) {
    if (!dictionary) return nullptr;
    return engine::create(new (std::nothrow) ParticleSystem, [&](ParticleSystem* system) {
        return system->initFromDictionary(dictionary, folder);
    });
}

void ParticleSystem::setRegisterDeadParticles(bool on) {
    registerDead_ = on;
    // Room for a whole pool of deaths, so registering does not allocate in the step.
    if (on) dead_.reserve(totalParticles());
}

const std::vector<engine::Particle>* ParticleSystem::getDeadParticles() const {
    if (!DebugManager::check(registerDead_, "ParticleSystem: dead particles asked for while not registering")) {
        return nullptr;
    }
    return &dead_;
}

void ParticleSystem::onParticleDied(unsigned index) {
    engine::ParticleEmitter::onParticleDied(index);
    // Copies the particle while its slot still holds it; the step may overwrite the slot right
    // after this call.
    if (registerDead_ && index < particles_.size()) dead_.push_back(particles_[index]);
}

void ParticleSystem::forceEmission() {
    // Puts one full interval on the counter, so the next step with time in it emits at once if the
    // system is active and has room. At 20 per second the counter becomes 0.05; a step of 0.016
    // makes it 0.066, which emits one particle and leaves 0.016.
    if (emissionRate_ != 0.0f) emitCounter_ = 1.0f / emissionRate_;
}

void ParticleSystem::setScaleAllVars(float factor) {
    // The base values are taken once, so factors replace each other: 2 and then 3 gives three
    // times the size, not six. Settings changed after the first call are overwritten from the base
    // by the next one.
    if (!scaleBaseTaken_) {
        scaleBaseTaken_ = true;
        baseStartSize_ = startSize_;
        baseStartSizeVar_ = startSizeVar_;
        basePosVar_ = posVar_;
        baseEndSize_ = endSize_;
        baseEndSizeVar_ = endSizeVar_;
        baseSpeed_ = speed_;
        baseSpeedVar_ = speedVar_;
    }
    startSize_ = baseStartSize_ * factor;
    startSizeVar_ = baseStartSizeVar_ * factor;
    posVar_ = engine::Point(basePosVar_.x * factor, basePosVar_.y * factor);
    // "Same as the start" is a marker, not a size.
    endSize_ = baseEndSize_ == kStartSizeEqualToEndSize ? kStartSizeEqualToEndSize : baseEndSize_ * factor;
    endSizeVar_ = baseEndSizeVar_ * factor;
    speed_ = baseSpeed_ * factor;
    speedVar_ = baseSpeedVar_ * factor;
}

void ParticleSystem::update(float dt) { update_new(dt); }

void ParticleSystem::update_new(float dt) {
    engine::RefPtr<ParticleSystem> self(this);  // auto-remove may drop the last outside reference
    const engine::Point current = emitterOrigin();

    // At rate 0 the elapsed time stands still too, so the duration cannot run out.
    if (active_ && emissionRate_ != 0.0f) {
        const float interval = 1.0f / emissionRate_;
        // The counter does not grow while the pool is full, which prevents a burst when slots come
        // free. At 10 per second a counter of 0.25 emits two particles and keeps 0.05 for later
        // steps.
        if (particleCount_ < totalParticles_) emitCounter_ += dt;
        while (particleCount_ < totalParticles_ && interval < emitCounter_) {
            addParticle();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    unsigned index = 0;
    // The index advances only past a living particle. If slot 1 of 5 dies, the particle from slot
    // 4 moves into it and slot 1 is processed again, so the moved particle does not miss its step.
    while (index < particleCount_) {
        engine::Particle& p = particles_[index];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (mode_ == Mode::Radius) {
                p.radius.angle += p.radius.degreesPerSecond * dt;
                p.radius.radius += p.radius.deltaRadius * dt;
                // The angle goes straight into `cos` and `sin`, so it and its rate are in radians
                // here, whatever the rate's name says.
                p.pos.x = -std::cos(p.radius.angle) * p.radius.radius;
                p.pos.y = -std::sin(p.radius.angle) * p.radius.radius;
            } else {
                float rx = 0.0f, ry = 0.0f;
                // A particle exactly on the origin has no outward direction. Zero avoids the
                // division by zero and leaves only gravity acting.
                if (p.pos.x != 0.0f || p.pos.y != 0.0f) {
                    const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
                    rx = p.pos.x / length;
                    ry = p.pos.y / length;
                }
                // The tangent needs the unit vector, so it is computed before `rx` and `ry` are
                // scaled. At (3, 4) the outward direction is (0.6, 0.8) and the tangent (-0.8,
                // 0.6).
                const float tx = -ry * p.gravity.tangentialAccel, ty = rx * p.gravity.tangentialAccel;
                rx *= p.gravity.radialAccel;
                ry *= p.gravity.radialAccel;
                p.gravity.dir.x += (rx + tx + gravity_.x) * dt;
                p.gravity.dir.y += (ry + ty + gravity_.y) * dt;
                // The position uses the velocity just updated, so this step's acceleration already
                // shows.
                p.pos.x += p.gravity.dir.x * dt;
                p.pos.y += p.gravity.dir.y * dt;
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.rotation += p.deltaRotation * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            // Free and relative particles stay where they were born when the system moves.
            engine::Point at = p.pos;
            if (positionType_ != PositionType::Grouped) {
                // If the origin was at x 100 at birth and is now at 130, the quad is placed 30 to
                // the left, cancelling the move. `p.pos` itself stays unshifted for the next step.
                at.x -= current.x - p.startPos.x;
                at.y -= current.y - p.startPos.y;
            }
            // Set again each step, because a removal can move a particle to another slot.
            p.atlasIndex = index;
            updateQuadWithParticle_new(p, at);
            ++index;
        } else {
            // Must come before the last particle is copied over this slot, or the handler would
            // see the wrong one.
            onParticleDied(index);
            if (index != particleCount_ - 1) particles_[index] = particles_[particleCount_ - 1];
            --particleCount_;
            if (particleCount_ == 0 && autoRemoveOnFinish_) {
                unscheduleUpdate();
                if (parent()) removeFromParentAndCleanup(true);
                // Leaves without the post-step; `self` keeps the object alive until this return.
                return;
            }
        }
    }
    postStep_old();
}

void ParticleSystem::updateQuad(engine::Particle& particle, const engine::Point& position) {
    updateQuadWithParticle_new(particle, position);
}

void ParticleSystem::updateQuadWithParticle_new(engine::Particle& p, const engine::Point& position) {
    if (p.atlasIndex >= quads_.size()) return;
    engine::Quad& quad = quads_[p.atlasIndex];
    const float alpha = unit(p.color.a);
    float r = p.color.r, g = p.color.g, b = p.color.b;
    if (opacityModifyRGB_) {
        r *= p.color.a;
        g *= p.color.a;
        b *= p.color.a;
    }
    // Clamping comes before the cast because the colour deltas can carry a channel out of range,
    // and converting such a float to a byte is undefined. Red 0.5 at alpha 0.5 with premultiplying
    // gives 0.25, stored as 63.
    const engine::Color4B color(static_cast<std::uint8_t>(unit(r) * 255.0f), static_cast<std::uint8_t>(unit(g) * 255.0f),
                                static_cast<std::uint8_t>(unit(b) * 255.0f), static_cast<std::uint8_t>(alpha * 255.0f));
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    placeQuad(quad, p, position);
}

void ParticleSystem::postStep() { postStep_old(); }

void ParticleSystem::logGlobalCount() {
    engine::log(engine::LogPriority::Info, "particle systems: %ld", engine::ParticleEmitter::liveCount());
}

void ParticleSystem::postStep_old() {
    engine::ParticleEmitter::postStep();
    engine::GLState::checkGLError("postStep_old");
}
