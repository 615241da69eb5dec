/*
 * Flattens a tree of sprites into one vertex list, so that a single draw call shows them with one
 * texture, program and blend. `draw` empties the list, `gather` refills it recursively with quads
 * whose corners are already in batch space, and one matrix then takes the whole list to the
 * screen. The list is rebuilt on each draw, so moved or hidden sprites need no bookkeeping.
 */
#include "engine/render/SpriteBatch.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

namespace {
Vertex moved(const Vertex& v, const Mat4& m) {
    Vertex out = v;
    float x = v.x, y = v.y, z = v.z;
    m.transformPoint(x, y, z);
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}
}  // namespace

SpriteBatch* SpriteBatch::create(const std::string& file, std::size_t capacity) {
    Texture* texture = TextureCache::shared().load(file);
    return texture ? create(texture, capacity) : nullptr;
}

SpriteBatch* SpriteBatch::create(Texture* texture, std::size_t capacity) {
    if (!texture) return nullptr;
    return engine::create(new (std::nothrow) SpriteBatch,
                          [&](SpriteBatch* batch) { return batch->initWithTexture(texture, capacity); });
}

bool SpriteBatch::initWithTexture(Texture* texture, std::size_t capacity) {
    if (!Node::init()) return false;
    setTexture(texture);
    program_ = ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
    quads_.reserve(capacity);
    return texture != nullptr;
}

void SpriteBatch::setTexture(Texture* texture) {
    texture_ = texture;
    // Replaces a blend given to `setBlend`, so a custom blend must be set after the texture. Null
    // counts as premultiplied.
    blend_ = texture && !texture->premultiplied() ? Blend::normal() : Blend::premultiplied();
}

void SpriteBatch::gather(Node* node, const Mat4& toBatch) {
    // The two loops below share `i` and split the children at z-order 0, which needs a sorted
    // list: z-orders -2, -1, 0, 3 put two children behind the node's own quad and two in front.
    node->sortAllChildren();
    auto& children = node->children();
    std::size_t i = 0;
    auto visitChild = [&](Node* child) {
        if (!child->isVisible() || !child->isDrawEnabled()) return;
        const Mat4 childToBatch = child->transform(toBatch);
        gather(child, childToBatch);
    };
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) visitChild(children[i].get());
    // A node that is no sprite adds no quad, yet its children are still gathered.
    if (Sprite* sprite = node->asSprite()) {
        const Quad& q = sprite->quad();
        quads_.push_back(Quad{moved(q.bl, toBatch), moved(q.br, toBatch), moved(q.tl, toBatch), moved(q.tr, toBatch)});
    }
    for (; i < children.size(); ++i) visitChild(children[i].get());
}

void SpriteBatch::draw() {
    quads_.clear();
    for (auto& child : children()) {
        if (!child->isVisible() || !child->isDrawEnabled()) continue;
        gather(child.get(), child->transform(Mat4::identity()));
    }
    drawn_ = quads_.size();
    if (!texture_ || !texture_->isValid() || quads_.empty()) return;
    VertexDrawer::prepare(program_.get(), VertexDrawer::mvpFor(modelViewMatrix()), texture_->name(), blend_);
    VertexDrawer::drawQuads(quads_.data(), quads_.size());
}

}  // namespace engine
