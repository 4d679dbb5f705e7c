#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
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

struct StaticBatchState
{
    VertexChannelMap channels;
    int topology = 0;
    uint16_t* indices = nullptr;
    int indexCount = 0;
    int submeshes = 0;
    int vertexCount = 0;
    uint32_t lowestVertex = 0xFFFFFFFFu;
    uint32_t highestVertex = 0;
    uint64_t startTime = 0;
    bool inBatch = false;
};
StaticBatchState s_Static;

struct DynamicBatchState
{
    VertexChannelMap channels;
    uint32_t channelMask = 0;
    uint64_t maxVertices = 0;
    uint64_t indexCapacity = 0;
    int topology = 0;
    int stride = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    int vertices = 0;
    int indices = 0;
    int meshes = 0;
    uint64_t startTime = 0;
    bool chunkOk = false;
};
DynamicBatchState s_Dynamic;

struct SkinRecord
{
    SkinMeshInfo info;
    VBO* destination;
};
struct SkinningState
{
    int group = -1;
    std::vector<SkinRecord> records;
};
SkinningState s_Skinning;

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

void FreeStaticBatchIndices()
{
    if (s_Static.indices)
        MemoryFreeAligned(s_Static.indices, kMemGfxDevice);
    s_Static.indices = nullptr;
}

void GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, int topology)
{
    if (!s_Static.indices)
        s_Static.indices = static_cast<uint16_t*>(
            ZEMRA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(uint16_t) * kMaxBatchedIndexCount, 32));
    s_Static.startTime = GetMonotonicNanoseconds();
    s_Static.channels = channels;
    s_Static.topology = topology;
    s_Static.indexCount = 0;
    s_Static.submeshes = 0;
    s_Static.vertexCount = 0;
    s_Static.lowestVertex = 0xFFFFFFFFu;
    s_Static.highestVertex = 0;
    s_Static.inBatch = true;
}

void GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                int firstIndexByte, int indexCount)
{
    s_Static.vertexCount += vertexCount;
    s_Static.lowestVertex = std::min(s_Static.lowestVertex, static_cast<uint32_t>(firstVertex));
    s_Static.highestVertex =
        std::max(s_Static.highestVertex, static_cast<uint32_t>(firstVertex + vertexCount));
    const uint16_t* source =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices.indices) + firstIndexByte);
    AppendStaticBatchIndices(s_Static.indices, s_Static.indexCount, source, indexCount,
                             s_Static.topology == kPrimitiveTriangleStripDeprecated);
    s_Static.submeshes += 1;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int)
{
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(s_Static.channels, s_Static.indices, s_Static.indexCount, s_Static.topology,
                          static_cast<int>(s_Static.lowestVertex), static_cast<int>(s_Static.highestVertex),
                          s_Static.vertexCount);
    m_Stats.AddBatch(s_Static.submeshes, GetPrimitiveCount(s_Static.indexCount, s_Static.topology),
                     s_Static.vertexCount,
                     static_cast<int64_t>(GetMonotonicNanoseconds() - s_Static.startTime));
    s_Static.inBatch = false;
}

bool GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask,
                                     uint64_t maxVertices, uint64_t maxIndices, int topology)
{
    s_Dynamic.startTime = GetMonotonicNanoseconds();
    s_Dynamic.channels = channels;
    s_Dynamic.channelMask = channelMask;
    s_Dynamic.maxVertices = maxVertices;
    s_Dynamic.indexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    s_Dynamic.topology = topology;
    s_Dynamic.vertices = 0;
    s_Dynamic.indices = 0;
    s_Dynamic.meshes = 0;
    s_Dynamic.stride = GetDefaultVertexStride(channelMask);
    void* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    s_Dynamic.chunkOk = GetDynamicVBO().GetChunk(static_cast<int>(channelMask), static_cast<int>(maxVertices),
                                                 static_cast<int>(s_Dynamic.indexCapacity),
                                                 GetDynamicRenderMode(topology), &vertexWrite, &indexWrite);
    s_Dynamic.vertexWrite = static_cast<uint8_t*>(vertexWrite);
    s_Dynamic.indexWrite = indexWrite;
    return s_Dynamic.chunkOk;
}

void GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                 int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                 int indexCount)
{
    const uint16_t* source = indices.indices;
    int sourceByte = firstIndexByte;
    int sourceCount = indexCount;
    std::vector<uint16_t> expanded;
    if (s_Dynamic.topology == kPrimitiveQuads)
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
    const int written = AppendDynamicBatchIndices(s_Dynamic.indexWrite, source, sourceByte, sourceCount,
                                                  firstVertex, s_Dynamic.vertices,
                                                  s_Dynamic.topology == kPrimitiveTriangleStripDeprecated);
    AppendDynamicBatchVertices(s_Dynamic.vertexWrite, matrix, vertices, firstVertex, vertexCount,
                               s_Dynamic.channelMask);
    s_Dynamic.indexWrite += written;
    s_Dynamic.vertexWrite += static_cast<size_t>(vertexCount) * s_Dynamic.stride;
    s_Dynamic.indices += written;
    s_Dynamic.vertices += vertexCount;
    s_Dynamic.meshes += 1;
}

void GfxDevice::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                   const uint16_t* indices, int indexCount, uint32_t color)
{
    AppendBatchGeometry(s_Dynamic.vertexWrite, s_Dynamic.indexWrite, s_Dynamic.channelMask, matrix, *sprite,
                        vertexCount, indices, indexCount, color, s_Dynamic.vertices);
    s_Dynamic.indexWrite += indexCount;
    s_Dynamic.vertexWrite += static_cast<size_t>(vertexCount) * s_Dynamic.stride;
    s_Dynamic.indices += indexCount;
    s_Dynamic.vertices += vertexCount;
    s_Dynamic.meshes += 1;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(s_Dynamic.vertices, s_Dynamic.indices);
    // The vertices are already in world space.
    SetWorldMatrixAndType(kIdentity, transformType);
    vbo.DrawChunk(s_Dynamic.channels);
    // Quads were expanded into triangle indices on the way in: count those as triangles.
    const int countedTopology =
        s_Dynamic.topology == kPrimitiveQuads ? kPrimitiveTriangles : s_Dynamic.topology;
    m_Stats.AddBatch(s_Dynamic.meshes, GetPrimitiveCount(s_Dynamic.indices, countedTopology),
                     s_Dynamic.vertices,
                     static_cast<int64_t>(GetMonotonicNanoseconds() - s_Dynamic.startTime));
    s_Dynamic.chunkOk = false;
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
    s_Skinning.group = scheduler ? scheduler->BeginGroup(maxSkinCount) : -1;
    s_Skinning.records.clear();
    s_Skinning.records.reserve(maxSkinCount);
}

bool GfxDevice::SkinOnCPU(const SkinMeshInfo& skin, VBO* destination)
{
    SkinRecord record{skin, destination};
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
    if (s_Skinning.records.size() == s_Skinning.records.capacity())
    {
        ErrorString("More skinning jobs than reserved by BeginSkinning");
        if (destination)
            destination->UnmapVertexStream(0);
        ReleaseSkin(record.info);
        return false;
    }
    s_Skinning.records.push_back(record);
    SkinMeshInfo* info = &s_Skinning.records.back().info;
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler && s_Skinning.group >= 0)
        scheduler->SubmitJob(s_Skinning.group, &DeformSkinnedMeshJob, info, nullptr);
    else
        DeformSkinnedMeshJob(info);
    return true;
}

void GfxDevice::EndSkinning()
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler && s_Skinning.group >= 0)
        scheduler->WaitForGroup(s_Skinning.group);
    s_Skinning.group = -1;
    for (SkinRecord& record : s_Skinning.records)
    {
        if (record.destination)
            record.destination->UnmapVertexStream(0);
        ReleaseSkin(record.info);
    }
    s_Skinning.records.clear();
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
