/*
 * Builds each shared stack on first use and never deletes it, so code that runs during static
 * destruction can still reach it.
 */
#include "engine/core/MatrixStack.h"

namespace engine {

MatrixStack& MatrixStack::modelView() {
    static auto* stack = new MatrixStack;
    return *stack;
}

MatrixStack& MatrixStack::projection() {
    static auto* stack = new MatrixStack;
    return *stack;
}

void MatrixStack::pop() {
    if (stack_.size() > 1) {
        stack_.pop_back();
    } else {
        stack_.back() = Mat4::identity();
    }
}

}  // namespace engine
