#include "base/Math/SkinningKernels.h"

#include "base/Math/Float4.h"

#include <cstddef>

// Stores of all but the last vertex are 16 bytes wide and advance by 12 bytes per
// position or normal channel, the spare lane being overwritten by the next channel or
// vertex; the last vertex is written with exact-size stores. Loads follow the same rule.

namespace
{
inline Float4x4 BlendBones(const Matrix4x4f* matrices, int32_t influence)
{
    return LoadFloat4x4(matrices[influence].m_Data);
}

inline Float4x4 BlendBones(const Matrix4x4f* matrices, const BoneInfluence2& influence)
{
    const Float4x4 m0 = LoadFloat4x4(matrices[influence.boneIndex[0]].m_Data);
    const Float4x4 m1 = LoadFloat4x4(matrices[influence.boneIndex[1]].m_Data);
    return AddFloat4x4(ScaleFloat4x4(m0, Splat(influence.weight[0])),
                       ScaleFloat4x4(m1, Splat(influence.weight[1])));
}

inline Float4x4 BlendBones(const Matrix4x4f* matrices, const BoneInfluence4& influence)
{
    Float4x4 blended =
        ScaleFloat4x4(LoadFloat4x4(matrices[influence.boneIndex[0]].m_Data), Splat(influence.weight[0]));
    for (int i = 1; i < 4; ++i)
    {
        blended = AddFloat4x4(blended, ScaleFloat4x4(LoadFloat4x4(matrices[influence.boneIndex[i]].m_Data),
                                                     Splat(influence.weight[i])));
    }
    return blended;
}

template <bool kExact> inline Float4 LoadSkinVector3(const char* p)
{
    if constexpr (kExact)
        return Load3(reinterpret_cast<const float*>(p));
    else
        return Load4(reinterpret_cast<const float*>(p));
}

template <bool kExact> inline void StoreSkinVector3(char* p, Float4 v)
{
    if constexpr (kExact)
        Store3(reinterpret_cast<float*>(p), v);
    else
        Store4(reinterpret_cast<float*>(p), v);
}

template <bool kNormal, bool kTangent, bool kExact>
inline void SkinVertex(const Float4x4& m, const char* source, char* destination)
{
    StoreSkinVector3<kExact>(destination, TransformPoint(m, LoadSkinVector3<kExact>(source)));
    if constexpr (kNormal)
        StoreSkinVector3<kExact>(destination + 12,
                                 TransformDirection(m, LoadSkinVector3<kExact>(source + 12)));
    if constexpr (kTangent)
    {
        const Float4 t = Load4(reinterpret_cast<const float*>(source + 24));
        Store4(reinterpret_cast<float*>(destination + 24), WithW(TransformDirection(m, t), t));
    }
}

template <bool kNormal, bool kTangent, class Influence>
void Skin(const Matrix4x4f* matrices, const void* sourceBegin, const void* sourceEnd,
          const Influence* influences, void* destinationBegin)
{
    constexpr ptrdiff_t kVertexSize = 12 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    const ptrdiff_t bytes = static_cast<const char*>(sourceEnd) - static_cast<const char*>(sourceBegin);
    if (bytes < kVertexSize)
        return;
    const size_t count = size_t(bytes / kVertexSize);

    const char* source = static_cast<const char*>(sourceBegin);
    char* destination = static_cast<char*>(destinationBegin);
    for (size_t i = 0; i + 1 < count; ++i, source += kVertexSize, destination += kVertexSize)
        SkinVertex<kNormal, kTangent, false>(BlendBones(matrices, influences[i]), source, destination);
    SkinVertex<kNormal, kTangent, true>(BlendBones(matrices, influences[count - 1]), source, destination);
}
} // namespace

void SkinVertices1BonePos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                          const int32_t* influences, void* destination)
{
    Skin<false, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices1BonePosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                const int32_t* influences, void* destination)
{
    Skin<true, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices1BonePosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                       const int32_t* influences, void* destination)
{
    Skin<true, true>(matrices, source, sourceEnd, influences, destination);
}

void SkinVertices2BonesPos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                           const BoneInfluence2* influences, void* destination)
{
    Skin<false, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices2BonesPosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                 const BoneInfluence2* influences, void* destination)
{
    Skin<true, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices2BonesPosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                        const BoneInfluence2* influences, void* destination)
{
    Skin<true, true>(matrices, source, sourceEnd, influences, destination);
}

void SkinVertices4BonesPos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                           const BoneInfluence4* influences, void* destination)
{
    Skin<false, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices4BonesPosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                 const BoneInfluence4* influences, void* destination)
{
    Skin<true, false>(matrices, source, sourceEnd, influences, destination);
}
void SkinVertices4BonesPosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                        const BoneInfluence4* influences, void* destination)
{
    Skin<true, true>(matrices, source, sourceEnd, influences, destination);
}
