#pragma once
// Vectorised vertex-stream transforms into packed vertex buffers.
//
// Every kernel writes exactly the destination bytes of the vertices it processes and
// nothing after the last one; an empty range writes nothing. A range is taken in whole
// vertices: a trailing partial vertex before the end pointer is ignored. Source and
// destination must not overlap.

#include "base/Math/Matrix4x4.h"

#include <cstdint>

// Sprite-like vertices. Source: 20 bytes per vertex, position (3 floats) then texture
// coordinate (2 floats). The colour is the same 32-bit value for every vertex. Destination:
//   TransformVerticesPos:              position M*(p,1); colour; uv                  24 bytes
//   TransformVerticesPosNormal:        position; normal; colour; uv                  36 bytes
//   TransformVerticesPosNormalTangent: position; normal; colour; uv; tangent         52 bytes
// with normal = -(third column of M) and tangent = (first column of M, -1), the same for
// every vertex of a call.
void TransformVerticesPos(const void* source, const void* sourceEnd, const Matrix4x4f& m, void* destination,
                          uint32_t color);
void TransformVerticesPosNormal(const void* source, const void* sourceEnd, const Matrix4x4f& m,
                                void* destination, uint32_t color);
void TransformVerticesPosNormalTangent(const void* source, const void* sourceEnd, const Matrix4x4f& m,
                                       void* destination, uint32_t color);

// Strided stream kernels. All sources advance by `sourceStride` bytes per vertex; the
// position source is read until it reaches `positionSourceEnd`. Normals sit right after
// the position (6 floats at the position source); tangents (4 floats) come from their own
// source. Entry k of a table copies 4k extra bytes per vertex from `extraSource` (colour
// and up to two texture coordinates). Destination vertex, packed:
//   Pos:               position M*(p,1); extra                      12 + 4k bytes
//   PosNormal:         position; normal (3x3 * n); extra            24 + 4k bytes
//   PosNormalTangent:  position; normal; extra; tangent             40 + 4k bytes
// where the tangent's x, y, z go through the 3x3 part and its w is copied. Sources that a
// kernel does not read (extra for k = 0, tangents without the tangent group) may be null.
using TransformVerticesStridedFunction = void (*)(const void* positionSource, const void* positionSourceEnd,
                                                  const void* extraSource, const Matrix4x4f& m,
                                                  void* destination, int sourceStride,
                                                  const void* tangentSource);

constexpr int kTransformVerticesStridedVariants = 6;
extern const TransformVerticesStridedFunction
    g_TransformVerticesStridedPos[kTransformVerticesStridedVariants];
extern const TransformVerticesStridedFunction
    g_TransformVerticesStridedPosNormal[kTransformVerticesStridedVariants];
extern const TransformVerticesStridedFunction
    g_TransformVerticesStridedPosNormalTangent[kTransformVerticesStridedVariants];
