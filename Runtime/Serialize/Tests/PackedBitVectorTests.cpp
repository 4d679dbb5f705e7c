#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/PackedBitVector.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
template <class T> std::vector<uint8_t> WritePacked(T& vector)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    vector.Transfer(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

template <class T> T ReadPacked(const std::vector<uint8_t>& bytes)
{
    T vector;
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    vector.Transfer(transfer);
    transfer.EndReading();
    return vector;
}

// Stream bits [first, first + count) of the vector's bytes.
uint32_t Bits(const std::vector<uint8_t>& data, int first, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        if ((data[size_t(first + i) / 8] >> ((first + i) % 8)) & 1)
            value |= 1u << i;
    return value;
}
} // namespace

TEST(PackedFloatBitVector, QuantisesBetweenMinimumAndMaximum)
{
    PackedFloatBitVector vector;
    const float ends[] = {0.0f, 1.0f};
    vector.Pack(ends, 1, 4, 2, 16, false);
    EXPECT_EQ(vector.m_BitSize, 16);
    EXPECT_EQ(vector.m_Data, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
    float back[2] = {-1, -1};
    vector.Unpack(back, 1, 4);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 1.0f);

    // Equal values (range 0) keep the given bit size even with the adjustment, pack as zero
    // bits and come back as the start exactly.
    const float same[] = {2.5f, 2.5f, 2.5f};
    vector.Pack(same, 1, 4, 3, 7, true);
    EXPECT_EQ(vector.m_BitSize, 7);
    EXPECT_EQ(vector.m_Data, (std::vector<uint8_t>{0, 0, 0}));
    float sameBack[3] = {};
    vector.Unpack(sameBack, 1, 4);
    EXPECT_EQ(sameBack[2], 2.5f);

    // No bits per value (as a stored mesh may have them): every value reads as the start, not
    // as 0 / 0's NaN, with a range or without.
    const float spread[] = {2.5f, 4.0f};
    for (const float* values : {same, spread})
    {
        vector.Pack(values, 1, 4, 2, 0, false);
        ASSERT_EQ(vector.m_BitSize, 0);
        float zeroBitsBack[2] = {-1, -1};
        vector.Unpack(zeroBitsBack, 1, 4);
        EXPECT_EQ(zeroBitsBack[0], 2.5f);
        EXPECT_EQ(zeroBitsBack[1], 2.5f);
    }

    // The adjustment counts bits per unit of range, never below one bit; NaN is skipped in
    // the range and packs as 0; interleaved chunks pack in place.
    struct Case
    {
        float low, high;
        int given, expected;
    } cases[] = {{0, 4, 8, 10}, {0, 0.25f, 8, 6}, {0, 1.0f / 1024, 4, 1}, {-1e30f, 1e30f, 8, 32}};
    for (const Case& c : cases)
    {
        const float values[] = {c.low, c.high};
        vector.Pack(values, 1, 4, 2, c.given, true);
        EXPECT_EQ(vector.m_BitSize, c.expected) << c.high;
    }
    const float interleaved[] = {1, 99, 3, 99, std::numeric_limits<float>::quiet_NaN(), 99};
    vector.Pack(interleaved, 1, 8, 3, 8, false);
    EXPECT_EQ(vector.m_NumItems, 3u);
    EXPECT_EQ(vector.m_Start, 1.0f);
    EXPECT_EQ(vector.m_Range, 2.0f);
    EXPECT_EQ(vector.m_Data, (std::vector<uint8_t>{0, 0xFF, 0}));
    float out[6] = {7, 7, 7, 7, 7, 7};
    vector.Unpack(out, 1, 8, 1, 2);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 7.0f);
    EXPECT_EQ(out[2], 1.0f);
}

TEST(PackedBitVector, IntegersTakeTheFewestBitsThatHoldTheLargest)
{
    PackedBitVector vector;
    const uint32_t zeros[] = {0, 0, 0};
    vector.Pack(zeros, 3);
    EXPECT_EQ(vector.m_BitSize, 0);
    EXPECT_TRUE(vector.m_Data.empty());
    uint32_t out[3] = {9, 9, 9};
    vector.Unpack(out);
    EXPECT_EQ(out[2], 0u);

    const uint16_t small[] = {5, 2};
    vector.Pack(small, 2);
    EXPECT_EQ(vector.m_BitSize, 3);
    EXPECT_EQ(vector.m_Data, (std::vector<uint8_t>{0x15}));
    uint16_t back[2] = {};
    vector.Unpack(back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 2);

    for (uint32_t largest : {0xFFFFFFFFu, 0x80000000u})
    {
        const uint32_t values[] = {1, largest};
        vector.Pack(values, 2);
        EXPECT_EQ(vector.m_BitSize, 32);
        vector.Unpack(out);
        EXPECT_EQ(out[1], largest);
    }
}

TEST(PackedQuatBitVector, LargestComponentIsRebuiltFromTheOthers)
{
    PackedQuatBitVector vector;
    const Quaternionf values[] = {Quaternionf(0, 0, 0, -1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)};
    vector.Pack(values, 2);
    ASSERT_EQ(vector.m_Data.size(), 8u);
    // (0, 0, 0, -1): code 7 (w, negative), x after w in 9 bits, y and z in 10, all mid-scale.
    EXPECT_EQ(Bits(vector.m_Data, 0, 3), 7u);
    EXPECT_EQ(Bits(vector.m_Data, 3, 9), 255u);
    EXPECT_EQ(Bits(vector.m_Data, 12, 10), 511u);
    // Four equal components: x is the largest (code 0), y in 9 bits, z and w in 10.
    EXPECT_EQ(Bits(vector.m_Data, 32, 3), 0u);
    EXPECT_EQ(Bits(vector.m_Data, 35, 9), 383u);
    EXPECT_EQ(Bits(vector.m_Data, 44, 10), 767u);
    EXPECT_EQ(Bits(vector.m_Data, 54, 10), 767u);

    Quaternionf back[2];
    vector.Unpack(back);
    EXPECT_NEAR(back[0].x, 0.0f, 0.004f);
    EXPECT_NEAR(back[0].w, -1.0f, 1e-5f);
    EXPECT_NEAR(back[1].x, 0.5f, 0.004f);
    EXPECT_NEAR(back[1].z, 0.5f, 0.004f);
}

TEST(PackedBitVectors, StoredFormsAndShortData)
{
    PackedFloatBitVector floats;
    const float values[] = {0.0f, 1.0f};
    floats.Pack(values, 1, 4, 2, 4, false);
    // items, range, start, the data count and one byte padded to 4, the bit size padded to 4
    EXPECT_EQ(WritePacked(floats), (std::vector<uint8_t>{2, 0, 0, 0, 0,    0, 0x80, 0x3F, 0, 0, 0, 0,
                                                         1, 0, 0, 0, 0xF0, 0, 0,    0,    4, 0, 0, 0}));
    const PackedFloatBitVector floatsBack = ReadPacked<PackedFloatBitVector>(WritePacked(floats));
    EXPECT_EQ(floatsBack.m_Data, floats.m_Data);
    EXPECT_EQ(floatsBack.m_BitSize, 4);

    PackedQuatBitVector quats;
    quats.Pack(nullptr, 0);
    EXPECT_EQ(WritePacked(quats).size(), 8u); // no bit size

    // Counts beyond the stored bits decode only what is there and reads stay inside the data.
    PackedBitVector integers;
    integers.m_NumItems = 100;
    integers.m_BitSize = 7;
    integers.m_Data = {0xFF, 0xFF};
    EXPECT_EQ(integers.DecodableItemCount(), 2u);
    std::vector<uint32_t> out(100, 9);
    integers.Unpack(out.data());
    EXPECT_EQ(out[0], 127u);
    EXPECT_EQ(out[2], 3u); // its last two bits are the data's, the rest read as 0
    EXPECT_EQ(out[99], 0u);
    integers.m_BitSize = 33;
    EXPECT_EQ(integers.DecodableItemCount(), 0u);
    integers.m_BitSize = 0;
    integers.m_NumItems = kMaxZeroBitPackedItems + 1;
    EXPECT_EQ(integers.DecodableItemCount(), 0u);
}

TEST(PackedBitVectors, TypeTreeMarksTheDataArrayAndBitSizeAligned)
{
    PackedFloatBitVector floats;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &floats, sizeof(floats));
    transfer.BeginNode("Base", "Holder", &floats, 0);
    transfer.Transfer(floats, "m_Vertices");
    transfer.EndNode();
    const TypeTree* node = root.FindChild("m_Vertices");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "PackedBitVector");
    const TypeTree* data = node->FindChild("m_Data");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->m_Children[0]->m_MetaFlag & kAlignBytesFlag);
    EXPECT_TRUE(node->FindChild("m_BitSize")->m_MetaFlag & kAlignBytesFlag);
}
