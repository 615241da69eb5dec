/*
 * Estimates how many window pixels draws cover by projecting their triangles, clipping them to the
 * visible box and summing the areas. addQuads and addTriangles build a Projector per call, which
 * reads viewport and scissor from GL, and pass one area to addPixels, which adds it to the totals
 * and to the current layer path. That path follows the node visit through pushLayer and popLayer.
 * Overlapping triangles are counted separately, so overdraw adds up.
 */
#include "engine/render/FillMeter.h"

#include <GLES2/gl2.h>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <map>
#include <utility>

#include "engine/core/Node.h"
#include "engine/render/WindowBox.h"

namespace engine {

namespace {
bool g_enabled = false;
double g_pixels = 0.0;
double g_blended = 0.0;
// The current layer path and where each pushed label began in it.
std::string g_path;
std::vector<std::size_t> g_pathStarts;
int g_depth = 0;
std::map<std::string, std::pair<double, double>> g_layers;

// A node's layer label: its name, else its class without namespaces.
std::string layerLabel(const Node& node) {
    if (!node.name().empty()) return node.name();
    int status = 0;
    // The demangled text is malloc'd and must be freed after the copy; on failure it is null,
    // which free accepts, and the raw type name stands in.
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string label = status == 0 && demangled ? demangled : typeid(node).name();
    std::free(demangled);
    const std::size_t colons = label.rfind("::");
    return colons == std::string::npos ? label : label.substr(colons + 2);
}

void enterNode(const Node& node) { FillMeter::pushLayer(layerLabel(node)); }
void leaveNode(const Node&) { FillMeter::popLayer(); }

struct WindowPoint {
    float x, y;
};

// The viewport, cut by the scissor box when the test is on: left, bottom, right, top.
void clipBox(float box[4]) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    box[0] = static_cast<float>(viewport[0]);
    box[1] = static_cast<float>(viewport[1]);
    box[2] = static_cast<float>(viewport[0] + viewport[2]);
    box[3] = static_cast<float>(viewport[1] + viewport[3]);
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint scissor[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        box[0] = std::max(box[0], static_cast<float>(scissor[0]));
        box[1] = std::max(box[1], static_cast<float>(scissor[1]));
        box[2] = std::min(box[2], static_cast<float>(scissor[0] + scissor[2]));
        box[3] = std::min(box[3], static_cast<float>(scissor[1] + scissor[3]));
    }
}

class Projector {
public:
    explicit Projector(const Mat4& mvp) : window_(mvp, currentViewport().data()) { clipBox(box_); }

    // A scissor box outside the viewport leaves right below left or top below bottom. Each side is
    // clamped by itself, since two negative ones would multiply to a positive area.
    float boxArea() const { return std::max(0.0f, box_[2] - box_[0]) * std::max(0.0f, box_[3] - box_[1]); }

    // False for a vertex behind the eye; the caller then counts the whole box.
    bool project(const Vertex& v, WindowPoint& out) const { return window_.toWindow(v.x, v.y, v.z, out.x, out.y); }

    // The area of the triangle inside the clip box.
    float triangleArea(const Vertex& a, const Vertex& b, const Vertex& c) const {
        WindowPoint points[3];
        if (!project(a, points[0]) || !project(b, points[1]) || !project(c, points[2])) return boxArea();
        return clippedArea(points);
    }

private:
    float clippedArea(const WindowPoint (&triangle)[3]) const {
        // Sutherland-Hodgman against the four edges of the box; a triangle gains at most one
        // corner per edge.
        WindowPoint polygon[8], next[8];
        int count = 3;
        std::copy(triangle, triangle + 3, polygon);
        for (int edge = 0; edge < 4 && count > 0; ++edge) {
            // Edges 0 to 3 follow box_: left and bottom keep what lies above the limit, right and
            // top what lies below.
            const bool isX = edge % 2 == 0;
            const bool keepAbove = edge < 2;
            const float limit = box_[edge];
            const auto inside = [&](const WindowPoint& p) {
                const float value = isX ? p.x : p.y;
                return keepAbove ? value >= limit : value <= limit;
            };
            int kept = 0;
            for (int i = 0; i < count; ++i) {
                const WindowPoint& from = polygon[i];
                const WindowPoint& to = polygon[(i + 1) % count];
                const bool fromIn = inside(from), toIn = inside(to);
                if (fromIn) next[kept++] = from;
                if (fromIn != toIn) {
                    // One end is inside and the other not, so a and b differ and the division
                    // holds. With a right edge at 2, going from (4,0) to (0,4) gives t = (2 - 4) /
                    // (0 - 4) = 0.5 and the corner (2,2).
                    const float a = isX ? from.x : from.y, b = isX ? to.x : to.y;
                    const float t = (limit - a) / (b - a);
                    next[kept++] = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
                }
            }
            count = kept;
            std::copy(next, next + count, polygon);
        }
        // Shoelace sum, twice the signed area; fabs drops the winding. Triangle (0,0), (4,0),
        // (0,4) cut at x = 2 leaves (0,0), (2,0), (2,2), (0,4): 0 + 4 + 8 + 0 = 12, so 6 pixels. A
        // polygon clipped away has count 0 and area 0.
        float twice = 0.0f;
        for (int i = 0; i < count; ++i) {
            const WindowPoint& p = polygon[i];
            const WindowPoint& q = polygon[(i + 1) % count];
            twice += p.x * q.y - q.x * p.y;
        }
        return std::fabs(twice) * 0.5f;
    }

    static std::array<int, 4> currentViewport() {
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return {viewport[0], viewport[1], viewport[2], viewport[3]};
    }

    WindowBox window_;
    float box_[4];
};
}  // namespace

// Switching either way drops the path, since pushes and pops missed while the observers are off
// would leave it out of step. The totals stay until reset().
void FillMeter::setEnabled(bool enabled) {
    g_enabled = enabled;
    Node::setVisitObservers(enabled ? enterNode : nullptr, enabled ? leaveNode : nullptr);
    g_path.clear();
    g_pathStarts.clear();
    g_depth = 0;
}
bool FillMeter::enabled() { return g_enabled; }
double FillMeter::pixels() { return g_pixels; }
double FillMeter::blendedPixels() { return g_blended; }

void FillMeter::reset() {
    g_pixels = 0.0;
    g_blended = 0.0;
    g_layers.clear();
}

void FillMeter::addPixels(double pixels, bool blended) {
    if (!g_enabled) return;
    g_pixels += pixels;
    if (blended) g_blended += pixels;
    std::pair<double, double>& layer = g_layers[g_path];
    layer.first += pixels;
    if (blended) layer.second += pixels;
}

void FillMeter::pushLayer(const std::string& label) {
    // The depth grows even when the label is dropped, so the matching pop is recognised. A ninth
    // push makes it 9 and leaves the path; its pop brings it to 8 and returns, and the next, at 7,
    // cuts the eighth label.
    if (g_depth++ >= kLayerDepth) return;
    // The start is taken before the slash, so a pop removes both: "scene" becomes "scene/menu"
    // with start 5, and resize(5) gives "scene" back.
    g_pathStarts.push_back(g_path.size());
    if (!g_path.empty()) g_path += '/';
    g_path += label;
}

void FillMeter::popLayer() {
    // A pop without a push is ignored, as happens when the meter is switched on inside a visit.
    if (g_depth <= 0) return;
    if (--g_depth >= kLayerDepth || g_pathStarts.empty()) return;
    g_path.resize(g_pathStarts.back());
    g_pathStarts.pop_back();
}

std::vector<FillMeter::LayerFill> FillMeter::layers() {
    std::vector<LayerFill> out;
    for (const auto& [path, fill] : g_layers) out.push_back({path, fill.first, fill.second});
    std::sort(out.begin(), out.end(), [](const LayerFill& a, const LayerFill& b) { return a.pixels > b.pixels; });
    return out;
}

void FillMeter::addQuads(const Mat4& mvp, const Quad* quads, std::size_t count, bool blended) {
    if (!g_enabled || !quads) return;
    const Projector projector(mvp);
    double area = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // Two triangles sharing the br-tl diagonal, so a rectangle is counted once; their winding
        // does not matter to the area.
        area += projector.triangleArea(q.bl, q.br, q.tl) + projector.triangleArea(q.tr, q.tl, q.br);
    }
    addPixels(area, blended);
}

void FillMeter::addTriangles(unsigned mode, const Mat4& mvp, const Vertex* vertices, std::size_t count,
                             bool blended) {
    if (!g_enabled || !vertices || count < 3) return;
    const Projector projector(mvp);
    double area = 0.0;
    if (mode == GL_TRIANGLES) {
        // Vertices left over after the last full triple are ignored: 7 vertices give 2 triangles.
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            area += projector.triangleArea(vertices[i], vertices[i + 1], vertices[i + 2]);
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < count; ++i) {
            area += projector.triangleArea(vertices[i], vertices[i + 1], vertices[i + 2]);
        }
    } else if (mode == GL_TRIANGLE_FAN) {
        for (std::size_t i = 1; i + 1 < count; ++i) {
            area += projector.triangleArea(vertices[0], vertices[i], vertices[i + 1]);
        }
    }
    addPixels(area, blended);
}

}  // namespace engine
