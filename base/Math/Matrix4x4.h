#pragma once
// 4x4 float matrix stored column by column: row r, column c at position 4c + r. Points
// and directions are column vectors (p' = M p); an affine matrix keeps its translation at
// positions 12, 13, 14 and its last row is (0, 0, 0, 1).

#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstddef>

class Matrix3x3f;

// Codes answered by Matrix4x4f::GetAxisScales.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};

class Matrix4x4f
{
public:
    float m_Data[16];

    // Identity.
    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float data[16]) { Assign(data); }
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Copies 16 floats in storage order.
    Matrix4x4f& Assign(const float data[16]);
    // 3x3 part from m, zero translation, last row (0, 0, 0, 1).
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    // Rows 0, 1, 2 of the 3x3 part = x, y, z.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Columns 0, 1, 2 = x, y, z; column 3 = (position, 1).
    Matrix4x4f& SetBasisAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                    const Vector3f& z);
    // this = this * S and this = this * T.
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * o (full 4x4 product).
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& o);
    Matrix4x4f& TransposeInPlace();
    // destination = transpose of source; the two may be the same matrix.
    static void Transpose(const Matrix4x4f& source, Matrix4x4f& destination);

    Matrix4x4f& SetTR(const Vector3f& t, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    // The inverse of SetTR(t, q).
    Matrix4x4f& SetTRInverse(const Vector3f& t, const Quaternionf& q);

    // True when every element differs from the identity's by strictly less than eps.
    [[nodiscard]] bool IsIdentity(float eps = 1e-5f) const;
    // Exact determinant of the float elements, summed in double precision.
    double GetDeterminant() const;
    // General inverse by Gauss-Jordan elimination with partial pivoting. On a zero pivot
    // `out` becomes all zeros and the result is false. `out` may be this matrix.
    [[nodiscard]] bool Invert(Matrix4x4f& out) const;
    // Inverse of an affine matrix. False with `out` all zeros when the square of the 3x3
    // determinant is below 1e-25. `out` may be this matrix.
    [[nodiscard]] bool Invert3D(Matrix4x4f& out) const;
    // One of TransformType from the lengths of the first three columns; `scale` gets the
    // uniform scale for kUniformScaleTransform and 1 otherwise. Callers pass eps = 1e-5.
    int GetAxisScales(float& scale, float eps) const;

    // Projections; the third argument of SetFrustum is the top edge, the fourth the bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    // Field of view in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // 3x3 part * p + translation; the sum runs column 0, 1, 2, then the translation, as
    // in the vertex kernels.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // 3x3 part * d.
    Vector3f MultiplyVector3(const Vector3f& d) const
    {
        return Vector3f(m_Data[0] * d.x + m_Data[4] * d.y + m_Data[8] * d.z,
                        m_Data[1] * d.x + m_Data[5] * d.y + m_Data[9] * d.z,
                        m_Data[2] * d.x + m_Data[6] * d.y + m_Data[10] * d.z);
    }
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");

// out = a * b treating both as affine: 3x3 part a3 * b3, translation a3 * tb + ta, last
// row (0, 0, 0, 1). `out` may be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// True when all 16 element differences are strictly below eps in absolute value.
[[nodiscard]] bool CompareApproximately4x4(const Matrix4x4f& a, const Matrix4x4f& b, float eps);

// Arrays of n vectors; the strided forms take byte strides for the source and the
// destination. Points get the translation, directions only the 3x3 part.
void TransformPointsArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t n);
void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t n);
void TransformDirectionsArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t n);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                size_t outStride, size_t n);
