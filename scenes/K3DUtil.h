#pragma once

/// Perspective projection with a chosen field of view.
class K3DUtil {
public:
    /// A perspective of `fieldOfView` degrees whose eye sees the window's plane z = 0 from its
    /// centre: near 100, far 4 z + 1500 with z the eye's height. Replaces the director's
    /// projection until another one is set. Ignored for a field of view outside (0, 180).
    static void updateProjection(float fieldOfView);
};
