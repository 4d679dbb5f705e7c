#include "base/Math/VertexKernels.h"

#include "base/Math/Float4.h"

#include <cstddef>
#include <cstring>

// Outputs of all but the last vertex use 16-byte stores that advance by the channel size;
// the spare lane lands on the next channel (or the next vertex) and is overwritten when
// that is written. The last vertex uses exact-size stores, so nothing after it is touched.
// Loads follow the same rule: 16-byte loads may read into the next source vertex, the last
// vertex reads exactly its bytes.

namespace
{
constexpr size_t kSpriteSourceSize = 20;

size_t WholeVertices(const void* begin, const void* end, ptrdiff_t stride)
{
    const ptrdiff_t bytes = static_cast<const char*>(end) - static_cast<const char*>(begin);
    if (bytes <= 0 || stride <= 0)
        return 0;
    return size_t(bytes / stride);
}

template <bool kExact> inline Float4 LoadVector3(const float* p)
{
    if constexpr (kExact)
        return Load3(p);
    else
        return Load4(p);
}

template <bool kExact> inline void StoreVector3(float* p, Float4 v)
{
    if constexpr (kExact)
        Store3(p, v);
    else
        Store4(p, v);
}

template <bool kNormal, bool kTangent, bool kExact>
inline void WriteSpriteVertex(const char* source, char* destination, const Float4x4& m, Float4 normal,
                              Float4 tangent, uint32_t color)
{
    // The 16-byte load of the position stays inside the 20-byte source vertex.
    const Float4 position = TransformPoint(m, Load4(reinterpret_cast<const float*>(source)));
    StoreVector3<kExact>(reinterpret_cast<float*>(destination), position);
    size_t offset = 12;
    if constexpr (kNormal)
    {
        StoreVector3<kExact>(reinterpret_cast<float*>(destination + offset), normal);
        offset += 12;
    }
    std::memcpy(destination + offset, &color, 4);
    std::memcpy(destination + offset + 4, source + 12, 8);
    offset += 12;
    if constexpr (kTangent)
        Store4(reinterpret_cast<float*>(destination + offset), tangent);
}

template <bool kNormal, bool kTangent>
void TransformSpriteVertices(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                             void* destinationBegin, uint32_t color)
{
    constexpr size_t kDestinationSize = 24 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    const size_t count = WholeVertices(sourceBegin, sourceEnd, kSpriteSourceSize);
    if (count == 0)
        return;

    const Float4x4 m = LoadFloat4x4(matrix.m_Data);
    const float normalValues[4] = {-matrix.m_Data[8], -matrix.m_Data[9], -matrix.m_Data[10], 0.0f};
    const float tangentValues[4] = {matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2], -1.0f};
    const Float4 normal = Load4(normalValues);
    const Float4 tangent = Load4(tangentValues);

    const char* source = static_cast<const char*>(sourceBegin);
    char* destination = static_cast<char*>(destinationBegin);
    for (size_t i = 0; i + 1 < count; ++i, source += kSpriteSourceSize, destination += kDestinationSize)
        WriteSpriteVertex<kNormal, kTangent, false>(source, destination, m, normal, tangent, color);
    WriteSpriteVertex<kNormal, kTangent, true>(source, destination, m, normal, tangent, color);
}

template <bool kNormal, bool kTangent, int kExtraWords, bool kExact>
inline void WriteStridedVertex(const char* position, const char* extra, const char* tangentSource,
                               char* destination, const Float4x4& m)
{
    const Float4 p = TransformPoint(m, LoadVector3<kExact>(reinterpret_cast<const float*>(position)));
    StoreVector3<kExact>(reinterpret_cast<float*>(destination), p);
    size_t offset = 12;
    if constexpr (kNormal)
    {
        const Float4 n =
            TransformDirection(m, LoadVector3<kExact>(reinterpret_cast<const float*>(position + 12)));
        StoreVector3<kExact>(reinterpret_cast<float*>(destination + offset), n);
        offset += 12;
    }
    if constexpr (kExtraWords > 0)
    {
        std::memcpy(destination + offset, extra, 4 * kExtraWords);
        offset += 4 * kExtraWords;
    }
    if constexpr (kTangent)
    {
        const Float4 t = Load4(reinterpret_cast<const float*>(tangentSource));
        Store4(reinterpret_cast<float*>(destination + offset), WithW(TransformDirection(m, t), t));
    }
}

template <bool kNormal, bool kTangent, int kExtraWords>
void TransformStrided(const void* positionSource, const void* positionSourceEnd, const void* extraSource,
                      const Matrix4x4f& matrix, void* destinationBegin, int sourceStride,
                      const void* tangentSource)
{
    constexpr size_t kDestinationSize = 12 + (kNormal ? 12 : 0) + 4 * kExtraWords + (kTangent ? 16 : 0);
    const size_t count = WholeVertices(positionSource, positionSourceEnd, sourceStride);
    if (count == 0)
        return;

    const Float4x4 m = LoadFloat4x4(matrix.m_Data);
    const char* position = static_cast<const char*>(positionSource);
    const char* extra = static_cast<const char*>(extraSource);
    const char* tangent = static_cast<const char*>(tangentSource);
    char* destination = static_cast<char*>(destinationBegin);
    for (size_t i = 0; i + 1 < count; ++i)
    {
        WriteStridedVertex<kNormal, kTangent, kExtraWords, false>(position, extra, tangent, destination, m);
        position += sourceStride;
        if constexpr (kExtraWords > 0)
            extra += sourceStride;
        if constexpr (kTangent)
            tangent += sourceStride;
        destination += kDestinationSize;
    }
    WriteStridedVertex<kNormal, kTangent, kExtraWords, true>(position, extra, tangent, destination, m);
}
} // namespace

void TransformVerticesPos(const void* source, const void* sourceEnd, const Matrix4x4f& m, void* destination,
                          uint32_t color)
{
    TransformSpriteVertices<false, false>(source, sourceEnd, m, destination, color);
}

void TransformVerticesPosNormal(const void* source, const void* sourceEnd, const Matrix4x4f& m,
                                void* destination, uint32_t color)
{
    TransformSpriteVertices<true, false>(source, sourceEnd, m, destination, color);
}

void TransformVerticesPosNormalTangent(const void* source, const void* sourceEnd, const Matrix4x4f& m,
                                       void* destination, uint32_t color)
{
    TransformSpriteVertices<true, true>(source, sourceEnd, m, destination, color);
}

const TransformVerticesStridedFunction g_TransformVerticesStridedPos[] = {
    TransformStrided<false, false, 0>, TransformStrided<false, false, 1>, TransformStrided<false, false, 2>,
    TransformStrided<false, false, 3>, TransformStrided<false, false, 4>, TransformStrided<false, false, 5>,
};

const TransformVerticesStridedFunction g_TransformVerticesStridedPosNormal[] = {
    TransformStrided<true, false, 0>, TransformStrided<true, false, 1>, TransformStrided<true, false, 2>,
    TransformStrided<true, false, 3>, TransformStrided<true, false, 4>, TransformStrided<true, false, 5>,
};

const TransformVerticesStridedFunction g_TransformVerticesStridedPosNormalTangent[] = {
    TransformStrided<true, true, 0>, TransformStrided<true, true, 1>, TransformStrided<true, true, 2>,
    TransformStrided<true, true, 3>, TransformStrided<true, true, 4>, TransformStrided<true, true, 5>,
};
