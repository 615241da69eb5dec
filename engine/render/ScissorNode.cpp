/*
 * Wraps the subtree's visit in a GL scissor box and afterwards restores the scissor state it
 * found, so such nodes can nest.
 */
#include "engine/render/ScissorNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "engine/base/Create.h"
#include "engine/render/WindowBox.h"

namespace engine {

ScissorNode* ScissorNode::create() {
    return engine::create(new (std::nothrow) ScissorNode, [](ScissorNode* node) { return node->init(); });
}

void ScissorNode::setWindowBox(int x, int y, int width, int height) {
    box_[0] = x;
    box_[1] = y;
    // GL rejects a negative scissor size and would keep the previous box, so it becomes 0.
    box_[2] = std::max(0, width);
    box_[3] = std::max(0, height);
    clipped_ = true;
}

void ScissorNode::visit(const Mat4& parentModelView) {
    if (!clipped_) {
        Node::visit(parentModelView);
        return;
    }
    const bool wasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint saved[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, saved);
    int box[4] = {box_[0], box_[1], box_[2], box_[3]};
    // A box saved while the test was off clips nothing, so it is restored later but not
    // intersected.
    if (wasOn) WindowBox::intersect(box, saved);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
    Node::visit(parentModelView);
    glScissor(saved[0], saved[1], saved[2], saved[3]);
    if (!wasOn) glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
