#pragma once
// A skinned mesh's record on a device that skins on the GPU: the source vertices (count,
// channels, stride), the vertex buffer that receives the skinned vertices and the bone
// influences per vertex. The device creates and deletes it (CreateGPUSkinningInfo,
// DeleteGPUSkinningInfo) and forwards its skinning operations to it; they do nothing in the base,
// which the threaded front end's proxy and the recording test device also derive from.

#include <cstdint>

class VBO;

struct GPUSkinningInfo
{
    GPUSkinningInfo() = default;
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;
    virtual ~GPUSkinningInfo() = default;

    virtual int GetVertexCount() const { return m_VertexCount; }
    // Bit 0 position, bit 1 normal, bit 5 tangent.
    virtual uint32_t GetChannelMask() const { return m_ChannelMask; }
    // Bytes from one source vertex to the next.
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    // 1, 2 or 4.
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

    // The source vertices (position first, then normal and tangent where the mask has them)
    // and their skin, per vertex one bone index (int32), or two or four weights (float) and as
    // many indices. `force` sends them even when the device already holds data of that size.
    virtual void UpdateSourceData(const void* /*vertices*/, const void* /*skin*/, bool /*force*/) {}
    // `count` bone matrices, each 16 floats, column-major.
    virtual void UpdateSourceBones(int /*count*/, const float* /*matrices*/) {}
    // Queues this mesh's skinning; `runNow` runs every queued skinning.
    virtual void SkinMesh(bool /*runNow*/) {}

protected:
    int m_VertexCount = 0;
    uint32_t m_ChannelMask = 0;
    int m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int m_BonesPerVertex = 4;
};
