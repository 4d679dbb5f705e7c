// The vertex and index data of one drawn terrain patch.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include <vector>

namespace Zemra
{
namespace
{
// One interleaved stream: position, normal, first texture coordinate.
struct PatchVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};
static_assert(sizeof(PatchVertex) == 32, "patch vertices are packed");

constexpr int kPatchHighestLevel = 15;
} // namespace

int32_t Heightmap::GetDrawableLevels() const
{
    if (m_Levels <= 0 || m_Levels > kPatchHighestLevel)
        return 0;
    const int64_t needed = (int64_t(kPatchSize) << m_Levels) + 1;
    const bool stored = int64_t(m_Heights.size()) >= int64_t(m_Width) * int64_t(m_Height);
    return stored && m_Width >= needed && m_Height >= needed ? m_Levels : 0;
}

void Heightmap::BuildPatchVertices(VBO& buffer, PatchDrawRecord& record, int32_t x, int32_t y, int32_t level,
                                   const TerrainRenderer* renderer) const
{
    constexpr int kCount = kPatchVertices * kPatchVertices;
    std::vector<PatchVertex> vertices(kCount);
    const int32_t step = 1 << level;
    const float invWidth = m_Width > 1 ? 1.0f / float(m_Width - 1) : 0.0f;
    const float invHeight = m_Height > 1 ? 1.0f / float(m_Height - 1) : 0.0f;
    const float u0 = float(kPatchSize * x * step) * invWidth;
    const float v0 = float(kPatchSize * y * step) * invHeight;
    for (int32_t i = 0; i < kPatchVertices; ++i)
    {
        for (int32_t j = 0; j < kPatchVertices; ++j)
        {
            PatchVertex& vertex = vertices[size_t(i * kPatchVertices + j)];
            const int32_t sampleX = (kPatchSize * x + i) * step;
            const int32_t sampleY = (kPatchSize * y + j) * step;
            vertex.position = Vector3f(float(step) * (m_Scale.x * float(kPatchSize * x + i)),
                                       GetSampleHeight(sampleX, sampleY),
                                       float(step) * (m_Scale.z * float(kPatchSize * y + j)));
            vertex.uv[0] = u0 + (float(step) * invWidth) * float(i);
            vertex.uv[1] = v0 + (float(step) * invHeight) * float(j);
            vertex.normal = SampleNormalAcrossNeighbors(sampleX, sampleY, renderer);
        }
    }
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    data.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    data.streams[0].channelMask = 0x1b;
    data.streams[0].offset = 0;
    data.streams[0].stride = sizeof(PatchVertex);
    data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
    data.vertexCount = kCount;
    buffer.UpdateVertexData(data);
    record.vertexCount = kCount;
    record.localBounds = GetPatchBounds(x, y, level);
}

void Heightmap::BuildPatchIndices(VBO& buffer, PatchDrawRecord& record, int32_t edgeMask) const
{
    uint32_t count = 0;
    const uint16_t* strip =
        GetTerrainManager()->GetPatchIndexStripCache().GetPatchIndexStrip(uint32_t(edgeMask), count);
    IndexBufferData data;
    data.indices = strip;
    data.count = int(count);
    data.flags = 2;
    buffer.UpdateIndexData(data);
    record.indexCount = int32_t(count);
    record.topology = 1;
}
} // namespace Zemra
