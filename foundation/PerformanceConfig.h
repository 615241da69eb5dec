#pragma once

#include "engine/render/Texture.h"

/// The device's ratings and the render formats the kit uses. Every rating is 1.0 on this
/// platform; the developer page cycles `MEMORY_CAPACITY_RATING` to try a low-memory device.
class PerformanceConfig {
public:
    /// Below 1.0 the boot page skips the preloader.
    static float MEMORY_CAPACITY_RATING;
    static float SHADER_RATING;
    static float PARTICLES_RATING;
    static float OVERDRAW_RATING;
    static float RENDER_RATING;
    static float RENDER_TEXTURE_RATING;
    static float VERTEX_RATING;

    /// Render textures without transparency (screen captures).
    static engine::PixelFormat OPAQUE_TEXTURE_FORMAT;
    /// The pixel format of images read from layout zips.
    static engine::PixelFormat TRANSPARENT_TEXTURE_FORMAT;
    /// Depth-and-stencil format of render textures that clip with a stencil (24-bit depth with
    /// 8-bit stencil).
    static GLenum STENCIL_FORMAT;
    /// Set by the renderer's first init.
    static bool BIG_TILES;
};
