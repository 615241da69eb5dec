#pragma once

namespace engine {
class Node;
}

/// Moves a node steadily to the right, one unit per call.
class ScrollBehaviour {
public:
    /// Nothing for a null node.
    static void updateScroll(engine::Node* node);
};
