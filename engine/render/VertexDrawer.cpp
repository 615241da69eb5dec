#include "engine/render/VertexDrawer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/core/MatrixStack.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/QuadClipper.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {
// The mvp of the last prepare, for the fill meter and the trimming of quads.
Mat4 g_mvp;
std::vector<Quad> g_fitted;

// The quads as the viewport can show them: trimmed to it, those wholly outside left out. The
// quads themselves when none changes, else a copy in `g_fitted`; `count` follows.
const Quad* fitToViewport(const Quad* quads, std::size_t& count) {
    const QuadClipper clipper(g_mvp);
    Quad trimmed;
    std::size_t first = 0;
    QuadClipper::Fit fit = QuadClipper::Fit::Whole;
    while (first < count && (fit = clipper.clip(quads[first], trimmed)) == QuadClipper::Fit::Whole) ++first;
    if (first == count) return quads;
    g_fitted.assign(quads, quads + first);
    if (fit == QuadClipper::Fit::Trimmed) g_fitted.push_back(trimmed);
    for (std::size_t i = first + 1; i < count; ++i) {
        switch (clipper.clip(quads[i], trimmed)) {
            case QuadClipper::Fit::Whole: g_fitted.push_back(quads[i]); break;
            case QuadClipper::Fit::Trimmed: g_fitted.push_back(trimmed); break;
            case QuadClipper::Fit::Hidden: break;
        }
    }
    count = g_fitted.size();
    return g_fitted.data();
}

// The prepared program, and the texture-only one that may stand in for it. Neither is made
// current until a draw picks one, and each gets the prepared mvp once: a white draw used to make
// the colour program current and then the stand-in, two changes the driver validates again.
bool g_whiteStandInEnabled = true;
ShaderProgram* g_program = nullptr;
ShaderProgram* g_whiteStandIn = nullptr;
bool g_programHasMvp = false;
bool g_standInHasMvp = false;

void useWithMvp(ShaderProgram* program, bool& hasMvp) {
    program->use();
    if (!hasMvp) program->setBuiltins(g_mvp.m);
    hasMvp = true;
}

bool allWhite(const Vertex* vertices, std::size_t count) {
    const Color4B white(255, 255, 255, 255);
    for (std::size_t i = 0; i < count; ++i) {
        if (vertices[i].color != white) return false;
    }
    return true;
}

// A white vertex colour changes no texel, but the software rasteriser interpolates and multiplies
// it at every pixel: the texture alone fills a screen two to four times faster, with the same
// pixels. So draws whose every vertex is white use the texture-only program.
void useProgramFor(const Vertex* vertices, std::size_t count) {
    if (!g_program) return;
    if (!g_whiteStandIn || !allWhite(vertices, count)) {
        useWithMvp(g_program, g_programHasMvp);
        return;
    }
    useWithMvp(g_whiteStandIn, g_standInHasMvp);
}

bool g_heatMap = std::getenv("SOLVANE_OVERDRAW") != nullptr;
// Whether the last prepared draw would have blended, for the heat map's colour.
bool g_heatBlended = false;
std::vector<Vertex> g_heatVertices;

// The heat map's flat copy of `count` vertices.
const Vertex* heatVertices(const Vertex* vertices, std::size_t count) {
    g_heatVertices.assign(vertices, vertices + count);
    const Color4B add = g_heatBlended ? Color4B(32, 0, 0, 0) : Color4B(0, 32, 0, 0);
    for (Vertex& v : g_heatVertices) v.color = add;
    return g_heatVertices.data();
}

void pointAttributes(const Vertex* vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(vertices);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
}

// Two triangles per quad in one element buffer of the current context, shared by every quad
// draw and grown to the largest batch; binds it.
void bindQuadIndices(std::size_t quads) {
    static GLuint buffer = 0;
    static std::size_t capacity = 0;
    static unsigned context = 0;
    if (context != GLState::contextGeneration()) {
        buffer = 0;  // the old buffer died with its context
        capacity = 0;
        context = GLState::contextGeneration();
    }
    if (buffer && capacity >= quads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        return;
    }
    const std::size_t size = std::max<std::size_t>(quads, std::max<std::size_t>(capacity * 2, 64));
    std::vector<GLushort> indices(size * 6);
    for (std::size_t q = 0; q < size; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base;
        i[1] = static_cast<GLushort>(base + 1);
        i[2] = static_cast<GLushort>(base + 2);
        i[3] = static_cast<GLushort>(base + 3);
        i[4] = static_cast<GLushort>(base + 2);
        i[5] = static_cast<GLushort>(base + 1);
    }
    if (!buffer) glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    capacity = size;
}
}  // namespace

Mat4 VertexDrawer::mvpFor(const Mat4& modelView) { return MatrixStack::projection().top() * modelView; }

void VertexDrawer::setOverdrawHeatMap(bool enabled) { g_heatMap = enabled; }

void VertexDrawer::setWhiteStandIn(bool enabled) { g_whiteStandInEnabled = enabled; }

bool VertexDrawer::overdrawHeatMap() { return g_heatMap; }

void VertexDrawer::prepare(ShaderProgram* program, const Mat4& mvp, GLuint texture, const Blend& blend) {
    if (g_heatMap) {
        g_heatBlended = !(blend.src == Blend::kOne && blend.dst == Blend::kZero);
        program = ProgramCache::shared().find(ProgramCache::kPositionColor);
        texture = 0;
    }
    g_program = nullptr;
    g_whiteStandIn = nullptr;
    g_programHasMvp = false;
    g_standInHasMvp = false;
    g_mvp = mvp;
    if (program) {
        program = program->programToDraw();
        ProgramCache& cache = ProgramCache::shared();
        if (g_whiteStandInEnabled && program == cache.find(ProgramCache::kPositionTextureColor)) {
            g_whiteStandIn = cache.find(ProgramCache::kPositionTexture);
            if (g_whiteStandIn && !g_whiteStandIn->isLinked()) g_whiteStandIn = nullptr;
        }
        g_program = program;
    }
    GLState::bindTexture2D(texture);
    if (g_heatMap) {
        GLState::blendFunc(GL_ONE, GL_ONE);
    } else {
        GLState::blendFunc(blend.src, blend.dst);
    }
    GLState::enableVertexAttribs(kAttribFlagPosColorTex);
}

void VertexDrawer::drawVertices(GLenum mode, const Vertex* vertices, std::size_t count) {
    if (!vertices || count == 0) return;
    if (FillMeter::enabled()) FillMeter::addTriangles(mode, g_mvp, vertices, count, GLState::blending());
    useProgramFor(vertices, count);
    pointAttributes(g_heatMap ? heatVertices(vertices, count) : vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    GLState::addDrawCalls(1);
}

void VertexDrawer::drawQuads(const Quad* quads, std::size_t count) {
    if (!quads || count == 0) return;
    if (FillMeter::enabled()) FillMeter::addQuads(g_mvp, quads, count, GLState::blending());
    quads = fitToViewport(quads, count);
    if (count == 0) return;
    if (g_heatMap) quads = reinterpret_cast<const Quad*>(heatVertices(&quads[0].bl, count * 4));
    useProgramFor(&quads[0].bl, count * 4);
    // 16-bit indices reach 16384 quads a call.
    constexpr std::size_t kMaxPerCall = 16384;
    for (std::size_t first = 0; first < count; first += kMaxPerCall) {
        const std::size_t n = std::min(kMaxPerCall, count - first);
        pointAttributes(&quads[first].bl);
        bindQuadIndices(n);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        GLState::addDrawCalls(1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VertexDrawer::drawBufferedQuads(GLuint buffer, std::size_t count, const Quad* copy) {
    if (!buffer || count == 0) return;
    if (FillMeter::enabled()) FillMeter::addQuads(g_mvp, copy, count, GLState::blending());
    if (g_heatMap && copy) {
        drawQuads(copy, count);
        return;
    }
    // Without the quads in memory their colours are unknown: the prepared program draws them.
    if (copy) {
        useProgramFor(&copy[0].bl, count * 4);
    } else if (g_program) {
        useWithMvp(g_program, g_programHasMvp);
    }
    constexpr std::size_t kMaxPerCall = 16384;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (std::size_t first = 0; first < count; first += kMaxPerCall) {
        const std::size_t n = std::min(kMaxPerCall, count - first);
        const std::size_t base = first * sizeof(Quad);
        glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
        glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        bindQuadIndices(n);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        GLState::addDrawCalls(1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace engine
