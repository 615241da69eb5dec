/*
 * Sizes a layer to the window and keeps its input registration in step with its time on stage. The
 * enabled flags record what is wanted, and the dispatchers are told only while the node runs. So
 * onEnter registers, onExit unregisters, and the setters act at once only in between.
 */
#include "engine/core/Layer.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
    return engine::create(new (std::nothrow) Layer, [](Layer* layer) { return layer->init(); });
}

Layer::~Layer() {
    // Removal ignores the flags, so no registration outlives the layer.
    Director::shared().touchDispatcher().removeStandardHandler(this, false);
    Director::shared().keyDispatcher().removeKeypadHandler(this);
}

bool Layer::init() {
    setContentSize(Director::shared().winSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Off stage the flag is enough, since onEnter reads it and registers then.
    if (!isRunning()) return;
    if (enabled) {
        Director::shared().touchDispatcher().addStandardHandler(this);
    } else {
        Director::shared().touchDispatcher().removeStandardHandler(this, true);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        Director::shared().keyDispatcher().addKeypadHandler(this);
    } else {
        Director::shared().keyDispatcher().removeKeypadHandler(this);
    }
}

void Layer::onEnter() {
    if (touchEnabled_) Director::shared().touchDispatcher().addStandardHandler(this);
    if (keypadEnabled_) Director::shared().keyDispatcher().addKeypadHandler(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The flag stays set, so the layer registers again when it next enters, as after a covering
    // scene is popped.
    if (touchEnabled_) Director::shared().touchDispatcher().removeStandardHandler(this, false);
    if (keypadEnabled_) Director::shared().keyDispatcher().removeKeypadHandler(this);
    Node::onExit();
}

}  // namespace engine
