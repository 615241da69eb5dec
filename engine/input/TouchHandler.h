#pragma once

namespace engine {

class TouchSet;

/// Receives each phase's unclaimed touches as one set (layers).
class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual void onTouchesBegan(TouchSet* touches) {}
    virtual void onTouchesMoved(TouchSet* touches) {}
    virtual void onTouchesEnded(TouchSet* touches) {}
    virtual void onTouchesCancelled(TouchSet* touches) {}
};

}  // namespace engine
