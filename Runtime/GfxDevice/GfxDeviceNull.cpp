#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"

namespace
{
constexpr float kNullIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class NullVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        std::memcpy(m_Streams, data.streams, sizeof(m_Streams));
        CopyAllStreams(data);
    }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelMap&, int, int, int, int, int) override {}
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, int, int, int, int, int) override {}
    bool IsVertexBufferLost() const override { return false; }
};

// Chunks live in plain memory sized to the largest request.
class NullDynamicVBO : public DynamicVBO
{
public:
    bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  uint16_t** outIndices) override
    {
        m_LastChunkShaderChannelMask = channelMask;
        m_LastRenderMode = renderMode;
        m_Vertices.assign(
            static_cast<size_t>(maxVertices) * GetDefaultVertexStride(static_cast<uint32_t>(channelMask)), 0);
        m_Indices.assign(static_cast<size_t>(maxIndices), 0);
        *outVertices = m_Vertices.data();
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
        return true;
    }
    void ReleaseChunk(int vertexCount, int indexCount) override
    {
        m_LastChunkVertices = vertexCount;
        m_LastChunkIndices = indexCount;
    }
    void DrawChunk(const VertexChannelMap&) override {}

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};
} // namespace

NullGfxDevice::NullGfxDevice()
{
    std::memcpy(m_World, kNullIdentity, sizeof(m_World));
    std::memcpy(m_View, kNullIdentity, sizeof(m_View));
    std::memcpy(m_Projection, kNullIdentity, sizeof(m_Projection));
    m_Renderer = kGfxRendererNone;
}

NullGfxDevice::~NullGfxDevice() = default;

void* NullGfxDevice::NewHandle()
{
    m_Handles.push_back(std::make_unique<int>(static_cast<int>(m_Handles.size()) + 1));
    return m_Handles.back().get();
}

void NullGfxDevice::GetModelViewMatrix(float out[16]) const
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m_View[k * 4 + r] * m_World[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    }
}

void NullGfxDevice::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    delete subprogram;
}

VBO* NullGfxDevice::CreateVBO()
{
    VBO* vbo = new NullVBO();
    RegisterVBO(vbo);
    return vbo;
}

void NullGfxDevice::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& NullGfxDevice::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<NullDynamicVBO>();
    return *m_DynamicVBO;
}
