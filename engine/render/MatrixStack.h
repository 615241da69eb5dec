#pragma once

#include "engine/base/Mat4.h"

namespace engine {

/// The model-view and projection matrix stacks of the renderer thread.
///
/// Nodes push, multiply their transform and pop around their children; render textures
/// swap the projection. Popping the last matrix of a stack leaves it at the identity.
class MatrixStack {
public:
    enum class Mode { ModelView, Projection };

    static void push(Mode mode);
    static void pop(Mode mode);
    static void loadIdentity(Mode mode);
    static void load(Mode mode, const Mat4& matrix);
    /// top = top · matrix (the new matrix applies to points first).
    static void multiply(Mode mode, const Mat4& matrix);
    static void translate(Mode mode, float x, float y, float z);
    static void scale(Mode mode, float x, float y, float z);
    static const Mat4& top(Mode mode);
    static int depth(Mode mode);

    /// projection · model-view.
    static Mat4 modelViewProjection();
    /// Both stacks back to a single identity matrix.
    static void reset();
};

}  // namespace engine
