/*
 * Runs the rock clip with the layers' roles swapped: rocks start in front, go behind the floor at
 * the down label, and are exchanged for a random one when they return at the up label. Its label
 * frames have a store of their own, so they don't mix with those of the base class.
 */
#include "actors/locations/VerticalDownDesertAnimatedScene.h"

#include <new>

#include "engine/base/Create.h"

namespace {

VerticalDirtAnimatedScene::LabelFrames& downDesertFrames() {
    static VerticalDirtAnimatedScene::LabelFrames frames = {-1, -1, -1, -1};
    return frames;
}

}  // namespace

VerticalDownDesertAnimatedScene* VerticalDownDesertAnimatedScene::create() {
    return engine::create(new (std::nothrow) VerticalDownDesertAnimatedScene(), [](auto* fresh) { return fresh->init(); });
}

VerticalDirtAnimatedScene::LabelFrames& VerticalDownDesertAnimatedScene::labelFrames() const {
    return downDesertFrames();
}

void VerticalDownDesertAnimatedScene::forgetLabelFramesForTesting() { downDesertFrames() = {-1, -1, -1, -1}; }

void VerticalDownDesertAnimatedScene::setup() {
    if (objectA) objectA->setVisible(false);
    switchObjectA();
    moveTo(objectA, frontLayer);
    if (objectB) objectB->setVisible(false);
    switchObjectB();
    moveTo(objectB, frontLayer);
}

void VerticalDownDesertAnimatedScene::applyDepths(int f) {
    const LabelFrames& l = labelFrames();
    auto in = [](engine::Node* node, engine::Node* layer) { return node && layer && node->parent() == layer; };
    // With down at 10 and up at 50, rock A is behind for frames 10 to 49 and in front otherwise.
    if ((f >= l[A_UP] || f < l[A_DOWN]) && in(objectA, backLayer)) {
        switchObjectA();
        moveTo(objectA, frontLayer);
    } else if (f >= l[A_DOWN] && f < l[A_UP] && in(objectA, frontLayer)) {
        moveTo(objectA, backLayer);
    }
    // Here the front span is the inner one, from the up label to just before the down label.
    if (f >= l[B_UP] && f < l[B_DOWN] && in(objectB, backLayer)) {
        switchObjectB();
        moveTo(objectB, frontLayer);
        return;
    }
    if (f >= l[B_DOWN] && in(objectB, frontLayer)) moveTo(objectB, backLayer);
}
