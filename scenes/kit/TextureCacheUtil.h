#pragma once

#include <string>

/// Texture-cache operations the screens add.
class TextureCacheUtil {
public:
    /// Drops every cached texture whose key begins with the prefix; textures still shown by
    /// sprites stay alive until those let them go.
    static void removeTexturesWithPrefix(const std::string& prefix);
};
