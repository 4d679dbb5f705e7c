#include "Runtime/Filters/SkinnedMeshDeform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/VertexData.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "base/Math/SkinningKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
Vector3f& VertexVector(uint8_t* vertices, int stride, uint32_t vertex, int offset)
{
    return *reinterpret_cast<Vector3f*>(vertices + size_t(stride) * vertex + offset);
}

void ApplyBlendShape(const SkinMeshInfo& info, const BlendShapeData& data, int shapeIndex, float weight,
                     uint8_t* target)
{
    if (weight <= kBlendShapeEpsilon || shapeIndex < 0 || size_t(shapeIndex) >= data.shapes.size())
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& shape = data.shapes[shapeIndex];
    const size_t first = shape.firstVertex;
    const size_t end = std::min<size_t>(first + shape.vertexCount, data.vertices.size());
    const bool normals = info.skinNormals && shape.hasNormals;
    const bool tangents = normals && info.skinTangents && shape.hasTangents;
    for (size_t i = first; i < end; ++i)
    {
        const BlendShapeVertex& v = data.vertices[i];
        if (v.index >= uint32_t(info.vertexCount))
            continue;
        VertexVector(target, info.inStride, v.index, 0) += v.vertex * weight;
        if (normals)
            VertexVector(target, info.inStride, v.index, info.normalOffset) += v.normal * weight;
        if (tangents)
            VertexVector(target, info.inStride, v.index, info.tangentOffset) += v.tangent * weight;
    }
}

template <int Bones> Matrix4x4f BlendMatrix(const SkinMeshInfo& info, int vertex)
{
    const Matrix4x4f* matrices = info.cachedPose;
    if constexpr (Bones == 1)
        return matrices[static_cast<const int32_t*>(info.influences)[vertex]];
    else
    {
        using Influence = std::conditional_t<Bones == 2, BoneInfluence2, BoneInfluence4>;
        const Influence& influence = static_cast<const Influence*>(info.influences)[vertex];
        Matrix4x4f result;
        for (int e = 0; e < 16; ++e)
        {
            float sum = 0.0f;
            for (int b = 0; b < Bones; ++b)
                sum += influence.weight[b] * matrices[influence.boneIndex[b]][e];
            result[e] = sum;
        }
        return result;
    }
}

// Any stride and channel layout; positions always, normals when skinned, tangents only with
// normals.
template <int Bones> void SkinGeneral(const SkinMeshInfo& info, const uint8_t* source, uint8_t* destination)
{
    const bool normals = info.skinNormals != 0;
    const bool tangents = normals && info.skinTangents != 0;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        const uint8_t* in = source + size_t(info.inStride) * v;
        uint8_t* out = destination + size_t(info.outStride) * v;
        const Matrix4x4f m = BlendMatrix<Bones>(info, v);
        const Vector3f position = m.MultiplyPoint3(*reinterpret_cast<const Vector3f*>(in));
        std::memcpy(out, &position, sizeof(position));
        if (normals)
        {
            const Vector3f normal =
                m.MultiplyVector3(*reinterpret_cast<const Vector3f*>(in + info.normalOffset));
            std::memcpy(out + info.normalOffset, &normal, sizeof(normal));
        }
        if (tangents)
        {
            const Vector3f tangent =
                m.MultiplyVector3(*reinterpret_cast<const Vector3f*>(in + info.tangentOffset));
            std::memcpy(out + info.tangentOffset, &tangent, sizeof(tangent));
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, sizeof(float));
        }
    }
}

using Kernel1 = void (*)(const Matrix4x4f*, const void*, const void*, const int32_t*, void*);
using Kernel2 = void (*)(const Matrix4x4f*, const void*, const void*, const BoneInfluence2*, void*);
using Kernel4 = void (*)(const Matrix4x4f*, const void*, const void*, const BoneInfluence4*, void*);

template <class Kernel, class Influence>
void RunKernel(Kernel kernel, const SkinMeshInfo& info, const uint8_t* source, uint8_t* destination)
{
    kernel(info.cachedPose, source, source + size_t(info.inStride) * info.vertexCount,
           static_cast<const Influence*>(info.influences), destination);
}

void SkinVertices(const SkinMeshInfo& info, const uint8_t* source, uint8_t* destination)
{
    // 0 positions, 1 positions and normals, 2 all three; the vectorised kernels need the
    // packed layouts on both sides (12, 24 or 40 bytes, normal at 12, tangent at 24).
    const int channels = info.skinNormals ? (info.skinTangents ? 2 : 1) : 0;
    const int packedStride[3] = {12, 24, 40};
    const bool packed = !(info.skinTangents && !info.skinNormals) &&
                        info.inStride == packedStride[channels] && info.outStride == packedStride[channels] &&
                        (channels == 0 || info.normalOffset == 12) &&
                        (channels < 2 || info.tangentOffset == 24);
    if (!packed)
    {
        switch (info.bonesPerVertex)
        {
        case 1:
            return SkinGeneral<1>(info, source, destination);
        case 2:
            return SkinGeneral<2>(info, source, destination);
        default:
            return SkinGeneral<4>(info, source, destination);
        }
    }
    static const Kernel1 kernels1[3] = {&SkinVertices1BonePos, &SkinVertices1BonePosNormal,
                                        &SkinVertices1BonePosNormalTangent};
    static const Kernel2 kernels2[3] = {&SkinVertices2BonesPos, &SkinVertices2BonesPosNormal,
                                        &SkinVertices2BonesPosNormalTangent};
    static const Kernel4 kernels4[3] = {&SkinVertices4BonesPos, &SkinVertices4BonesPosNormal,
                                        &SkinVertices4BonesPosNormalTangent};
    switch (info.bonesPerVertex)
    {
    case 1:
        return RunKernel<Kernel1, int32_t>(kernels1[channels], info, source, destination);
    case 2:
        return RunKernel<Kernel2, BoneInfluence2>(kernels2[channels], info, source, destination);
    default:
        return RunKernel<Kernel4, BoneInfluence4>(kernels4[channels], info, source, destination);
    }
}
} // namespace

void ApplyBlendShapes(const SkinMeshInfo& info, void* target)
{
    std::memcpy(target, info.inVertices, size_t(info.inStride) * info.vertexCount);
    if (info.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    uint8_t* out = static_cast<uint8_t*>(target);
    const int channelCount = std::min<int>(info.blendShapeCount, int(data.channels.size()));
    for (int c = 0; c < channelCount; ++c)
    {
        const float w = info.blendShapeWeights[c];
        if (w <= kBlendShapeEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        const int f = channel.frameIndex;
        const int n = channel.frameCount;
        if (n <= 0 || f < 0 || size_t(f) + size_t(n) > data.fullWeights.size())
            continue;
        const float* full = data.fullWeights.data() + f;
        if (w < full[0] || n == 1)
        {
            ApplyBlendShape(info, data, f, w / full[0], out);
            continue;
        }
        // A weight past the last frame's full weight applies the last frame completely.
        if (w >= full[n - 1])
        {
            ApplyBlendShape(info, data, f + n - 1, 1.0f, out);
            continue;
        }
        int j = 0;
        while (j < n - 2 && full[j + 1] < w)
            ++j;
        const float t = (w - full[j]) / (full[j + 1] - full[j]);
        ApplyBlendShape(info, data, f + j, 1.0f - t, out);
        ApplyBlendShape(info, data, f + j + 1, t, out);
    }
}

bool SetSkinStreams(SkinMeshInfo& info, const VertexData& vertices)
{
    const StreamInfo& stream = vertices.GetStream(0);
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
    if (vertices.GetDataPtr() == nullptr || (stream.channelMask & (1u << kShaderChannelVertex)) == 0 ||
        position.stream != 0 || position.offset != 0 || position.format != kChannelFormatFloat ||
        position.dimension < 3 || stream.stride < sizeof(Vector3f))
        return false;
    auto floatsInStream = [&](int channel, uint32_t floats)
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        return (stream.channelMask & (1u << channel)) != 0 && info.stream == 0 &&
               info.format == kChannelFormatFloat && info.dimension >= floats &&
               info.offset + floats * sizeof(float) <= stream.stride;
    };
    info.inVertices = vertices.GetDataPtr() + stream.offset;
    info.inStride = info.outStride = stream.stride;
    info.vertexCount = int32_t(vertices.GetVertexCount());
    info.skinNormals = floatsInStream(kShaderChannelNormal, 3);
    info.normalOffset = vertices.GetChannel(kShaderChannelNormal).offset;
    info.skinTangents = floatsInStream(kShaderChannelTangent, 4);
    info.tangentOffset = vertices.GetChannel(kShaderChannelTangent).offset;
    return true;
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.inStride) * info.vertexCount;
    const bool blended = info.blendShapeCount != 0;
    const bool skinned = info.boneCount != 0;
    if (!blended && !skinned)
    {
        std::memcpy(info.outVertices, info.inVertices, bytes);
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(info.inVertices);
    void* blendTarget = nullptr;
    if (blended)
    {
        blendTarget = ZEMRA_MALLOC(kMemSkinning, std::max<size_t>(bytes, 1));
        ApplyBlendShapes(info, blendTarget);
        if (skinned)
            source = static_cast<const uint8_t*>(blendTarget);
        else
            std::memcpy(info.outVertices, blendTarget, bytes);
    }
    if (skinned)
        SkinVertices(info, source, static_cast<uint8_t*>(info.outVertices));
    ZEMRA_FREE(kMemSkinning, blendTarget);
}
