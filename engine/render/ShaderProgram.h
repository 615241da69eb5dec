#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

/// A GLSL ES program that keeps its sources and attribute bindings so it can be rebuilt in
/// place after the context is lost (`rebuild()`), with the same object and the same uniforms.
///
/// The standard attributes "a_position" (0), "a_color" (1) and "a_texCoord" (2) are bound by
/// `create`. The built-ins are `u_mvp` (the model-view-projection matrix) and `u_texture`
/// (sampler unit 0). Fragment sources without a precision statement get
/// `kDefaultFragmentPrecision` in front.
class ShaderProgram : public Object {
public:
    /// Compiles both shaders and binds the standard attributes; null when either fails to compile.
    /// Call `link()` and `lookUpBuiltins()` next (or use `createLinked`).
    static ShaderProgram* create(const std::string& vertexSource, const std::string& fragmentSource);
    /// create + link + lookUpBuiltins; null when any step fails.
    static ShaderProgram* createLinked(const std::string& vertexSource, const std::string& fragmentSource);

    ~ShaderProgram() override;

    /// Records a binding; it takes effect at the next `link()` and survives rebuilds.
    void bindAttribute(const std::string& name, GLuint index);
    bool link();
    /// Finds `u_mvp` and `u_texture` and points the sampler at unit 0.
    void lookUpBuiltins();
    void use();

    GLuint id() const { return program_; }
    bool isLinked() const { return linked_; }
    /// -1 when the program is not linked or has no such active uniform.
    GLint uniformLocation(const std::string& name) const;

    /// Setters make this program current first; a location of -1 is ignored.
    void setUniform(GLint location, float x);
    void setUniform(GLint location, float x, float y);
    void setUniform(GLint location, float x, float y, float z);
    void setUniform(GLint location, float x, float y, float z, float w);
    void setUniformInt(GLint location, int value);
    void setUniformMatrix4(GLint location, const float* columnMajor16);
    /// Uploads the current model-view-projection product from the matrix stacks.
    void setBuiltins();
    /// Uploads a given MVP (column-major).
    void setBuiltins(const float* mvp16);

    /// Names a program that draws the same as this one while every uniform in `resting` holds its
    /// value, as last set here with one float (a link forgets what was set): the drawers then
    /// draw with `standIn` (`programToDraw`). On a software rasteriser the plain textured program
    /// is many times cheaper than any other, so an effect shader at rest should not cost it.
    /// A null `standIn` removes it.
    void setStandIn(ShaderProgram* standIn, std::vector<std::pair<std::string, float>> resting);
    /// The stand-in while its uniforms rest, else this program.
    ShaderProgram* programToDraw() const;

    /// Declares that, whatever its uniforms, the program draws transparent black wherever the
    /// texel times the vertex colour is transparent black, and an alpha equal to that product's:
    /// its sprites then skip their transparent margins and vertex-transparent draws (`Sprite`).
    /// False until declared; the owner of the source knows it (the program cache declares the
    /// standard textured program).
    void setKeepsTransparentTexels(bool keeps) { keepsTransparentTexels_ = keeps; }
    bool keepsTransparentTexels() const { return keepsTransparentTexels_; }

    /// Compiles and links again from the kept sources after a context loss; the old GL id is
    /// not deleted (it died with the context).
    bool rebuild();
    /// Rebuilds every live program, cached or not, in creation order.
    static void rebuildAll();

    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }

    /// Free for the owner: a number and a "built from sources" mark.
    int tag = 0;
    bool builtFromSources = true;

    /// High precision for floats and samplers where the fragment stage has it, else medium.
    static const char* const kDefaultFragmentPrecision;
    /// The source with `kDefaultFragmentPrecision` added after any leading `#` lines when the
    /// source has no precision statement of its own.
    static std::string withDefaultPrecision(const std::string& fragmentSource);

private:
    ShaderProgram();
    bool compile();
    void releaseGL();

    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<std::pair<std::string, GLuint>> bindings_;
    GLuint program_ = 0;
    GLuint vertexShader_ = 0;
    GLuint fragmentShader_ = 0;
    GLint mvpLocation_ = -1;
    GLint textureLocation_ = -1;
    bool linked_ = false;
    bool builtinsLookedUp_ = false;
    bool keepsTransparentTexels_ = false;
    // The one-float uniforms as last set since the link, by location.
    std::vector<std::pair<GLint, float>> floats_;
    RefPtr<ShaderProgram> standIn_;
    std::vector<std::pair<std::string, float>> resting_;
    mutable std::vector<GLint> restingLocations_;  // looked up at the first draw after a link
};

}  // namespace engine
