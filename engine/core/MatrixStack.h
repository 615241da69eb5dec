#pragma once

#include <vector>

#include "engine/base/Mat4.h"

namespace engine {

/// A stack of matrices whose top is the current one; the model-view and projection stacks are shared.
///
/// Popping the last matrix leaves the identity, so an unbalanced pop cannot empty the stack.
class MatrixStack {
public:
    static MatrixStack& modelView();
    static MatrixStack& projection();

    MatrixStack() : stack_(1) {}

    const Mat4& top() const { return stack_.back(); }
    /// Pushes a copy of the top.
    void push() { stack_.push_back(stack_.back()); }
    /// Pushes `m` as the new top.
    void push(const Mat4& m) { stack_.push_back(m); }
    void pop();
    void load(const Mat4& m) { stack_.back() = m; }
    void loadIdentity() { stack_.back() = Mat4::identity(); }
    /// top = top · m.
    void multiply(const Mat4& m) { stack_.back() = stack_.back() * m; }
    void translate(float x, float y, float z) { multiply(Mat4::translation(x, y, z)); }
    void scale(float x, float y, float z) { multiply(Mat4::scaling(x, y, z)); }
    std::size_t depth() const { return stack_.size(); }
    /// Back to a single identity.
    void reset() { stack_.assign(1, Mat4::identity()); }

private:
    std::vector<Mat4> stack_;
};

}  // namespace engine
