/*
 * Builds camera matrices from angles: one for the director's whole projection, one for a single
 * node.
 */
#include "scenes/kit/K3DUtil.h"

#include <cmath>

#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/Node.h"

void K3DUtil::updateProjection(float fieldOfView) {
    // Written as a negated range test so that NaN is refused too.
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) return;
    engine::Director& director = engine::Director::shared();
    const engine::Size points = director.winSize();
    const engine::Size pixels = director.winSizeInPixels();
    // Dividing by 360 gives half the angle in radians. A window 320 points high at 90 degrees puts
    // the eye at 160 / tan(45°) = 160, and the far plane at 2140.
    const float z = (points.height / 2.0f) / std::tan(fieldOfView * 3.14159265358979f / 360.0f);
    const float aspect = pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
    const engine::Mat4 projection =
        engine::Mat4::perspective(fieldOfView, aspect, 100.0f, 4.0f * z + 1500.0f) *
        engine::Mat4::lookAt(points.width / 2, points.height / 2, z, points.width / 2, points.height / 2, 0, 0, 1, 0);
    // The lambda holds its own copy of the matrix, so it keeps the window size read here until
    // this method is called again.
    director.setCustomProjection([projection] {
        engine::MatrixStack::projection().reset();
        engine::MatrixStack::projection().load(projection);
    });
    director.setProjection(engine::Director::Projection::Custom);
}

void K3DUtil::apply3DTransform(engine::Node* node, float distance, float angleX, float angleY) {
    if (!node) return;
    const float z = STANDARD_EYE_DISTANCE * distance;
    const float x = z * std::sin(angleX), y = z * std::sin(angleY), depth = z * std::cos(angleY);
    // With the eye on its target, lookAt would have no viewing direction.
    if (x == 0.0f && y == 0.0f && depth == 0.0f) return;
    node->setCameraMatrix(engine::Mat4::lookAt(x, y, depth, 0, 0, 0, 0, 1, 0));
}
