#pragma once

/// Render-texture helpers.
class RenderTextureUtil {
public:
    /// Frees the shared buffer render textures are read back through (when one is allocated).
    static void purgeCache();
};
