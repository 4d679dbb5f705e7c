#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/VertexData.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr uint32_t kPosition = 1, kNormal = 2, kColor = 4, kUv = 8, kUv2 = 16, kTangent = 32;

TEST(VertexData, LayoutsPackChannelsInOrderAndStartStreamsOn16Bytes)
{
    VertexData data;
    data.UpdateStreams(0, 10, kVertexStreamsSingle, kVertexChannelsFull);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_TRUE(data.MakeStrideIterator<Vector3f>(kShaderChannelVertex).IsNull());

    data.UpdateStreams(kPosition | kColor, 5, kVertexStreamsSingle, kVertexChannelsFull);
    EXPECT_EQ(data.GetStream(0).stride, 16);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 12);
    EXPECT_EQ(data.GetDataSize(), 80u);

    data.UpdateStreams(kPosition | kNormal | kUv, 3, kVertexStreamsSplit, kVertexChannelsFull);
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(data.GetStream(1).stride, 8);
    EXPECT_EQ(data.GetStream(1).offset, 80u);
    EXPECT_EQ(data.GetDataSize(), 104u);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).stream, 1);
}

TEST(VertexData, ResizeKeepsTheVerticesOfSurvivingChannels)
{
    VertexData data;
    data.Resize(2, kPosition | kUv, kVertexStreamsSplit, kVertexChannelsFull);
    auto p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    auto uv = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    p[0] = Vector3f(1, 2, 3);
    p[1] = Vector3f(4, 5, 6);
    uv[1] = Vector2f(7, 8);
    const uint32_t oldStream1 = data.GetStream(1).offset;

    data.Resize(5, kPosition | kUv | kColor, kVertexStreamsSplit, kVertexChannelsFull);
    EXPECT_NE(data.GetStream(1).offset, oldStream1) << "stream 1 moved";
    p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    uv = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    EXPECT_FLOAT_EQ(p[1].z, 6.0f);
    EXPECT_FLOAT_EQ(uv[1].y, 8.0f);
    EXPECT_EQ(data.MakeEndIterator<Vector3f>(kShaderChannelVertex).pointer - p.pointer, 5 * 12);
}

TEST(VertexData, CompactFormatsConvertToFloats)
{
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x8000), -0.0f);

    // Half normals of dimension 4 and byte tangents into the full-float table.
    VertexData data;
    data.Resize(1, kPosition | kNormal | 0x20, kVertexStreamsSingle, kVertexChannelsByte);
    uint8_t* base = data.GetDataPtr() + data.GetChannel(kShaderChannelNormal).offset;
    const uint8_t normalBytes[4] = {0, 255, 128, 7};
    std::memcpy(base, normalBytes, 4);
    uint8_t* tangent = data.GetDataPtr() + data.GetChannel(kShaderChannelTangent).offset;
    std::memcpy(tangent, normalBytes, 4);
    data.Resize(1, kPosition | kNormal | 0x20, kVertexStreamsSingle, kVertexChannelsFull);
    auto n = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_FLOAT_EQ(n[0].x, -1.0f);
    EXPECT_FLOAT_EQ(n[0].y, 1.0f);
    EXPECT_NEAR(n[0].z, 0.0039f, 1e-3);

    VertexData half;
    half.Resize(1, kNormal, kVertexStreamsSingle, kVertexChannelsHalf);
    const uint16_t halves[4] = {0x3C00, 0xBC00, 0x0000, 0x3C00};
    std::memcpy(half.GetDataPtr(), halves, 8);
    half.Resize(1, kNormal, kVertexStreamsSingle, kVertexChannelsFull);
    auto h = half.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_FLOAT_EQ(h[0].x, 1.0f);
    EXPECT_FLOAT_EQ(h[0].y, -1.0f);
    EXPECT_FLOAT_EQ(h[0].z, 0.0f);
}

TEST(VertexData, UnsupportedFormatPairsAreReportedAndSkipped)
{
    VertexData from;
    from.Resize(1, kNormal, kVertexStreamsSingle, kVertexChannelsFull);
    VertexData to;
    to.Resize(1, kNormal, kVertexStreamsSingle, kVertexChannelsHalf);
    LogCapture log;
    CopyChannels(1, kNormal, from.GetStreams(), from.GetChannels(), from.GetDataPtr(), to.GetStreams(),
                 to.GetChannels(), to.GetDataPtr());
    EXPECT_TRUE(log.Contains(LogModeError, "Unsupported conversion of vertex formats"));
}

TEST(VertexData, DataWithoutStreamRecordsReadsAsTheSingleFullFloatLayout)
{
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v)
    { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put(kPosition | kUv); // m_CurrentChannels
    put(2);               // m_VertexCount
    put(0);               // no channel records
    put(0);               // no stream records
    put(40);              // data size
    for (int i = 0; i < 10; ++i)
        put(0x3F800000u); // 1.0f
    VertexData data;
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    data.Transfer(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_TRUE(data.IsValidAfterRead());
    EXPECT_EQ(data.GetStream(0).channelMask, kPosition | kUv);
    EXPECT_EQ(data.GetStream(0).stride, 20);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 12);
}

TEST(VertexData, BatchTransformWritesPackedWorldVertices)
{
    VertexData data;
    data.Resize(1, kPosition | kNormal | kColor, kVertexStreamsSingle, kVertexChannelsFull);
    data.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[0] = Vector3f(1, 0, 0);
    data.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[0] = Vector3f(0, 1, 0);
    data.MakeStrideIterator<uint32_t>(kShaderChannelColor)[0] = 0xAABBCCDD;
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    m.SetPosition(Vector3f(0, 0, 5));
    VertexChannelIterators in;
    in.position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    in.normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    in.color = data.MakeStrideIterator<uint32_t>(kShaderChannelColor);
    uint8_t out[28];
    EXPECT_EQ(TransformVertexChannels(in, out, m, 1), 28u);
    float f[6];
    std::memcpy(f, out, 24);
    EXPECT_FLOAT_EQ(f[0], 2.0f);
    EXPECT_FLOAT_EQ(f[2], 5.0f);
    EXPECT_FLOAT_EQ(f[4], 1.0f) << "normals keep unit length";
    uint32_t color;
    std::memcpy(&color, out + 24, 4);
    EXPECT_EQ(color, 0xAABBCCDDu);
}

TEST(VertexData, BatchTransformShortcutsMatchThePerVertexPath)
{
    // Every channel set of one stream; the kernels (one stream) and the per-vertex path
    // (several streams claimed) must write the same bytes.
    const uint32_t kSets[] = {kPosition,
                              kPosition | kColor,
                              kPosition | kUv,
                              kPosition | kNormal | kColor | kUv,
                              kPosition | kNormal | kUv | kUv2,
                              kPosition | kNormal | kColor | kUv | kUv2 | kTangent,
                              kPosition | kColor | kUv2,
                              kPosition | kTangent};
    // A quarter turn about z (first column exactly unit long) and a translation.
    Matrix4x4f m;
    m.Get(0, 0) = 0.0f;
    m.Get(1, 0) = 1.0f;
    m.Get(0, 1) = -1.0f;
    m.Get(1, 1) = 0.0f;
    m.SetPosition(Vector3f(1, -2, 3));
    for (uint32_t mask : kSets)
    {
        SCOPED_TRACE(mask);
        constexpr uint32_t kCount = 5;
        VertexData data;
        data.Resize(kCount, mask, kVertexStreamsSingle, kVertexChannelsFull);
        for (uint32_t b = 0; b < data.GetDataSize(); ++b)
            data.GetDataPtr()[b] = static_cast<uint8_t>(b * 7 + 3);
        for (int c :
             {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTexCoord0, kShaderChannelTexCoord1})
        {
            StrideIterator<float> it = data.MakeStrideIterator<float>(c);
            for (uint32_t v = 0; !it.IsNull() && v < kCount; ++v)
                for (int k = 0; k < data.GetChannel(c).dimension; ++k)
                    (&it[v])[k] = 0.25f * float(v + 1) - float(k);
        }
        VertexChannelIterators in;
        in.position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        in.normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        in.color = data.MakeStrideIterator<uint32_t>(kShaderChannelColor);
        in.uv = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        in.uv2 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
        in.tangent = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        std::vector<uint8_t> fast(kCount * 64, 0xCD), general(kCount * 64, 0xCD);
        const size_t fastBytes = TransformVertexChannels(in, fast.data(), m, kCount, false);
        const size_t generalBytes = TransformVertexChannels(in, general.data(), m, kCount, true);
        ASSERT_EQ(fastBytes, generalBytes);
        ASSERT_EQ(fastBytes % kCount, 0u);
        for (size_t b = 0; b < fastBytes; b += 4)
        {
            float f, g;
            std::memcpy(&f, &fast[b], 4);
            std::memcpy(&g, &general[b], 4);
            if (std::memcmp(&f, &g, 4) != 0)
            {
                EXPECT_NEAR(f, g, 1e-5f) << "byte " << b;
            }
        }
        EXPECT_EQ(fast[fastBytes], 0xCD) << "nothing written past the last vertex";
    }
}

TEST(VertexData, SpriteVerticesTakeTheColourAndTheTransform)
{
    const float source[2][5] = {{1, 0, 0, 0.5f, 0.25f}, {0, 1, 0, 1, 1}};
    Matrix4x4f m;
    m.SetPosition(Vector3f(10, 0, 0));
    uint8_t out[48];
    TransformVerticesStrided(out, m, reinterpret_cast<const uint8_t*>(source), 2, 0x11223344u, false, false);
    float position[3];
    uint32_t color;
    float uv[2];
    std::memcpy(position, out + 24, 12);
    std::memcpy(&color, out + 24 + 12, 4);
    std::memcpy(uv, out + 24 + 16, 8);
    EXPECT_FLOAT_EQ(position[0], 10.0f);
    EXPECT_FLOAT_EQ(position[1], 1.0f);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_FLOAT_EQ(uv[0], 1.0f);
}

TEST(VertexData, ChannelRecordsComeFromTheResourceImageInItsMode)
{
    // The image holds the six channel records (position and uv) at offset 8.
    std::vector<uint8_t> image(8, 0xEE);
    const uint8_t channels[6][4] = {{0, 0, 0, 3}, {}, {}, {0, 12, 0, 2}, {}, {}};
    for (const auto& channel : channels)
        image.insert(image.end(), channel, channel + 4);
    ResourceImage resource;
    resource.data = image.data();
    resource.size = uint32_t(image.size());

    const auto bytesWithChannelsAt = [](uint32_t offset)
    {
        std::vector<uint8_t> bytes;
        auto put = [&](uint32_t v)
        { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        put(kPosition | kUv); // m_CurrentChannels
        put(1);               // m_VertexCount
        put(6);               // m_Channels: count and offset in the image
        put(offset);
        put(4); // m_Streams, in the stream: the mode held for one array
        put(kPosition | kUv);
        put(0);
        put(0x00000014u); // stride 20, divider op 0, frequency 0
        for (int s = 1; s < 4; ++s)
            for (int w = 0; w < 3; ++w)
                put(0);
        put(20); // data size
        for (int i = 0; i < 5; ++i)
            put(0x3F800000u);
        return bytes;
    };
    const auto read = [&](const std::vector<uint8_t>& bytes, VertexData& data)
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        transfer.SetResourceImage(0, &resource);
        transfer.SetActiveResourceImage(0);
        data.Transfer(transfer);
        EXPECT_FALSE(transfer.HasActiveResourceImage());
        return transfer.EndReading();
    };

    const std::vector<uint8_t> bytes = bytesWithChannelsAt(8);
    VertexData data;
    EXPECT_EQ(read(bytes, data), bytes.size());
    EXPECT_TRUE(data.IsValidAfterRead());
    EXPECT_EQ(data.GetChannelMask(), kPosition | kUv);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).dimension, 2);
    EXPECT_EQ(data.GetStream(0).stride, 20);

    // A block the image does not hold is refused; the read goes on and keeps its place.
    const std::vector<uint8_t> outside = bytesWithChannelsAt(20);
    VertexData refused;
    LogCapture log;
    EXPECT_EQ(read(outside, refused), outside.size());
    EXPECT_TRUE(log.Contains(LogModeError, "couldn't be loaded"));
}
} // namespace
