/*
 * Builds, multiplies, inverts and applies 4×4 matrices that act on column vectors. The builders
 * start from a default Mat4, which is the identity, and write just the elements that differ; m[0]
 * to m[3] form the first column and m[12] to m[14] hold the translation. Where a guard finds a
 * degenerate input the answer is the identity, so a caller can't tell a refused input from a
 * genuine identity result.
 */
#include "engine/base/Mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 Mat4::rotationZ(float radians) {
    Mat4 r;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // The first column is where the x axis lands: a quarter turn gives about (0, 1), so (1, 0)
    // moves to (0, 1).
    r.m[0] = cs;
    r.m[1] = sn;
    r.m[4] = -sn;
    r.m[5] = cs;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float near, float far) {
    Mat4 r;
    // An empty extent on any axis would divide by zero below.
    if (right == left || top == bottom || far == near) return r;
    // Scale and offset together map each range onto -1..1. With left 0 and right 800, m[0] is
    // 0.0025 and m[12] is -1, so x = 0 gives -1 and x = 800 gives 1.
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (far - near);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(far + near) / (far - near);
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float near, float far) {
    Mat4 r;
    // Dividing by 360 rather than 180 halves the angle while converting degrees to radians: 90
    // degrees becomes a tangent of 1, so f is 1.
    const float f = 1.0f / std::tan(fovY * 3.14159265358979f / 360.0f);
    // A zero fovY makes the tangent 0 and f infinite, which the finite test catches.
    if (aspect == 0.0f || far == near || !std::isfinite(f)) return r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Depth maps to -1..1 after the divide by w. With near 1 and far 3, m[10] is -2 and m[14] is
    // -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r.m[10] = (far + near) / (near - far);
    // Makes w equal to -z, so points farther down the negative z axis shrink more.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * far * near / (near - far);
    // Clears the 1 left by the identity, which would otherwise be added to w.
    r.m[15] = 0.0f;
    return r;
}

Mat4 Mat4::lookAt(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz) {
    float fx = cx - ex, fy = cy - ey, fz = cz - ez;
    const float fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    // With the eye at the centre there is no viewing direction to normalise.
    if (fl == 0.0f) return {};
    fx /= fl;
    fy /= fl;
    fz /= fl;
    // side = forward × up, then the true up = side × forward
    float sx = fy * uz - fz * uy, sy = fz * ux - fx * uz, sz = fx * uy - fy * ux;
    const float sl = std::sqrt(sx * sx + sy * sy + sz * sz);
    // A zero side vector means up is zero or parallel to the viewing direction, so no orientation
    // follows from it.
    if (sl == 0.0f) return {};
    sx /= sl;
    sy /= sl;
    sz /= sl;
    // Needs no normalising, since side and forward are perpendicular unit vectors; the up passed
    // in may therefore be tilted or of any nonzero length.
    const float vx = sy * fz - sz * fy, vy = sz * fx - sx * fz, vz = sx * fy - sy * fx;
    Mat4 r;
    r.at(0, 0) = sx;
    r.at(0, 1) = sy;
    r.at(0, 2) = sz;
    r.at(1, 0) = vx;
    r.at(1, 1) = vy;
    r.at(1, 2) = vz;
    // The third row is negated because the camera looks down its own negative z axis.
    r.at(2, 0) = -fx;
    r.at(2, 1) = -fy;
    r.at(2, 2) = -fz;
    // The translation acts first and brings the eye to the origin, and the rows above then rotate
    // about it.
    return r * translation(-ex, -ey, -ez);
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
            r.at(row, column) = sum;
        }
    }
    return r;
}

bool Mat4::operator==(const Mat4& o) const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != o.m[i]) return false;
    }
    return true;
}

void Mat4::transformPoint(float& x, float& y, float& z) const {
    // All four sums need the original coordinates, so x, y and z are overwritten only at the end.
    const float rx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float ry = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float rz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float rw = m[3] * x + m[7] * y + m[11] * z + m[15];
    const float k = rw != 0.0f ? 1.0f / rw : 1.0f;
    x = rx * k;
    y = ry * k;
    z = rz * k;
}

Point Mat4::transformPoint(const Point& p) const {
    float x = p.x, y = p.y, z = 0.0f;
    transformPoint(x, y, z);
    return {x, y};
}

Mat4 Mat4::inverted() const {
    // Cofactor expansion; exact enough for the transforms a 2D scene builds.
    const float* a = m;
    // Holds the transposed cofactors in the same column-major layout; dividing them by the
    // determinant gives the inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Multiplies the first column of the matrix by the first row of the cofactor result, reusing
    // terms already computed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // An overflowed or NaN determinant is treated like a singular matrix.
    if (det == 0.0f || !std::isfinite(det)) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

AffineTransform Mat4::toAffine() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }

}  // namespace engine
