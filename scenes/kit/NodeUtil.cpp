/*
 * Wraps engine node calls in null checks and adds a few operations of its own. Sizes are the
 * scaled content size, so setting one changes the scale and never the content. The colour probe
 * draws a node into one shared texture, changing the node's state for the draw and putting it back
 * afterwards. The enter test works in two steps through a shared set of marks: marking first,
 * checking later.
 */
#include "scenes/kit/NodeUtil.h"

#include <set>
#include <vector>

#include "engine/actions/CallWithObject.h"
#include "engine/base/Color4F.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"

namespace {

constexpr float kProbeSize = 32.0f;

std::set<const engine::Node*>& awaitingEnterTest() {
    static std::set<const engine::Node*> marked;
    return marked;
}

engine::RenderTexture* probeTexture() {
    static engine::RefPtr<engine::RenderTexture> probe;
    // The texture is kept between calls and made again once its GL side is no longer valid.
    if (!probe || !probe->isValid()) {
        probe = engine::RenderTexture::create(kProbeSize, kProbeSize, engine::PixelFormat::RGBA8888,
                                              engine::RenderTexture::kDepth24Stencil8);
    }
    return probe.get();
}

}  // namespace

float NodeUtil::getX(const engine::Node* node) { return node ? node->position().x : 0.0f; }

float NodeUtil::getY(const engine::Node* node) { return node ? node->position().y : 0.0f; }

void NodeUtil::setX(engine::Node* node, float x) {
    if (!node || node->position().x == x) return;
    node->setPosition(engine::Point(x, node->position().y));
}

void NodeUtil::setY(engine::Node* node, float y) {
    if (!node || node->position().y == y) return;
    node->setPosition(engine::Point(node->position().x, y));
}

float NodeUtil::getWidth(const engine::Node* node) {
    // The sign of the scale is kept: content 40 wide with an x scale of -1 gives -40.
    return node ? node->contentSize().width * node->scaleX() : 0.0f;
}

float NodeUtil::getHeight(const engine::Node* node) {
    return node ? node->contentSize().height * node->scaleY() : 0.0f;
}

void NodeUtil::setWidth(engine::Node* node, float width) {
    // The negated comparison also turns away a NaN width. For content 40 wide, a width of 100 sets
    // the x scale to 2.5, whatever it was before.
    if (!node || !(node->contentSize().width > 0.0f)) return;
    node->setScaleX(width / node->contentSize().width);
}

void NodeUtil::setHeight(engine::Node* node, float height) {
    if (!node || !(node->contentSize().height > 0.0f)) return;
    node->setScaleY(height / node->contentSize().height);
}

void NodeUtil::release(engine::Node* node) {
    if (node) node->release();
}

int NodeUtil::getDrawOrder(const engine::Node* node) { return node ? node->drawOrder() : 0; }

void NodeUtil::setDrawEnabled(engine::Node* node, bool enabled) {
    if (node) node->setDrawEnabled(enabled);
}

bool NodeUtil::isDrawEnabled(const engine::Node* node) { return node && node->isDrawEnabled(); }

void NodeUtil::setVisibleWithObject(engine::Node* node, engine::Object* object) {
    if (node && object) node->setVisible(true);
}

engine::CallWithObject* NodeUtil::visibleWithObjectAction(engine::Node* node, engine::Object* object) {
    // The lambda's copy of this reference keeps the node alive for as long as the action holds the
    // call.
    engine::RefPtr<engine::Node> target(node);
    return engine::CallWithObject::create([target](engine::Object* argument) { setVisibleWithObject(target.get(), argument); },
                                          object);
}

bool NodeUtil::hitTest(const engine::Node* node, const engine::Point& worldPoint) {
    if (!node) return false;
    const engine::Point local = node->worldToNode(worldPoint);
    const engine::Size& size = node->contentSize();
    // All four edges count as inside, so a point on the border shared by two touching nodes hits
    // both. Visibility plays no part.
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

engine::Color4B NodeUtil::getColorAt(engine::Node* node, const engine::Point& worldPoint) {
    if (!node) return {};
    engine::RenderTexture* probe = probeTexture();
    if (!probe) return {};
    const engine::Point local = node->worldToNode(worldPoint);

    // Only the node's own drawing counts: hide the children for the draw.
    std::vector<engine::Node*> hidden;
    for (const auto& child : node->children()) {
        // Only children that were showing are noted, so the restore at the end does not reveal one
        // that was hidden already.
        if (child->isVisible()) {
            child->setVisible(false);
            hidden.push_back(child.get());
        }
    }
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    const std::uint8_t opacity = sprite ? sprite->opacity() : 255;
    // Full opacity makes the reading independent of how far the sprite is faded at the moment.
    if (sprite) sprite->setOpacity(255);
    const bool visible = node->isVisible();
    // A hidden node would draw nothing into the probe.
    node->setVisible(true);

    // The node's content goes under the probe's origin so that the local point lands on the
    // bottom-left pixel; its own transform is replaced by a plain translation.
    const engine::Point savedPosition = node->position();
    const engine::Point savedAnchor = node->anchorPoint();
    const float savedScaleX = node->scaleX(), savedScaleY = node->scaleY(), savedRotation = node->rotation();
    node->setAnchorPoint(engine::Point());
    node->setScale(1.0f);
    node->setRotation(0.0f);
    // For a local point (10, 4) the node moves to (-10, -4), which brings that point to the
    // probe's origin. This holds only with the anchor, scale and rotation neutralised above.
    node->setPosition(engine::Point(-local.x, -local.y));
    probe->begin(engine::Color4F(0, 0, 0, 0));
    // The identity matrix keeps the ancestors' transforms out; `worldToNode` has already accounted
    // for them.
    node->visit(engine::Mat4());
    probe->end();
    node->setPosition(savedPosition);
    node->setAnchorPoint(savedAnchor);
    node->setScaleX(savedScaleX);
    node->setScaleY(savedScaleY);
    node->setRotation(savedRotation);

    node->setVisible(visible);
    if (sprite) sprite->setOpacity(opacity);
    for (engine::Node* child : hidden) child->setVisible(true);
    return probe->readPixel(0, 0);
}

void NodeUtil::prepareTestOnEnter(engine::Node* node) {
    if (!node) return;
    // Marks are bare addresses in a set, so marking twice changes nothing and no node is retained.
    // Children added later are not marked.
    awaitingEnterTest().insert(node);
    for (const auto& child : node->children()) prepareTestOnEnter(child.get());
}

void NodeUtil::testOnEnter(engine::Node* node) {
    // Erasing the mark is also the test for it, so a second call does nothing and the recursion
    // stops at an unmarked node.
    if (!node || awaitingEnterTest().erase(node) == 0) return;
    for (const auto& child : node->children()) {
        // The check demands a running child only while the parent itself runs.
        DebugManager::check(!node->isRunning() || child->isRunning(), "a child was not entered with its parent");
        testOnEnter(child.get());
    }
}

bool NodeUtil::isAwaitingEnterTest(const engine::Node* node) { return awaitingEnterTest().count(node) != 0; }
