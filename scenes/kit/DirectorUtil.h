#pragma once

#include <cstddef>

/// Director queries the game adds.
class DirectorUtil {
public:
    /// Scenes on the director's stack; 0 before the first scene.
    static std::size_t getSceneStackDepth();
    /// The director's content scale factor: pixels per point of the screen.
    static float contentScale();
};
