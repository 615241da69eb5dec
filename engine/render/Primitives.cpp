/*
 * Draws simple shapes by turning their points into vertices of one colour and submitting them at
 * once. The public calls check or build a point list and pass it with a GL mode to draw, which
 * picks the program, combines the current matrices and hands over to VertexDrawer. Colour and
 * point size are shared statics read at draw time, so they must be set before the shape and last
 * until changed.
 */
#include "engine/render/Primitives.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

#include "engine/core/MatrixStack.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

namespace {
Color4F g_color(1, 1, 1, 1);
float g_pointSize = 1.0f;

// The point-size uniform needs its own vertex shader; the rest uses the colour program.
const char* kPointVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
uniform float u_pointSize;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    gl_PointSize = u_pointSize;
    v_color = a_color;
}
)";
const char* kPointFragment = "varying vec4 v_color;\nvoid main() { gl_FragColor = v_color; }\n";
constexpr const char* kPointProgramKey = "engine.primitives.points";

void draw(GLenum mode, const Point* points, std::size_t count) {
    std::vector<Vertex> vertices(count);
    const Color4B color = g_color.toColor4B();
    for (std::size_t i = 0; i < count; ++i) {
        vertices[i].x = points[i].x;
        vertices[i].y = points[i].y;
        vertices[i].color = color;
    }
    ShaderProgram* program = nullptr;
    if (mode == GL_POINTS) {
        program = ProgramCache::shared().find(kPointProgramKey);
        // Built on the first point drawn and then found in the cache. A failed build is not
        // stored, so the next call tries again.
        if (!program) {
            program = ShaderProgram::createLinked(kPointVertex, kPointFragment);
            if (program) ProgramCache::shared().add(program, kPointProgramKey);
        }
    } else {
        program = ProgramCache::shared().find(ProgramCache::kPositionColor);
    }
    if (!program) return;
    const Mat4 mvp = MatrixStack::projection().top() * MatrixStack::modelView().top();
    VertexDrawer::prepare(program, mvp, 0, Blend::normal());
    if (mode == GL_POINTS) program->setUniform(program->uniformLocation("u_pointSize"), g_pointSize);
    VertexDrawer::drawVertices(mode, vertices.data(), vertices.size());
}
}  // namespace

void Primitives::setColor(const Color4F& color) { g_color = color; }

void Primitives::setLineWidth(float width) {
    // GL rejects a width that is not positive. The width is GL state, so it also affects lines
    // drawn by other code.
    if (width > 0) glLineWidth(width);
}

void Primitives::setPointSize(float size) {
    if (size > 0) g_pointSize = size;
}

void Primitives::drawPoint(const Point& p) { draw(GL_POINTS, &p, 1); }

void Primitives::drawPoints(const Point* points, std::size_t count) {
    if (points && count) draw(GL_POINTS, points, count);
}

void Primitives::drawLine(const Point& from, const Point& to) {
    const Point points[2] = {from, to};
    draw(GL_LINES, points, 2);
}

void Primitives::drawRect(const Point& origin, const Point& destination) {
    // The corners go round the edge: (0, 0) to (4, 2) gives (0, 0), (4, 0), (4, 2), (0, 2). The
    // line loop adds the closing side.
    const Point points[4] = {origin, Point(destination.x, origin.y), destination, Point(origin.x, destination.y)};
    draw(GL_LINE_LOOP, points, 4);
}

void Primitives::drawSolidRect(const Point& origin, const Point& destination) {
    const Point points[4] = {origin, Point(destination.x, origin.y), destination, Point(origin.x, destination.y)};
    draw(GL_TRIANGLE_FAN, points, 4);
}

void Primitives::drawPoly(const Point* points, std::size_t count, bool closed) {
    if (points && count >= 2) draw(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count);
}

void Primitives::drawSolidPoly(const Point* points, std::size_t count) {
    // The fan spreads from the first point, so it fills convex outlines correctly; a concave one
    // may be covered outside its edge.
    if (points && count >= 3) draw(GL_TRIANGLE_FAN, points, count);
}

void Primitives::drawCircle(const Point& center, float radius, unsigned segments, bool solid) {
    // Also keeps the division below away from zero.
    if (segments < 3) segments = 3;
    std::vector<Point> points(segments);
    // A full turn in radians over the segments: 4 segments step by about 1.571, a quarter turn.
    // The first point is not repeated at the end, as the loop closes itself and the fan, pivoting
    // on that rim point, needs no closing vertex.
    const float step = 6.28318530717958647692f / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        points[i] = Point(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    draw(solid ? GL_TRIANGLE_FAN : GL_LINE_LOOP, points.data(), points.size());
}

}  // namespace engine
