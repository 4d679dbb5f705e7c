#pragma once
// 4x4 float matrices, stored column by column (m<row><column>), acting on column vectors.
// Inversion, transposition, TRS, Ortho, Perspective and the identity test run natively.

#include "scripting-api/ZemraEngine/Quaternion.h"

namespace ZemraEngine
{
struct Matrix4x4
{
    ZRT_STRUCT(Matrix4x4)
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    static Matrix4x4 zero() { return Matrix4x4(); }
    static Matrix4x4 identity();

    // By index 0..15 (column by column) or by (row, column); others raise IndexOutOfRangeException.
    float& operator[](int index);
    float operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }
    float& operator()(int row, int column) { return (*this)[row + column * 4]; }
    float operator()(int row, int column) const { return (*this)[row + column * 4]; }

    Vector4 GetColumn(int i) const
    {
        return Vector4((*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i));
    }
    Vector4 GetRow(int i) const
    {
        return Vector4((*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3));
    }
    void SetColumn(int i, const Vector4& v);
    void SetRow(int i, const Vector4& v);

    // With the projective divide.
    Vector3 MultiplyPoint(const Vector3& v) const;
    // The affine part only: rotation, scale and translation.
    Vector3 MultiplyPoint3x4(const Vector3& v) const;
    // Rotation and scale, no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    // A singular matrix answers what the inversion leaves (all zeros).
    Matrix4x4 inverse() const { return Inverse(*this); }
    Matrix4x4 transpose() const { return Transpose(*this); }
    // Every element within 1e-5 of the identity's.
    [[nodiscard]] bool isIdentity() const;

    static Matrix4x4 Inverse(const Matrix4x4& m);
    static Matrix4x4 Transpose(const Matrix4x4& m);
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fov in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Scale(const Vector3& v);

    friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
    friend Vector4 operator*(const Matrix4x4& lhs, const Vector4& v);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.GetColumn(i) != b.GetColumn(i))
                return false;
        return true;
    }
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
};
static_assert(sizeof(Matrix4x4) == 64);
} // namespace ZemraEngine
