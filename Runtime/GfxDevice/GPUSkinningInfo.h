#pragma once
// The base of the devices' GPU skinning records: one skinned mesh's properties and the buffer
// that receives its skinned vertices. A device that skins on the GPU derives its record from
// it and does the work in the three work operations; a device that cannot answers null from
// CreateGPUSkinningInfo and never makes one.

#include <cstdint>

class VBO;

struct GPUSkinningInfo
{
    GPUSkinningInfo() = default;
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;
    virtual ~GPUSkinningInfo() = default;

    virtual int GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMask() const { return m_ChannelMask; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

    // The mesh's source vertices and skin (bone weights and indices); force uploads them again.
    virtual void UpdateSourceData(const void*, const void*, bool) {}
    // boneCount 4x4 column-major matrices.
    virtual void UpdateSourceBones(int, const float*) {}
    // Skins into the destination buffer; runNow: at once rather than with the frame's others.
    virtual void SkinMesh(bool) {}

protected:
    int m_VertexCount = 0;
    uint32_t m_ChannelMask = 0;
    int m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int m_BonesPerVertex = 4;
};
