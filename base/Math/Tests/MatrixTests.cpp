#include "base/Math/Matrix3x3.h"
#include "base/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

void ExpectNear(const Matrix4x4f& a, const Matrix4x4f& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m_Data[i], b.m_Data[i], eps) << "element " << i;
}

bool AllZero(const Matrix4x4f& m)
{
    for (float v : m.m_Data)
    {
        if (v != 0.0f)
            return false;
    }
    return true;
}
} // namespace

TEST(Matrix4x4, StorageIsColumnMajorWithColumnVectors)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m.m_Data[12], 1.0f);
    EXPECT_EQ(m.m_Data[13], 2.0f);
    EXPECT_EQ(m.m_Data[14], 3.0f);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4));
    EXPECT_EQ(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1));

    m.SetBasis(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.Get(0, 1), 2.0f); // rows are the arguments
    EXPECT_EQ(m.Get(2, 0), 7.0f);
    m.SetBasisAndPosition(Vector3f(10, 11, 12), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.Get(1, 0), 2.0f); // columns are the arguments
    EXPECT_EQ(m.Get(0, 2), 7.0f);
    EXPECT_EQ(m.GetPosition(), Vector3f(10, 11, 12));
    EXPECT_EQ(m.Get(3, 3), 1.0f);
    EXPECT_EQ(m.Get(3, 0), 0.0f);

    // Scale and Translate multiply on the right: M * S * T.
    Matrix4x4f a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 1});
    Matrix4x4f expected = a, s, t;
    s.SetScale(Vector3f(2, 3, 4));
    t.SetTranslate(Vector3f(-1, 0.5f, 2));
    expected.MultiplyInPlace(s);
    expected.MultiplyInPlace(t);
    a.Scale(Vector3f(2, 3, 4)).Translate(Vector3f(-1, 0.5f, 2));
    ExpectNear(a, expected, 0.0f + 1e-6f);
}

TEST(Matrix4x4, ProjectionElements)
{
    Matrix4x4f m;
    m.SetFrustum(-1, 3, 2, -2, 1, 11); // left, right, top, bottom
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), -1.2f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -2.2f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);

    m.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), -2.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -3.0f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    m.SetPerspectiveCotan(4.0f, 1.0f, 3.0f);
    EXPECT_EQ(m.Get(0, 0), 4.0f);
    EXPECT_EQ(m.Get(1, 1), 4.0f);

    m.SetOrtho(0, 4, -1, 1, 1, 5);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(0, 3), -1.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 3), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), -0.5f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -1.5f);
    EXPECT_EQ(m.Get(3, 3), 1.0f);
}

TEST(Matrix4x4, InvertGeneralAndSingular)
{
    // Needs row swaps: the first column's largest entry is in row 3.
    const Matrix4x4f a = FromRows({0, 2, 0, 1, 1, 0, 0, 0, 0, 0, 3, 0, 4, 1, 0, 2});
    Matrix4x4f inverse;
    ASSERT_TRUE(a.Invert(inverse));
    Matrix4x4f product = a;
    product.MultiplyInPlace(inverse);
    EXPECT_TRUE(product.IsIdentity(1e-5f));
    EXPECT_NEAR(a.GetDeterminant() * inverse.GetDeterminant(), 1.0, 1e-6);

    // In place.
    Matrix4x4f b = a;
    ASSERT_TRUE(b.Invert(b));
    ExpectNear(b, inverse, 0.0f + 1e-7f);

    struct Case
    {
        const char* name;
        Matrix4x4f m;
    };
    const Case singular[] = {
        {"zero row", FromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1})},
        {"zero column", FromRows({0, 2, 3, 4, 0, 1, 0, 0, 0, 6, 7, 8, 0, 0, 0, 1})},
        {"equal rows", FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"zero matrix", FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : singular)
    {
        Matrix4x4f out = a;
        EXPECT_FALSE(c.m.Invert(out)) << c.name;
        EXPECT_TRUE(AllZero(out)) << c.name;
        EXPECT_EQ(c.m.GetDeterminant(), 0.0) << c.name;
    }

    // The 3x3 form inverts through the widened matrix; a singular one becomes all zeros.
    Matrix3x3f m3;
    m3.SetScale(Vector3f(2, 4, 8));
    ASSERT_TRUE(m3.Invert());
    EXPECT_EQ(m3.Get(0, 0), 0.5f);
    EXPECT_EQ(m3.Get(2, 2), 0.125f);
    m3.SetRows(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    EXPECT_FALSE(m3.Invert());
    for (float v : m3.m_Data)
        EXPECT_EQ(v, 0.0f);

    // InvertTranspose: the normal matrix of a rotation and scale.
    Matrix3x3f n;
    n.SetRows(Vector3f(2, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 4));
    ASSERT_TRUE(n.InvertTranspose());
    EXPECT_FLOAT_EQ(n.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(n.Get(1, 0), -0.5f);
    EXPECT_FLOAT_EQ(n.Get(0, 1), 0.0f);
}

TEST(Matrix4x4, Invert3DOfAffineMatrices)
{
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.5f)), Vector3f(2, 0.5f, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(trs.Invert3D(inverse));
    Matrix4x4f product;
    MultiplyMatrices3x4(trs, inverse, product);
    EXPECT_TRUE(product.IsIdentity(1e-5f));
    EXPECT_EQ(inverse.Get(3, 3), 1.0f);
    EXPECT_EQ(inverse.Get(3, 0), 0.0f);

    // A scale of 1e-5 on every axis: det^2 = 1e-30 is below 1e-25.
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out;
    EXPECT_FALSE(tiny.Invert3D(out));
    EXPECT_TRUE(AllZero(out));
    // 1e-4 per axis: det^2 = 1e-24, still invertible.
    tiny.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    EXPECT_TRUE(tiny.Invert3D(out));
    EXPECT_NEAR(out.Get(0, 0), 1e4f, 1.0f);
}

TEST(Matrix4x4, TRAndItsInverse)
{
    const Vector3f t(4, 5, -6);
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.6f, 0.7f));
    Matrix4x4f tr, inverse;
    tr.SetTR(t, q);
    inverse.SetTRInverse(t, q);
    Matrix4x4f product = tr;
    product.MultiplyInPlace(inverse);
    EXPECT_TRUE(product.IsIdentity(1e-5f));
    EXPECT_EQ(tr.GetPosition(), t);

    Matrix4x4f trs;
    trs.SetTRS(t, q, Vector3f(2, 3, 4));
    Matrix4x4f expected = tr;
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    expected.MultiplyInPlace(scale);
    ExpectNear(trs, expected);
}

TEST(Matrix4x4, GetAxisScalesCodes)
{
    struct Case
    {
        Vector3f lengths;
        int code;
        float scale;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform, 1.0f},
        {Vector3f(1, 1, 1.000005f), kNoScaleTransform, 1.0f},
        {Vector3f(0.999995f, 1, 1), kNoScaleTransform, 1.0f},
        {Vector3f(2, 2, 2), kUniformScaleTransform, 2.0f},
        {Vector3f(2, 2, 2.00001f), kUniformScaleTransform, 2.0f},
        {Vector3f(1, 0, 1), kNonUniformScaleTransform, 1.0f},
        {Vector3f(1, 2, 1), kNonUniformScaleTransform, 1.0f},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform, 1.0f},
    };
    const Quaternionf rotation = Normalize(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(3, 2, 1), rotation, c.lengths);
        float scale = -1.0f;
        EXPECT_EQ(m.GetAxisScales(scale, 1e-5f), c.code)
            << c.lengths.x << " " << c.lengths.y << " " << c.lengths.z;
        EXPECT_NEAR(scale, c.scale, 1e-5f);
    }
}

TEST(Matrix4x4, IdentityAndApproximateComparison)
{
    Matrix4x4f m;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    m.Get(2, 1) = 0.5e-5f;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    m.Get(2, 1) = 1e-5f; // strictly less than eps is required
    EXPECT_FALSE(m.IsIdentity(1e-5f));

    Matrix4x4f other;
    EXPECT_FALSE(CompareApproximately4x4(m, other, 1e-5f));
    EXPECT_TRUE(CompareApproximately4x4(m, other, 2e-5f));

    double det = FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 5}).GetDeterminant();
    EXPECT_EQ(det, 120.0);
    det = FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).GetDeterminant();
    EXPECT_EQ(det, -1.0);
}

TEST(Matrix4x4, AffineProductAndVectorArrays)
{
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.2f, 0.1f, 0.4f, 0.9f)), Vector3f(1, 2, 1));
    b.SetTRS(Vector3f(-3, 0, 1), Normalize(Quaternionf(0.5f, -0.5f, 0.1f, 0.7f)), Vector3f(2, 2, 2));
    Matrix4x4f expected = a;
    expected.MultiplyInPlace(b);
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    ExpectNear(out, expected);
    MultiplyMatrices3x4(a, b, a); // the output may be an operand
    ExpectNear(a, expected);

    const Vector3f points[3] = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(1, 2, 3)};
    Vector3f outPoints[3], outDirections[3];
    TransformPointsArray(b, points, outPoints, 3);
    TransformDirectionsArray(b, points, outDirections, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(outPoints[i], b.MultiplyPoint3(points[i]));
        EXPECT_EQ(outDirections[i], b.MultiplyVector3(points[i]));
    }

    // Strided: 16-byte source records, 20-byte destination records; the gaps stay untouched.
    float source[12] = {1, 0, 0, 99, 0, 2, 0, 99, 1, 2, 3, 99};
    float destination[15];
    for (float& v : destination)
        v = -7.0f;
    TransformPointsStrided(b, source, 16, destination, 20, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Vector3f(destination[i * 5], destination[i * 5 + 1], destination[i * 5 + 2]), outPoints[i]);
        EXPECT_EQ(destination[i * 5 + 3], -7.0f);
        EXPECT_EQ(destination[i * 5 + 4], -7.0f);
    }
    TransformDirectionsStrided(b, source, 16, destination, 20, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(destination[i * 5], destination[i * 5 + 1], destination[i * 5 + 2]),
                  outDirections[i]);
}

TEST(Matrix3x3, ConstructionHelpers)
{
    Matrix4x4f wide;
    wide.SetTRS(Vector3f(5, 6, 7), Quaternionf(), Vector3f(2, 3, 4));
    const Matrix3x3f m(wide);
    EXPECT_EQ(m.Get(0, 0), 2.0f);
    EXPECT_EQ(m.Get(2, 2), 4.0f);
    const Matrix4x4f back(m);
    EXPECT_EQ(back.GetPosition(), Vector3f());
    EXPECT_EQ(back.Get(3, 3), 1.0f);

    Matrix3x3f rows;
    rows.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(rows.m_Data[3], 2.0f); // row 0, column 1 at position 3
    Matrix3x3f product = rows;
    Matrix3x3f scale;
    scale.SetScale(Vector3f(1, 10, 100));
    product.MultiplyInPlace(scale);
    EXPECT_EQ(product.Get(0, 1), 20.0f);
    EXPECT_EQ(product.Get(2, 2), 900.0f);

    // SetFromToRotation stores the row-major helper's result column by column.
    Matrix3x3f rotation;
    rotation.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    const Vector3f turned = rotation.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}
