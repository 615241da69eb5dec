/*
 * Walks the five lists of "preloader.json" as a small state machine. `begin()` makes the holder
 * and must come first, since `loadNext()` does nothing while idle; each later step either hands
 * one name to `loadItem()` or moves the phase on. `loadItem()` picks the loader by phase, and the
 * visual ones end as children of the holder, while sounds go to the registered function and leave
 * nothing there. The two registered functions are shared by the whole process, not held per
 * preloader.
 */
#include "shell/Preloader.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/JSONUtil.h"
#include "foundation/ZipFile.h"

namespace {

constexpr char kParticleSuffix[] = ".plist";

engine::ParticleEmitter* engineParticles(const std::string& effectName) {
    return engine::ParticleEmitter::create(effectName + kParticleSuffix);
}

void engineEffectPreload(const std::string& fileName) {
    if (!GameConfig::SOUND_ENABLED) return;
    engine::Audio::shared().preloadEffect(FileUtil::fullPathFromRelativePath(fileName));
}

// Returned by reference so that `setParticleFactory()` can assign to it; the local static is set
// up on first use, whatever order other statics start in.
Preloader::ParticleFactory& particleFactory() {
    static Preloader::ParticleFactory factory = engineParticles;
    return factory;
}

Preloader::EffectPreloader& effectPreloader() {
    static Preloader::EffectPreloader preloader = engineEffectPreload;
    return preloader;
}

const char* keyOfPhase(int phase) {
    switch (phase) {
        case Preloader::PHASE_IMAGES: return "spritesToLoad";
        case Preloader::PHASE_MENUS: return "menusToLoad";
        case Preloader::PHASE_PARTICLES: return "particlesToLoad";
        case Preloader::PHASE_BITMAP_FONTS: return "bitmapFontsToLoad";
        case Preloader::PHASE_SOUNDS: return "soundsToLoad";
        default: return "";
    }
}

// The phase numbers have a gap: images (1) lead to menus (2), but sounds (5) lead to finished (9),
// not 6.
int phaseAfter(int phase) { return phase >= Preloader::PHASE_SOUNDS ? Preloader::PHASE_FINISHED : phase + 1; }

// The development stop for an item that cannot be warmed; release builds skip it silently.
void fail(const std::string& what) { DebugManager::check(false, what.c_str()); }

// `sizeof` counts the terminating zero, hence the minus one: the suffix is 6 long, so "fire.plist"
// (10) keeps its first 4 characters, "fire". A name without the suffix comes back unchanged.
std::string withoutParticleSuffix(const std::string& name) {
    const std::size_t length = sizeof kParticleSuffix - 1;
    if (name.size() >= length && name.compare(name.size() - length, length, kParticleSuffix) == 0) {
        return name.substr(0, name.size() - length);
    }
    return name;
}

}  // namespace

void Preloader::setParticleFactory(ParticleFactory factory) {
    particleFactory() = factory ? factory : engineParticles;
}

void Preloader::setEffectPreloader(EffectPreloader preloader) {
    effectPreloader() = preloader ? preloader : engineEffectPreload;
}

Preloader* Preloader::sharedManager() {
    static Preloader preloader;
    return &preloader;
}

void Preloader::begin() {
    phase_ = PHASE_IMAGES;
    index_ = -1;
    holder_ = engine::Node::create();
    list_.clear();
}

// The phase becomes idle, not finished, so `isFinished()` is false after this call.
void Preloader::end() {
    list_.clear();
    phase_ = PHASE_IDLE;
    index_ = 0;
}

// The emptied holder node itself stays until the next `begin()` replaces it; before the first
// `begin()` there is none, hence the check.
void Preloader::reset() {
    if (holder_) holder_->removeAllChildren(true);
    list_.clear();
    phase_ = PHASE_IDLE;
    index_ = 0;
}

// The parsed tree is owned here and freed on return, so the names must be handed back as copies.
std::vector<std::string> Preloader::getFileNames(const std::string& key) const {
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath(FILE_NAME)));
    return JSONUtil::stringArrayValueForKey(key, JSONUtil::valueAsObject(root.get()));
}

void Preloader::loadNext() {
    if (phase_ == PHASE_IDLE || phase_ == PHASE_FINISHED) return;
    // The index starts a phase at -1, so the first step makes it 0 and reads the list. With two
    // names, steps 0 and 1 load and step 2 moves on; an empty list moves on at step 0.
    ++index_;
    if (index_ == 0) list_ = getFileNames(keyOfPhase(phase_));
    if (index_ >= static_cast<int>(list_.size())) {
        phase_ = phaseAfter(phase_);
        index_ = -1;
        list_.clear();
        return;
    }
    loadItem(list_[static_cast<std::size_t>(index_)]);
}

void Preloader::loadItem(const std::string& name) {
    if (!FileUtil::getHasFile(name)) {
        fail("Preloader: missing " + name);
        return;
    }
    switch (phase_) {
        case PHASE_IMAGES: loadImage(name); break;
        case PHASE_MENUS: loadMenu(name); break;
        case PHASE_PARTICLES: loadParticle(name); break;
        case PHASE_BITMAP_FONTS: loadBitmapFont(name); break;
        case PHASE_SOUNDS: effectPreloader()(name); break;
        default: break;
    }
}

void Preloader::keep(engine::Node* node, const std::string& name) {
    if (!node) {
        fail("Preloader: cannot warm " + name);
        return;
    }
    holder_->addChild(node);
}

void Preloader::loadImage(const std::string& name) { keep(engine::Sprite::create(name), name); }

void Preloader::loadMenu(const std::string& name) {
    ZipFile archive;
    archive.setOptional(true);
    archive.init(name);
    long size = 0;
    if (!FileUtil::hasFileData(archive.getPath().c_str(), "rb", &size)) {
        fail("missing " + name);
        return;
    }
    archive.setValidTypes({FileTypeNS::PNG, FileTypeNS::JPEG});
    // Entries that yield no node also count towards the limit, so the loop ends even if the
    // archive never reports itself complete.
    for (int taken = 0; taken < MAX_MENU_ENTRIES && !archive.isComplete(); ++taken) {
        if (auto* sprite = dynamic_cast<engine::Node*>(archive.nextFile())) holder_->addChild(sprite);
    }
}

void Preloader::loadParticle(const std::string& name) {
    // The factory takes the bare effect name, while the file check in `loadItem()` needed the full
    // one. A null result still reaches `keep()`, which reports it.
    engine::ParticleEmitter* particles = particleFactory()(withoutParticleSuffix(name));
    if (particles) {
        // Kept still and invisible: only its texture and parsed file are wanted.
        particles->setEmissionRate(0.0f);
        particles->unscheduleUpdate();
    }
    keep(particles, name);
}

void Preloader::loadBitmapFont(const std::string& name) {
    keep(engine::BitmapFontLabel::create(FONT_SAMPLE_TEXT, name, FONT_SAMPLE_WIDTH, engine::BitmapFontLabel::Align::Center),
         name);
}
