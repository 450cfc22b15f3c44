#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

#include <array>

namespace zintor {

/// A 4 x 4 matrix of floats, column-major: entry (row, column) is m[column * 4 + row], as OpenGL reads it.
/// Projections follow OpenGL's depth convention (clip z from -w at the near plane to +w at the far plane).
struct Matrix {
    std::array<float, 16> m{};

    static Matrix Identity();
    /// Orthographic projection of the box left..right, bottom..top, near..far (distances along -z).
    static Matrix Orthographic(float left, float right, float bottom, float top, float near, float far);
    /// Perspective projection; fieldOfView is the vertical angle in degrees, aspect = width / height.
    static Matrix Perspective(float fieldOfView, float aspect, float near, float far);
    /// Translation, then rotation, then scale, as a transform applies them to a point (scale first).
    static Matrix TRS(Vector position, Quaternion rotation, Vector scale);

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    float& operator[](int index) { return m[index]; }
    float operator[](int index) const { return m[index]; }

    Matrix operator*(const Matrix& other) const;
    /// Transforms a point (w = 1) with the perspective divide.
    Vector MultiplyPoint(Vector p) const;
    /// Transforms a direction (w = 0).
    Vector MultiplyVector(Vector v) const;
    /// The inverse; the identity for a singular matrix.
    Matrix Inverse() const;
    Matrix Transposed() const;
    bool operator==(const Matrix&) const = default;
};

} // namespace zintor
