#include "base/Math/MatrixKernels.h"

#include "base/Math/Float4.h"

namespace
{
inline Float4 Combine(const Float4x4& a, Float4 weights)
{
    return a.c0 * SplatLane<0>(weights) + a.c1 * SplatLane<1>(weights) + a.c2 * SplatLane<2>(weights) +
           a.c3 * SplatLane<3>(weights);
}

inline Float4x4 Multiply(const Float4x4& a, const Float4x4& b)
{
    return {Combine(a, b.c0), Combine(a, b.c1), Combine(a, b.c2), Combine(a, b.c3)};
}
} // namespace

void CopyMatrix4x4(const float* source, float* destination)
{
    StoreFloat4x4(destination, LoadFloat4x4(source));
}

void Matrix4x4f::Transpose(const Matrix4x4f& source, Matrix4x4f& destination)
{
    Float4x4 m = LoadFloat4x4(source.m_Data);
    Transpose4(m.c0, m.c1, m.c2, m.c3);
    StoreFloat4x4(destination.m_Data, m);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination)
{
    const Float4x4 result = Multiply(LoadFloat4x4(a->m_Data), LoadFloat4x4(b->m_Data));
    StoreFloat4x4(destination->m_Data, result);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                            Matrix4x4f* destination, size_t count)
{
    const Float4x4 baseColumns = LoadFloat4x4(base->m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        const Float4x4 first = Multiply(baseColumns, LoadFloat4x4(a[i].m_Data));
        StoreFloat4x4(destination[i].m_Data, Multiply(first, LoadFloat4x4(b[i].m_Data)));
    }
}

void MultiplyMatrixArrayPairs4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination,
                                 size_t count)
{
    for (size_t i = 0; i < count; ++i)
        StoreFloat4x4(destination[i].m_Data, Multiply(LoadFloat4x4(a[i].m_Data), LoadFloat4x4(b[i].m_Data)));
}
