#include "Runtime/GfxDevice/VBO.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Two streams: 20 and 40 bytes per vertex, 3 vertices.
struct TwoStreams
{
    TwoStreams()
    {
        bytes.resize(60 + 120);
        std::iota(bytes.begin(), bytes.end(), 0);
        data.buffer = bytes.data();
        data.vertexCount = 3;
        data.streams[0] = {0x1, 0, 20};
        data.streams[1] = {0x6, 60, 40};
        data.channels[0] = {0, 0, 0, 3};
        data.channels[1] = {1, 0, 0, 3};
        data.channels[2] = {1, 12, 2, 1};
    }
    std::vector<uint8_t> bytes;
    VertexBufferData data;
};

TEST(BufferedVBO, StreamsAreCopied16ByteAligned)
{
    GfxDeviceAreaScope deviceArea;
    RecordingGfxDevice device;
    RecordingVBO vbo(device);
    TwoStreams source;
    vbo.CopyAllStreams(source.data);
    EXPECT_EQ(vbo.GetCopyStream(0).offset, 0u);
    EXPECT_EQ(vbo.GetCopyStream(1).offset, 64u);
    EXPECT_EQ(vbo.GetCopySize(), 192);
    EXPECT_EQ(vbo.GetAllocatedSize(), 208);
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 208);
    EXPECT_EQ(vbo.GetStreamData(1)[0], 60);

    int stride = -1;
    uint8_t* colour = vbo.GetChannelData(2, &stride);
    EXPECT_EQ(stride, 40);
    EXPECT_EQ(colour, vbo.GetStreamData(1) + 12);
    EXPECT_EQ(vbo.GetChannelData(5, &stride), nullptr);
    EXPECT_EQ(stride, 0);
    int offsets[6], strides[6];
    vbo.GetChannelOffsets(offsets, strides);
    EXPECT_EQ(offsets[2], 76);

    // Static streams cannot be mapped; a dynamic one maps onto the copy.
    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0));
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    vbo.SetVertexStreamMode(1, kStreamModeWritePersist);
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    EXPECT_EQ(mapped.buffer, vbo.GetStreamData(1));
    EXPECT_EQ(mapped.stride, 40);
    EXPECT_EQ(mapped.vertexCount, 3);
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    vbo.UnloadSourceData();
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 0);
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1));
}

TEST(BufferedVBO, NonStaticCopyOfStaticStreamsIsEmpty)
{
    GfxDeviceAreaScope deviceArea;
    RecordingGfxDevice device;
    RecordingVBO vbo(device);
    TwoStreams source;
    vbo.CopyNonStaticStreams(source.data);
    EXPECT_EQ(vbo.GetCopySize(), 0);
    EXPECT_EQ(vbo.GetAllocatedSize(), 16);
    EXPECT_EQ(vbo.GetCopyStream(1).channelMask, 0u);
}

TEST(VBOStreams, HasStreamWithModeNeedsChannels)
{
    GfxDeviceAreaScope deviceArea;
    RecordingGfxDevice device;
    RecordingVBO vbo(device);
    vbo.SetVertexStreamMode(2, kStreamModeDynamic);
    EXPECT_FALSE(vbo.HasStreamWithMode(kStreamModeDynamic));
    TwoStreams source;
    source.data.streams[2] = {0x8, 0, 8};
    vbo.UpdateVertexData(source.data);
    EXPECT_TRUE(vbo.HasStreamWithMode(kStreamModeDynamic));
}

TEST(VertexLayout, QuadExpansionAndDefaultChannels)
{
    const uint16_t quads[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint16_t out[18] = {};
    uint16_t* end = ExpandQuadIndices(out, 24, quads, 3);
    ASSERT_EQ(end - out, 12);
    EXPECT_EQ(std::vector<uint16_t>(out, end), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(out[12], 0);

    EXPECT_EQ(GetDefaultVertexStride(0x3F), 12 + 12 + 4 + 8 + 8 + 16);
    EXPECT_EQ(GetDefaultChannelFormat(kShaderChannelColor), kChannelFormatColor);
    EXPECT_EQ(GetDefaultChannelDimension(kShaderChannelTangent), 4);
}
} // namespace
