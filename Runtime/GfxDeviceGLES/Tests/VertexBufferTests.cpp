#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "base/Utilities/PlatformClock.h"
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

VertexChannelMap PositionAndColor()
{
    VertexChannelMap map;
    map.Bind(kShaderChannelVertex, 1);
    map.Bind(kShaderChannelColor, 2);
    return map;
}

constexpr uint32_t kPositionColorMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// Vertices of position and colour (16 bytes each) in one stream, all zero.
struct ColoredMesh
{
    struct Vertex
    {
        float position[3];
        uint32_t color;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    VertexBufferData data;
    IndexBufferData indexData;

    explicit ColoredMesh(int count, int indexCount = 4) : vertices(static_cast<size_t>(count), Vertex{})
    {
        for (int i = 0; i < indexCount; ++i)
            indices.push_back(static_cast<uint16_t>(i % count));
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
        data.streams[0] = {kPositionColorMask, 0, sizeof(Vertex)};
        data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
        data.vertexCount = count;
        indexData.indices = indices.data();
        indexData.count = indexCount;
    }
};

const void* GLBufferKey(GLuint name)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | 0xC0000000u));
}

// The name a log line "glGenBuffers(n,first)" gave first, for the `index`-th such line.
GLuint GeneratedBuffer(const std::vector<std::string>& log, int index)
{
    for (const std::string& line : log)
        if (line.rfind("glGenBuffers(", 0) == 0 && index-- == 0)
            return static_cast<GLuint>(std::stoul(line.substr(line.find(',') + 1)));
    return 0;
}

// The buffer bound to `target` by the last glBindBuffer before log line `before`.
GLuint LastBound(const std::vector<std::string>& log, GLenum target, size_t before)
{
    const std::string prefix = "glBindBuffer(" + std::to_string(target) + ",";
    for (size_t i = std::min(before, log.size()); i-- > 0;)
        if (log[i].rfind(prefix, 0) == 0)
            return static_cast<GLuint>(std::stoul(log[i].substr(prefix.size())));
    return 0;
}

size_t IndexOfPrefix(const std::vector<std::string>& log, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].rfind(prefix, 0) == 0)
            return i;
    return log.size();
}

// A vertex buffer of the device holding the data, in stream mode `mode` (-1: the default).
VertexBufferGLES* MakeMeshBuffer(GfxDeviceGLES& device, const VertexBufferData& data,
                                 const IndexBufferData& indices, int mode = -1)
{
    auto* vbo = static_cast<VertexBufferGLES*>(device.CreateVBO());
    if (mode >= 0)
        vbo->SetVertexStreamMode(0, mode);
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indices);
    return vbo;
}

// The device draws dynamic data from client memory, or (false) never.
void SetClientMemory(GfxDeviceGLES& device, bool vertices, bool indices)
{
    device.MutableCaps().clientSideDynamicVertices = vertices;
    device.MutableCaps().clientSideDynamicIndices = indices;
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
        VBO* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData);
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

// Immediate vertices carry eight texture-coordinate sets, one per texture unit up to the
// attribute limit; OpenGL ES 3.0 draws lists of fewer than 2,048 bytes from client memory.
TEST_F(RecordingGLESTest, ImmediateVerticesFeedASetPerUnitAndLargeListsGoToBuffersOnGles30)
{
    auto drawTriangle = [&](GfxDeviceGLES& device, int vertices)
    {
        m_GL.ClearLog();
        device.ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < vertices; ++i)
        {
            device.ImmediateTexCoord(7, 1, 1, 0);
            device.ImmediateVertex(static_cast<float>(i), 0, 0);
        }
        device.ImmediateEnd();
    };
    auto device = MakeDevice(false);
    const struct
    {
        int units, attributes, pointers;
    } cases[] = {{8, 16, 11}, {4, 16, 7}, {8, 9, 9}};
    for (const auto& c : cases)
    {
        device->MutableCaps().maxTexUnits = c.units;
        device->MutableCaps().maxVertexAttributes = c.attributes;
        drawTriangle(*device, 3);
        EXPECT_EQ(m_GL.Count("glVertexAttribPointer"), c.pointers) << c.units << " units, " << c.attributes;
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 124, 1)));
    }

    auto gles30 = MakeDevice(true);
    const std::string vertexUpload = "glBufferData(" + std::to_string(GL_ARRAY_BUFFER) + ",";
    for (int vertices : {15, 16, 17, 18})
    {
        drawTriangle(*gles30, vertices);
        const bool buffer = vertices * 124 >= 2048;
        EXPECT_EQ(IndexOfPrefix(m_GL.Log(), vertexUpload) < m_GL.Log().size(), buffer) << vertices;
        EXPECT_EQ(LastBound(m_GL.Log(), GL_ARRAY_BUFFER, IndexOfPrefix(m_GL.Log(), "glDrawArrays")) != 0,
                  buffer)
            << vertices;
    }
}

namespace
{
uint64_t s_FakeNanoseconds = 0;
// Each reading is 250 ns after the one before.
uint64_t SteppingClock()
{
    return s_FakeNanoseconds += 250;
}
} // namespace

// The frame's draw time sums the time of each mesh or chunk draw call itself (the system's
// monotonic clock read around it); immediate batches count their draws but not their time.
TEST_F(RecordingGLESTest, DrawTimeCountsTheDrawCallsOfMeshesAndChunks)
{
    SetMonotonicClockSource(&SteppingClock);
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        QuadMesh mesh;
        VBO* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData);
        device->ResetFrameStats();
        vbo->DrawVBO(PositionOnly(), 0, 8, kPrimitiveQuads, 0, 8);
        EXPECT_EQ(device->GetFrameStats().m_Frame.drawTime, 250) << gles30;

        DynamicVBO& dynamic = device->GetDynamicVBO();
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 4, 0, kDrawTriangleStrip,
                                     &vertices, &indices));
        std::memset(vertices, 0, 64);
        dynamic.ReleaseChunk(4, 0);
        dynamic.DrawChunk(PositionAndColor());
        EXPECT_EQ(device->GetFrameStats().m_Frame.drawTime, 500) << gles30;

        device->ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < 3; ++i)
            device->ImmediateVertex(0, 0, 0);
        device->ImmediateEnd();
        EXPECT_EQ(device->GetFrameStats().m_Frame.drawCalls, 3) << gles30;
        EXPECT_EQ(device->GetFrameStats().m_Frame.drawTime, 500) << gles30;
        device->DeleteVBO(vbo);
    }
    SetMonotonicClockSource(nullptr);
}

TEST_F(RecordingGLESTest, DevicesShareTheAreasPoolWhichFrameEndAdvancesAndDestructionEmpties)
{
    auto device = MakeDevice(true);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    EXPECT_EQ(&device->GetBufferPool(), &pool);
    const uint32_t start = pool.GetFrame();
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_EQ(pool.GetFrame(), start + 1);

    // A buffer given back to the pool goes, GL buffer and memory record, with the device.
    const uint8_t bytes[64] = {};
    GLBufferGLES buffer;
    device->UploadGLBuffer(buffer, kDataBufferStaticVertex, bytes, 64);
    const GLuint name = buffer.Name();
    RegisteredAllocation registered;
    ASSERT_TRUE(FindRegisteredAllocation(GLBufferKey(name), &registered));
    EXPECT_EQ(registered.size, 64u);
    device->FreeGLBuffer(buffer);
    EXPECT_EQ(pool.FreeCount() + pool.PendingCount(), 1u);
    m_GL.ClearLog();
    device.reset();
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDeleteBuffers", 1, name)));
    EXPECT_EQ(pool.FreeCount() + pool.PendingCount(), 0u);
    EXPECT_FALSE(FindRegisteredAllocation(GLBufferKey(name), nullptr));
}

TEST_F(RecordingGLESTest, BufferMappingBindsAroundEachCallAndUploadsInvalidateOnlyWhatTheyWrite)
{
    DataBufferPoolGLES30 pool(m_GL);
    DataBufferGLES30* buffer = pool.Acquire(256, kDataBufferDynamicVertex);
    const GLuint name = buffer->GetName();
    m_GL.ClearLog();
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
    ASSERT_NE(buffer->Map(64, 128, access), nullptr);
    buffer->FlushMappedRange(0, 32);
    EXPECT_TRUE(buffer->Unmap());
    const std::string bind = GLCall("glBindBuffer", GL_ARRAY_BUFFER, name);
    const std::string unbind = GLCall("glBindBuffer", GL_ARRAY_BUFFER, 0);
    // The storage is made on the first mapping; GL keeps a mapping while the buffer is unbound.
    EXPECT_THAT(m_GL.Log(),
                ElementsAre(bind, GLCall("glBufferData", GL_ARRAY_BUFFER, 256, 0, GL_DYNAMIC_DRAW), unbind,
                            bind, GLCall("glMapBufferRange", GL_ARRAY_BUFFER, 64, 128, access), unbind, bind,
                            GLCall("glFlushMappedBufferRange", GL_ARRAY_BUFFER, 0, 32), unbind, bind,
                            GLCall("glUnmapBuffer", GL_ARRAY_BUFFER), unbind));
    m_GL.unmapResult = GL_FALSE;
    EXPECT_FALSE(buffer->Unmap());
    m_GL.unmapResult = GL_TRUE;

    // Where the device maps buffers, an upload writes through an unsynchronised mapping that
    // invalidates the whole buffer only when it writes all of it.
    pool.SetWritesThroughMapping(true);
    uint8_t bytes[256];
    std::fill(std::begin(bytes), std::end(bytes), 7);
    struct Case
    {
        int offset, size;
        GLbitfield invalidate;
    };
    for (const Case c :
         {Case{0, 256, GL_MAP_INVALIDATE_BUFFER_BIT}, Case{16, 32, GL_MAP_INVALIDATE_RANGE_BIT}})
    {
        m_GL.ClearLog();
        m_GL.mapped.clear();
        buffer->Upload(c.offset, c.size, bytes);
        EXPECT_THAT(m_GL.Log(),
                    Contains(GLCall("glMapBufferRange", GL_ARRAY_BUFFER, c.offset, c.size,
                                    GL_MAP_WRITE_BIT | c.invalidate | GL_MAP_UNSYNCHRONIZED_BIT)));
        EXPECT_EQ(m_GL.Count("glBufferSubData"), 0);
        ASSERT_EQ(m_GL.mapped[name].size(), static_cast<size_t>(c.size));
        EXPECT_EQ(m_GL.mapped[name].back(), 7);
    }
    // A refused mapping falls back to a plain upload.
    m_GL.mapFails = true;
    m_GL.ClearLog();
    buffer->Upload(0, 256, bytes);
    EXPECT_EQ(m_GL.Count("glBufferSubData"), 1);

    ASSERT_TRUE(FindRegisteredAllocation(GLBufferKey(name), nullptr));
    pool.Release(buffer);
    pool.DeleteAll();
    EXPECT_FALSE(FindRegisteredAllocation(GLBufferKey(name), nullptr));
}

// OpenGL ES 2.0 keeps a small dynamic mesh (at most 1,024 vertex bytes, 512 indices) in client
// memory where the device draws dynamic data from there and no device thread reads it later;
// otherwise, and always on OpenGL ES 3.0, meshes go to GL buffers, three for a dynamic stream.
TEST_F(RecordingGLESTest, MeshesGoToGLBuffersUnlessSmallDynamicDataMayStayInClientMemory)
{
    struct Case
    {
        bool gles30;
        int mode, vertices;
        bool clientMemory;
        int threading;
        int buffers; // 0: client memory
        GLenum usage;
    };
    const Case cases[] = {
        {false, kStreamModeDynamic, 50, true, 0, 0, 0}, // 800 bytes
        {false, kStreamModeDynamic, 64, true, 0, 0, 0}, // 1,024 bytes
        {false, kStreamModeDynamic, 125, true, 0, 3, GL_DYNAMIC_DRAW},
        {false, kStreamModeNoAccess, 50, true, 0, 1, GL_STATIC_DRAW},
        {false, kStreamModeWritePersist, 50, true, 0, 1, GL_STATIC_DRAW},
        {false, kStreamModeDynamic, 50, false, 0, 3, GL_DYNAMIC_DRAW},
        {false, kStreamModeDynamic, 50, true, 1, 3, GL_DYNAMIC_DRAW},
        {true, kStreamModeDynamic, 50, true, 0, 1, GL_DYNAMIC_DRAW},
    };
    const int savedThreading = GetGfxThreadingMode();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto device = MakeDevice(c.gles30);
        SetClientMemory(*device, c.clientMemory, true);
        SetGfxThreadingMode(c.threading);
        ColoredMesh mesh(c.vertices);
        VBO* vbo = device->CreateVBO();
        vbo->SetVertexStreamMode(0, c.mode);
        vbo->UpdateIndexData(mesh.indexData);
        m_GL.ClearLog();
        vbo->UpdateVertexData(mesh.data);
        const int bytes = c.vertices * 16;
        EXPECT_EQ(m_GL.Count("glBufferData"), c.buffers);
        if (c.buffers > 0)
        {
            EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferData", GL_ARRAY_BUFFER, bytes, 1, c.usage)));
        }
        EXPECT_EQ(static_cast<VertexBufferGLES*>(vbo)->IsStreamInGL(0), c.buffers > 0);
        m_GL.ClearLog();
        vbo->DrawVBO(PositionAndColor(), 0, 4, kPrimitiveTriangleStripDeprecated, 0, c.vertices);
        // Client memory is given by address, a buffer by offset (0 here).
        EXPECT_THAT(m_GL.Log(),
                    Contains(GLCall("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, c.buffers == 0)));
        EXPECT_EQ(m_GL.Count("glDrawElements"), 1);
        device->DeleteVBO(vbo);
    }
    SetGfxThreadingMode(savedThreading);

    struct IndexCase
    {
        bool gles30, dynamic;
        int count;
        bool inGL;
    };
    for (const IndexCase c : {IndexCase{false, true, 512, false}, IndexCase{false, true, 513, true},
                              IndexCase{false, false, 8, true}, IndexCase{true, true, 8, true}})
    {
        auto device = MakeDevice(c.gles30);
        ColoredMesh mesh(4, c.count);
        VBO* vbo = device->CreateVBO();
        vbo->SetIndicesDynamic(c.dynamic);
        vbo->UpdateVertexData(mesh.data);
        m_GL.ClearLog();
        vbo->UpdateIndexData(mesh.indexData);
        EXPECT_EQ(static_cast<VertexBufferGLES*>(vbo)->AreIndicesInGL(), c.inGL) << c.count;
        if (c.inGL && !c.gles30)
        {
            EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferData", GL_ELEMENT_ARRAY_BUFFER, c.count * 2, 1,
                                                    c.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW)));
        }
        device->DeleteVBO(vbo);
    }
}

// A mapped stream is written straight into a GL buffer the GPU is not reading where the device
// can map one; otherwise into the CPU copy, which unmapping sends to the stream's buffer.
TEST_F(RecordingGLESTest, StreamsAreMappedThroughGLWhereTheDeviceCan)
{
    struct Case
    {
        const char* name;
        bool gles30;
        const char* renderer;
        const char* extensions;
        std::set<std::string> entryPoints;
        std::string mapCall; // empty: the CPU copy
        std::string unmapCall;
    };
    const int bytes = 125 * 16;
    const Case cases[] = {
        {"range mapping",
         false,
         "PowerVR",
         "GL_EXT_map_buffer_range",
         {"glMapBufferRangeEXT", "glUnmapBufferOES"},
         GLCall("glMapBufferRange", GL_ARRAY_BUFFER, 0, bytes,
                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT),
         GLCall("glUnmapBuffer", GL_ARRAY_BUFFER)},
        {"whole-buffer mapping",
         false,
         "PowerVR",
         "GL_OES_mapbuffer",
         {"glMapBufferOES", "glUnmapBufferOES"},
         GLCall("glMapBufferOES", GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES),
         GLCall("glUnmapBuffer", GL_ARRAY_BUFFER)},
        {"no mapping", false, "PowerVR", "", {}, "", GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, bytes)},
        {"OpenGL ES 3.0",
         true,
         "PowerVR",
         "",
         {},
         GLCall("glMapBufferRange", GL_ARRAY_BUFFER, 0, bytes,
                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT),
         GLCall("glUnmapBuffer", GL_ARRAY_BUFFER)},
        {"OpenGL ES 3.0 on Adreno",
         true,
         "Adreno (TM) 330",
         "",
         {},
         "",
         GLCall("glBufferData", GL_ARRAY_BUFFER, bytes, 1, GL_DYNAMIC_DRAW)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_GL.strings[GL_RENDERER] = c.renderer;
        m_GL.strings[GL_EXTENSIONS] = c.extensions;
        m_GL.entryPoints = c.entryPoints;
        auto device = MakeDevice(c.gles30);
        ColoredMesh mesh(125);
        VertexBufferGLES* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData, kStreamModeDynamic);
        GLuint previous = 0;
        for (int frame = 0; frame < 3; ++frame)
        {
            m_GL.ClearLog();
            VertexStreamData stream;
            ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
            EXPECT_EQ(stream.vertexCount, 125);
            EXPECT_EQ(stream.stride, 16);
            EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
            stream.buffer[bytes - 1] = static_cast<uint8_t>(40 + frame);
            const size_t map = c.mapCall.empty() ? m_GL.Log().size() : IndexOfPrefix(m_GL.Log(), c.mapCall);
            if (!c.mapCall.empty())
            {
                ASSERT_LT(map, m_GL.Log().size());
                // Another buffer than the one drawn the frame before.
                const GLuint name = vbo->GetStreamBufferName(0);
                EXPECT_EQ(LastBound(m_GL.Log(), GL_ARRAY_BUFFER, map), name);
                EXPECT_NE(name, previous);
                previous = name;
            }
            vbo->UnmapVertexStream(0);
            EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
            EXPECT_EQ(m_GL.Count(c.unmapCall.substr(0, c.unmapCall.find('('))), 1);
            if (!c.mapCall.empty())
            {
                EXPECT_EQ(m_GL.mapped[vbo->GetStreamBufferName(0)].at(bytes - 1), 40 + frame);
            }
            // The draw makes the buffer one the GPU may read for two frames.
            vbo->DrawVBO(PositionAndColor(), 0, 4, kPrimitiveTriangleStripDeprecated, 0, 125);
            device->EndFrame();
        }
        // Unmapping what is not mapped does nothing.
        m_GL.ClearLog();
        vbo->UnmapVertexStream(0);
        EXPECT_TRUE(m_GL.Log().empty());
        device->DeleteVBO(vbo);
    }
    // A mapping GL refuses is reported.
    m_GL.strings[GL_EXTENSIONS] = "GL_EXT_map_buffer_range";
    m_GL.entryPoints = {"glMapBufferRangeEXT", "glUnmapBufferOES"};
    m_GL.mapFails = true;
    auto device = MakeDevice(false);
    ColoredMesh mesh(125);
    VBO* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData, kStreamModeDynamic);
    VertexStreamData stream;
    EXPECT_FALSE(vbo->MapVertexStream(stream, 0));
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    device->DeleteVBO(vbo);
}

// Without client memory, OpenGL ES 2.0 sends dynamic chunks and temporary data to rings of GL
// stream buffers: each release fills the ring's next buffer, large data goes to ring B.
TEST_F(RecordingGLESTest, Gles20ChunksAndTemporariesGoThroughRingsWithoutClientMemory)
{
    auto device = MakeDevice(false);
    SetClientMemory(*device, false, false);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    m_GL.ClearLog();
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 10, 0, kDrawTriangleStrip, &vertices,
                                 &indices));
    // Rings A and B of vertex buffers are made on first use, every buffer with storage.
    const GLuint ringA = GeneratedBuffer(m_GL.Log(), 0), ringB = GeneratedBuffer(m_GL.Log(), 1);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glGenBuffers", 32, ringA)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glGenBuffers", 32, ringB)));
    EXPECT_EQ(m_GL.Count("glBufferData"), 64);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferData", GL_ARRAY_BUFFER, 8096, 1, GL_STREAM_DRAW)));
    EXPECT_EQ(indices, nullptr);
    m_GL.ClearLog();
    dynamic.ReleaseChunk(10, 0);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glBindBuffer", GL_ARRAY_BUFFER, ringA),
                                        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 160)));
    EXPECT_TRUE(dynamic.VerticesInGL());
    // A temporary between the release and the draw leaves the chunk's buffer as it is.
    ASSERT_NE(device->GetTemporaryBuffer(GL_ARRAY_BUFFER, 64, false), nullptr);
    EXPECT_EQ(device->ReleaseTemporaryBuffer(0, false), ringA + 1);
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    const size_t pointer = IndexOfPrefix(m_GL.Log(), "glVertexAttribPointer(0,");
    EXPECT_EQ(LastBound(m_GL.Log(), GL_ARRAY_BUFFER, pointer), ringA);
    EXPECT_THAT(Draws(m_GL.Log()), ElementsAre(GLCall("glDrawArrays", GL_TRIANGLE_STRIP, 0, 10)));

    // Beyond twice ring A's buffer size, ring B; indexed chunks fill an index ring too.
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 2000, 30, kDrawIndexedTriangles,
                                 &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    m_GL.ClearLog();
    dynamic.ReleaseChunk(2000, 30);
    EXPECT_EQ(LastBound(m_GL.Log(), GL_ARRAY_BUFFER, m_GL.Log().size()), ringB);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 32000)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 0, 60)));
    EXPECT_TRUE(dynamic.IndicesInGL());
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_THAT(Draws(m_GL.Log()),
                ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 30, GL_UNSIGNED_SHORT)));

    // Quads take the shared index list: 8 vertices draw 12 indices.
    ASSERT_TRUE(
        dynamic.GetChunk(static_cast<int>(kPositionColorMask), 8, 0, kDrawQuads, &vertices, &indices));
    dynamic.ReleaseChunk(8, 0);
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_THAT(Draws(m_GL.Log()),
                ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT)));

    // Quad meshes, indices of a custom draw and immediate vertices go through the rings too.
    QuadMesh mesh;
    VBO* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData);
    m_GL.ClearLog();
    vbo->DrawVBO(PositionOnly(), 0, 8, kPrimitiveQuads, 0, 8);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 0, 24)));
    m_GL.ClearLog();
    vbo->DrawCustomIndexed(PositionOnly(), mesh.indices, 6, kPrimitiveTriangles, 0, 8, 8);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 0, 12)));
    device->DeleteVBO(vbo);
    m_GL.ClearLog();
    device->ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        device->ImmediateVertex(0, 0, 0);
    device->ImmediateEnd();
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 3 * 124)));

    // Lost buffers come back with new names; the device deletes every ring with itself.
    m_GL.ClearLog();
    dynamic.Recreate();
    EXPECT_EQ(m_GL.Count("glGenBuffers"), 4);
    m_GL.ClearLog();
    device.reset();
    EXPECT_EQ(m_GL.Count("glDeleteBuffers"), 4 + 1); // four rings and the quad index buffer
}

// A driver out of memory refuses glBufferData (GL_OUT_OF_MEMORY) and leaves the buffer without
// storage. Nothing is drawn from such a buffer: the draw takes the same data from client memory,
// and the next use asks the driver again.
TEST_F(RecordingGLESTest, BufferStorageTheDriverRefusesIsDrawnFromClientMemoryAndAskedForAgain)
{
    for (const bool gles30 : {false, true})
    {
        SCOPED_TRACE(gles30 ? "OpenGL ES 3.0" : "OpenGL ES 2.0");
        auto device = MakeDevice(gles30);
        SetClientMemory(*device, false, false);
        DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
        void* vertices = nullptr;
        auto drawQuads = [&](int refused)
        {
            ASSERT_TRUE(
                dynamic.GetChunk(static_cast<int>(kPositionColorMask), 8, 0, kDrawQuads, &vertices, nullptr));
            dynamic.ReleaseChunk(8, 0);
            m_GL.refuseBufferData = refused;
            m_GL.ClearLog();
            dynamic.DrawChunk(PositionAndColor());
        };
        // The quad index list's first upload is refused: the quads take their indices from client
        // memory, with no element buffer bound.
        drawQuads(1);
        EXPECT_EQ(m_GL.refuseBufferData, 0);
        const size_t draw = IndexOfPrefix(m_GL.Log(), "glDrawElements");
        ASSERT_LT(draw, m_GL.Log().size());
        EXPECT_EQ(LastBound(m_GL.Log(), GL_ELEMENT_ARRAY_BUFFER, draw), 0u);
        EXPECT_NE(m_GL.lastDrawIndices, nullptr);
        // The next draw asks again and, given the storage, draws from the buffer.
        drawQuads(0);
        EXPECT_LT(IndexOfPrefix(m_GL.Log(), "glBufferData(" + std::to_string(GL_ELEMENT_ARRAY_BUFFER) + ","),
                  m_GL.Log().size());
        EXPECT_NE(LastBound(m_GL.Log(), GL_ELEMENT_ARRAY_BUFFER, IndexOfPrefix(m_GL.Log(), "glDrawElements")),
                  0u);
        EXPECT_EQ(m_GL.lastDrawIndices, nullptr);
    }

    // OpenGL ES 2.0's rings: buffers refused at their creation and again at a chunk leave that chunk
    // in client memory (its staging block); each later turn asks again.
    auto device = MakeDevice(false);
    SetClientMemory(*device, false, false);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    m_GL.refuseBufferData = 1000;
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 10, 0, kDrawTriangleStrip, &vertices,
                                 &indices));
    m_GL.refuseBufferData = 1;
    m_GL.ClearLog();
    dynamic.ReleaseChunk(10, 0);
    EXPECT_EQ(m_GL.Count("glBufferData"), 1);
    EXPECT_FALSE(dynamic.VerticesInGL());
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, 1)));
    EXPECT_EQ(LastBound(m_GL.Log(), GL_ARRAY_BUFFER, IndexOfPrefix(m_GL.Log(), "glVertexAttribPointer(0,")),
              0u);
    EXPECT_THAT(Draws(m_GL.Log()), ElementsAre(GLCall("glDrawArrays", GL_TRIANGLE_STRIP, 0, 10)));
    m_GL.refuseBufferData = 0;
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 10, 0, kDrawTriangleStrip, &vertices,
                                 &indices));
    m_GL.ClearLog();
    dynamic.ReleaseChunk(10, 0);
    EXPECT_EQ(m_GL.Count("glBufferData"), 1);
    EXPECT_TRUE(dynamic.VerticesInGL());
}

TEST_F(RecordingGLESTest, Gles20ClientMemoryKeepsChunksAndTemporariesOutOfGL)
{
    auto device = MakeDevice(false);
    ASSERT_TRUE(device->Caps().clientSideDynamicVertices);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    m_GL.ClearLog();
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 200, 30, kDrawIndexedTriangles,
                                 &vertices, &indices));
    dynamic.ReleaseChunk(200, 30);
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_FALSE(dynamic.VerticesInGL());
    EXPECT_FALSE(dynamic.IndicesInGL());
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 16, 1)));
    // The draw from a custom index list uses the caller's indices where indices may stay in
    // client memory, else a ring buffer even here.
    QuadMesh mesh;
    VBO* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData);
    vbo->DrawCustomIndexed(PositionOnly(), mesh.indices, 6, kPrimitiveTriangles, 0, 8, 8);
    EXPECT_EQ(m_GL.Count("glGenBuffers"), 2); // the mesh's vertices and indices
    device->MutableCaps().clientSideDynamicIndices = false;
    m_GL.ClearLog();
    vbo->DrawCustomIndexed(PositionOnly(), mesh.indices, 6, kPrimitiveTriangles, 0, 8, 8);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 0, 12)));
    device->DeleteVBO(vbo);
}

// OpenGL ES 3.0 writes chunks of 1,024 bytes or more straight into a pool buffer mapped without
// synchronisation, and flushes only what was written; smaller ones stay in client memory.
TEST_F(RecordingGLESTest, Gles30ChunksAreMappedAndFlushedToWhatWasWritten)
{
    auto device = MakeDevice(true);
    ASSERT_TRUE(device->Caps().mapVertexBuffers);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                              GL_MAP_UNSYNCHRONIZED_BIT;
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    m_GL.ClearLog();
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 100, 600, kDrawIndexedTriangles,
                                 &vertices, &indices));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glMapBufferRange", GL_ARRAY_BUFFER, 0, 1600, access)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glMapBufferRange", GL_ELEMENT_ARRAY_BUFFER, 0, 1216, access)));
    m_GL.ClearLog();
    dynamic.ReleaseChunk(90, 300);
    // 90 x 16 = 1,440 bytes, flushed in 64-byte steps; 600 index bytes.
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glFlushMappedBufferRange", GL_ARRAY_BUFFER, 0, 1472)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glFlushMappedBufferRange", GL_ELEMENT_ARRAY_BUFFER, 0, 640)));
    EXPECT_EQ(m_GL.Count("glUnmapBuffer"), 2);
    EXPECT_TRUE(dynamic.VerticesInGL());
    EXPECT_TRUE(dynamic.IndicesInGL());
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_THAT(Draws(m_GL.Log()),
                ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 300, GL_UNSIGNED_SHORT)));

    // 50 x 16 = 800 bytes: client memory.
    m_GL.ClearLog();
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 50, 0, kDrawTriangleStrip, &vertices,
                                 &indices));
    dynamic.ReleaseChunk(50, 0);
    EXPECT_EQ(m_GL.Count("glMapBufferRange"), 0);
    EXPECT_FALSE(dynamic.VerticesInGL());
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, 1)));

    // A chunk handed out twice without release is refused; quads draw from the shared list.
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 4, 0, kDrawQuads, &vertices, nullptr));
    EXPECT_FALSE(
        dynamic.GetChunk(static_cast<int>(kPositionColorMask), 4, 0, kDrawQuads, &vertices, nullptr));
    dynamic.ReleaseChunk(4, 0);
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionOnly());
    EXPECT_THAT(Draws(m_GL.Log()), ElementsAre(GLCall("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT)));

    // What GL lost while mapped is not drawn.
    ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 100, 0, kDrawTriangleStrip, &vertices,
                                 &indices));
    m_GL.unmapResult = GL_FALSE;
    dynamic.ReleaseChunk(100, 0);
    m_GL.unmapResult = GL_TRUE;
    m_GL.ClearLog();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_TRUE(Draws(m_GL.Log()).empty());
}

// The pool's buffers leave their target unbound: a buffer the pool hands out again under a
// name the device had bound is bound again before attributes read from it.
TEST_F(RecordingGLESTest, PoolBufferHandedOutAgainIsBoundBeforeItsAttributes)
{
    auto device = MakeDevice(true);
    DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
    void* vertices = nullptr;
    std::set<GLuint> drawnFrom;
    for (int frame = 0; frame < 6; ++frame)
    {
        ASSERT_TRUE(dynamic.GetChunk(static_cast<int>(kPositionColorMask), 100, 0, kDrawTriangleStrip,
                                     &vertices, nullptr));
        dynamic.ReleaseChunk(100, 0);
        m_GL.ClearLog();
        dynamic.DrawChunk(PositionAndColor());
        const size_t pointer = IndexOfPrefix(m_GL.Log(), "glVertexAttribPointer(0,");
        ASSERT_LT(pointer, m_GL.Log().size());
        const GLuint bound = m_GL.Bound(GL_ARRAY_BUFFER);
        EXPECT_NE(bound, 0u) << "frame " << frame;
        drawnFrom.insert(bound);
        device->EndFrame();
    }
    EXPECT_LT(drawnFrom.size(), 6u) << "the pool reused no buffer";
}

// Real pixels through each way dynamic geometry reaches GL on Mesa: OpenGL ES 2.0's rings (no
// client memory), its dynamic streams mapped through GL (by range, or whole with the range
// mapping switched off), and OpenGL ES 3.0's mapped pool buffers. A mapped mesh draws the red left half, a
// dynamic chunk the green bottom right, an immediate quad the yellow top right; the clear colour is blue.
TEST_F(MesaGLESTest, DynamicGeometryReachesThePixelsThroughRingsAndMappings)
{
    struct Config
    {
        const char* name;
        int version;
        bool rings, wholeMapping;
    };
    constexpr int kSize = 64;
    constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kYellow = 0xFF00FFFFu, kBlue = 0xFFFF0000u;
    for (const Config& c : {Config{"OpenGL ES 2.0 rings", 2, true, false},
                            Config{"OpenGL ES 2.0 mapped streams", 2, false, false},
                            Config{"OpenGL ES 2.0 whole mapped streams", 2, false, true},
                            Config{"OpenGL ES 3.0", 3, false, false}})
    {
        SCOPED_TRACE(c.name);
        START_MESA_CONTEXT_OR_SKIP(c.version);
        {
            PropertyNamesScope names;
            auto device = MakeDevice(c.version);
            if (c.rings)
                SetClientMemory(*device, false, false);
            if (c.version == 2)
            {
                // Mesa lists both mappings; their entry points come through EGL.
                ASSERT_TRUE(device->Caps().hasMapBufferRange);
                ASSERT_TRUE(device->Caps().hasMapBuffer);
            }
            if (c.wholeMapping)
                device->MutableCaps().hasMapBufferRange = false;
            const float blue[4] = {0, 0, 1, 1};
            BeginClearedTestFrame(*device, kSize, blue);

            using Vertex = ColoredMesh::Vertex;
            auto quad = [](Vertex* out, float x0, float y0, float x1, float y1, uint32_t color)
            {
                const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
                for (int i = 0; i < 4; ++i)
                    out[i] = {{corners[i][0], corners[i][1], 0}, color};
            };
            // 100 vertices (1,600 bytes): in GL buffers on both devices.
            ColoredMesh mesh(100);
            VertexBufferGLES* vbo = MakeMeshBuffer(*device, mesh.data, mesh.indexData, kStreamModeDynamic);
            ASSERT_TRUE(vbo->IsStreamInGL(0));
            VertexStreamData stream;
            ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
            auto* vertices = reinterpret_cast<Vertex*>(stream.buffer);
            std::fill(vertices, vertices + 100, Vertex{});
            quad(vertices, -1, -1, 0, 1, kRed);
            vbo->UnmapVertexStream(0);
            vbo->DrawVBO(PositionAndColor(), 0, 4, kPrimitiveQuads, 0, 100);

            // 64 vertices (1,024 bytes): a mapped pool buffer on OpenGL ES 3.0.
            DynamicVBOGLES& dynamic = static_cast<DynamicVBOGLES&>(device->GetDynamicVBO());
            void* chunk = nullptr;
            ASSERT_TRUE(
                dynamic.GetChunk(static_cast<int>(kPositionColorMask), 64, 0, kDrawQuads, &chunk, nullptr));
            auto* chunkVertices = static_cast<Vertex*>(chunk);
            std::fill(chunkVertices, chunkVertices + 64, Vertex{});
            quad(chunkVertices, 0, -1, 1, 0, kGreen);
            dynamic.ReleaseChunk(64, 0);
            EXPECT_EQ(dynamic.VerticesInGL(), c.rings || c.version == 3);
            dynamic.DrawChunk(PositionAndColor());

            const float yellow[4] = {1, 1, 0, 1};
            DrawImmediateQuad(*device, 0.25f, 0.5f, 0.75f, 1.0f, yellow);
            device->EndFrame();

            const std::vector<uint8_t> pixels = ReadFramebuffer(*device, kSize, kSize);
            struct Probe
            {
                int x, y;
                uint32_t rgba;
            };
            for (const Probe& probe :
                 {Probe{16, 32, kRed}, Probe{48, 16, kGreen}, Probe{48, 56, kYellow}, Probe{60, 36, kBlue}})
            {
                uint32_t got;
                std::memcpy(&got, pixels.data() + (probe.y * kSize + probe.x) * 4, 4);
                EXPECT_EQ(got, probe.rgba) << "pixel (" << probe.x << "," << probe.y << ")";
            }
            device->DeleteVBO(vbo);
        }
        TearDown();
    }
}
