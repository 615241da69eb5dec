#pragma once

#include <string>

namespace engine {
class Object;
class ShaderProgram;
class Sprite;
}

/// Gives sprites one of the two custom fragment shaders, a colour shader (saturation, wash,
/// vibrance) and a blur shader, and updates their parameters.
///
/// Fragment sources are asset files (read once per full path and kept); the vertex shader is
/// always the engine's standard one. Programs carry a tag (`BLUR_TAG`, `COLOR_TAG`) so an
/// update only touches a program of its own kind. A missing or empty shader file leaves the
/// sprite's shader unchanged; updates aimed at another kind of program do nothing.
class KShaderUtil {
public:
    static constexpr int BLUR_TAG = 8001;
    static constexpr int COLOR_TAG = 8002;
    /// The colour shader `updateSaturation` addresses when given no name.
    static constexpr const char* DEFAULT_COLOR_SHADER = "slomo.fsh";

    /// With `cache`, one program per file name, kept in the shared program cache under that
    /// name; without, a program for this sprite alone. Nothing for a null sprite.
    static void applyColorToSprite(engine::Sprite* sprite, float saturation, float wash, bool cache,
                                   const std::string& fileName);
    /// The cached colour program of that name (the default one for a name under 2 characters).
    static void updateSaturation(float saturation, const std::string& fileName);
    static void updateColorForSprite(engine::Sprite* sprite, float saturation);
    static void applyBlurToSprite(engine::Sprite* sprite, float amount, bool cache, const std::string& fileName);
    /// The blur spreads `amount` points (times the content scale factor) over the texture.
    static void updateBlurForSprite(engine::Sprite* sprite, float amount);
    /// The standard program again, unless the sprite already has it.
    static void resetShaderForSprite(engine::Sprite* sprite);

    /// The shader cache's removal of the program kept under a key; nothing when none is kept.
    static void removeProgram(const std::string& key);
    /// What a program does when the app goes to the background: nothing, since every program is
    /// rebuilt in place after a lost context.
    static void listenToBackground(engine::Object*) {}

    /// Forgets the kept shader sources (tests; a changed file is read again).
    static void purgeSources();

    /// The program of the standard vertex shader and the file's fragment source, tagged `tag`
    /// and not yet linked when new; with `cache`, the one kept under the file name (made and
    /// kept on first use). Null when the file is missing or shorter than 2 characters.
    static engine::ShaderProgram* programFor(const std::string& fileName, bool cache, int tag);
};
