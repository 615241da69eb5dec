#pragma once

namespace engine {
class Node;
}

/// Perspective projection with a chosen field of view, and a camera turning a node.
class K3DUtil {
public:
    /// The camera's standard distance from the node it looks at: so small that the camera only
    /// turns the view, never moves it.
    static constexpr float STANDARD_EYE_DISTANCE = 1.192092896e-07f;

    /// A perspective of `fieldOfView` degrees whose eye sees the window's plane z = 0 from its
    /// centre: near 100, far 4 z + 1500 with z the eye's height. Replaces the director's
    /// projection until another one is set. Ignored for a field of view outside (0, 180).
    static void updateProjection(float fieldOfView);
    /// Puts the node's camera at (z sin(angleX), z sin(angleY), z cos(angleY)) with z the
    /// standard eye distance times `distance`, looking at the node's anchor point with up (0, 1, 0).
    /// Angles in radians. Nothing for a null node or an eye at the anchor point.
    static void apply3DTransform(engine::Node* node, float distance, float angleX, float angleY);
};
