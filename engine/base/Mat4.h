#pragma once

#include "engine/base/AffineTransform.h"

namespace engine {

/// A 4×4 float matrix in GL's column-major layout (`m[column * 4 + row]`), ready for glUniformMatrix4fv.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    /// Counter-clockwise about z by `radians`.
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float near, float far);
    /// `fovY` in degrees; a zero aspect or an empty depth range gives the identity.
    static Mat4 perspective(float fovY, float aspect, float near, float far);
    static Mat4 lookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ,
                       float upX, float upY, float upZ);
    /// The affine transform embedded in the xy plane.
    static Mat4 fromAffine(const AffineTransform& t);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    /// Matrix product `this · o`: `o` applies to points first.
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const;
    /// Transforms (x, y, z, 1) and divides by w when w is not 0.
    void transformPoint(float& x, float& y, float& z) const;
    Point transformPoint(const Point& p) const;
    /// The inverse; a singular matrix gives the identity.
    Mat4 inverted() const;
    /// The xy part as an affine transform (z ignored).
    AffineTransform toAffine() const;
};

}  // namespace engine
