#include "Runtime/Network/NetworkMessages.h"
#include "platform/net-kit/BitStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> MessageBytes(const NetKit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(NetworkMessages, AnAddressGoesInvertedThenItsPort)
{
    NetKit::BitStream stream;
    WriteWireAddress(stream, NetKit::SystemAddress(0x7F000001, 25000));
    EXPECT_EQ(MessageBytes(stream), (std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8}));
    NetKit::SystemAddress read;
    ASSERT_TRUE(ReadWireAddress(stream, read));
    EXPECT_EQ(read, NetKit::SystemAddress(0x7F000001, 25000));

    NetKit::BitStream shortStream(MessageBytes(stream).data(), 5);
    NetKit::SystemAddress kept(1, 2);
    EXPECT_FALSE(ReadWireAddress(shortStream, kept));
    EXPECT_EQ(kept, NetKit::SystemAddress(1, 2));
}

TEST(NetworkMessages, TheHeaderGivesTheTimeInSecondsOrMinusOne)
{
    NetKit::BitStream stamped;
    WriteTimestamp(stamped, 2500);
    stamped.Write(uint8_t{kIDStateUpdate});
    uint8_t id = 0;
    double time = 0.0;
    ASSERT_TRUE(ReadMessageHeader(stamped, id, time));
    EXPECT_EQ(id, kIDStateUpdate);
    EXPECT_EQ(time, 2.5);

    const uint8_t plain[] = {kIDStateInitial};
    NetKit::BitStream plainStream(plain, sizeof(plain));
    ASSERT_TRUE(ReadMessageHeader(plainStream, id, time));
    EXPECT_EQ(id, kIDStateInitial);
    EXPECT_EQ(time, -1.0);

    // A prefix with nothing behind it is no message: the caller reports ID 27 as unhandled.
    NetKit::BitStream bare;
    WriteTimestamp(bare, 10);
    EXPECT_EQ(bare.GetNumberOfBytesUsed(), 9u);
    EXPECT_FALSE(ReadMessageHeader(bare, id, time));
    EXPECT_EQ(id, kIDStateInitial);
    EXPECT_EQ(bare.GetReadOffset(), 0u);
}

TEST(NetworkMessages, TheRelayedIDSitsBehindTheRelayHeaderAndAnyTimestamp)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packet;
        int32_t id;
    };
    const std::vector<uint8_t> header = {kIDProxyMessage, 1, 2, 3, 4, 5, 6};
    auto with = [&](std::vector<uint8_t> inner)
    {
        std::vector<uint8_t> packet = header;
        packet.insert(packet.end(), inner.begin(), inner.end());
        return packet;
    };
    const Case cases[] = {
        {"rpc", with({kIDRemoteProcedureCall, 0}), kIDRemoteProcedureCall},
        {"stamped rpc", with({kIDTimestamp, 0, 0, 0, 0, 0, 0, 0, 9, kIDRemoteProcedureCall}),
         kIDRemoteProcedureCall},
        {"header only", header, -1},
        {"prefix without message", with({kIDTimestamp, 0, 0, 0, 0, 0, 0, 0, 9}), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRelayedMessageID(c.packet.data(), c.packet.size()), c.id) << c.name;
}

TEST(NetworkMessages, SetUpMessagesReadBackAndRefuseLengthsTheyDoNotHold)
{
    PlayerSetupMessage setup;
    setup.serverPlayerID = 0;
    setup.playerID = 3;
    setup.batchSize = 50;
    setup.batches = {4, 5};
    NetKit::BitStream setupStream;
    setup.Write(setupStream);
    EXPECT_EQ(setupStream.GetNumberOfBytesUsed(), 28u);
    PlayerSetupMessage readSetup;
    ASSERT_TRUE(readSetup.Read(setupStream));
    EXPECT_EQ(readSetup.playerID, 3);
    EXPECT_EQ(readSetup.batches, setup.batches);

    // A count of 2^32 - 1 batches in a message that holds none.
    NetKit::BitStream lying;
    for (uint32_t field : {1u, 0u, 4u, 50u, 0xFFFFFFFFu})
        lying.Write(field);
    PlayerSetupMessage untouched;
    EXPECT_FALSE(untouched.Read(lying));
    EXPECT_EQ(untouched.playerID, 0);

    RemoveRPCsMessage remove;
    remove.playerID = 2;
    remove.viewID = NetworkViewID::MakeAllocatedID(77);
    remove.groupMask = 0x80000001;
    NetKit::BitStream removeStream;
    remove.Write(removeStream);
    RemoveRPCsMessage readRemove;
    ASSERT_TRUE(readRemove.Read(removeStream));
    EXPECT_EQ(readRemove.playerID, 2);
    EXPECT_EQ(readRemove.viewID, remove.viewID);
    EXPECT_EQ(readRemove.groupMask, 0x80000001u);

    ProxyInitMessage proxy;
    proxy.serverAddress = NetKit::SystemAddress(0x7F000001, 25001);
    proxy.hasPassword = true;
    proxy.password = "hall";
    proxy.natPunchthrough = true;
    NetKit::BitStream proxyStream;
    proxy.Write(proxyStream);
    EXPECT_EQ(proxyStream.GetNumberOfBitsUsed(), 32u + 48 + 1 + 64 + 32 + 1 + 32);
    ProxyInitMessage readProxy;
    ASSERT_TRUE(readProxy.Read(proxyStream));
    EXPECT_EQ(readProxy.serverAddress, proxy.serverAddress);
    EXPECT_EQ(readProxy.password, "hall");
    EXPECT_TRUE(readProxy.natPunchthrough);

    NetKit::BitStream longPassword;
    longPassword.Write(int32_t{1});
    WriteWireAddress(longPassword, proxy.serverAddress);
    longPassword.WriteBit(true);
    longPassword.Write(uint64_t{1} << 40);
    ProxyInitMessage kept;
    EXPECT_FALSE(kept.Read(longPassword));
    EXPECT_FALSE(kept.hasPassword);
}
