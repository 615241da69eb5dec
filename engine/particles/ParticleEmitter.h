#pragma once

#include <GLES2/gl2.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Point.h"
#include "engine/base/Quad.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

/// One live particle. Public so a subclass's own step can read and write it.
struct Particle {
    Point pos;
    Point startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    unsigned atlasIndex = 0;
    struct {
        Point dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
    } gravity;
    struct {
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    } radius;
};

/// A quad particle system driven by a property list or by its setters.
///
/// It schedules its own update when it enters; a caller may unschedule it and call `update`
/// by hand with fixed steps. The step, the particle set-up, the quad writer, the post-step upload
/// and the death hook are virtual and the state is protected, so a subclass can replace the
/// model. With auto-remove on, the emitter removes itself (with cleanup) in the step that ends
/// its last particle after it stopped emitting. Colours are 0..1; angles in degrees.
class ParticleEmitter : public Node, public RGBA {
public:
    enum class Mode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float kDurationInfinity = -1.0f;
    /// An end size or end radius of −1 means "same as the start".
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;

    /// Reads a particle property list; null when it is missing or malformed.
    static ParticleEmitter* create(const std::string& plistFile);
    /// An empty emitter for `totalParticles` (set the properties yourself).
    static ParticleEmitter* createWithTotalParticles(unsigned totalParticles);
    ParticleEmitter();
    ~ParticleEmitter() override;
    /// Emitters alive right now, for the developer log of live objects.
    static long liveCount();

    bool initWithTotalParticles(unsigned totalParticles);
    /// `folder` places "textureFileName" (the plist's folder, with its '/'), may be empty.
    bool initFromDictionary(Dictionary* dictionary, const std::string& folder = {});

    void setTexture(Texture* texture);
    Texture* texture() const { return texture_.get(); }
    /// Uses the frame's texture and rect.
    void setFrame(SpriteFrame* frame);

    // Emission
    unsigned totalParticles() const { return totalParticles_; }
    /// Grows or shrinks the pool; live particles beyond the new size end.
    void setTotalParticles(unsigned total);
    float emissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float duration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    bool isActive() const { return active_; }
    unsigned particleCount() const { return particleCount_; }
    float elapsed() const { return elapsed_; }
    float emitCounter() const { return emitCounter_; }
    void setEmitCounter(float counter) { emitCounter_ = counter; }
    /// Stops emitting; live particles run out.
    void stopSystem();
    /// Emits again from the start and ends every live particle.
    void resetSystem();
    bool isFull() const { return particleCount_ >= totalParticles_; }
    void setAutoRemoveOnFinish(bool enabled) { autoRemoveOnFinish_ = enabled; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Seeds the variance source (tests and replays).
    void setRandomSeed(unsigned seed) { random_.seed(seed); }

    // Placement
    PositionType positionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    const Point& posVar() const { return posVar_; }
    void setPosVar(const Point& v) { posVar_ = v; }
    const Point& sourcePosition() const { return sourcePos_; }
    void setSourcePosition(const Point& p) { sourcePos_ = p; }
    float angle() const { return angle_; }
    void setAngle(float v) { angle_ = v; }
    float angleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }

    // Look
    float startSize() const { return startSize_; }
    void setStartSize(float v) { startSize_ = v; }
    float startSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float endSize() const { return endSize_; }
    void setEndSize(float v) { endSize_ = v; }
    float endSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float startSpin() const { return startSpin_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float startSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float endSpin() const { return endSpin_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float endSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    const Color4F& startColor() const { return startColor_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& startColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& endColor() const { return endColor_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& endColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Blend& blend() const { return blend_; }
    void setBlend(const Blend& blend) { blend_ = blend; }

    // Life
    float life() const { return life_; }
    void setLife(float v) { life_ = v; }
    float lifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }

    // Gravity mode
    Mode emitterMode() const { return mode_; }
    void setEmitterMode(Mode mode) { mode_ = mode; }
    const Point& gravity() const { return gravity_; }
    void setGravity(const Point& g) { gravity_ = g; }
    float speed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    float speedVar() const { return speedVar_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float radialAccel() const { return radialAccel_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float radialAccelVar() const { return radialAccelVar_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float tangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float tangentialAccelVar() const { return tangentialAccelVar_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }

    // Radius mode
    float startRadius() const { return startRadius_; }
    void setStartRadius(float v) { startRadius_ = v; }
    float startRadiusVar() const { return startRadiusVar_; }
    void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    float endRadius() const { return endRadius_; }
    void setEndRadius(float v) { endRadius_ = v; }
    float endRadiusVar() const { return endRadiusVar_; }
    void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    float rotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    float rotatePerSecondVar() const { return rotatePerSecondVar_; }
    void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    // RGBA: the colour tints and the opacity fades every particle.
    void setColor(const Color3B& color) override { tint_ = color; }
    Color3B color() const override { return tint_; }
    void setOpacity(std::uint8_t opacity) override { opacity_ = opacity; }
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override { opacityModifyRGB_ = enabled; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<Quad>& quads() const { return quads_; }

    void onEnter() override;
    void onExit() override;
    /// One step: emit, move, write quads, `postStep`.
    void update(float dt) override;
    void draw() override;

protected:
    /// Takes a free particle and sets it up; false when the pool is full.
    virtual bool addParticle();
    virtual void initParticle(Particle& particle);
    /// Writes the particle's quad at `position` (emitter space).
    virtual void updateQuad(Particle& particle, const Point& position);
    /// The corners and texture coordinates of a particle's quad, leaving its colour alone: the
    /// part of `updateQuad` that every quad writer shares.
    void placeQuad(Quad& quad, const Particle& particle, const Point& position) const;
    /// Uploads the live quads (count × 96 bytes).
    virtual void postStep();
    /// After particle `index` ended (before the last one moves into its slot).
    virtual void onParticleDied(unsigned index) {}

    float random11();
    /// Where new particles start from: the world origin (free), the position (relative) or 0 (grouped).
    Point emitterOrigin() const;

    std::vector<Particle> particles_;
    std::vector<Quad> quads_;
    unsigned particleCount_ = 0;
    unsigned totalParticles_ = 0;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    float duration_ = kDurationInfinity;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    PositionType positionType_ = PositionType::Free;
    Point posVar_;
    Point sourcePos_;
    float angle_ = 0, angleVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 1}, endColorVar_{0, 0, 0, 0};
    float life_ = 0, lifeVar_ = 0;
    Mode mode_ = Mode::Gravity;
    Point gravity_;
    float speed_ = 0, speedVar_ = 0, radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0,
          tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0, rotatePerSecond_ = 0,
          rotatePerSecondVar_ = 0;
    Blend blend_ = Blend::premultiplied();
    bool opacityModifyRGB_ = false;
    Color3B tint_;
    std::uint8_t opacity_ = 255;
    RefPtr<Texture> texture_;
    Rect textureRect_;  // in the texture's pixels
    RefPtr<ShaderProgram> program_;

private:
    void ensureBuffer();
    GLuint vbo_ = 0;
    std::size_t vboQuads_ = 0;
    unsigned vboContext_ = 0;
    std::mt19937 random_{1234567u};
};

}  // namespace engine
