#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Node.h"

namespace engine {
class ParticleEmitter;
}

/// Warms up what the first screens need, so that their first use does not stall a frame: the
/// images, zipped sprite sets, particle effects, bitmap fonts and sound effects that
/// "preloader.json" lists, one item per `loadNext()`. The warmed objects stay alive as children
/// of a holder node that belongs to the preloader and is in no scene, which keeps their textures
/// in the engine's texture cache until `reset()`.
///
/// "preloader.json" is an object of up to five arrays of file names: "spritesToLoad",
/// "menusToLoad", "particlesToLoad" (each "<effect>.plist"), "bitmapFontsToLoad" and
/// "soundsToLoad". A missing file, a value that is no object or a missing key is an empty list.
/// Main thread, with a GL context.
class Preloader {
public:
    enum Phase {
        PHASE_IDLE = 0,
        PHASE_IMAGES = 1,
        PHASE_MENUS = 2,
        PHASE_PARTICLES = 3,
        PHASE_BITMAP_FONTS = 4,
        PHASE_SOUNDS = 5,
        PHASE_FINISHED = 9,
    };

    static constexpr const char* FILE_NAME = "preloader.json";
    /// The most entries of one zipped sprite set that are warmed.
    static constexpr int MAX_MENU_ENTRIES = 1024;
    /// What a warmed bitmap font shows, at this width, centred.
    static constexpr const char* FONT_SAMPLE_TEXT = "abcXYZ 12:34.56";
    static constexpr float FONT_SAMPLE_WIDTH = 200.0f;

    /// Makes the particle system of an effect by name (its file is the name followed by
    /// ".plist"), autoreleased; null when the effect cannot be read.
    using ParticleFactory = engine::ParticleEmitter* (*)(const std::string& effectName);
    /// Preloads one sound effect file by its bare name.
    using EffectPreloader = void (*)(const std::string& fileName);
    /// The game's particle layer registers its factory here; null restores the default, the
    /// engine's emitter read straight from the effect file.
    static void setParticleFactory(ParticleFactory factory);
    /// The audio manager registers its effect preload here; null restores the default, the
    /// engine's sound engine decoding the file while sound is enabled (`GameConfig::SOUND_ENABLED`).
    static void setEffectPreloader(EffectPreloader preloader);

    /// The process's preloader, made on first use and kept for the process.
    static Preloader* sharedManager();

    Preloader() = default;
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    /// Starts a pass at the images: the previous holder is let go with whatever it kept, and a
    /// new empty one is made.
    void begin();
    /// One step: warms the current list's next item, or moves on to the next phase (a step that
    /// loads nothing). A listed file that does not exist is skipped. Does nothing while idle or
    /// finished, so a pass of n listed items finishes after n + 5 steps.
    void loadNext();
    bool isFinished() const { return phase_ == PHASE_FINISHED; }
    /// Ends the pass; the holder keeps what was warmed.
    void end();
    /// Lets go of everything warmed (children removed with cleanup, so their textures may be
    /// freed) and goes idle.
    void reset();
    /// The names listed under the key, read from the file at each call; empty when the file, the
    /// object or the key is missing.
    std::vector<std::string> getFileNames(const std::string& key) const;

    int getPhase() const { return phase_; }
    int getIndex() const { return index_; }
    /// The node that keeps the warmed objects; null before the first `begin()`.
    engine::Node* getHolder() const { return holder_.get(); }

private:
    void loadItem(const std::string& name);
    void loadImage(const std::string& name);
    void loadMenu(const std::string& name);
    void loadParticle(const std::string& name);
    void loadBitmapFont(const std::string& name);
    void keep(engine::Node* node, const std::string& name);

    int phase_ = PHASE_IDLE;
    int index_ = 0;
    std::vector<std::string> list_;
    engine::RefPtr<engine::Node> holder_;
};
