/*
 * Builds projection and transform matrices, combines and inverts them, and applies them to points
 * and directions. The builders start from an all-zero Matrix and write just the entries they need,
 * so an entry not named stays 0. Vectors count as columns on the right: in a * b, b acts first,
 * and translation sits in the last column. The operations are const or static and return a new
 * matrix or vector, so calls share no state.
 */
#include "platform/core/Matrix.h"

#include <cmath>
#include <numbers>

namespace zintor {

Matrix Matrix::Identity() {
    Matrix r;
    r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1;
    return r;
}

// Scales each axis to a length of 2 and shifts its middle to 0. With left 0 and right 800, x = 0
// gives -1 and x = 800 gives 1. The z scale is negative because the view looks along -z: z = -near
// gives -1, z = -far gives 1. Opposite bounds must differ, as each difference is a divisor.
Matrix Matrix::Orthographic(float left, float right, float bottom, float top, float near, float far) {
    Matrix r;
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (far - near);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(far + near) / (far - near);
    r(3, 3) = 1;
    return r;
}

Matrix Matrix::Perspective(float fieldOfView, float aspect, float near, float far) {
    // Dividing by 360 halves the angle and turns degrees into radians in one go; 90 degrees gives
    // tan(45 degrees) = 1, so f = 1.
    float f = 1.0f / std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    Matrix r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (far + near) / (near - far);
    r(2, 3) = 2 * far * near / (near - far);
    // Puts -z into w, so the divide in MultiplyPoint shrinks things with distance. r(3, 3) has to
    // stay 0 for this.
    r(3, 2) = -1;
    return r;
}

Matrix Matrix::TRS(Vector position, Quaternion q, Vector scale) {
    // The columns are the images of the unit axes, each scaled before it is turned. With no
    // rotation, scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Vector xAxis = q.Rotate({1, 0, 0}) * scale.x;
    Vector yAxis = q.Rotate({0, 1, 0}) * scale.y;
    Vector zAxis = q.Rotate({0, 0, 1}) * scale.z;
    Matrix r;
    r(0, 0) = xAxis.x, r(1, 0) = xAxis.y, r(2, 0) = xAxis.z;
    r(0, 1) = yAxis.x, r(1, 1) = yAxis.y, r(2, 1) = yAxis.z;
    r(0, 2) = zAxis.x, r(1, 2) = zAxis.y, r(2, 2) = zAxis.z;
    r(0, 3) = position.x, r(1, 3) = position.y, r(2, 3) = position.z;
    r(3, 3) = 1;
    return r;
}

Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += (*this)(row, k) * o(k, col);
            }
            r(row, col) = sum;
        }
    }
    return r;
}

Vector Matrix::MultiplyPoint(Vector p) const {
    const Matrix& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // An affine matrix gives w = 1 and needs no divide. With w = 0 there is no finite point, so
    // the undivided sums are returned.
    if (w != 0 && w != 1) {
        return {x / w, y / w, z / w};
    }
    return {x, y, z};
}

// Leaves out the last column and the bottom row: translation has no effect and there is no divide,
// but scale still changes the length.
Vector Matrix::MultiplyVector(Vector v) const {
    const Matrix& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix Matrix::Transposed() const {
    Matrix r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    return r;
}

Matrix Matrix::Inverse() const {
    // Cofactor expansion (as in the GLU reference inverse), on the column-major array.
    const auto& a = m;
    // Starts uninitialised; the sixteen assignments below fill every entry before one is read.
    // They form the adjugate, which becomes the inverse once divided by the determinant.
    std::array<float, 16> inv;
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
    // The first row of the adjugate times the first column of the matrix is the determinant, so
    // the cofactors are reused.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, not relative to the size of the entries: a uniform scale of 0.001 has
    // determinant 1e-9 and is inverted, one of 0.00001 has 1e-15 and gives the identity.
    if (std::fabs(det) < 1e-12f) {
        return Identity();
    }
    Matrix r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

} // namespace zintor
