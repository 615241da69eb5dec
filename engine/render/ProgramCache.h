#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

/// The shared programs by key: the standard ones and whatever the game adds.
///
/// Standard keys: "ShaderPositionTextureColor" (texture × vertex colour), "ShaderPositionTexture"
/// (the texture alone, which the drawer puts in for the first where every vertex is white),
/// "ShaderPositionColor" (vertex colour only), "ShaderPositionTextureA8Color" (alpha-only
/// glyph textures) and "ShaderPositionTextureColorAlphaTest" (discards texels whose alpha is at
/// or below the uniform `u_alphaValue`).
class ProgramCache {
public:
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    static constexpr const char* kPositionColor = "ShaderPositionColor";
    static constexpr const char* kPositionTextureA8Color = "ShaderPositionTextureA8Color";
    static constexpr const char* kPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";

    static ProgramCache& shared();

    /// The standard vertex shader: a_position/a_color/a_texCoord in, v_color/v_texCoord out.
    static const char* standardVertexSource();
    static const char* positionTextureColorFragmentSource();

    /// Null when missing. The standard programs are built on first use.
    ShaderProgram* find(const std::string& key);
    /// Retains the program under `key`, replacing any previous one; null is ignored.
    void add(ShaderProgram* program, const std::string& key);
    void remove(const std::string& key);
    /// Builds the standard programs if missing (needs a current context).
    void loadDefaults();
    /// After a context loss: rebuilds every live program in place, cached or custom, so
    /// holders of the objects keep working programs.
    void reloadDefaults();
    /// Drops every program (the standard ones are rebuilt on the next `find`).
    void clear();
    std::size_t count() const { return programs_.size(); }

private:
    ProgramCache() = default;
    std::vector<std::pair<std::string, RefPtr<ShaderProgram>>> programs_;
};

}  // namespace engine
