#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLState.h"
#include "engine/core/MatrixStack.h"

namespace engine {

namespace {
// The value kept for `location` among one-float uniforms, null when none is; const or not as they are.
template <typename Floats>
auto keptAt(Floats& floats, GLint location) -> decltype(&floats.front().second) {
    for (auto& kept : floats) {
        if (kept.first == location) return &kept.second;
    }
    return nullptr;
}

// Every live program, so a context loss can rebuild even those the cache does not hold.
std::vector<ShaderProgram*>& livePrograms() {
    // Allocated once and not deleted, so a program destroyed during static destruction at exit can
    // still take itself off the list.
    static std::vector<ShaderProgram*>* programs = new std::vector<ShaderProgram*>;
    return *programs;
}

GLuint compileShader(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte even when GL reports no log, so info.data() is a valid, terminated string
    // for the message below.
    std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
    log(LogPriority::Error, "%s shader failed to compile: %s",
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
    glDeleteShader(shader);
    return 0;
}
}  // namespace

// High precision where the GPU has it, samplers included: medium precision lowers a shader to 16-bit
// floats, which keeps the software rasteriser's 8-bit path closed to it.
const char* const ShaderProgram::kDefaultFragmentPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "precision highp sampler2D;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

std::string ShaderProgram::withDefaultPrecision(const std::string& source) {
    // A plain text search: the word followed by a space counts wherever it stands, in a comment
    // too, and the source is then returned unchanged.
    if (source.find("precision ") != std::string::npos) return source;
    // Directives such as #version and #extension must stay in front of any statement.
    size_t insertAt = 0;
    while (insertAt < source.size()) {
        size_t lineStart = source.find_first_not_of(" \t\r\n", insertAt);
        if (lineStart == std::string::npos || source[lineStart] != '#') break;
        size_t lineEnd = source.find('\n', lineStart);
        insertAt = lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    }
    // For "#version 100\nvoid main..." the loop stops at index 13, so the precision block lands
    // between the two lines. A last directive without a line break gets one first, or the block
    // would become part of it.
    std::string result = source.substr(0, insertAt);
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += kDefaultFragmentPrecision;
    result += source.substr(insertAt);
    return result;
}

ShaderProgram* ShaderProgram::create(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new ShaderProgram;
    program->vertexSource_ = vertexSource;
    program->fragmentSource_ = fragmentSource;
    // Set before compile(), which hands these bindings to GL.
    program->bindings_ = {{"a_position", kAttribPosition}, {"a_color", kAttribColor}, {"a_texCoord", kAttribTexCoord}};
    if (!program->compile()) {
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

ShaderProgram* ShaderProgram::createLinked(const std::string& vertexSource, const std::string& fragmentSource) {
    ShaderProgram* program = create(vertexSource, fragmentSource);
    // Nothing to release when the link fails: create() has already put the program on autorelease.
    if (!program || !program->link()) return nullptr;
    program->lookUpBuiltins();
    return program;
}

ShaderProgram::ShaderProgram() { livePrograms().push_back(this); }

ShaderProgram::~ShaderProgram() {
    releaseGL();
    auto& live = livePrograms();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ShaderProgram::rebuildAll() {
    // Walks a copy, so the loop stays valid even if the list of live programs changes during a
    // rebuild.
    std::vector<ShaderProgram*> programs = livePrograms();
    for (ShaderProgram* program : programs) {
        if (!program->rebuild()) log(LogPriority::Error, "a program failed to rebuild");
    }
}

void ShaderProgram::releaseGL() {
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
    if (program_) {
        // GL may hand a deleted id out again, so the state cache must drop it first or it could
        // take a new program for the one in use.
        GLState::forgetProgram(program_);
        glDeleteProgram(program_);
    }
    vertexShader_ = fragmentShader_ = program_ = 0;
}

// Both stages are compiled before either is checked, so one run logs the errors of both. Attribute
// locations are bound here because GL reads them only when linking.
bool ShaderProgram::compile() {
    vertexShader_ = compileShader(GL_VERTEX_SHADER, vertexSource_);
    fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, withDefaultPrecision(fragmentSource_));
    if (!vertexShader_ || !fragmentShader_) {
        releaseGL();
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    for (const auto& binding : bindings_) glBindAttribLocation(program_, binding.second, binding.first.c_str());
    return program_ != 0;
}

// A name already recorded gets its index replaced, so each name is kept once. The list is what
// compile() replays on a new GL program; the direct call serves the next link of the present one.
void ShaderProgram::bindAttribute(const std::string& name, GLuint index) {
    for (auto& binding : bindings_) {
        if (binding.first == name) {
            binding.second = index;
            if (program_) glBindAttribLocation(program_, index, name.c_str());
            return;
        }
    }
    bindings_.emplace_back(name, index);
    if (program_) glBindAttribLocation(program_, index, name.c_str());
}

bool ShaderProgram::link() {
    if (!program_) return false;
    // Linking resets uniforms to zero and may move their locations, so values and locations kept
    // from an earlier link no longer hold.
    floats_.clear();
    restingLocations_.clear();
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    linked_ = ok == GL_TRUE;
    if (!linked_) {
        char info[1024] = {0};
        glGetProgramInfoLog(program_, sizeof info, nullptr, info);
        log(LogPriority::Error, "program failed to link: %s", info);
    }
    return linked_;
}

void ShaderProgram::lookUpBuiltins() {
    // Set even when the program is not linked, so that rebuild() knows to repeat the lookup.
    builtinsLookedUp_ = true;
    if (!linked_) return;
    mvpLocation_ = glGetUniformLocation(program_, "u_mvp");
    textureLocation_ = glGetUniformLocation(program_, "u_texture");
    if (textureLocation_ >= 0) setUniformInt(textureLocation_, 0);
}

void ShaderProgram::use() {
    if (program_) GLState::useProgram(program_);
}

GLint ShaderProgram::uniformLocation(const std::string& name) const {
    if (!linked_) return -1;
    return glGetUniformLocation(program_, name.c_str());
}

// Only this overload records what it sets, so a resting value can be met only by a uniform set
// through it. glUniform calls act on the current program, hence use() first.
void ShaderProgram::setUniform(GLint location, float x) {
    if (location < 0 || !linked_) return;
    use();
    glUniform1f(location, x);
    if (float* kept = keptAt(floats_, location)) {
        *kept = x;
    } else {
        floats_.emplace_back(location, x);
    }
}

void ShaderProgram::setStandIn(ShaderProgram* standIn, std::vector<std::pair<std::string, float>> resting) {
    // A program cannot stand in for itself: the reference it held would keep it alive.
    standIn_ = standIn != this ? standIn : nullptr;
    resting_ = std::move(resting);
    restingLocations_.clear();
}

ShaderProgram* ShaderProgram::programToDraw() const {
    auto* self = const_cast<ShaderProgram*>(this);
    if (!standIn_ || !linked_ || !standIn_->isLinked()) return self;
    // Differing sizes mean the locations were cleared by link() or setStandIn() and must be looked
    // up again.
    if (restingLocations_.size() != resting_.size()) {
        restingLocations_.clear();
        for (const auto& resting : resting_) restingLocations_.push_back(uniformLocation(resting.first));
    }
    for (std::size_t i = 0; i < resting_.size(); ++i) {
        const float* kept = restingLocations_[i] < 0 ? nullptr : keptAt(floats_, restingLocations_[i]);
        if (!kept || *kept != resting_[i].second) return self;
    }
    return standIn_.get();
}

void ShaderProgram::setUniform(GLint location, float x, float y) {
    if (location < 0 || !linked_) return;
    use();
    glUniform2f(location, x, y);
}

void ShaderProgram::setUniform(GLint location, float x, float y, float z) {
    if (location < 0 || !linked_) return;
    use();
    glUniform3f(location, x, y, z);
}

void ShaderProgram::setUniform(GLint location, float x, float y, float z, float w) {
    if (location < 0 || !linked_) return;
    use();
    glUniform4f(location, x, y, z, w);
}

void ShaderProgram::setUniformInt(GLint location, int value) {
    if (location < 0 || !linked_) return;
    use();
    glUniform1i(location, value);
}

void ShaderProgram::setUniformMatrix4(GLint location, const float* columnMajor16) {
    if (location < 0 || !linked_ || !columnMajor16) return;
    use();
    // OpenGL ES 2 accepts only GL_FALSE for transpose, so the caller must pass the matrix column
    // by column.
    glUniformMatrix4fv(location, 1, GL_FALSE, columnMajor16);
}

void ShaderProgram::setBuiltins() {
    // The projection stands on the left, so a vertex goes through the model-view matrix first.
    const Mat4 mvp = MatrixStack::projection().top() * MatrixStack::modelView().top();
    setBuiltins(mvp.m);
}

void ShaderProgram::setBuiltins(const float* mvp16) { setUniformMatrix4(mvpLocation_, mvp16); }

bool ShaderProgram::rebuild() {
    // Zeroed without deleting: in the new context the same numbers may already name other objects.
    vertexShader_ = fragmentShader_ = program_ = 0;  // those ids died with the old context
    mvpLocation_ = textureLocation_ = -1;
    bool wasLinked = linked_;
    // Stays false if a step below fails, which leaves the setters without effect. Uniform values
    // are not uploaded again, apart from the sampler unit in lookUpBuiltins().
    linked_ = false;
    if (!compile()) return false;
    if (wasLinked && !link()) return false;
    if (builtinsLookedUp_) lookUpBuiltins();
    return true;
}

}  // namespace engine
