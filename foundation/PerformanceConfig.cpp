/*
 * Holds the single, writable copy of each rating and render format with its starting value; a
 * change affects later reads only, as nothing here notifies code that has already read one.
 */
#include "foundation/PerformanceConfig.h"

float PerformanceConfig::MEMORY_CAPACITY_RATING = 1.0f;
float PerformanceConfig::SHADER_RATING = 1.0f;
float PerformanceConfig::PARTICLES_RATING = 1.0f;
float PerformanceConfig::OVERDRAW_RATING = 1.0f;
float PerformanceConfig::RENDER_RATING = 1.0f;
float PerformanceConfig::RENDER_TEXTURE_RATING = 1.0f;
float PerformanceConfig::VERTEX_RATING = 1.0f;

// RGB565 stores no alpha and takes two bytes a pixel, against four for RGBA8888.
engine::PixelFormat PerformanceConfig::OPAQUE_TEXTURE_FORMAT = engine::PixelFormat::RGB565;
engine::PixelFormat PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT = engine::PixelFormat::RGBA8888;
// GL_DEPTH24_STENCIL8_OES
GLenum PerformanceConfig::STENCIL_FORMAT = 0x88F0;
bool PerformanceConfig::BIG_TILES = false;
