#include "Runtime/Filters/MeshCompression.h"

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct CompressionBits
{
    int positions;
    int uvPerUnit;
    int normals;
};

// Levels 1-3; a level above 3 takes level 3's sizes rather than losing the data.
CompressionBits BitsForLevel(int level)
{
    switch (level)
    {
    case 1:
        return {20, 16, 8};
    case 2:
        return {16, 10, 8};
    default:
        return {10, 8, 6};
    }
}

// Skin weights are stored as whole 31sts.
constexpr uint32_t kWeightSteps = 31;

// The mesh's channels as full floats in one stream (stream compression and stored
// dimensions below the full ones are converted; missing components read 0).
class FloatChannels
{
public:
    explicit FloatChannels(const VertexData& source)
    {
        const uint32_t count = source.GetVertexCount();
        const uint32_t mask = source.GetChannelMask();
        m_Data.Resize(count, mask, kVertexStreamsSingle, kVertexChannelsFull);
        if (m_Data.GetDataPtr() != nullptr)
            std::memset(m_Data.GetDataPtr(), 0, m_Data.GetDataSize());
        if (source.GetDataPtr() != nullptr && m_Data.GetDataPtr() != nullptr)
            CopyChannels(count, mask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                         m_Data.GetStreams(), m_Data.GetChannels(), m_Data.GetDataPtr());
    }
    bool Has(int channel) const { return m_Data.HasChannel(channel) && m_Data.GetDataPtr() != nullptr; }
    template <class T> StrideIterator<T> Begin(int channel) const
    {
        return m_Data.MakeStrideIterator<T>(channel);
    }
    uint32_t Count() const { return m_Data.GetVertexCount(); }

private:
    VertexData m_Data;
};

void CompressSkin(CompressedMesh& compressed, const std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights;
    std::vector<uint32_t> bones;
    for (const BoneInfluence& influence : skin)
    {
        int last = 3;
        while (last >= 1 && influence.weight[last] == 0.0f)
            --last;
        uint64_t sum = 0;
        for (int j = 0; j <= 2 && j <= last && sum <= kWeightSteps - 1; ++j)
        {
            const float scaled = influence.weight[j] * float(kWeightSteps);
            // Negative, NaN and out-of-range products are clamped rather than converted
            // undefined.
            const uint32_t q = !(scaled >= 0.0f)         ? 0u
                               : scaled >= 4294967296.0f ? 0xFFFFFFFFu
                                                         : uint32_t(scaled);
            weights.push_back(q);
            bones.push_back(uint32_t(influence.boneIndex[j]));
            sum += q;
        }
        if (last <= 2 && sum <= kWeightSteps - 1)
            weights.back() += kWeightSteps - uint32_t(sum);
        else if (last == 3 && sum <= kWeightSteps - 1)
            bones.push_back(uint32_t(influence.boneIndex[3]));
    }
    compressed.m_Weights.Pack(weights.data(), uint32_t(weights.size()));
    compressed.m_BoneIndices.Pack(bones.data(), uint32_t(bones.size()));
}

// Walks the weight and bone lists; false when either runs out before the last vertex.
bool DecompressSkin(const CompressedMesh& compressed, uint32_t vertexCount, std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems);
    std::vector<uint32_t> bones(compressed.m_BoneIndices.m_NumItems);
    compressed.m_Weights.Unpack(weights.data());
    compressed.m_BoneIndices.Unpack(bones.data());
    skin.assign(vertexCount, BoneInfluence());
    size_t nextWeight = 0;
    size_t nextBone = 0;
    for (BoneInfluence& influence : skin)
    {
        uint64_t sum = 0;
        for (int k = 0;; ++k)
        {
            if (nextWeight >= weights.size() || nextBone >= bones.size())
                return false;
            const uint32_t q = weights[nextWeight++];
            influence.weight[k] = float(double(q) / double(kWeightSteps));
            influence.boneIndex[k] = int32_t(bones[nextBone++]);
            sum += q;
            if (sum >= kWeightSteps)
                break;
            if (k == 2)
            {
                if (nextBone >= bones.size())
                    return false;
                influence.weight[3] = float(double(kWeightSteps - uint32_t(sum)) / double(kWeightSteps));
                influence.boneIndex[3] = int32_t(bones[nextBone++]);
                break;
            }
        }
    }
    return true;
}

// A normal or tangent's z from its stored x and y: a pair longer than 1 is brought to unit
// length in the plane instead.
void RebuildZ(float& x, float& y, float& z, bool positive)
{
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
}

template <class Vector> bool Holds(const Vector& vector)
{
    return vector.DecodableItemCount() == vector.m_NumItems;
}
} // namespace

template <class TransferFunction> void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
}

template void CompressedMesh::Transfer(WriteTransfer&);
template void CompressedMesh::Transfer(ReadTransfer&);
template void CompressedMesh::Transfer(RemapTransfer&);
template void CompressedMesh::Transfer(TypeTreeTransfer&);

void CompressMesh(CompressedMesh& compressed, const Mesh& mesh, int level)
{
    const CompressionBits bits = BitsForLevel(level);
    const FloatChannels channels(mesh.m_VertexData);
    const uint32_t count = channels.Count();
    const int chunks = int(count);

    if (channels.Has(kShaderChannelVertex))
        compressed.m_Vertices.Pack(&channels.Begin<Vector3f>(kShaderChannelVertex)->x, 3,
                                   channels.Begin<Vector3f>(kShaderChannelVertex).stride, chunks,
                                   bits.positions, false);

    std::vector<uint16_t> indices(mesh.m_IndexBuffer.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), mesh.m_IndexBuffer.data(), indices.size() * 2);
    compressed.m_Triangles.Pack(indices.data(), uint32_t(indices.size()));

    const bool hasUv0 = channels.Has(kShaderChannelTexCoord0);
    const bool hasUv1 = channels.Has(kShaderChannelTexCoord1);
    if (hasUv0 && hasUv1)
    {
        // Every first-set pair, then every second-set pair.
        std::vector<Vector2f> uv(size_t(count) * 2);
        const StrideIterator<Vector2f> first = channels.Begin<Vector2f>(kShaderChannelTexCoord0);
        const StrideIterator<Vector2f> second = channels.Begin<Vector2f>(kShaderChannelTexCoord1);
        for (uint32_t v = 0; v < count; ++v)
        {
            uv[v] = first[v];
            uv[count + v] = second[v];
        }
        compressed.m_UV.Pack(reinterpret_cast<float*>(uv.data()), 2, 8, chunks * 2, bits.uvPerUnit, true);
    }
    else if (hasUv0)
    {
        const StrideIterator<Vector2f> first = channels.Begin<Vector2f>(kShaderChannelTexCoord0);
        compressed.m_UV.Pack(&first->x, 2, first.stride, chunks, bits.uvPerUnit, true);
    }
    else if (hasUv1)
        ErrorString(
            "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
            "will be dropped.");

    if (channels.Has(kShaderChannelNormal))
    {
        std::vector<Vector2f> planar(count);
        std::vector<uint32_t> signs(count);
        const StrideIterator<Vector3f> normal = channels.Begin<Vector3f>(kShaderChannelNormal);
        for (uint32_t v = 0; v < count; ++v)
        {
            planar[v] = Vector2f(normal[v].x, normal[v].y);
            signs[v] = normal[v].z > 0.0f ? 1u : 0u;
        }
        compressed.m_Normals.Pack(reinterpret_cast<float*>(planar.data()), 2, 8, chunks, bits.normals, false);
        compressed.m_NormalSigns.Pack(signs.data(), count);
    }
    if (channels.Has(kShaderChannelTangent))
    {
        std::vector<Vector2f> planar(count);
        std::vector<uint32_t> signs(size_t(count) * 2);
        const StrideIterator<Vector4f> tangent = channels.Begin<Vector4f>(kShaderChannelTangent);
        for (uint32_t v = 0; v < count; ++v)
        {
            planar[v] = Vector2f(tangent[v].x, tangent[v].y);
            signs[size_t(v) * 2] = tangent[v].z > 0.0f ? 1u : 0u;
            signs[size_t(v) * 2 + 1] = tangent[v].w > 0.0f ? 1u : 0u;
        }
        compressed.m_Tangents.Pack(reinterpret_cast<float*>(planar.data()), 2, 8, chunks, bits.normals,
                                   false);
        compressed.m_TangentSigns.Pack(signs.data(), count * 2);
    }
    if (channels.Has(kShaderChannelColor))
    {
        std::vector<uint32_t> words(count);
        const StrideIterator<uint32_t> color = channels.Begin<uint32_t>(kShaderChannelColor);
        for (uint32_t v = 0; v < count; ++v)
            words[v] = color[v];
        compressed.m_Colors.Pack(words.data(), count);
    }
    if (!mesh.m_Skin.empty())
        CompressSkin(compressed, mesh.m_Skin);
}

// The first of the record's lists that holds fewer items than its count, else null.
const char* ShortList(const CompressedMesh& c)
{
    const char* found = nullptr;
    const auto check = [&found](const auto& list, const char* name)
    {
        if (found == nullptr && !Holds(list))
            found = name;
    };
    check(c.m_Vertices, "m_Vertices"), check(c.m_UV, "m_UV"), check(c.m_BindPoses, "m_BindPoses");
    check(c.m_Normals, "m_Normals"), check(c.m_Tangents, "m_Tangents"), check(c.m_Weights, "m_Weights");
    check(c.m_NormalSigns, "m_NormalSigns"), check(c.m_TangentSigns, "m_TangentSigns");
    check(c.m_BoneIndices, "m_BoneIndices"), check(c.m_Triangles, "m_Triangles"),
        check(c.m_Colors, "m_Colors");
    return found;
}

Status DecompressMesh(const CompressedMesh& compressed, Mesh& mesh)
{
    const uint32_t vertexCount = compressed.m_Vertices.m_NumItems / 3;
    if (const char* list = ShortList(compressed))
    {
        mesh.Empty();
        return Failure(std::string("compressed lists shorter than their counts: ") + list);
    }
    if (vertexCount > kMaxMeshVertexCount)
    {
        mesh.Empty();
        return Failure(FormatString("too many vertices: %u", vertexCount));
    }

    std::vector<uint16_t> indices(compressed.m_Triangles.m_NumItems);
    compressed.m_Triangles.Unpack(indices.data());
    mesh.m_IndexBuffer.resize(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);

    const uint32_t uvItems = compressed.m_UV.m_NumItems;
    uint32_t mask = 0;
    if (compressed.m_Vertices.m_NumItems != 0)
        mask |= 1u << kShaderChannelVertex;
    if (compressed.m_Normals.m_NumItems != 0)
        mask |= 1u << kShaderChannelNormal;
    if (uvItems != 0)
        mask |= 1u << kShaderChannelTexCoord0;
    if (uint64_t(uvItems) == uint64_t(vertexCount) * 4u)
        mask |= 1u << kShaderChannelTexCoord1;
    if (compressed.m_Tangents.m_NumItems != 0)
        mask |= 1u << kShaderChannelTangent;
    if (compressed.m_Colors.m_NumItems != 0)
        mask |= 1u << kShaderChannelColor;
    // The values come back as floats, so they go into full-float channels even where the
    // device would take half or byte channels for a stream-compressed mesh.
    mesh.ResizeVertices(vertexCount, mask, mesh.GetStreamsLayout(), kVertexChannelsFull);
    const VertexData& vertices = mesh.m_VertexData;
    const int chunks = int(vertexCount);
    if (vertexCount != 0 && vertices.GetDataPtr() != nullptr)
    {
        if (vertices.HasChannel(kShaderChannelVertex))
        {
            const StrideIterator<Vector3f> position =
                vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
            compressed.m_Vertices.Unpack(&position->x, 3, position.stride, 0, chunks);
        }
        if (vertices.HasChannel(kShaderChannelTexCoord0))
        {
            const StrideIterator<Vector2f> uv =
                vertices.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
            compressed.m_UV.Unpack(&uv->x, 2, uv.stride, 0, chunks);
        }
        if (vertices.HasChannel(kShaderChannelTexCoord1))
        {
            const StrideIterator<Vector2f> uv =
                vertices.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
            compressed.m_UV.Unpack(&uv->x, 2, uv.stride, 2 * chunks, chunks);
        }
    }
    if (compressed.m_BindPoses.m_NumItems != 0)
    {
        mesh.m_BindPose.resize(compressed.m_BindPoses.m_NumItems / 16);
        if (!mesh.m_BindPose.empty())
            compressed.m_BindPoses.Unpack(mesh.m_BindPose.data()->m_Data, 16, sizeof(Matrix4x4f), 0,
                                          int(mesh.m_BindPose.size()));
    }
    if (vertices.HasChannel(kShaderChannelNormal) && vertices.GetDataPtr() != nullptr)
    {
        const uint32_t count = std::min(compressed.m_Normals.m_NumItems / 2, vertexCount);
        std::vector<Vector2f> planar(count);
        std::vector<uint32_t> signs(count);
        compressed.m_Normals.Unpack(reinterpret_cast<float*>(planar.data()), 2, 8, 0, int(count));
        compressed.m_NormalSigns.Unpack(signs.data(), std::min(count, compressed.m_NormalSigns.m_NumItems));
        const StrideIterator<Vector3f> normal = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (uint32_t v = 0; v < count; ++v)
        {
            Vector3f& out = normal[v];
            out.x = planar[v].x;
            out.y = planar[v].y;
            RebuildZ(out.x, out.y, out.z, signs[v] != 0);
        }
    }
    if (vertices.HasChannel(kShaderChannelTangent) && vertices.GetDataPtr() != nullptr)
    {
        const uint32_t count = std::min(compressed.m_Tangents.m_NumItems / 2, vertexCount);
        std::vector<Vector2f> planar(count);
        std::vector<uint32_t> signs(size_t(count) * 2);
        compressed.m_Tangents.Unpack(reinterpret_cast<float*>(planar.data()), 2, 8, 0, int(count));
        compressed.m_TangentSigns.Unpack(signs.data(),
                                         std::min(count * 2, compressed.m_TangentSigns.m_NumItems));
        const StrideIterator<Vector4f> tangent = vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        for (uint32_t v = 0; v < count; ++v)
        {
            Vector4f& out = tangent[v];
            out.x = planar[v].x;
            out.y = planar[v].y;
            RebuildZ(out.x, out.y, out.z, signs[size_t(v) * 2] != 0);
            out.w = signs[size_t(v) * 2 + 1] == 0 ? -1.0f : 1.0f;
        }
    }
    if (vertices.HasChannel(kShaderChannelColor) && vertices.GetDataPtr() != nullptr)
    {
        const uint32_t count = std::min(compressed.m_Colors.m_NumItems, vertexCount);
        std::vector<uint32_t> words(count);
        compressed.m_Colors.Unpack(words.data(), count);
        const StrideIterator<uint32_t> color = vertices.MakeStrideIterator<uint32_t>(kShaderChannelColor);
        for (uint32_t v = 0; v < count; ++v)
            color[v] = words[v];
    }
    if (compressed.m_Weights.m_NumItems != 0 && !DecompressSkin(compressed, vertexCount, mesh.m_Skin))
    {
        mesh.Empty();
        return Failure("bone weight lists shorter than the vertices");
    }
    return Done{};
}
