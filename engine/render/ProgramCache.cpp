/*
 * Keeps shader programs by key and builds the standard ones when they are first asked for. find
 * looks through the stored programs, then through kStandard, where a match is linked and added. A
 * program added under a standard key is therefore used in place of the built-in one.
 */
#include "engine/render/ProgramCache.h"

#include <algorithm>


namespace engine {

namespace {
// Shared by all the standard programs. A fragment shader that reads only some of the varyings,
// such as kColor, still links.
const char* kVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kTextureColor = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* kTexture = R"(varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kColor = R"(varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Only the texture's alpha is used, as an alpha-only texture samples its rgb as 0; the colour
// comes from the vertex.
const char* kTextureA8Color = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_texture, v_texCoord).a);
}
)";

const char* kAlphaTest = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= u_alphaValue) discard;
    gl_FragColor = v_color * texColor;
}
)";

struct Standard {
    const char* key;
    const char* fragment;
    bool keepsTransparentTexels;  // texel x vertex colour, nothing added
};
const Standard kStandard[] = {
    {ProgramCache::kPositionTextureColor, kTextureColor, true},
    {ProgramCache::kPositionTexture, kTexture, true},
    {ProgramCache::kPositionColor, kColor, false},
    {ProgramCache::kPositionTextureA8Color, kTextureA8Color, false},
    {ProgramCache::kPositionTextureColorAlphaTest, kAlphaTest, false},
};
}  // namespace

ProgramCache& ProgramCache::shared() {
    static ProgramCache* cache = new ProgramCache;  // never destroyed: programs outlive statics
    return *cache;
}

const char* ProgramCache::standardVertexSource() { return kVertex; }
const char* ProgramCache::positionTextureColorFragmentSource() { return kTextureColor; }

ShaderProgram* ProgramCache::find(const std::string& key) {
    for (auto& entry : programs_) {
        if (entry.first == key) return entry.second.get();
    }
    for (const Standard& standard : kStandard) {
        if (key == standard.key) {
            ShaderProgram* program = ShaderProgram::createLinked(kVertex, standard.fragment);
            // Nothing is stored on failure, so each later find for this key tries to build it
            // again.
            if (!program) return nullptr;
            program->builtFromSources = false;
            program->setKeepsTransparentTexels(standard.keepsTransparentTexels);
            add(program, key);
            return program;
        }
    }
    return nullptr;
}

void ProgramCache::add(ShaderProgram* program, const std::string& key) {
    if (!program) return;
    for (auto& entry : programs_) {
        if (entry.first == key) {
            // Replaces in place, which keeps one entry per key; find relies on that, as it stops
            // at the first match.
            entry.second = program;
            return;
        }
    }
    programs_.emplace_back(key, program);
}

void ProgramCache::remove(const std::string& key) {
    programs_.erase(std::remove_if(programs_.begin(), programs_.end(),
                                   [&](const auto& entry) { return entry.first == key; }),
                    programs_.end());
}

void ProgramCache::loadDefaults() {
    // Called for its side effect of filling the cache. The results are ignored, so one failed
    // program does not stop the others.
    for (const Standard& standard : kStandard) find(standard.key);
}

void ProgramCache::reloadDefaults() {
    ShaderProgram::rebuildAll();
    // Builds only the standard programs that are not in the cache; those present are returned as
    // they are.
    loadDefaults();
}

// Standard programs come back on the next find, but any others have to be added again.
void ProgramCache::clear() { programs_.clear(); }

}  // namespace engine
