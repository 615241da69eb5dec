/*
 * Builds colour and blur programs from fragment files and sets their uniforms on sprites. The
 * apply methods get a program from programFor, give it to the sprite, bind attributes, link and
 * then set values; the update methods only change values on a program already in place. Values
 * belong to the program, so sprites that share a cached one change together.
 */
#include "scenes/kit/KShaderUtil.h"

#include <map>

#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "foundation/FileUtil.h"
#include "scenes/kit/DirectorUtil.h"

namespace {
// Fragment sources by full path, read once.
std::map<std::string, std::string>& sources() {
    static std::map<std::string, std::string> kept;
    return kept;
}

// The location of "saturation" last looked up.
GLint g_saturationLocation = -1;

// Locations outside 0..127 are never set: a missing uniform reads -1.
void setIfValid(engine::ShaderProgram* program, GLint location, float x) {
    if (location >= 0 && location <= 127) program->setUniform(location, x);
}

// The tag keeps colour updates off blur programs and the reverse, and off programs not built from
// sources.
bool isOfKind(const engine::ShaderProgram* program, int tag) {
    return program && program->builtFromSources && program->isLinked() && program->tag == tag;
}

void setBlurUniforms(engine::ShaderProgram* program, const engine::Sprite* sprite, float amount) {
    const engine::Texture* texture = sprite->texture();
    if (!texture || texture->pixelWidth() <= 0 || texture->pixelHeight() <= 0) return;
    const GLint size = program->uniformLocation("blurSize");
    if (size >= 0 && size <= 127) {
        // One step of the blur in texture coordinates: an amount of 2 on a 200 by 100 texture
        // gives 0.01 and 0.02.
        program->setUniform(size, amount / static_cast<float>(texture->pixelWidth()),
                            amount / static_cast<float>(texture->pixelHeight()));
    }
    const GLint substract = program->uniformLocation("substract");
    if (substract >= 0 && substract <= 127) program->setUniform(substract, 0.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

engine::ShaderProgram* KShaderUtil::programFor(const std::string& fileName, bool cache, int tag) {
    const std::string fullPath = FileUtil::fullPathFromRelativePath(fileName);
    if (cache) {
        // Programs are cached under the name as passed, sources under the full path. A cached
        // program keeps the tag it was made with.
        if (engine::ShaderProgram* cached = engine::ProgramCache::shared().find(fileName)) return cached;
    }
    auto kept = sources().find(fullPath);
    if (kept == sources().end()) {
        const FileData data = FileUtil::getFileData(fullPath.c_str(), "rb");
        const std::string text = data.size() > 0 ? std::string(reinterpret_cast<const char*>(data.data()), data.size())
                                                 : std::string();
        // An empty text is kept too, so an unreadable file is not read again until purgeSources.
        kept = sources().emplace(fullPath, text).first;
    }
    if (kept->second.size() < 2) return nullptr;
    engine::ShaderProgram* program =
        engine::ShaderProgram::create(engine::ProgramCache::standardVertexSource(), kept->second);
    if (!program) return nullptr;
    program->tag = tag;
    if (cache) engine::ProgramCache::shared().add(program, fileName);
    return program;
}

void KShaderUtil::applyColorToSprite(engine::Sprite* sprite, float saturation, float wash, bool cache,
                                     const std::string& fileName) {
    if (!sprite) return;
    engine::ShaderProgram* program = programFor(fileName, cache, COLOR_TAG);
    if (!program) return;
    // Blending multiplies the colour by alpha here, so the sprite must not scale its colour by
    // opacity as well.
    sprite->setBlend(engine::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    sprite->setOpacityModifyRGB(false);
    sprite->setColor(engine::Color3B(255, 255, 255));
    sprite->setProgram(program);

    // OpenGL applies attribute bindings only at the next link, so they come before it.
    program->bindAttribute("a_position", engine::kAttribPosition);
    program->bindAttribute("a_texCoord", engine::kAttribTexCoord);
    // Linked again also when cached: the bindings may have changed.
    if (!program->link()) return;
    // Linking resets uniforms and may move their locations, so everything is looked up and set
    // again.
    program->lookUpBuiltins();
    // Uniform values go to the program in use, so this comes before they are set.
    program->use();
    g_saturationLocation = program->uniformLocation("saturation");
    setIfValid(program, g_saturationLocation, saturation);
    setIfValid(program, program->uniformLocation("wash"), wash);
    setIfValid(program, program->uniformLocation("vibrance"), 0.5f);
    program->setBuiltins();
}

void KShaderUtil::updateSaturation(float saturation, const std::string& fileName) {
    // A name shorter than two characters means the default colour shader. Only a program in the
    // cache can be found this way.
    const std::string name = fileName.size() < 2 ? std::string(DEFAULT_COLOR_SHADER) : fileName;
    engine::ShaderProgram* program = engine::ProgramCache::shared().find(name);
    if (!isOfKind(program, COLOR_TAG)) return;
    program->use();
    program->setBuiltins();
    g_saturationLocation = program->uniformLocation("saturation");
    setIfValid(program, g_saturationLocation, saturation);
}

void KShaderUtil::updateColorForSprite(engine::Sprite* sprite, float saturation) {
    if (!sprite) return;
    // Goes through the sprite, so it also reaches a program that was never cached.
    engine::ShaderProgram* program = sprite->program();
    if (!isOfKind(program, COLOR_TAG)) return;
    program->use();
    program->setBuiltins();
    g_saturationLocation = program->uniformLocation("saturation");
    setIfValid(program, g_saturationLocation, saturation);
}

void KShaderUtil::applyBlurToSprite(engine::Sprite* sprite, float amount, bool cache, const std::string& fileName) {
    if (!sprite) return;
    engine::ShaderProgram* program = programFor(fileName, cache, BLUR_TAG);
    if (!program) return;
    // Unlike the colour effect, this leaves the sprite's blend and colour alone and binds the
    // vertex colour.
    sprite->setProgram(program);
    program->bindAttribute("a_position", engine::kAttribPosition);
    program->bindAttribute("a_color", engine::kAttribColor);
    program->bindAttribute("a_texCoord", engine::kAttribTexCoord);
    if (!program->link()) return;
    program->lookUpBuiltins();
    program->use();
    setBlurUniforms(program, sprite, amount);
    program->setBuiltins();
}

void KShaderUtil::updateBlurForSprite(engine::Sprite* sprite, float amount) {
    if (!sprite) return;
    engine::ShaderProgram* program = sprite->program();
    if (!isOfKind(program, BLUR_TAG)) return;
    program->use();
    // The amount is scaled to pixels first: 3 at content scale 2 becomes 6. applyBlurToSprite
    // takes its amount unscaled.
    setBlurUniforms(program, sprite, DirectorUtil::contentScale() * amount);
}

void KShaderUtil::resetShaderForSprite(engine::Sprite* sprite) {
    if (!sprite) return;
    engine::ShaderProgram* standard = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
    if (sprite->program() != standard) sprite->setProgram(standard);
}

// Programs already built stay in use; only the next build reads the file again.
void KShaderUtil::purgeSources() { sources().clear(); }

// The kept source stays, so a later programFor builds again from the same text.
void KShaderUtil::removeProgram(const std::string& key) { engine::ProgramCache::shared().remove(key); }
