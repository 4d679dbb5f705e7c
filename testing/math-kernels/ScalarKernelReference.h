#pragma once
// Plain scalar versions of the vector kernels, used as the reference by the kernel tests
// and the kernel benchmark. Sums run in the kernels' order (column 0, 1, 2, then 3), so
// with fused multiply-add disabled the vector kernels must match them bit for bit.

#include "base/Math/Matrix4x4.h"
#include "base/Math/SkinningKernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace reference
{
inline void Multiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m_Data[c * 4 + r] = a.m_Data[r] * b.m_Data[c * 4] + a.m_Data[4 + r] * b.m_Data[c * 4 + 1] +
                                       a.m_Data[8 + r] * b.m_Data[c * 4 + 2] +
                                       a.m_Data[12 + r] * b.m_Data[c * 4 + 3];
    out = result;
}

inline void Point(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

inline void Direction(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}

inline void BlendBones(const Matrix4x4f* matrices, const float* weights, const int32_t* indices, int bones,
                       float* out)
{
    for (int e = 0; e < 16; ++e)
    {
        float sum = matrices[indices[0]].m_Data[e] * weights[0];
        for (int b = 1; b < bones; ++b)
            sum = sum + matrices[indices[b]].m_Data[e] * weights[b];
        out[e] = sum;
    }
}

// One vertex of `vertexFloats` floats (3 position, 6 with normal, 10 with tangent).
inline void SkinOne(const float* m, const float* source, float* destination, bool normal, bool tangent)
{
    Point(m, source, destination);
    if (normal)
        Direction(m, source + 3, destination + 3);
    if (tangent)
    {
        Direction(m, source + 6, destination + 6);
        destination[9] = source[9];
    }
}

inline int SkinVertexFloats(bool normal, bool tangent)
{
    return 3 + (normal ? 3 : 0) + (tangent ? 4 : 0);
}

inline void Skin1(const Matrix4x4f* matrices, const float* source, size_t count, const int32_t* influences,
                  float* destination, bool normal, bool tangent)
{
    const int stride = SkinVertexFloats(normal, tangent);
    for (size_t i = 0; i < count; ++i)
        SkinOne(matrices[influences[i]].m_Data, source + i * stride, destination + i * stride, normal,
                tangent);
}

inline void Skin2(const Matrix4x4f* matrices, const float* source, size_t count,
                  const BoneInfluence2* influences, float* destination, bool normal, bool tangent)
{
    const int stride = SkinVertexFloats(normal, tangent);
    for (size_t i = 0; i < count; ++i)
    {
        float m[16];
        BlendBones(matrices, influences[i].weight, influences[i].boneIndex, 2, m);
        SkinOne(m, source + i * stride, destination + i * stride, normal, tangent);
    }
}

inline void Skin4(const Matrix4x4f* matrices, const float* source, size_t count,
                  const BoneInfluence4* influences, float* destination, bool normal, bool tangent)
{
    const int stride = SkinVertexFloats(normal, tangent);
    for (size_t i = 0; i < count; ++i)
    {
        float m[16];
        BlendBones(matrices, influences[i].weight, influences[i].boneIndex, 4, m);
        SkinOne(m, source + i * stride, destination + i * stride, normal, tangent);
    }
}

// Strided stream transform; returns the destination vertex size.
inline size_t TransformStrided(const uint8_t* positions, size_t count, const uint8_t* extra,
                               const Matrix4x4f& m, uint8_t* destination, size_t stride,
                               const uint8_t* tangents, bool normal, bool tangent, int extraWords)
{
    const size_t vertexSize = 12 + (normal ? 12 : 0) + 4 * size_t(extraWords) + (tangent ? 16 : 0);
    for (size_t i = 0; i < count; ++i)
    {
        float in[6];
        float out[3];
        uint8_t* d = destination + i * vertexSize;
        std::memcpy(in, positions + i * stride, normal ? 24 : 12);
        Point(m.m_Data, in, out);
        std::memcpy(d, out, 12);
        size_t offset = 12;
        if (normal)
        {
            Direction(m.m_Data, in + 3, out);
            std::memcpy(d + offset, out, 12);
            offset += 12;
        }
        if (extraWords > 0)
            std::memcpy(d + offset, extra + i * stride, 4 * size_t(extraWords));
        offset += 4 * size_t(extraWords);
        if (tangent)
        {
            float t[4];
            std::memcpy(t, tangents + i * stride, 16);
            float result[4];
            Direction(m.m_Data, t, result);
            result[3] = t[3];
            std::memcpy(d + offset, result, 16);
        }
    }
    return vertexSize;
}
} // namespace reference
