#pragma once

#include <string>

namespace engine {
class Node;
class ParticleEmitter;
}  // namespace engine

/// Connects the graphics kit to the framework's registration points: `install` makes layout
/// wrappers `KSpriteNode`s; `makeParticles` is the preloader's effect factory, registered with it
/// by start-up (`LibraryStartup`), which also calls `install` before the first screen.
///
/// The content manager's download receiver is filled by the application object with the other
/// receivers (`KAsyncSprite::setLastDownloadTime`), since that table is set as a whole.
class KGraphicsKit {
public:
    static void install();
    /// Restores the framework's own defaults (tests).
    static void uninstall();

    /// A wrapper for a layout object.
    static engine::Node* makeWrapper();
    /// The effect of that name, or null.
    static engine::ParticleEmitter* makeParticles(const std::string& effectName);
};
