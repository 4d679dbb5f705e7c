#pragma once
// 3x3 float matrix stored column by column: row r, column c at position 3c + r.

#include "base/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Identity.
    Matrix3x3f() { SetIdentity(); }
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The upper-left 3x3 part of m.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    // Rows 0, 1, 2 = a, b, c.
    Matrix3x3f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& s);
    // this = this * o.
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& o);
    Matrix3x3f& Transpose();

    // Inverts through Matrix4x4f::Invert; a singular matrix becomes all zeros and the
    // result is false.
    [[nodiscard]] bool Invert();
    // Invert, then transpose (the normal matrix); the inversion's result.
    [[nodiscard]] bool InvertTranspose();

    // The rotation taking unit vector `from` onto unit vector `to`.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");

// Fills the row-major `mtx` with the rotation taking unit vector `from` onto unit vector
// `to`; opposite vectors give a half turn about an axis perpendicular to `from`.
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, float mtx[3][3]);

// Columns (right, up, forward) of the rotation looking along `forward` with `up` as the
// up hint. False with `out` = identity when forward is shorter than 1e-5 or up is
// parallel to it; false with `out` unchanged when the basis is not orthonormal.
[[nodiscard]] bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);

// Euler angles (x, y, z) of a rotation, each wrapped once into [-0.0001, 2pi - 0.0001].
// False at the gimbal poles (|m12| >= 0.999), where z is 0.
[[nodiscard]] bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
