#pragma once

namespace engine {
class Node;
}

/// The closing of a popup: begun once, the popup removed a fixed number of updates later, and a
/// popup that the battle shows reported closed to the battle exactly once.
///
/// `removalFrames` 0 removes in the same call as `begin`; n > 0 removes on the update that takes
/// the count of updates since closing began to n.
class PopupClosing {
public:
    explicit PopupClosing(int removalFrames) : removalFrames_(removalFrames) {}

    /// Starts closing; false (nothing) once closing has begun.
    bool begin();
    /// One update; true on the update at which the popup must remove itself (once).
    bool tick();
    /// Removes the popup from its parent now (kept alive for the call), once.
    void removeNow(engine::Node* popup);
    /// The popup left without removing itself (it went to another page instead).
    void markRemoved() { closeState_ = 2; }
    /// Reports the popup closed to the battle when the battle shows it; at most once.
    void reportToBattle(engine::Node* popup);

    /// 0 open, 1 closing, 2 removed.
    int closeState() const { return closeState_; }
    /// Updates since closing began.
    int closeFrames() const { return closeFrames_; }
    bool isClosing() const { return closeState_ != 0; }
    bool hasReported() const { return reported_; }

private:
    int removalFrames_;
    int closeState_ = 0;
    int closeFrames_ = 0;
    bool reported_ = false;
};
