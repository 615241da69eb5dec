/*
 * Simulates a pool of particles and draws them as textured quads from one vertex buffer. Settings
 * come from a property list or from setters; `update` then emits new particles, moves the living
 * ones, removes the dead and writes a quad for each survivor, and `postStep` uploads the quads for
 * `draw`. Living particles fill the first `particleCount_` slots of `particles_` without gaps, and
 * their quads lie at the same indices, so uploading and drawing need only a count. The buffer is
 * tied to a GL context generation and is made anew after a context loss.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/base/Create.h"
#include "engine/base/GeometryText.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

namespace {
constexpr float kRadians = 3.14159265358979323846f / 180.0f;

// "{r,g,b,a}" in 0..1; missing numbers keep the fallback's.
Color4F parseColor(const std::string& text, const Color4F& fallback) {
    if (text.empty()) return fallback;
    float v[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    std::string digits;
    for (char c : text) digits += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    // Scanning stops at the first missing number and leaves the rest of `v` alone: "{1,0.5}" over
    // a fallback of (1,1,1,1) gives (1,0.5,1,1).
    std::sscanf(digits.c_str(), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    return Color4F(v[0], v[1], v[2], v[3]);
}

Blend parseBlend(const std::string& text, const Blend& fallback) {
    unsigned src = fallback.src, dst = fallback.dst;
    std::string digits;
    for (char c : text) digits += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    // Unlike a colour, a blend is taken whole or not at all: one readable factor without the other
    // gives the fallback.
    if (std::sscanf(digits.c_str(), "%u %u", &src, &dst) != 2) return fallback;
    return Blend(src, dst);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ParticleEmitter* ParticleEmitter::create(const std::string& plistFile) {
    const std::string full = Files::shared().fullPathFromRelativePath(plistFile);
    Dictionary* dictionary = Dictionary::fromPlistFile(full);
    if (!dictionary) return nullptr;
    const std::size_t slash = plistFile.find_last_of('/');
    // The folder keeps its slash so that a file name can be appended directly: "fx/fire.plist"
    // gives "fx/", and "fire.plist" gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return engine::create(new (std::nothrow) ParticleEmitter, [&](ParticleEmitter* emitter) {
        return emitter->initFromDictionary(dictionary, folder);
    });
}

ParticleEmitter* ParticleEmitter::createWithTotalParticles(unsigned totalParticles) {
    return engine::create(new (std::nothrow) ParticleEmitter, [&](ParticleEmitter* emitter) {
        return emitter->initWithTotalParticles(totalParticles);
    });
}

namespace {
std::atomic<long> g_liveEmitters{0};
}  // namespace

ParticleEmitter::ParticleEmitter() { ++g_liveEmitters; }

long ParticleEmitter::liveCount() { return g_liveEmitters.load(); }

ParticleEmitter::~ParticleEmitter() {
    --g_liveEmitters;
    // After a context loss the old buffer name is void and may already belong to another buffer in
    // the new context, so it is deleted only in the context that made it.
    if (vbo_ && vboContext_ == GLState::contextGeneration()) GLState::deleteBuffer(vbo_);
}

bool ParticleEmitter::initWithTotalParticles(unsigned totalParticles) {
    if (!Node::init()) return false;
    setTotalParticles(totalParticles);
    program_ = ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool ParticleEmitter::initFromDictionary(Dictionary* d, const std::string& folder) {
    if (!d) return false;
    const unsigned total = static_cast<unsigned>(std::max(0, d->intValue("totalParticles")));
    if (!initWithTotalParticles(total)) return false;
    // A list without a duration emits without end.
    duration_ = d->floatValue("duration", kDurationInfinity);
    life_ = d->floatValue("life");
    lifeVar_ = d->floatValue("lifeVar");
    // Without a rate of its own, the list gets the one that replaces particles as fast as they
    // die: 100 particles living 2 seconds give 50 per second. A life of zero gives rate 0, and
    // `update` then emits nothing.
    emissionRate_ = d->has("emissionRate") ? d->floatValue("emissionRate")
                                           : (life_ > 0 ? static_cast<float>(total) / life_ : 0.0f);
    // Clamped before the cast, so that a number outside the list's range still becomes one of the
    // three position types.
    positionType_ = static_cast<PositionType>(std::clamp(d->intValue("positionType"), 0, 2));
    posVar_ = parsePoint(d->text("posVar"));
    sourcePos_ = parsePoint(d->text("sourcePos"));
    angle_ = d->floatValue("angle");
    angleVar_ = d->floatValue("angleVar");
    startSize_ = d->floatValue("startSize");
    startSizeVar_ = d->floatValue("startSizeVar");
    // A missing end size selects the marker value, which makes `initParticle` keep the size
    // constant. `endRadius` below works the same way.
    endSize_ = d->floatValue("endSize", kStartSizeEqualToEndSize);
    endSizeVar_ = d->floatValue("endSizeVar");
    startSpin_ = d->floatValue("startSpin");
    startSpinVar_ = d->floatValue("startSpinVar");
    endSpin_ = d->floatValue("endSpin");
    endSpinVar_ = d->floatValue("endSpinVar");
    startColor_ = parseColor(d->text("startColor"), Color4F(1, 1, 1, 1));
    startColorVar_ = parseColor(d->text("startColorVar"), Color4F(0, 0, 0, 0));
    endColor_ = parseColor(d->text("endColor"), Color4F(1, 1, 1, 1));
    endColorVar_ = parseColor(d->text("endColorVar"), Color4F(0, 0, 0, 0));
    mode_ = d->intValue("emitterMode") == 1 ? Mode::Radius : Mode::Gravity;
    gravity_ = parsePoint(d->text("gravity"));
    speed_ = d->floatValue("speed");
    speedVar_ = d->floatValue("speedVar");
    radialAccel_ = d->floatValue("radialAccel");
    radialAccelVar_ = d->floatValue("radialAccelVar");
    tangentialAccel_ = d->floatValue("tangentialAccel");
    tangentialAccelVar_ = d->floatValue("tangentialAccelVar");
    startRadius_ = d->floatValue("startRadius");
    startRadiusVar_ = d->floatValue("startRadiusVar");
    endRadius_ = d->floatValue("endRadius", kStartRadiusEqualToEndRadius);
    endRadiusVar_ = d->floatValue("endRadiusVar");
    rotatePerSecond_ = d->floatValue("rotatePerSecond");
    rotatePerSecondVar_ = d->floatValue("rotatePerSecondVar");
    autoRemoveOnFinish_ = d->boolValue("autoRemoveOnFinish");
    if (d->has("scale")) setScale(d->floatValue("scale", 1.0f));

    // The texture: by name from the cache, next to the plist, bare; else the embedded image.
    Texture* texture = nullptr;
    const std::string name = d->text("textureFileName");
    if (!name.empty()) {
        texture = TextureCache::shared().find(name);
        if (!texture && !folder.empty() && Files::shared().exists(folder + name)) {
            texture = TextureCache::shared().load(folder + name);
        }
        if (!texture && Files::shared().exists(name)) texture = TextureCache::shared().load(name);
    }
    const std::string data = d->text("textureImageData");
    if (!texture && !data.empty()) {
        texture = EmbeddedImage::texture(data);
        // Stored under the list's name, so that the cache lookup above can serve later emitters
        // without decoding the image again.
        if (texture && !name.empty()) TextureCache::shared().add(texture, name);
    }
    // Has to come before the blend and `opacityModifyRGB` are read, because `setTexture`
    // overwrites both.
    if (texture) setTexture(texture);
    // The list's blend wins over the texture's default.
    if (d->has("blend")) blend_ = parseBlend(d->text("blend"), blend_);
    if (d->has("opacityModifyRGB")) opacityModifyRGB_ = d->boolValue("opacityModifyRGB");
    return true;
}

// Resets the texture rectangle to the whole image, and the blend and opacity mode to suit the
// texture's alpha, so custom values must be set afterwards. Null removes the texture and leaves
// those settings as they were.
void ParticleEmitter::setTexture(Texture* texture) {
    texture_ = texture;
    if (!texture) return;
    textureRect_ = Rect(0, 0, static_cast<float>(texture->pixelWidth()), static_cast<float>(texture->pixelHeight()));
    blend_ = texture->premultiplied() ? Blend::premultiplied() : Blend::normal();
    opacityModifyRGB_ = texture->premultiplied();
}

void ParticleEmitter::setFrame(SpriteFrame* frame) {
    if (!frame || !frame->texture()) return;
    // Must precede the rectangle below, which `setTexture` would otherwise reset to the whole
    // image.
    setTexture(frame->texture());
    const Texture* t = frame->texture();
    // Frame rectangles are in content units, while `placeQuad` divides by pixel sizes. A texture
    // 512 pixels wide with a content width of 256 gives 2, so a frame at x 10 starts at pixel 20.
    const float toPixels = t->contentSize().width > 0 ? static_cast<float>(t->pixelWidth()) / t->contentSize().width : 1.0f;
    const Rect& r = frame->rect();
    textureRect_ = Rect(r.origin.x * toPixels, r.origin.y * toPixels, r.size.width * toPixels, r.size.height * toPixels);
}

void ParticleEmitter::setTotalParticles(unsigned total) {
    totalParticles_ = total;
    particles_.resize(total);
    quads_.resize(total);
    // When the pool shrinks, particles beyond the new total are dropped, so that the count never
    // exceeds the vectors' size.
    particleCount_ = std::min(particleCount_, total);
}

float ParticleEmitter::random11() {
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return spread(random_);
}

// The emitter's place in the space its particles are held to: the world for Free, the parent for
// Relative. Grouped particles move with the emitter, so their origin stays zero.
Point ParticleEmitter::emitterOrigin() const {
    switch (positionType_) {
        case PositionType::Free: return nodeToWorld(Point());
        case PositionType::Relative: return position();
        case PositionType::Grouped: return Point();
    }
    return Point();
}

// Ends emission only. Living particles go on moving in `update` until their time runs out.
void ParticleEmitter::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Particles are only marked as expired here. The next `update` removes them through its usual
    // path, including `onParticleDied`.
    for (unsigned i = 0; i < particleCount_; ++i) particles_[i].timeToLive = 0;
}

bool ParticleEmitter::addParticle() {
    if (isFull()) return false;
    Particle& particle = particles_[particleCount_];
    initParticle(particle);
    // The slot index doubles as the quad index, and the count grows only once the particle is
    // filled in.
    particle.atlasIndex = particleCount_;
    ++particleCount_;
    return true;
}

// Each property is its base value plus its variance times a random number between -1 and 1: life 2
// with variance 0.5 gives 1.5 to 2.5 seconds. Only the fields of the current mode are filled, so
// living particles do not carry over to a change of mode.
void ParticleEmitter::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
    p.pos = Point(sourcePos_.x + posVar_.x * random11(), sourcePos_.y + posVar_.y * random11());
    const Color4F start(clamp01(startColor_.r + startColorVar_.r * random11()),
                        clamp01(startColor_.g + startColorVar_.g * random11()),
                        clamp01(startColor_.b + startColorVar_.b * random11()),
                        clamp01(startColor_.a + startColorVar_.a * random11()));
    const Color4F end(clamp01(endColor_.r + endColorVar_.r * random11()), clamp01(endColor_.g + endColorVar_.g * random11()),
                      clamp01(endColor_.b + endColorVar_.b * random11()), clamp01(endColor_.a + endColorVar_.a * random11()));
    // Avoids a division by zero for a particle born with no life, which `update` removes at its
    // first step anyway.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    // Changes are stored per second of life: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl);
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        p.deltaSize = (std::max(0.0f, endSize_ + endSizeVar_ * random11()) - p.size) / ttl;
    }
    const float startSpin = startSpin_ + startSpinVar_ * random11();
    const float endSpin = endSpin_ + endSpinVar_ * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    // Remembers where the emitter was at birth, so that `update` can cancel its later movement.
    p.startPos = emitterOrigin();
    const float direction = (angle_ + angleVar_ * random11()) * kRadians;
    if (mode_ == Mode::Gravity) {
        const float speed = speed_ + speedVar_ * random11();
        p.gravity.dir = Point(std::cos(direction), std::sin(direction)) * speed;
        p.gravity.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.gravity.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * random11();
        const float endRadius = endRadius_ + endRadiusVar_ * random11();
        p.radius.radius = startRadius;
        p.radius.deltaRadius = endRadius_ == kStartRadiusEqualToEndRadius ? 0.0f : (endRadius - startRadius) / ttl;
        p.radius.angle = direction;
        // Converted to radians here, so `update` adds it straight to the angle, which is in
        // radians too.
        p.radius.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kRadians;
    }
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleEmitter::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleEmitter::update(float dt) {
    RefPtr<ParticleEmitter> self(this);  // auto-remove may drop the last outside reference
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        // Time is not saved up while the pool is full. Otherwise a burst would follow as soon as
        // slots became free.
        if (particleCount_ < totalParticles_) emitCounter_ += dt;
        // The remainder carries over to the next step, which keeps the rate independent of the
        // frame time. At 50 per second one particle costs 0.02 seconds, so a step of 0.05 emits
        // two and keeps 0.01.
        while (particleCount_ < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }
    const Point origin = emitterOrigin();
    unsigned index = 0;
    while (index < particleCount_) {
        Particle& p = particles_[index];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (mode_ == Mode::Gravity) {
                // `pos` is relative to the emitter, so its direction points away from the centre.
                // For (3,4) the radial direction is (0.6,0.8) and the tangential one, a quarter
                // turn counterclockwise, is (-0.8,0.6).
                Point radial = p.pos.normalized();
                Point tangential(-radial.y, radial.x);
                radial = radial * p.gravity.radialAccel;
                tangential = tangential * p.gravity.tangentialAccel;
                const Point accel = radial + tangential + gravity_;
                // The velocity changes first and the position then uses the new velocity.
                p.gravity.dir += accel * dt;
                p.pos += p.gravity.dir * dt;
            } else {
                p.radius.angle += p.radius.degreesPerSecond * dt;
                p.radius.radius += p.radius.deltaRadius * dt;
                // The position is computed afresh from angle and radius, on the side opposite the
                // angle: angle 0 with radius 10 gives (-10,0).
                p.pos = Point(-std::cos(p.radius.angle) * p.radius.radius, -std::sin(p.radius.angle) * p.radius.radius);
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            // Free and relative particles stay where they were born when the emitter moves.
            Point at = p.pos;
            // A particle at (5,0), born with the emitter at (100,0), is placed at (-5,0) once the
            // emitter reaches (110,0): it stays at 105.
            if (positionType_ != PositionType::Grouped) at = p.pos - (origin - p.startPos);
            // Renewed at each step, because a removal may have moved the particle to another slot.
            p.atlasIndex = index;
            updateQuad(p, at);
            ++index;
        } else {
            // Called before the slot is overwritten and the count drops, so the index still refers
            // to the dead particle.
            onParticleDied(index);
            // The last particle fills the gap, which keeps the living ones contiguous without
            // shifting the rest. `index` does not advance, so the moved particle gets its own step
            // in this same pass.
            if (index != particleCount_ - 1) particles_[index] = particles_[particleCount_ - 1];
            --particleCount_;
            // An emitter that is still active may be empty between births, so it is removed only
            // after it has stopped.
            if (particleCount_ == 0 && autoRemoveOnFinish_ && !active_) {
                unscheduleUpdate();
                if (parent()) removeFromParentAndCleanup(true);
                return;
            }
        }
    }
    postStep();
}

void ParticleEmitter::updateQuad(Particle& p, const Point& position) {
    if (p.atlasIndex >= quads_.size()) return;
    Quad& quad = quads_[p.atlasIndex];
    const float tr = tint_.r / 255.0f, tg = tint_.g / 255.0f, tb = tint_.b / 255.0f;
    const float a = clamp01(p.color.a) * (opacity_ / 255.0f);
    float r = clamp01(p.color.r) * tr, g = clamp01(p.color.g) * tg, b = clamp01(p.color.b) * tb;
    // With premultiplied blending the colour must already contain the alpha: red 1 at alpha 0.5
    // becomes 0.5. Without this, fading particles would stay too bright.
    if (opacityModifyRGB_) {
        r *= a;
        g *= a;
        b *= a;
    }
    const Color4B color = Color4F(r, g, b, a).toColor4B();
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    placeQuad(quad, p, position);
}

void ParticleEmitter::placeQuad(Quad& quad, const Particle& p, const Point& position) const {
    const float half = p.size * 0.5f;
    if (p.rotation != 0) {
        // Degrees clockwise, as for nodes.
        const float radians = -p.rotation * kRadians;
        const float c = std::cos(radians), s = std::sin(radians);
        auto corner = [&](Vertex& v, float dx, float dy) {
            v.x = position.x + dx * c - dy * s;
            v.y = position.y + dx * s + dy * c;
            v.z = 0;
        };
        corner(quad.bl, -half, -half);
        corner(quad.br, half, -half);
        corner(quad.tl, -half, half);
        corner(quad.tr, half, half);
    } else {
        quad.bl.x = quad.tl.x = position.x - half;
        quad.br.x = quad.tr.x = position.x + half;
        quad.bl.y = quad.br.y = position.y - half;
        quad.tl.y = quad.tr.y = position.y + half;
        quad.bl.z = quad.br.z = quad.tl.z = quad.tr.z = 0;
    }
    if (texture_ && texture_->pixelWidth() > 0 && texture_->pixelHeight() > 0) {
        const float pw = static_cast<float>(texture_->pixelWidth()), ph = static_cast<float>(texture_->pixelHeight());
        // Pixel edges become fractions of the texture: x from 64 to 128 in a 128-pixel width gives
        // u from 0.5 to 1.
        const float left = textureRect_.minX() / pw, right = textureRect_.maxX() / pw;
        const float top = textureRect_.minY() / ph, bottom = textureRect_.maxY() / ph;
        quad.bl.u = quad.tl.u = left;
        quad.br.u = quad.tr.u = right;
        // Rows count from the top of the image, so the quad's bottom corners take the rectangle's
        // larger y.
        quad.bl.v = quad.br.v = bottom;
        quad.tl.v = quad.tr.v = top;
    }
}

void ParticleEmitter::ensureBuffer() {
    // A buffer from a lost context is gone; make a new one in this context.
    if (vbo_ && vboContext_ == GLState::contextGeneration() && vboQuads_ >= quads_.size()) return;
    // Reached with a live buffer only when the pool has outgrown it; one from a lost context is
    // just forgotten.
    if (vbo_ && vboContext_ == GLState::contextGeneration()) GLState::deleteBuffer(vbo_);
    // Sized for the whole pool, not just the living particles, so it lasts until the pool grows or
    // the context is lost.
    vbo_ = GLState::createBuffer(GL_ARRAY_BUFFER, quads_.size() * sizeof(Quad), quads_.data(), GL_DYNAMIC_DRAW);
    vboQuads_ = quads_.size();
    vboContext_ = GLState::contextGeneration();
}

void ParticleEmitter::postStep() {
    if (particleCount_ == 0 || quads_.empty()) return;
    ensureBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Living quads come first in `quads_`, so uploading from the start for `particleCount_` quads
    // covers them all.
    GLState::bufferSubData(GL_ARRAY_BUFFER, 0, particleCount_ * sizeof(Quad), quads_.data());
    // With a buffer left bound, GL would read a later client-side vertex pointer as an offset into
    // it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleEmitter::draw() {
    if (!texture_ || !texture_->isValid() || particleCount_ == 0) return;
    // The context may have been replaced since the last `update`. A buffer made here is filled
    // from `quads_` at once, so this frame still draws.
    ensureBuffer();
    VertexDrawer::prepare(program_.get(), VertexDrawer::mvpFor(modelViewMatrix()), texture_->name(), blend_);
    VertexDrawer::drawBufferedQuads(vbo_, particleCount_, quads_.data());
}

}  // namespace engine
