#pragma once

#include "engine/base/Object.h"

namespace engine {

class Node;

/// Something that changes a node over time; the action manager steps it once per tick.
///
/// `startWithTarget` captures the start values, `step(dt)` advances, `update(t)` applies the
/// state at progress t (0..1), `stop` detaches. An action runs on one node at a time.
class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    /// Detaches from the target; a stopped action does nothing more.
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace engine
