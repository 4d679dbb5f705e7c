#pragma once
// Joining the draws of many small meshes into one draw, CPU skinning as a group of jobs,
// and the helpers they use. The batch state is process-wide: one static and one dynamic
// batch at a time, on the device's thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// The most indices the shared static-batch buffer holds (49152).
constexpr int kMaxBatchedIndexCount = 0xC000;
int GetMaxBatchedIndexCount();

struct BlendShapeData;
struct GPUSkinningInfo;
class Matrix4x4f;

// One skinning job; the skinned-mesh layer fills it. The device maps the destination
// stream, stores its data pointer in outVertices and runs deform on a worker thread; after
// the batch it calls release and frees the block of Allocate.
struct SkinMeshInfo
{
    // 1, 2 or 4; influences are then int32 bone indices, BoneInfluence2 or BoneInfluence4.
    int32_t bonesPerVertex = 0;
    const void* influences = nullptr;
    int32_t boneCount = 0;
    // Position at byte 0 of each vertex; normal and tangent at their offsets.
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int32_t inStride = 0;
    int32_t outStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    uint8_t skinNormals = 0;
    uint8_t skinTangents = 0;
    int32_t vertexCount = 0;
    // One 64-byte aligned block: boneCount matrices, then blendShapeCount weights.
    void* allocatedBuffer = nullptr;
    Matrix4x4f* cachedPose = nullptr;
    float* blendShapeWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    // Set when the device's GPU skinning record skins this job instead of deform.
    uint8_t onGPU = 0;
    GPUSkinningInfo* gpuSkin = nullptr;

    void* userData = nullptr;
    void (*deform)(SkinMeshInfo& info) = nullptr;
    // Frees what the caller's userData owns; called once per record.
    void (*release)(SkinMeshInfo& info) = nullptr;

    void Clear() { *this = SkinMeshInfo(); }
    // Allocates the block for boneCount matrices and blendShapeCount weights; false when out
    // of memory. A pointer stays null when its count is 0.
    [[nodiscard]] bool Allocate();
    void Release();
};

// A sprite's geometry: per vertex a 12-byte position then an 8-byte texture coordinate.
struct SpriteRenderData
{
    const uint8_t* vertices = nullptr;
};

// Primitives drawn by n indices of a topology.
int GetPrimitiveCount(int indexCount, int topology);
// Dynamic-buffer render mode of a batch topology.
int GetDynamicRenderMode(int topology);

// Appends indices to the shared static buffer. Strips are joined by repeating the last
// index and the first new one; an odd strip gets its last index once more.
void AppendStaticBatchIndices(uint16_t* buffer, int& count, const uint16_t* source, int sourceCount,
                              bool stitchStrip);
// Writes source indices rebased by (baseVertex - firstVertex); answers the count written.
int AppendDynamicBatchIndices(uint16_t* destination, const uint16_t* source, int firstByte, int count,
                              int firstVertex, int baseVertex, bool stitchStrip);
// Writes vertexCount vertices of the default layout for the mask, positions transformed
// by the matrix, normals and tangents rotated by it.
int AppendDynamicBatchVertices(uint8_t* destination, const float matrix[16],
                               const struct VertexBufferData& data, int firstVertex, int vertexCount,
                               uint32_t channelMask);
void AppendBatchGeometry(uint8_t* vertexDestination, uint16_t* indexDestination, uint32_t channelMask,
                         const float matrix[16], const SpriteRenderData& sprite, int vertexCount,
                         const uint16_t* indices, int indexCount, uint32_t color, int baseVertex);
