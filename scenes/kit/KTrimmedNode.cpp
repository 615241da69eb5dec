#include "scenes/kit/KTrimmedNode.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/Sprite.h"

KTrimmedNode* KTrimmedNode::create() {
    return engine::create(new (std::nothrow) KTrimmedNode, [](KTrimmedNode* node) { return node->init(); });
}

void KTrimmedNode::visit(const engine::Mat4& parentModelView) {
    if (isVisible()) {
        // One frame's scratch, shared: trimmed nodes visit one at a time.
        static engine::CoverCuller culler;
        const engine::Mat4 modelView = transform(parentModelView);
        for (const auto& child : children()) {
            engine::Sprite* sprite = child->asSprite();
            if (sprite && sprite->isVisible()) culler.trimToContent(*sprite, sprite->transform(modelView));
        }
    }
    engine::Node::visit(parentModelView);
}
