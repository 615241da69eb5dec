/*
 * Moves two rock pictures between a layer behind the floor and one in front of it, following the
 * clip's timeline. After the base class has advanced the frame, applyDepths compares it with the
 * four label frames, and a rock going to the back is exchanged for a random one. Layers, rocks and
 * first objects must be assigned before setup runs.
 */
#include "actors/locations/VerticalDirtAnimatedScene.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"
#include "foundation/MathUtil.h"
#include "scenes/timeline/ItemInfo.h"

namespace {

VerticalDirtAnimatedScene::LabelFrames& dirtFrames() {
    static VerticalDirtAnimatedScene::LabelFrames frames = {-1, -1, -1, -1};
    return frames;
}

}  // namespace

VerticalDirtAnimatedScene* VerticalDirtAnimatedScene::create() {
    return engine::create(new (std::nothrow) VerticalDirtAnimatedScene(), [](auto* fresh) { return fresh->init(); });
}

VerticalDirtAnimatedScene::LabelFrames& VerticalDirtAnimatedScene::labelFrames() const { return dirtFrames(); }

void VerticalDirtAnimatedScene::forgetLabelFramesForTesting() { dirtFrames() = {-1, -1, -1, -1}; }

void VerticalDirtAnimatedScene::moveTo(engine::Node* node, engine::Node* layer) {
    if (!node || !layer) return;
    // Removal may drop the last reference, so keep holds the node until the new parent has it.
    engine::RefPtr<engine::Node> keep(node);
    if (node->parent()) node->parent()->removeChild(node, false);
    layer->addChild(node);
}

engine::Node* VerticalDirtAnimatedScene::pickRandomRock(engine::Node* other) const {
    std::vector<engine::Node*> candidates;
    for (engine::Node* rock : rocks) {
        if (rock != other) candidates.push_back(rock);
    }
    if (candidates.empty()) return nullptr;
    const float r = MathUtil::random();
    // The factor keeps a draw of 1.0 in range: with 4 candidates it gives 3.996, so index 3.
    std::size_t index = static_cast<std::size_t>(r * 0.999f * static_cast<float>(candidates.size()));
    return candidates[std::min(index, candidates.size() - 1)];
}

void VerticalDirtAnimatedScene::switchTrack(engine::Node*& object, const char* item, engine::Node* other) {
    ItemInfo* mine = getItemInfoByName(item);
    if (!mine || !getItemInfoByName(item[5] == 'a' ? "rock_b" : "rock_a")) return;
    engine::Node* pick = pickRandomRock(other);
    if (!pick) return;
    // Hiding comes before showing, because the draw excludes just the other track's rock and can
    // return the current one again.
    if (object) object->setVisible(false);
    pick->setVisible(true);
    object = pick;
    mine->setObject(pick);
}

void VerticalDirtAnimatedScene::switchObjectA() { switchTrack(objectA, "rock_a", objectB); }
void VerticalDirtAnimatedScene::switchObjectB() { switchTrack(objectB, "rock_b", objectA); }

void VerticalDirtAnimatedScene::setup() {
    if (objectA) objectA->setVisible(false);
    switchObjectA();
    moveTo(objectA, backLayer);
    if (objectB) objectB->setVisible(false);
    switchObjectB();
    moveTo(objectB, backLayer);
}

void VerticalDirtAnimatedScene::readLabelFrames() {
    LabelFrames& frames = labelFrames();
    if (frames[A_DOWN] != -1 && frames[A_UP] != -1 && frames[B_DOWN] != -1 && frames[B_UP] != -1) return;
    frames = {getFrameByLabel("rock_a_depth_down"), getFrameByLabel("rock_a_depth_up"),
              getFrameByLabel("rock_b_depth_down"), getFrameByLabel("rock_b_depth_up")};
}

void VerticalDirtAnimatedScene::applyDepths(int f) {
    const LabelFrames& l = labelFrames();
    auto in = [](engine::Node* node, engine::Node* layer) { return node && layer && node->parent() == layer; };
    // With up at 10 and down at 50, rock A is in front for frames 10 to 49. The parent test lets
    // the exchange happen once per pass.
    if ((f >= l[A_DOWN] || f < l[A_UP]) && in(objectA, frontLayer)) {
        switchObjectA();
        moveTo(objectA, backLayer);
    } else if (f >= l[A_UP] && f < l[A_DOWN] && in(objectA, backLayer)) {
        moveTo(objectA, frontLayer);
    }
    // Track B wraps round the loop: with down at 20 and up at 70 it is behind for frames 20 to 69
    // and stays in front from 70 through the restart to 19.
    if (f >= l[B_DOWN] && f < l[B_UP] && in(objectB, frontLayer)) {
        switchObjectB();
        moveTo(objectB, backLayer);
        return;
    }
    if (f >= l[B_UP] && in(objectB, backLayer)) moveTo(objectB, frontLayer);
}

void VerticalDirtAnimatedScene::update(float dt) {
    AnimatedMenuScene::update(dt);
    readLabelFrames();
    applyDepths(currentFrame());
}
