#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class Batching : public ::testing::Test
{
protected:
    void SetUp() override { channels.Bind(0, 1); }
    // The device area's state, for the caps the device fills in.
    GfxDeviceAreaScope m_DeviceArea;
    RecordingGfxDevice device;
    VertexChannelMap channels;
};

TEST_F(Batching, StaticStripsAreStitchedWithDegenerateTriangles)
{
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6};
    RecordingVBO vbo(device);
    device.BeginStaticBatching(channels, kPrimitiveTriangleStripDeprecated);
    device.StaticBatchMesh(0, 3, {indices, 7, 0}, 0, 3);
    device.StaticBatchMesh(3, 4, {indices, 7, 0}, 6, 4);
    device.ClearLog();
    device.EndStaticBatching(vbo, kIdentity, 0, 0);
    EXPECT_EQ(device.Calls("VBO.DrawCustomIndexed"),
              std::vector<std::string>{"VBO.DrawCustomIndexed([0 1 2 2 2 3 3 4 5 6],1,0,7,7)"});
    EXPECT_EQ(device.Calls("SetWorldTransformType").size(), 1u);
}

TEST_F(Batching, StaticBatchStatisticsAddUp)
{
    std::vector<uint16_t> indices(300);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(i % 250);
    RecordingVBO vbo(device);
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 100, {indices.data(), 300, 0}, 0, 90);
    device.StaticBatchMesh(100, 100, {indices.data(), 300, 0}, 180, 120);
    device.StaticBatchMesh(200, 50, {indices.data(), 300, 0}, 420, 90);
    device.EndStaticBatching(vbo, kIdentity, 0, 0);
    const GfxDeviceStats::FrameCounters& frame = device.GetFrameStats().m_Frame;
    EXPECT_EQ(frame.batches, 1);
    EXPECT_EQ(frame.batchedDrawCalls, 3);
    EXPECT_EQ(frame.batchedTriangles, 100);
    EXPECT_EQ(frame.batchedVertices, 250);
    EXPECT_EQ(frame.drawCalls, 0);

    device.AddBatchingStats(10, 20, 2);
    EXPECT_EQ(frame.batches, 2);
    EXPECT_EQ(frame.batchedDrawCalls, 5);
    EXPECT_EQ(frame.batchedTriangles, 110);
}

TEST_F(Batching, DynamicQuadMeshesAreExpandedRebasedAndTransformed)
{
    // Four positions per mesh, quads 0 1 2 3.
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    VertexBufferData data;
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.vertexCount = 4;
    data.streams[0] = {0x1, 0, 12};
    data.channels[0] = {0, 0, 0, 3};
    const uint16_t quad[4] = {0, 1, 2, 3};
    float moved[16];
    std::memcpy(moved, kIdentity, sizeof(moved));
    moved[12] = 10.0f;

    ASSERT_TRUE(device.BeginDynamicBatching(channels, 0x1, 8, 8, kPrimitiveQuads));
    device.DynamicBatchMesh(kIdentity, data, 0, 4, {quad, 4, 0}, 0, 4);
    device.DynamicBatchMesh(moved, data, 0, 4, {quad, 4, 0}, 0, 4);
    device.EndDynamicBatching(0);

    EXPECT_EQ(device.Calls("DynamicVBO.GetChunk"), std::vector<std::string>{"DynamicVBO.GetChunk(1,8,12,6)"});
    EXPECT_EQ(device.Calls("DynamicVBO.ReleaseChunk"),
              std::vector<std::string>{"DynamicVBO.ReleaseChunk(8,12)"});
    EXPECT_EQ(device.Calls("DynamicVBO.DrawChunk"),
              std::vector<std::string>{"DynamicVBO.DrawChunk([0 1 2 0 2 3 4 5 6 4 6 7])"});
    const std::vector<uint8_t>& vertices = device.GetRecordingDynamicVBO()->m_Vertices;
    ASSERT_EQ(vertices.size(), 8u * 12);
    float x;
    std::memcpy(&x, vertices.data() + 5 * 12, sizeof(float));
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(device.GetWorldMatrix()[12], 0.0f); // drawn with the identity: already world space
    EXPECT_EQ(device.GetFrameStats().m_Frame.batchedTriangles, 4);
    EXPECT_EQ(device.GetFrameStats().m_Frame.batchedDrawCalls, 2);
}

TEST_F(Batching, DynamicStripsAndSpritesRebaseOntoEarlierVertices)
{
    uint16_t out[16] = {};
    const uint16_t strip[3] = {5, 6, 7};
    EXPECT_EQ(AppendDynamicBatchIndices(out, strip, 0, 3, 5, 0, true), 4);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 4), (std::vector<uint16_t>{0, 1, 2, 2}));
    EXPECT_EQ(AppendDynamicBatchIndices(out + 4, strip, 2, 2, 6, 3, true), 4);
    EXPECT_EQ(std::vector<uint16_t>(out + 4, out + 8), (std::vector<uint16_t>{2, 3, 3, 4}));

    // Sprite: 20-byte source vertices; position and colour requested.
    const float sprite[10] = {1, 2, 3, 0.5f, 0.5f, 4, 5, 6, 1, 1};
    SpriteRenderData data;
    data.vertices = reinterpret_cast<const uint8_t*>(sprite);
    const uint16_t indices[2] = {0, 1};
    uint8_t vertices[2 * 16] = {};
    uint16_t written[2] = {};
    AppendBatchGeometry(vertices, written, 0x5, kIdentity, data, 2, indices, 2, 0xFF00FF00u, 7);
    EXPECT_EQ(written[1], 8);
    float y;
    uint32_t colour;
    std::memcpy(&y, vertices + 16 + 4, sizeof(float));
    std::memcpy(&colour, vertices + 12, sizeof(colour));
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(colour, 0xFF00FF00u);
}

TEST_F(Batching, NoChunkMeansNoBatch)
{
    device.GetRecordingDynamicVBO();
    static_cast<RecordingDynamicVBO&>(device.GetDynamicVBO()).m_ChunkAvailable = false;
    EXPECT_FALSE(device.BeginDynamicBatching(channels, 0x1, 4, 6, kPrimitiveTriangles));
}

TEST_F(Batching, ImmediateShapesDrawACubeAndADodecahedron)
{
    device.ImmediateShape(0, 1, 2, 3, 0.5f);
    EXPECT_EQ(device.Calls("ImmediateBegin"), std::vector<std::string>{"ImmediateBegin(2)"});
    EXPECT_EQ(device.Calls("ImmediateEnd"), std::vector<std::string>{"ImmediateEnd(24)"});
    for (size_t i = 0; i < device.m_ImmediateVertices.size(); i += 3)
        EXPECT_EQ(std::fabs(device.m_ImmediateVertices[i] - 1.0f), 0.5f);

    device.ClearLog();
    device.ImmediateShape(1, 0, 0, 0, 2.0f);
    EXPECT_EQ(device.Calls("ImmediateEnd"), std::vector<std::string>{"ImmediateEnd(108)"});
    const std::vector<float>& v = device.m_ImmediateVertices;
    for (size_t i = 0; i < v.size(); i += 3)
        EXPECT_NEAR(std::sqrt(v[i] * v[i] + v[i + 1] * v[i + 1] + v[i + 2] * v[i + 2]), 1.258408f * 2.0f,
                    0.01f);
    // Every triangle faces outward: counter-clockwise seen from outside.
    for (size_t t = 0; t < v.size(); t += 9)
    {
        const float* a = &v[t];
        const float* b = &v[t + 3];
        const float* c = &v[t + 6];
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0f) << t / 9;
    }

    LogCapture log;
    device.ClearLog();
    device.ImmediateShape(2, 0, 0, 0, 1);
    EXPECT_TRUE(log.Contains(LogModeError, "Unknown ImmediateShape"));
    EXPECT_TRUE(device.Log().empty());
}

struct SkinCounters
{
    int deformed = 0;
    int released = 0;
};

TEST_F(Batching, SkinningWritesIntoMappedStreamsAndReleasesEveryRecord)
{
    RecordingVBO target(device);
    VertexBufferData data;
    std::vector<uint8_t> bytes(4 * 12);
    data.buffer = bytes.data();
    data.vertexCount = 4;
    data.streams[0] = {0x1, 0, 12};
    target.SetVertexStreamMode(0, kStreamModeWritePersist);
    target.UpdateVertexData(data);

    SkinCounters counters;
    SkinMeshInfo skin;
    skin.userData = &counters;
    skin.deform = [](SkinMeshInfo& info)
    {
        static_cast<SkinCounters*>(info.userData)->deformed++;
        std::memset(info.outVertices, 0x7F, 4);
    };
    skin.release = [](SkinMeshInfo& info) { static_cast<SkinCounters*>(info.userData)->released++; };

    RecordingVBO staticTarget(device);
    staticTarget.UpdateVertexData(data); // static: cannot be mapped

    device.BeginSkinning(2);
    EXPECT_TRUE(device.SkinOnCPU(skin, &target));
    EXPECT_TRUE(target.IsVertexStreamMapped(0));
    EXPECT_FALSE(device.SkinOnCPU(skin, &staticTarget));
    EXPECT_EQ(counters.released, 1);
    device.EndSkinning();
    EXPECT_EQ(counters.deformed, 1);
    EXPECT_EQ(counters.released, 2);
    EXPECT_FALSE(target.IsVertexStreamMapped(0));
    EXPECT_EQ(target.GetStreamData(0)[3], 0x7F);
}
} // namespace
