#include "Runtime/Serialize/BlobWrite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int64_t ReadInt64At(const DynamicArray<uint8_t>& blob, size_t position)
{
    int64_t value = 0;
    std::memcpy(&value, blob.data() + position, sizeof(value));
    return value;
}

TEST(BlobWrite, PushAlignsTheBlockAndZeroFillsTheGap)
{
    DynamicArray<uint8_t> blob;
    (void)blob.Resize(20, 0xAB);
    BlobWriteTransfer writer(blob, 0, kBlobRunningPlatform);
    EXPECT_TRUE(writer.NeedsBlock());
    writer.PushData(6, nullptr, 16);
    EXPECT_FALSE(writer.NeedsBlock());
    EXPECT_EQ(writer.GetPosition(), 32);
    ASSERT_EQ(blob.size(), 38u);
    for (size_t i = 20; i < 38; ++i)
        EXPECT_EQ(blob[i], 0) << i;
    EXPECT_EQ(blob[19], 0xAB) << "bytes before the blob are kept";
}

TEST(BlobWrite, MembersAreStoredAtTheirAlignmentAndSwappedOnRequest)
{
    DynamicArray<uint8_t> plain;
    BlobWriteTransfer writer(plain, 0, kBlobRunningPlatform);
    writer.PushData(16, nullptr, 16);
    writer.WriteValue<uint8_t>(0x11);
    writer.WriteValue<uint32_t>(0x01020304u); // aligned to 4
    writer.WriteValue<uint16_t>(0x0506);
    writer.PopData();
    const uint8_t expected[] = {0x11, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05};
    EXPECT_EQ(std::memcmp(plain.data(), expected, sizeof(expected)), 0);

    DynamicArray<uint8_t> swapped;
    BlobWriteTransfer swapping(swapped, kBlobSwapEndianess, kBlobRunningPlatform);
    swapping.PushData(4, nullptr, 4);
    swapping.WriteValue<uint32_t>(0x01020304u);
    const uint8_t big[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::memcmp(swapped.data(), big, sizeof(big)), 0);
}

TEST(BlobWrite, OffsetPointersAndTheirRecords)
{
    // A null pointer: offset 0, the record marked, the cursor past the whole 16-byte field.
    DynamicArray<uint8_t> blob;
    BlobWriteTransfer writer(blob, 0, kBlobRunningPlatform);
    writer.PushData(52, nullptr, 16);
    writer.WriteValue<uint32_t>(7);
    BlobPointerRecord record{};
    writer.WriteOffsetPointer(false, &record, 8);
    EXPECT_FALSE(writer.NeedsBlock());
    EXPECT_EQ(record.m_OffsetPosition, kBlobNullPointerMark);
    EXPECT_EQ(record.m_TargetPosition, kBlobNullPointerMark);
    EXPECT_EQ(record.m_BlobSize, kBlobNullPointerMark);
    EXPECT_EQ(ReadInt64At(blob, 4), 0);
    EXPECT_EQ(writer.GetPosition(), 20);

    // A present pointer at 40 in a 52-byte blob, pointee aligned to 8: the pointee goes to 56.
    writer.AlignCursor(8);
    writer.WriteValue<uint64_t>(0);
    writer.WriteValue<uint64_t>(0);
    ASSERT_EQ(writer.GetPosition(), 40);
    writer.WriteOffsetPointer(true, &record, 8);
    EXPECT_TRUE(writer.NeedsBlock());
    EXPECT_EQ(ReadInt64At(blob, 40), 16);
    EXPECT_EQ(record.m_OffsetPosition, 40);
    EXPECT_EQ(record.m_TargetPosition, 56);
    EXPECT_EQ(record.m_BlobSize, 52);
    writer.PushData(4, nullptr, 8);
    EXPECT_EQ(writer.GetPosition(), 56) << "the pointee starts where the offset points";
    writer.WriteValue<float>(2.5f);
    writer.PopData();
    float pointee = 0;
    std::memcpy(&pointee, blob.data() + 40 + ReadInt64At(blob, 40), sizeof(pointee));
    EXPECT_EQ(pointee, 2.5f);
    EXPECT_EQ(ReadInt64At(blob, 48), 0) << "the second word stays zero";
}

TEST(BlobWrite, TargetsWithFourByteOffsets)
{
    struct Case
    {
        int32_t target;
        bool wide;
    };
    for (const Case& c : {Case{-2, true}, Case{19, true}, Case{22, true}, Case{24, true}, Case{25, true},
                          Case{13, false}, Case{0, false}})
        EXPECT_EQ(BlobTargetUses64BitPointers(c.target), c.wide) << c.target;

    DynamicArray<uint8_t> blob;
    BlobWriteTransfer writer(blob, 0, 13);
    EXPECT_FALSE(writer.Uses64BitPointers());
    writer.PushData(8, nullptr, 4);
    writer.WriteOffsetPointer(true, nullptr, 4);
    EXPECT_EQ(writer.GetPosition(), 4);
    writer.WriteOffsetPointer(false, nullptr, 4);
    EXPECT_EQ(writer.GetPosition(), 8);
    int32_t offset = 0;
    std::memcpy(&offset, blob.data(), 4);
    EXPECT_EQ(offset, 8);

    // Target 19 keeps 8-byte offsets without the resolved-pointer word.
    DynamicArray<uint8_t> other;
    BlobWriteTransfer wide(other, 0, 19);
    wide.PushData(16, nullptr, 8);
    wide.WriteOffsetPointer(false, nullptr, 8);
    EXPECT_EQ(wide.GetPosition(), 8);
}
} // namespace
