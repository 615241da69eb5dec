#pragma once

#include "engine/base/Object.h"

namespace engine {
class Node;
}

/// The popup a purchase screen keeps ready (its please-wait popup): built hidden at init and
/// retained, added to the screen's parent once the screen's entrance has finished, shown while a
/// store purchase runs and hidden afterwards.
class KeptPopupScene {
public:
    /// A hidden holder with the popup as its only child; a null popup keeps nothing.
    void build(engine::Node* popup);
    /// Adds the holder to the parent when it has no parent yet.
    void attachTo(engine::Node* parent);
    void show(bool visible);
    bool isShown() const;
    engine::Node* holder() const { return holder_.get(); }

private:
    engine::RefPtr<engine::Node> holder_;
};
