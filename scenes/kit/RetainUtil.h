#pragma once

#include <string>
#include <vector>

namespace engine {
class Object;
}

/// Reference counts as the game reads them.
class RetainUtil {
public:
    /// The reference count, less 1 while the object waits in the release pool; 0 for null.
    /// A fresh `create()` object answers 0.
    static unsigned effectiveRetainCount(const engine::Object* object);
    /// Development diagnostics: one log line per type with its live instances (particle
    /// systems, sprites, textures, render textures, dictionaries; arrays write 0 and images only
    /// their type name) and the scheduler's timers and update entries. Answers the lines written.
    static std::vector<std::string> logLiveObjects();
};
