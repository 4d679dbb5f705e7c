#pragma once
// Vectorised CPU skinning. Source and destination vertices are packed alike: position
// (12 bytes) for Pos, position and normal (24) for PosNormal, position, normal and tangent
// (40) for PosNormalTangent. The influences array holds one entry per vertex.
//
// Per vertex the bone matrices are blended over all 16 elements (sum of weight *
// matrix[index], weights used as they are, not normalised); the position goes through the
// blended matrix, the normal and the tangent's x, y, z through its 3x3 part, and the
// tangent's w is copied. Every kernel writes exactly the destination bytes of the vertices
// it processes; a trailing partial vertex is ignored. Bone indices must address `matrices`.

#include "base/Math/Matrix4x4.h"

#include <cstdint>

struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneInfluence2) == 16, "two-bone influence is 16 bytes");

struct BoneInfluence4
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneInfluence4) == 32, "four-bone influence is 32 bytes");

void SkinVertices1BonePos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                          const int32_t* influences, void* destination);
void SkinVertices1BonePosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                const int32_t* influences, void* destination);
void SkinVertices1BonePosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                       const int32_t* influences, void* destination);

void SkinVertices2BonesPos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                           const BoneInfluence2* influences, void* destination);
void SkinVertices2BonesPosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                 const BoneInfluence2* influences, void* destination);
void SkinVertices2BonesPosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                        const BoneInfluence2* influences, void* destination);

void SkinVertices4BonesPos(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                           const BoneInfluence4* influences, void* destination);
void SkinVertices4BonesPosNormal(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                 const BoneInfluence4* influences, void* destination);
void SkinVertices4BonesPosNormalTangent(const Matrix4x4f* matrices, const void* source, const void* sourceEnd,
                                        const BoneInfluence4* influences, void* destination);
