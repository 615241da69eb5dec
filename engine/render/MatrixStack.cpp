/*
 * Keeps two static matrix stacks and works on the top of the one that mode picks. Neither is ever
 * empty: each starts with an identity, and pop resets the last entry instead of removing it, so
 * back() is valid everywhere.
 */
#include "engine/render/MatrixStack.h"

#include <vector>

namespace engine {

namespace {
std::vector<Mat4>& stack(MatrixStack::Mode mode) {
    static std::vector<Mat4> modelView{Mat4::identity()};
    static std::vector<Mat4> projection{Mat4::identity()};
    return mode == MatrixStack::Mode::ModelView ? modelView : projection;
}
}  // namespace

void MatrixStack::push(Mode mode) {
    auto& s = stack(mode);
    s.push_back(s.back());
}

void MatrixStack::pop(Mode mode) {
    auto& s = stack(mode);
    if (s.size() > 1) {
        s.pop_back();
    } else {
        s.back() = Mat4::identity();
    }
}

void MatrixStack::loadIdentity(Mode mode) { stack(mode).back() = Mat4::identity(); }
void MatrixStack::load(Mode mode, const Mat4& matrix) { stack(mode).back() = matrix; }

void MatrixStack::multiply(Mode mode, const Mat4& matrix) {
    auto& top = stack(mode).back();
    // After translating by (10, 0, 0), scaling by 2 takes x = 1 to 12: scaled first, then moved.
    top = top * matrix;
}

void MatrixStack::translate(Mode mode, float x, float y, float z) { multiply(mode, Mat4::translation(x, y, z)); }
void MatrixStack::scale(Mode mode, float x, float y, float z) { multiply(mode, Mat4::scaling(x, y, z)); }
// The reference points into the vector; a later push may reallocate it, so copy the matrix to keep
// it.
const Mat4& MatrixStack::top(Mode mode) { return stack(mode).back(); }
int MatrixStack::depth(Mode mode) { return static_cast<int>(stack(mode).size()); }

Mat4 MatrixStack::modelViewProjection() { return top(Mode::Projection) * top(Mode::ModelView); }

void MatrixStack::reset() {
    for (Mode mode : {Mode::ModelView, Mode::Projection}) {
        auto& s = stack(mode);
        s.assign(1, Mat4::identity());
    }
}

}  // namespace engine
