#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace
{
std::vector<std::string> Draws(const std::vector<std::string>& log)
{
    std::vector<std::string> draws;
    for (const std::string& line : log)
        if (line.rfind("glDraw", 0) == 0 && line.rfind("glDrawBuffers", 0) != 0)
            draws.push_back(line);
    return draws;
}

// Eight positions, two quads' worth, in one stream.
struct QuadMesh
{
    float positions[8][3] = {};
    uint16_t indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    VertexBufferData data;
    IndexBufferData indexData;

    QuadMesh()
    {
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.streams[0] = {1u << kShaderChannelVertex, 0, 12};
        data.buffer = reinterpret_cast<const uint8_t*>(positions);
        data.vertexCount = 8;
        indexData.indices = indices;
        indexData.count = 8;
    }
};

VertexChannelMap PositionOnly()
{
    VertexChannelMap map;
    map.Bind(kShaderChannelVertex, 1);
    return map;
}
} // namespace

TEST_F(RecordingGLESTest, BufferPoolReusesWithinTwiceTheSizeAndKeepsInFlightBuffersPending)
{
    DataBufferPoolGLES30 pool(m_GL);
    for (int frame = 0; frame < 5; ++frame)
        pool.AdvanceFrame();
    DataBufferGLES30* buffer = pool.Acquire(1000, kDataBufferDynamicVertex);
    buffer->MarkUsed();
    pool.Release(buffer);
    EXPECT_EQ(pool.PendingCount(), 1u);
    pool.AdvanceFrame(); // 6: still in flight
    EXPECT_EQ(pool.PendingCount(), 1u);
    pool.AdvanceFrame(); // 7: free again
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 1u);
    DataBufferGLES30* small = pool.Acquire(400, kDataBufferDynamicVertex);
    EXPECT_NE(small, buffer); // 1000 is not below twice 400
    EXPECT_EQ(pool.Acquire(600, kDataBufferDynamicVertex), buffer);
    DataBufferGLES30* otherKind = pool.Acquire(600, kDataBufferStaticVertex);
    EXPECT_NE(otherKind, buffer);

    // Equal sizes are both kept, the first released found first.
    DataBufferGLES30* a = pool.Acquire(256, kDataBufferStaticIndex);
    DataBufferGLES30* b = pool.Acquire(256, kDataBufferStaticIndex);
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Acquire(256, kDataBufferStaticIndex), a);
    EXPECT_EQ(pool.Acquire(256, kDataBufferStaticIndex), b);
    for (DataBufferGLES30* held : {small, buffer, otherKind, a, b})
        pool.Release(held);
}

TEST_F(RecordingGLESTest, BufferPoolEvictsIdleBuffersByAgeAndSize)
{
    DataBufferPoolGLES30 pool(m_GL);
    DataBufferGLES30* big = pool.Acquire(1000000, kDataBufferStaticVertex);
    DataBufferGLES30* medium = pool.Acquire(60000, kDataBufferStaticVertex);
    DataBufferGLES30* tiny = pool.Acquire(16, kDataBufferStaticVertex);
    // Idle since frame 0, but not in flight only from frame 2 on.
    pool.AdvanceFrame();
    pool.AdvanceFrame();
    for (DataBufferGLES30* buffer : {big, medium, tiny})
        pool.Release(buffer);
    std::vector<std::pair<int, size_t>> freeAt;
    size_t last = pool.FreeCount();
    while (pool.GetFrame() < 70)
    {
        pool.AdvanceFrame();
        if (pool.FreeCount() != last)
        {
            freeAt.emplace_back(static_cast<int>(pool.GetFrame()), pool.FreeCount());
            last = pool.FreeCount();
        }
    }
    const std::vector<std::pair<int, size_t>> expected = {{10, 2u}, {50, 1u}, {60, 0u}};
    EXPECT_EQ(freeAt, expected);
    EXPECT_EQ(m_GL.Count("glDeleteBuffers"), 3);
}

TEST_F(RecordingGLESTest, BufferUploadsAllocateOnceAndReleaseAllLeavesGLAlone)
{
    DataBufferPoolGLES30 pool(m_GL);
    const uint8_t bytes[64] = {};
    DataBufferGLES30* whole = pool.Acquire(64, kDataBufferStaticVertex);
    m_GL.ClearLog();
    whole->Upload(0, 64, bytes);
    EXPECT_EQ(m_GL.Count("glBufferData"), 1);
    EXPECT_EQ(m_GL.Count("glBufferSubData"), 0);
    DataBufferGLES30* part = pool.Acquire(64, kDataBufferStaticVertex);
    m_GL.ClearLog();
    part->Upload(16, 32, bytes);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferData", GL_ARRAY_BUFFER, 64, 0, GL_STATIC_DRAW)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ARRAY_BUFFER, 16, 32)));
    pool.Release(whole);
    pool.Release(part);
    m_GL.ClearLog();
    pool.ReleaseAll();
    EXPECT_TRUE(m_GL.Log().empty());
    EXPECT_EQ(pool.FreeCount(), 0u);
}

TEST_F(RecordingGLESTest, QuadMeshOfEightIndicesDrawsTwelveOnBothDevices)
{
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        QuadMesh mesh;
        VBO* vbo = device->CreateVBO();
        vbo->UpdateVertexData(mesh.data);
        vbo->UpdateIndexData(mesh.indexData);
        m_GL.ClearLog();
        vbo->DrawVBO(PositionOnly(), 0, 8, kPrimitiveQuads, 0, 8);
        EXPECT_THAT(Draws(m_GL.Log()),
                    ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT)))
            << gles30;
        EXPECT_EQ(device->GetFrameStats().m_Frame.drawCalls, 1);
        EXPECT_EQ(device->GetFrameStats().m_Frame.triangles, 4);
        device->DeleteVBO(vbo);
    }
}

TEST_F(RecordingGLESTest, SmallDynamicChunksStayOnTheCpuAndLargeOnesGetBuffers)
{
    auto device = MakeDevice(true);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    // Position and colour, 16 bytes a vertex: in a buffer the colour's source is an offset.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    struct Case
    {
        int vertices;
        bool inGL;
    };
    for (const Case c : {Case{60, false}, Case{125, true}}) // 960 and 2,000 bytes
    {
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        ASSERT_TRUE(
            dynamic.GetChunk(static_cast<int>(mask), c.vertices, 0, kDrawTriangleStrip, &vertices, &indices));
        m_GL.ClearLog();
        dynamic.ReleaseChunk(c.vertices, 0);
        EXPECT_EQ(dynamic.VerticesInGL(), c.inGL) << c.vertices;
        EXPECT_EQ(m_GL.Count("glBufferData") > 0, c.inGL) << c.vertices;
        m_GL.ClearLog();
        dynamic.DrawChunk(PositionOnly());
        EXPECT_THAT(Draws(m_GL.Log()), ElementsAre(GLCall("glDrawArrays", GL_TRIANGLE_STRIP, 0, c.vertices)));
    }
    // A chunk handed out twice without release is refused.
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(mask), 4, 0, kDrawQuads, &vertices, nullptr));
    EXPECT_FALSE(dynamic.GetChunk(static_cast<int>(mask), 4, 0, kDrawQuads, &vertices, nullptr));
    dynamic.ReleaseChunk(4, 0);
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionOnly());
    EXPECT_THAT(Draws(m_GL.Log()), ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT)));
}

TEST_F(RecordingGLESTest, ImmediateBatchesSplitOnWholePrimitivesAndStripsKeepTheirJoints)
{
    auto device = MakeDevice(false);
    struct Case
    {
        int mode;
        int vertices;
        std::vector<std::string> draws;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangles,
         2047,
         {GLCall("glDrawArrays", GL_TRIANGLES, 0, 2046), GLCall("glDrawArrays", GL_TRIANGLES, 0, 1)},
         682},
        {kPrimitiveQuads,
         2048,
         {GLCall("glDrawElements", GL_TRIANGLES, 3066, GL_UNSIGNED_SHORT),
          GLCall("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT)},
         1024},
        // 3,000 strip vertices make 2,998 triangles, split or not.
        {kPrimitiveTriangleStripDeprecated,
         3000,
         {GLCall("glDrawArrays", GL_TRIANGLE_STRIP, 0, 2044),
          GLCall("glDrawArrays", GL_TRIANGLE_STRIP, 0, 958)},
         2998},
        {kPrimitiveLines, 4, {GLCall("glDrawArrays", GL_LINES, 0, 4)}, 2},
        {4, 3, {}, 0},
    };
    for (const Case& c : cases)
    {
        device->ResetFrameStats();
        m_GL.ClearLog();
        device->ImmediateBegin(c.mode);
        for (int i = 0; i < c.vertices; ++i)
            device->ImmediateVertex(static_cast<float>(i), 0, 0);
        device->ImmediateEnd();
        EXPECT_EQ(Draws(m_GL.Log()), c.draws) << c.mode;
        EXPECT_EQ(device->GetFrameStats().m_Frame.triangles, c.primitives) << c.mode;
    }
    // Nothing collected draws nothing.
    m_GL.ClearLog();
    device->ImmediateBegin(kPrimitiveTriangles);
    device->ImmediateEnd();
    EXPECT_TRUE(Draws(m_GL.Log()).empty());
    LogCapture log;
    device->ImmediateTexCoord(8, 0, 0, 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid unit for texcoord"));
}

TEST_F(RecordingGLESTest, FrameEndAdvancesTheBufferPool)
{
    auto device = MakeDevice(true);
    const uint32_t start = device->GetBufferPool().GetFrame();
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_EQ(device->GetBufferPool().GetFrame(), start + 1);
}

// Writes through a mapped stream reach the stream's GL buffer when it is unmapped: through a
// range mapping where OpenGL ES 2.0 offers one (sent again when the mapping fails or its
// contents are lost), else by a plain upload; OpenGL ES 3.0 refills from the pool.
TEST_F(RecordingGLESTest, UnmappedStreamsReachTheirGLBuffer)
{
    struct Case
    {
        bool gles30, rangeMapping, mapFails;
        GLboolean unmapResult;
        int subDataCalls, mapCalls, dataCalls;
    };
    const Case cases[] = {
        {false, false, false, GL_TRUE, 1, 0, 0}, {false, true, false, GL_TRUE, 0, 1, 0},
        {false, true, true, GL_TRUE, 1, 1, 0},   {false, true, false, GL_FALSE, 1, 1, 0},
        {true, false, false, GL_TRUE, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        if (c.rangeMapping)
        {
            m_GL.strings[GL_EXTENSIONS] = "GL_EXT_map_buffer_range";
            m_GL.entryPoints = {"glMapBufferRangeEXT", "glUnmapBufferOES"};
        }
        m_GL.mapFails = c.mapFails;
        m_GL.unmapResult = c.unmapResult;
        auto device = MakeDevice(c.gles30);
        ASSERT_EQ(device->Caps().hasMapBufferRange, c.rangeMapping && !c.gles30);
        QuadMesh mesh;
        VBO* vbo = device->CreateVBO();
        vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
        vbo->UpdateVertexData(mesh.data);
        VertexStreamData stream;
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_EQ(stream.vertexCount, 8);
        stream.buffer[0] = 42;
        m_GL.ClearLog();
        vbo->UnmapVertexStream(0);
        EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
        EXPECT_EQ(m_GL.Count("glBufferSubData"), c.subDataCalls) << &c - cases;
        EXPECT_EQ(m_GL.Count("glMapBufferRange"), c.mapCalls) << &c - cases;
        EXPECT_EQ(m_GL.Count("glBufferData"), c.dataCalls) << &c - cases;
        if (c.mapCalls && !c.mapFails)
        {
            EXPECT_EQ(m_GL.mapped[0], 42) << &c - cases;
        }
        m_GL.ClearLog();
        vbo->UnmapVertexStream(0); // not mapped: nothing happens
        EXPECT_TRUE(m_GL.Log().empty());
        device->DeleteVBO(vbo);
    }
}
