/*
 * Wraps a popup in a hidden scene that is retained here, so it can be built before it has a
 * parent, attached later and then toggled.
 */
#include "screens/shop/KeptPopupScene.h"

#include "engine/core/Scene.h"

void KeptPopupScene::build(engine::Node* popup) {
    holder_.reset();
    if (!popup) return;
    engine::Scene* holder = engine::Scene::create();
    if (!holder) return;
    holder->addChild(popup);
    holder->setVisible(false);
    holder_ = holder;
}

void KeptPopupScene::attachTo(engine::Node* parent) {
    // An existing parent makes repeated calls harmless.
    if (!holder_ || !parent || holder_->parent()) return;
    parent->addChild(holder_.get());
}

void KeptPopupScene::show(bool visible) {
    if (holder_) holder_->setVisible(visible);
}

bool KeptPopupScene::isShown() const { return holder_ && holder_->isVisible(); }
