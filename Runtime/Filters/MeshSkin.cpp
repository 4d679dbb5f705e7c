// The mesh's skin and blend-shape queries and the caches behind them.
#include "Runtime/Filters/Mesh.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static_assert(sizeof(BoneInfluence) == sizeof(BoneInfluence4), "the four-bone kernels read the stored skin");

int BlendShapeData::FindChannelByName(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (std::strcmp(channels[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

int BlendShapeData::FindChannelByNameHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= channels.size())
        return "";
    return channels[index].name.c_str();
}

int32_t Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex != -1)
        return m_MaxBoneIndex;
    // A negative index (only in damaged data) counts as the largest possible, so that every
    // check of the maximum against the bind poses refuses it.
    int32_t maxIndex = 0;
    for (const BoneInfluence& influence : m_Skin)
        for (int32_t index : influence.boneIndex)
            maxIndex = index < 0 ? INT32_MAX : std::max(maxIndex, index);
    m_MaxBoneIndex = maxIndex;
    return maxIndex;
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_Skin2.empty())
        {
            m_Skin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                // A vertex whose first two weights are both 0 keeps weight 1 on its first bone
                // rather than dividing by zero.
                const float sum = m_Skin[v].weight[0] + m_Skin[v].weight[1];
                BoneInfluence2& out = m_Skin2[v];
                out.weight[0] = sum > 0.0f ? m_Skin[v].weight[0] / sum : 1.0f;
                out.weight[1] = sum > 0.0f ? m_Skin[v].weight[1] / sum : 0.0f;
                out.boneIndex[0] = m_Skin[v].boneIndex[0];
                out.boneIndex[1] = m_Skin[v].boneIndex[1];
            }
        }
        return m_Skin2.data();
    case 1:
        if (m_Skin1.empty())
        {
            m_Skin1.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_Skin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_Skin1.data();
    default:
        return nullptr;
    }
}

namespace
{
// Grows the boxes of the vertex's weighted bones by the points brought into each bone's bind
// space. Bones at or past the bind-pose count are skipped: the skin may be newer than the poses.
void GrowBoneBoxes(const BoneInfluence& influence, const Matrix4x4f* bindPoses, MinMaxAABB* boxes,
                   size_t boneCount, const Vector3f& a, const Vector3f& b)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        const int32_t bone = influence.boneIndex[slot];
        if (influence.weight[slot] <= 0.0f || bone < 0 || static_cast<size_t>(bone) >= boneCount)
            continue;
        boxes[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(a));
        boxes[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(b));
    }
}
} // namespace

const std::vector<MinMaxAABB>& Mesh::CalculateBoneBounds()
{
    if (m_CachedBonesBounds.size() == m_BindPose.size())
        return m_CachedBonesBounds;
    m_CachedBonesBounds.assign(m_BindPose.size(), MinMaxAABB());
    const uint32_t vertexCount = std::min<uint32_t>(GetVertexCount(), static_cast<uint32_t>(m_Skin.size()));
    // Positions are read as three floats; any other layout (only in damaged data) bounds nothing.
    const ChannelInfo& channel = m_VertexData.GetChannel(kShaderChannelVertex);
    auto positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    if (vertexCount == 0 || positions.IsNull() || channel.format != kChannelFormatFloat ||
        channel.dimension < 3)
        return m_CachedBonesBounds;
    if (m_Shapes.vertices.empty())
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            GrowBoneBoxes(m_Skin[v], m_BindPose.data(), m_CachedBonesBounds.data(), m_BindPose.size(),
                          positions[v], positions[v]);
        return m_CachedBonesBounds;
    }
    // Per vertex the lowest and highest point any blend shape moves it to.
    const size_t scratchBytes = 2 * sizeof(Vector3f) * vertexCount;
    Vector3f* extremes = static_cast<Vector3f*>(ZEMRA_MALLOC(kMemTempAlloc, scratchBytes));
    Vector3f* lows = extremes;
    Vector3f* highs = extremes + vertexCount;
    for (uint32_t v = 0; v < vertexCount; ++v)
        lows[v] = highs[v] = positions[v];
    for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
    {
        if (shapeVertex.index >= vertexCount)
            continue;
        const Vector3f moved = positions[shapeVertex.index] + shapeVertex.vertex;
        lows[shapeVertex.index] = Min(lows[shapeVertex.index], moved);
        highs[shapeVertex.index] = Max(highs[shapeVertex.index], moved);
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        GrowBoneBoxes(m_Skin[v], m_BindPose.data(), m_CachedBonesBounds.data(), m_BindPose.size(), lows[v],
                      highs[v]);
    ZEMRA_FREE(kMemTempAlloc, extremes);
    return m_CachedBonesBounds;
}
