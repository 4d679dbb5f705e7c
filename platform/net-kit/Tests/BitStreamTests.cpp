#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/SystemAddress.h"

#include <gtest/gtest.h>

#include <vector>

using NetKit::BitStream;

namespace
{
std::vector<uint8_t> StreamBytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStream, FieldsPackBackToBackFromTheTopBitInNetworkOrder)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.Write(uint8_t{0x81});
    stream.Write(uint16_t{0x1234});
    stream.Write(int32_t{-2});
    stream.Write(1.0f);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 8 + 16 + 32 + 32);
    // 1 | 10000001 | 0001001000110100 | 11111111111111111111111111111110 | 0x3F800000, shifted by one bit.
    const std::vector<uint8_t> expected = {0xC0, 0x89, 0x1A, 0x7F, 0xFF, 0xFF,
                                           0xFF, 0x1F, 0xC0, 0x00, 0x00, 0x00};
    EXPECT_EQ(StreamBytes(stream), expected);

    bool flag = false;
    uint8_t byte = 0;
    uint16_t half = 0;
    int32_t signedWord = 0;
    float real = 0.0f;
    ASSERT_TRUE(stream.ReadBit(flag) && stream.Read(byte) && stream.Read(half) && stream.Read(signedWord) &&
                stream.Read(real));
    EXPECT_TRUE(flag);
    EXPECT_EQ(byte, 0x81);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(signedWord, -2);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, LowBitsOfALittleEndianNumberGoWholeBytesFirst)
{
    // 0x2A5 in 10 bits: the low byte 0xA5 from its top bit, then the two low bits of 0x02.
    const uint8_t number[] = {0xA5, 0x02};
    BitStream stream;
    stream.WriteBits(number, 10);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 10u);
    EXPECT_EQ(StreamBytes(stream), (std::vector<uint8_t>{0xA5, 0x80}));

    uint8_t read[2] = {0xFF, 0xFF};
    ASSERT_TRUE(stream.ReadBits(read, 10));
    EXPECT_EQ(read[0], 0xA5);
    EXPECT_EQ(read[1], 0x02);
}

TEST(BitStream, AReadPastTheEndFailsAndChangesNothing)
{
    BitStream stream;
    stream.Write(uint16_t{7});
    stream.WriteBit(true);
    uint32_t word = 99;
    uint8_t bytes[3] = {1, 2, 3};
    EXPECT_FALSE(stream.Read(word));
    EXPECT_FALSE(stream.ReadBytes(bytes, 3));
    EXPECT_FALSE(stream.ReadBits(bytes, 18));
    EXPECT_FALSE(stream.IgnoreBits(18));
    // Each wider number too: 17 bits hold none of them.
    uint64_t wide = 99;
    int32_t signedWord = 99;
    float real = 99.0f;
    EXPECT_FALSE(stream.Read(wide));
    EXPECT_FALSE(stream.Read(signedWord));
    EXPECT_FALSE(stream.Read(real));
    EXPECT_EQ(wide, 99u);
    EXPECT_EQ(signedWord, 99);
    EXPECT_EQ(real, 99.0f);
    EXPECT_EQ(word, 99u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(stream.GetReadOffset(), 0u);

    uint16_t half = 0;
    bool flag = false;
    EXPECT_TRUE(stream.Read(half) && stream.ReadBit(flag));
    EXPECT_EQ(half, 7);
    EXPECT_FALSE(stream.ReadBit(flag));
    EXPECT_TRUE(flag);
    uint8_t byte = 5;
    EXPECT_FALSE(stream.Read(byte));
    EXPECT_FALSE(stream.Read(half));
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(half, 7);

    // Copying bits takes only what the source holds: from past its end, nothing.
    BitStream copy;
    copy.WriteBitsOf(stream, 10, 100);
    EXPECT_EQ(copy.GetNumberOfBitsUsed(), 7u);
    copy.WriteBitsOf(stream, 40, 8);
    EXPECT_EQ(copy.GetNumberOfBitsUsed(), 7u);
}

TEST(BitStream, AStreamOverReceivedBytesReadsThemFromTheStart)
{
    const uint8_t packet[] = {0x83, 0x00, 0x00, 0x00, 0x01};
    BitStream stream(packet, sizeof(packet));
    uint8_t id = 0;
    int32_t version = 0;
    ASSERT_TRUE(stream.Read(id) && stream.Read(version));
    EXPECT_EQ(id, 0x83);
    EXPECT_EQ(version, 1);
    stream.Reset();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_FALSE(stream.Read(id));
}

TEST(SystemAddress, DottedTextReadsAndPrints)
{
    NetKit::SystemAddress address;
    EXPECT_TRUE(address.IsUnassigned());
    EXPECT_EQ(address.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    ASSERT_TRUE(address.SetAddress("127.0.0.1"));
    address.port = 25000;
    EXPECT_EQ(address.binaryAddress, 0x7F000001u);
    EXPECT_EQ(address.ToString(), "127.0.0.1:25000");
    EXPECT_EQ(address.ToString(false), "127.0.0.1");
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.5", "256.0.0.1", "1..2.3", "1.2.3.4 ", "0001.2.3.4", "a.b.c.d"})
    {
        NetKit::SystemAddress kept(0x01020304, 7);
        EXPECT_FALSE(kept.SetAddress(bad)) << bad;
        EXPECT_EQ(kept.binaryAddress, 0x01020304u) << bad;
    }
}
