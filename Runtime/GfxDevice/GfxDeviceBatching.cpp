#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatchState.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void* DeformSkinnedMeshJob(void* userData)
{
    SkinMeshInfo& info = *static_cast<SkinMeshInfo*>(userData);
    if (info.deform)
        info.deform(info);
    return nullptr;
}

void ReleaseSkin(SkinMeshInfo& info)
{
    if (info.release)
        info.release(info);
    info.Release();
}

void TransformPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

void TransformDirection(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}

// Writes one vertex of the default layout; sources of absent channels may be null (zeros).
uint8_t* WriteDefaultVertex(uint8_t* out, uint32_t mask, const float matrix[16], const uint8_t* sources[6])
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!(mask & (1u << c)))
            continue;
        const int size = GetDefaultChannelByteSize(c);
        if (!sources[c])
        {
            std::memset(out, 0, size);
        }
        else if (c == kShaderChannelVertex)
        {
            float p[3], t[3];
            std::memcpy(p, sources[c], sizeof(p));
            TransformPoint(matrix, p, t);
            std::memcpy(out, t, sizeof(t));
        }
        else if (c == kShaderChannelNormal || c == kShaderChannelTangent)
        {
            float d[4], t[4];
            std::memcpy(d, sources[c], size);
            TransformDirection(matrix, d, t);
            t[3] = d[3];
            std::memcpy(out, t, size);
        }
        else
        {
            std::memcpy(out, sources[c], size);
        }
        out += size;
    }
    return out;
}
} // namespace

int GetMaxBatchedIndexCount()
{
    return kMaxBatchedIndexCount;
}

int GetPrimitiveCount(int n, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStripDeprecated:
        return n - 2;
    case kPrimitiveQuads:
        return (n / 4) * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n - 1;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

int GetDynamicRenderMode(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated:
        return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads:
        return kDrawIndexedQuads;
    case kPrimitiveLines:
        return kDrawIndexedLines;
    case kPrimitivePoints:
        return kDrawIndexedPoints;
    default:
        return kDrawIndexedTriangles;
    }
}

void AppendStaticBatchIndices(uint16_t* buffer, int& count, const uint16_t* source, int sourceCount,
                              bool stitchStrip)
{
    if (stitchStrip && count > 0 && sourceCount > 0)
    {
        buffer[count] = buffer[count - 1];
        buffer[count + 1] = source[0];
        count += 2;
    }
    std::memcpy(buffer + count, source, sizeof(uint16_t) * sourceCount);
    count += sourceCount;
    if (stitchStrip && (sourceCount & 1) && count > 0)
    {
        buffer[count] = buffer[count - 1];
        ++count;
    }
}

int AppendDynamicBatchIndices(uint16_t* destination, const uint16_t* source, int firstByte, int count,
                              int firstVertex, int baseVertex, bool stitchStrip)
{
    const uint16_t* from =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + firstByte);
    const uint16_t shift = static_cast<uint16_t>(baseVertex - firstVertex);
    uint16_t* out = destination;
    if (stitchStrip && baseVertex > 0 && count > 0)
    {
        out[0] = out[-1];
        out[1] = static_cast<uint16_t>(from[0] + shift);
        out += 2;
    }
    for (int i = 0; i < count; ++i)
        *out++ = static_cast<uint16_t>(from[i] + shift);
    if (stitchStrip && (count & 1) && count > 0)
    {
        *out = out[-1];
        ++out;
    }
    return static_cast<int>(out - destination);
}

int AppendDynamicBatchVertices(uint8_t* destination, const float matrix[16], const VertexBufferData& data,
                               int firstVertex, int vertexCount, uint32_t channelMask)
{
    const uint8_t* base[kShaderChannelCount] = {};
    int strides[kShaderChannelCount] = {};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = data.channels[c];
        if (!(channelMask & (1u << c)) || channel.dimension == 0 || !data.buffer)
            continue;
        const StreamInfo& stream = data.streams[channel.stream];
        strides[c] = stream.stride;
        base[c] =
            data.buffer + stream.offset + channel.offset + static_cast<size_t>(firstVertex) * stream.stride;
    }
    uint8_t* out = destination;
    for (int v = 0; v < vertexCount; ++v)
    {
        const uint8_t* sources[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            sources[c] = base[c] ? base[c] + static_cast<size_t>(v) * strides[c] : nullptr;
        out = WriteDefaultVertex(out, channelMask, matrix, sources);
    }
    return vertexCount;
}

void AppendBatchGeometry(uint8_t* vertexDestination, uint16_t* indexDestination, uint32_t channelMask,
                         const float matrix[16], const SpriteRenderData& sprite, int vertexCount,
                         const uint16_t* indices, int indexCount, uint32_t color, int baseVertex)
{
    // Sprites face -z: every vertex gets the same normal and tangent from the matrix.
    const float normal[3] = {0.0f, 0.0f, -1.0f};
    const float tangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    uint8_t* out = vertexDestination;
    for (int v = 0; v < vertexCount; ++v)
    {
        const uint8_t* vertex = sprite.vertices + static_cast<size_t>(v) * 20;
        const uint8_t* sources[kShaderChannelCount] = {vertex,
                                                       reinterpret_cast<const uint8_t*>(normal),
                                                       reinterpret_cast<const uint8_t*>(&color),
                                                       vertex + 12,
                                                       vertex + 12,
                                                       reinterpret_cast<const uint8_t*>(tangent)};
        out = WriteDefaultVertex(out, channelMask, matrix, sources);
    }
    for (int i = 0; i < indexCount; ++i)
        indexDestination[i] = static_cast<uint16_t>(indices[i] + baseVertex);
}

GfxDeviceBatchState::~GfxDeviceBatchState()
{
    if (staticBatch.indices)
        MemoryFreeAligned(staticBatch.indices, kMemGfxDevice);
}

void GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, int topology)
{
    if (!m_Batching->staticBatch.indices)
        m_Batching->staticBatch.indices = static_cast<uint16_t*>(
            ZEMRA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(uint16_t) * kMaxBatchedIndexCount, 32));
    m_Batching->staticBatch.startTime = GetMonotonicNanoseconds();
    m_Batching->staticBatch.channels = channels;
    m_Batching->staticBatch.topology = topology;
    m_Batching->staticBatch.indexCount = 0;
    m_Batching->staticBatch.submeshes = 0;
    m_Batching->staticBatch.vertexCount = 0;
    m_Batching->staticBatch.lowestVertex = 0xFFFFFFFFu;
    m_Batching->staticBatch.highestVertex = 0;
    m_Batching->staticBatch.inBatch = true;
}

void GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                int firstIndexByte, int indexCount)
{
    m_Batching->staticBatch.vertexCount += vertexCount;
    m_Batching->staticBatch.lowestVertex =
        std::min(m_Batching->staticBatch.lowestVertex, static_cast<uint32_t>(firstVertex));
    m_Batching->staticBatch.highestVertex =
        std::max(m_Batching->staticBatch.highestVertex, static_cast<uint32_t>(firstVertex + vertexCount));
    const uint16_t* source =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices.indices) + firstIndexByte);
    AppendStaticBatchIndices(m_Batching->staticBatch.indices, m_Batching->staticBatch.indexCount, source,
                             indexCount,
                             m_Batching->staticBatch.topology == kPrimitiveTriangleStripDeprecated);
    m_Batching->staticBatch.submeshes += 1;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int)
{
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(
        m_Batching->staticBatch.channels, m_Batching->staticBatch.indices, m_Batching->staticBatch.indexCount,
        m_Batching->staticBatch.topology, static_cast<int>(m_Batching->staticBatch.lowestVertex),
        static_cast<int>(m_Batching->staticBatch.highestVertex), m_Batching->staticBatch.vertexCount);
    m_Stats.AddBatch(m_Batching->staticBatch.submeshes,
                     GetPrimitiveCount(m_Batching->staticBatch.indexCount, m_Batching->staticBatch.topology),
                     m_Batching->staticBatch.vertexCount,
                     static_cast<int64_t>(GetMonotonicNanoseconds() - m_Batching->staticBatch.startTime));
    m_Batching->staticBatch.inBatch = false;
}

bool GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask,
                                     uint64_t maxVertices, uint64_t maxIndices, int topology)
{
    m_Batching->dynamicBatch.startTime = GetMonotonicNanoseconds();
    m_Batching->dynamicBatch.channels = channels;
    m_Batching->dynamicBatch.channelMask = channelMask;
    m_Batching->dynamicBatch.maxVertices = maxVertices;
    m_Batching->dynamicBatch.indexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    m_Batching->dynamicBatch.topology = topology;
    m_Batching->dynamicBatch.vertices = 0;
    m_Batching->dynamicBatch.indices = 0;
    m_Batching->dynamicBatch.meshes = 0;
    m_Batching->dynamicBatch.stride = GetDefaultVertexStride(channelMask);
    void* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    m_Batching->dynamicBatch.chunkOk =
        GetDynamicVBO().GetChunk(static_cast<int>(channelMask), static_cast<int>(maxVertices),
                                 static_cast<int>(m_Batching->dynamicBatch.indexCapacity),
                                 GetDynamicRenderMode(topology), &vertexWrite, &indexWrite);
    m_Batching->dynamicBatch.vertexWrite = static_cast<uint8_t*>(vertexWrite);
    m_Batching->dynamicBatch.indexWrite = indexWrite;
    return m_Batching->dynamicBatch.chunkOk;
}

void GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                 int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                 int indexCount)
{
    const uint16_t* source = indices.indices;
    int sourceByte = firstIndexByte;
    int sourceCount = indexCount;
    std::vector<uint16_t> expanded;
    if (m_Batching->dynamicBatch.topology == kPrimitiveQuads)
    {
        const int quads = indexCount / 4;
        expanded.resize(static_cast<size_t>(quads) * 6);
        const uint16_t* quadIndices = reinterpret_cast<const uint16_t*>(
            reinterpret_cast<const uint8_t*>(indices.indices) + firstIndexByte);
        ExpandQuadIndices(expanded.data(), quads * 12, quadIndices, quads);
        source = expanded.data();
        sourceByte = 0;
        sourceCount = quads * 6;
    }
    const int written =
        AppendDynamicBatchIndices(m_Batching->dynamicBatch.indexWrite, source, sourceByte, sourceCount,
                                  firstVertex, m_Batching->dynamicBatch.vertices,
                                  m_Batching->dynamicBatch.topology == kPrimitiveTriangleStripDeprecated);
    AppendDynamicBatchVertices(m_Batching->dynamicBatch.vertexWrite, matrix, vertices, firstVertex,
                               vertexCount, m_Batching->dynamicBatch.channelMask);
    m_Batching->dynamicBatch.indexWrite += written;
    m_Batching->dynamicBatch.vertexWrite +=
        static_cast<size_t>(vertexCount) * m_Batching->dynamicBatch.stride;
    m_Batching->dynamicBatch.indices += written;
    m_Batching->dynamicBatch.vertices += vertexCount;
    m_Batching->dynamicBatch.meshes += 1;
}

void GfxDevice::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                   const uint16_t* indices, int indexCount, uint32_t color)
{
    AppendBatchGeometry(m_Batching->dynamicBatch.vertexWrite, m_Batching->dynamicBatch.indexWrite,
                        m_Batching->dynamicBatch.channelMask, matrix, *sprite, vertexCount, indices,
                        indexCount, color, m_Batching->dynamicBatch.vertices);
    m_Batching->dynamicBatch.indexWrite += indexCount;
    m_Batching->dynamicBatch.vertexWrite +=
        static_cast<size_t>(vertexCount) * m_Batching->dynamicBatch.stride;
    m_Batching->dynamicBatch.indices += indexCount;
    m_Batching->dynamicBatch.vertices += vertexCount;
    m_Batching->dynamicBatch.meshes += 1;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(m_Batching->dynamicBatch.vertices, m_Batching->dynamicBatch.indices);
    // The vertices are already in world space.
    SetWorldMatrixAndType(kIdentity, transformType);
    vbo.DrawChunk(m_Batching->dynamicBatch.channels);
    // Quads were expanded into triangle indices on the way in: count those as triangles.
    const int countedTopology = m_Batching->dynamicBatch.topology == kPrimitiveQuads
                                    ? kPrimitiveTriangles
                                    : m_Batching->dynamicBatch.topology;
    m_Stats.AddBatch(m_Batching->dynamicBatch.meshes,
                     GetPrimitiveCount(m_Batching->dynamicBatch.indices, countedTopology),
                     m_Batching->dynamicBatch.vertices,
                     static_cast<int64_t>(GetMonotonicNanoseconds() - m_Batching->dynamicBatch.startTime));
    m_Batching->dynamicBatch.chunkOk = false;
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    m_Stats.AddBatch(batchedCalls, batchedTris, batchedVerts, 0);
}

bool SkinMeshInfo::Allocate()
{
    Release();
    const size_t matrixBytes = size_t(std::max(boneCount, 0)) * 64;
    const size_t bytes = matrixBytes + size_t(std::max(blendShapeCount, 0)) * sizeof(float);
    cachedPose = nullptr;
    blendShapeWeights = nullptr;
    if (bytes == 0)
        return true;
    allocatedBuffer = ZEMRA_MALLOC_ALIGNED(kMemSkinning, bytes, 64);
    if (allocatedBuffer == nullptr)
        return false;
    if (boneCount > 0)
        cachedPose = static_cast<Matrix4x4f*>(allocatedBuffer);
    if (blendShapeCount > 0)
        blendShapeWeights = reinterpret_cast<float*>(static_cast<uint8_t*>(allocatedBuffer) + matrixBytes);
    return true;
}

void SkinMeshInfo::Release()
{
    if (allocatedBuffer != nullptr)
        MemoryFreeAligned(allocatedBuffer, kMemSkinning);
    allocatedBuffer = nullptr;
    cachedPose = nullptr;
    blendShapeWeights = nullptr;
}

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    // Without a scheduler (before the jobs start, or in tools) every job runs inside SkinOnCPU.
    JobScheduler* scheduler = GetJobScheduler();
    m_Batching->skinning.group = scheduler ? scheduler->BeginGroup(maxSkinCount) : -1;
    m_Batching->skinning.records.clear();
    m_Batching->skinning.records.reserve(maxSkinCount);
}

bool GfxDevice::SkinOnCPU(const SkinMeshInfo& skin, VBO* destination)
{
    GfxDeviceBatchState::SkinRecord record{skin, destination};
    if (destination)
    {
        VertexStreamData stream;
        if (!destination->MapVertexStream(stream, 0))
        {
            ReleaseSkin(record.info);
            return false;
        }
        record.info.outVertices = stream.buffer;
    }
    // The records never move: BeginSkinning reserved room for every job of the pass.
    if (m_Batching->skinning.records.size() == m_Batching->skinning.records.capacity())
    {
        ErrorString("More skinning jobs than reserved by BeginSkinning");
        if (destination)
            destination->UnmapVertexStream(0);
        ReleaseSkin(record.info);
        return false;
    }
    m_Batching->skinning.records.push_back(record);
    SkinMeshInfo* info = &m_Batching->skinning.records.back().info;
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler && m_Batching->skinning.group >= 0)
        (void)scheduler->SubmitJob(m_Batching->skinning.group, &DeformSkinnedMeshJob, info, nullptr);
    else
        DeformSkinnedMeshJob(info);
    return true;
}

void GfxDevice::EndSkinning()
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler && m_Batching->skinning.group >= 0)
        scheduler->WaitForGroup(m_Batching->skinning.group);
    m_Batching->skinning.group = -1;
    for (GfxDeviceBatchState::SkinRecord& record : m_Batching->skinning.records)
    {
        if (record.destination)
            record.destination->UnmapVertexStream(0);
        ReleaseSkin(record.info);
    }
    m_Batching->skinning.records.clear();
}

namespace
{
// The 20 vertex directions of a regular dodecahedron (unit outer radius).
const float kDodecahedronVertices[20][3] = {
    {0.607f, 0.0f, 0.795f},      {0.188f, 0.577f, 0.795f},    {0.188f, -0.577f, 0.795f},
    {-0.491f, 0.357f, 0.795f},   {-0.491f, -0.357f, 0.795f},  {0.982f, 0.0f, 0.188f},
    {0.304f, 0.934f, 0.188f},    {0.304f, -0.934f, 0.188f},   {-0.795f, 0.577f, 0.188f},
    {-0.795f, -0.577f, 0.188f},  {0.795f, 0.577f, -0.188f},   {0.795f, -0.577f, -0.188f},
    {-0.304f, 0.934f, -0.188f},  {-0.304f, -0.934f, -0.188f}, {-0.982f, 0.0f, -0.188f},
    {0.491f, 0.357f, -0.795f},   {0.491f, -0.357f, -0.795f},  {-0.188f, 0.577f, -0.795f},
    {-0.188f, -0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},
};
// Outer over inner radius: the faces touch the sphere of the given size.
constexpr float kDodecahedronOuterRadius = 1.258408f;

struct DodecahedronFaces
{
    int faces[12][5];
};

// Groups the vertices into the 12 pentagons around the face normals (the vertex directions
// of an icosahedron) and orders each counter-clockwise seen from outside.
DodecahedronFaces BuildDodecahedronFaces()
{
    DodecahedronFaces result{};
    float normals[12][3];
    normals[0][0] = 0.0f;
    normals[0][1] = 0.0f;
    normals[0][2] = 1.0f;
    normals[11][0] = 0.0f;
    normals[11][1] = 0.0f;
    normals[11][2] = -1.0f;
    for (int k = 0; k < 5; ++k)
    {
        const float upper = static_cast<float>((36.0 + 72.0 * k) * M_PI / 180.0);
        const float lower = static_cast<float>((72.0 * k) * M_PI / 180.0);
        normals[1 + k][0] = 0.894427f * std::cos(upper);
        normals[1 + k][1] = 0.894427f * std::sin(upper);
        normals[1 + k][2] = 0.447214f;
        normals[6 + k][0] = 0.894427f * std::cos(lower);
        normals[6 + k][1] = 0.894427f * std::sin(lower);
        normals[6 + k][2] = -0.447214f;
    }
    for (int f = 0; f < 12; ++f)
    {
        const float* n = normals[f];
        int order[20];
        for (int i = 0; i < 20; ++i)
            order[i] = i;
        auto dot = [&](int i)
        {
            const float* v = kDodecahedronVertices[i];
            return v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
        };
        std::partial_sort(order, order + 5, order + 20, [&](int a, int b) { return dot(a) > dot(b); });
        // A basis (u, w) of the face plane with u x w = n.
        float u[3] = {-n[1], n[0], 0.0f};
        if (std::fabs(n[2]) > 0.9f)
        {
            u[0] = 1.0f;
            u[1] = 0.0f;
        }
        const float w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        auto angle = [&](int i)
        {
            const float* v = kDodecahedronVertices[i];
            return std::atan2(v[0] * w[0] + v[1] * w[1] + v[2] * w[2],
                              v[0] * u[0] + v[1] * u[1] + v[2] * u[2]);
        };
        std::sort(order, order + 5, [&](int a, int b) { return angle(a) < angle(b); });
        std::copy(order, order + 5, result.faces[f]);
    }
    return result;
}
} // namespace

void GfxDevice::ImmediateShape(int kind, float x, float y, float z, float size)
{
    if (kind == 0)
    {
        // Six faces of the box from (c - size) to (c + size), four corners each.
        static const int kCubeFaces[6][4][3] = {
            {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
            {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
        };
        ImmediateBegin(kPrimitiveQuads);
        for (const auto& face : kCubeFaces)
        {
            for (const auto& corner : face)
            {
                ImmediateNormal(0.0f, 0.0f, 0.0f);
                ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
            }
        }
        ImmediateEnd();
        return;
    }
    if (kind == 1)
    {
        static const DodecahedronFaces kFaces = BuildDodecahedronFaces();
        const float r = kDodecahedronOuterRadius * size;
        ImmediateBegin(kPrimitiveTriangles);
        for (const auto& face : kFaces.faces)
        {
            for (int t = 1; t <= 3; ++t)
            {
                for (int corner : {face[0], face[t], face[t + 1]})
                {
                    const float* v = kDodecahedronVertices[corner];
                    ImmediateNormal(0.0f, 0.0f, 0.0f);
                    ImmediateVertex(x + v[0] * r, y + v[1] * r, z + v[2] * r);
                }
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
