#include "Runtime/Network/StatePacker.h"
#include "platform/net-kit/BitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A state with one value of every kind, serialized the same way on both sides.
struct PackerTestState
{
    bool flag = false;
    uint8_t small = 0;
    int32_t number = 0;
    float real = 0.0f;
    NetworkViewID viewID;
    Vector3f position;
    Quaternionf rotation;
    uint8_t block[3] = {0, 0, 0};

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(small);
        packer.Serialize(number);
        packer.Serialize(real, 1e-5f);
        packer.Serialize(viewID);
        packer.Serialize(position, 1e-5f);
        packer.Serialize(rotation, 1e-4f);
        packer.Serialize(block, 3);
    }
};

// One side of a delta-compressed exchange: keeps the baseline between exchanges.
struct PackerTestSide
{
    std::vector<uint8_t> baseline;

    template <class Body> StatePacker Exchange(NetKit::BitStream& stream, bool reading, Body body)
    {
        std::vector<uint8_t> next;
        StatePacker packer(stream, &next, baseline.data(), static_cast<int32_t>(baseline.size()), reading);
        body(packer);
        next.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
        baseline.swap(next);
        return packer;
    }
};
} // namespace

TEST(StatePacker, AgainstAnEmptyBaselineOnlyNonZeroValuesAreSent)
{
    PackerTestSide writer;
    NetKit::BitStream stream;
    int32_t zero = 0;
    int32_t seven = 7;
    StatePacker packer = writer.Exchange(stream, false,
                                         [&](StatePacker& p)
                                         {
                                             p.Serialize(zero);
                                             p.Serialize(seven);
                                         });
    EXPECT_TRUE(packer.HasWritten());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 1 + 32);
    // 0 | 1 | 00000000 00000000 00000000 00000111
    const std::vector<uint8_t> expected = {0x40, 0x00, 0x00, 0x01, 0xC0};
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + 5), expected);
    EXPECT_EQ(writer.baseline.size(), 8u);
}

TEST(StatePacker, ASlowDriftIsSentOnceItAddsUpToTheThreshold)
{
    const float threshold = 1e-2f;
    PackerTestSide writer;
    PackerTestSide reader;
    float received = 0.0f;
    for (int exchange = 1; exchange <= 3; ++exchange)
    {
        float value = 0.4f * threshold * static_cast<float>(exchange);
        NetKit::BitStream stream;
        StatePacker sent =
            writer.Exchange(stream, false, [&](StatePacker& p) { p.Serialize(value, threshold); });
        EXPECT_EQ(sent.HasWritten(), exchange == 3);
        reader.Exchange(stream, true, [&](StatePacker& p) { p.Serialize(received, threshold); });
        EXPECT_FLOAT_EQ(received, exchange == 3 ? 1.2f * threshold : 0.0f);
    }
}

TEST(StatePacker, AnUnchangedStateCostsOnlyZeroBitsAndIsNotWritten)
{
    PackerTestSide writer;
    PackerTestState state;
    state.flag = true;
    state.number = -5;
    state.viewID = NetworkViewID::MakeSceneID(3);
    state.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    state.block[1] = 9;
    NetKit::BitStream first;
    EXPECT_TRUE(writer.Exchange(first, false, [&](StatePacker& p) { state.Serialize(p); }).HasWritten());

    NetKit::BitStream second;
    StatePacker again = writer.Exchange(second, false, [&](StatePacker& p) { state.Serialize(p); });
    EXPECT_FALSE(again.HasWritten());
    // The bool's own bit (set), then one 0 change bit for each of the 12 other values.
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 13u);
    EXPECT_EQ(second.GetData()[0], 0x80);
    EXPECT_EQ(second.GetData()[1], 0x00);
}

TEST(StatePacker, ExchangesKeepBothSidesBaselinesEqual)
{
    PackerTestSide writer;
    PackerTestSide reader;
    PackerTestState received;
    for (int exchange = 0; exchange < 3; ++exchange)
    {
        PackerTestState sent;
        sent.flag = exchange % 2 == 1;
        sent.small = static_cast<uint8_t>(200 + exchange);
        sent.number = exchange == 2 ? 1 : -70000;
        sent.real = 3.5f;
        sent.viewID = exchange == 0 ? NetworkViewID::MakeAllocatedID(20000) : NetworkViewID::MakeSceneID(4);
        sent.position = Vector3f(1.0f, static_cast<float>(exchange), -2.0f);
        sent.rotation = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
        sent.block[exchange] = 0xEE;
        NetKit::BitStream stream;
        writer.Exchange(stream, false, [&](StatePacker& p) { sent.Serialize(p); });
        StatePacker read = reader.Exchange(stream, true, [&](StatePacker& p) { received.Serialize(p); });
        EXPECT_TRUE(read.IsReadOK());
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        EXPECT_EQ(received.flag, sent.flag);
        EXPECT_EQ(received.small, sent.small);
        EXPECT_EQ(received.number, sent.number);
        EXPECT_EQ(received.real, sent.real);
        EXPECT_EQ(received.viewID, sent.viewID);
        EXPECT_EQ(received.position, sent.position);
        EXPECT_EQ(received.rotation, sent.rotation);
        EXPECT_EQ(std::memcmp(received.block, sent.block, 3), 0);
        EXPECT_EQ(reader.baseline, writer.baseline);
    }
}

TEST(StatePacker, AStreamEndingEarlyYieldsTheBaselineValuesFromThere)
{
    PackerTestSide writer;
    PackerTestSide reader;
    int32_t a = 11;
    int32_t b = 22;
    NetKit::BitStream first;
    writer.Exchange(first, false,
                    [&](StatePacker& p)
                    {
                        p.Serialize(a);
                        p.Serialize(b);
                    });
    int32_t readA = 0;
    int32_t readB = 0;
    reader.Exchange(first, true,
                    [&](StatePacker& p)
                    {
                        p.Serialize(readA);
                        p.Serialize(readB);
                    });

    // The next state changes both, but only a's change reaches the reader.
    NetKit::BitStream cut;
    cut.WriteBit(true);
    cut.Write(int32_t{33});
    StatePacker read = reader.Exchange(cut, true,
                                       [&](StatePacker& p)
                                       {
                                           p.Serialize(readA);
                                           p.Serialize(readB);
                                       });
    EXPECT_FALSE(read.IsReadOK());
    EXPECT_EQ(readA, 33);
    EXPECT_EQ(readB, 22);
}

TEST(StatePacker, WithoutABaselineValuesGoInTheirStreamForms)
{
    NetKit::BitStream stream;
    bool flag = true;
    uint8_t small = 0xAB;
    int32_t number = 0x01020304;
    float real = -1.0f;
    NetworkViewID viewID = NetworkViewID::MakeAllocatedID(5);
    uint8_t block[2] = {0x11, 0x22};
    StatePacker writer(stream, false);
    writer.Serialize(flag);
    writer.Serialize(small);
    writer.Serialize(number);
    writer.Serialize(real, 0.0f);
    writer.Serialize(viewID);
    writer.Serialize(block, 2);
    EXPECT_TRUE(writer.HasWritten());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 8 + 32 + 32 + 16 + 16);

    bool readFlag = false;
    uint8_t readSmall = 0;
    int32_t readNumber = 0;
    float readReal = 0.0f;
    NetworkViewID readViewID;
    uint8_t readBlock[2] = {0, 0};
    StatePacker reader(stream, true);
    reader.Serialize(readFlag);
    reader.Serialize(readSmall);
    reader.Serialize(readNumber);
    reader.Serialize(readReal, 0.0f);
    reader.Serialize(readViewID);
    reader.Serialize(readBlock, 2);
    EXPECT_TRUE(reader.IsReadOK());
    EXPECT_TRUE(readFlag);
    EXPECT_EQ(readSmall, 0xAB);
    EXPECT_EQ(readNumber, 0x01020304);
    EXPECT_EQ(readReal, -1.0f);
    EXPECT_EQ(readViewID, viewID);
    EXPECT_EQ(readBlock[1], 0x22);

    // Past the end the value stays as it was.
    int32_t untouched = 5;
    reader.Serialize(untouched);
    EXPECT_FALSE(reader.IsReadOK());
    EXPECT_EQ(untouched, 5);
}
