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
    Expected<NetKit::SystemAddress> read = ReadWireAddress(stream);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(*read, NetKit::SystemAddress(0x7F000001, 25000));

    NetKit::BitStream shortStream(MessageBytes(stream).data(), 5);
    Expected<NetKit::SystemAddress> cut = ReadWireAddress(shortStream);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.Error(), "the address at bit 0 needs 48 bits, 40 are left");
    EXPECT_EQ(shortStream.GetReadOffset(), 0u);
}

TEST(NetworkMessages, TheHeaderGivesTheTimeInSecondsOrMinusOne)
{
    NetKit::BitStream stamped;
    WriteTimestamp(stamped, 2500);
    stamped.Write(uint8_t{kIDStateUpdate});
    Expected<MessageHeader> header = ReadMessageHeader(stamped);
    ASSERT_TRUE(header) << header.Error();
    EXPECT_EQ(header->id, kIDStateUpdate);
    EXPECT_EQ(header->time, 2.5);

    const uint8_t plain[] = {kIDStateInitial};
    NetKit::BitStream plainStream(plain, sizeof(plain));
    header = ReadMessageHeader(plainStream);
    ASSERT_TRUE(header) << header.Error();
    EXPECT_EQ(header->id, kIDStateInitial);
    EXPECT_EQ(header->time, -1.0);

    // A prefix with nothing behind it is no message: the caller reports ID 27 as unhandled.
    NetKit::BitStream bare;
    WriteTimestamp(bare, 10);
    EXPECT_EQ(bare.GetNumberOfBytesUsed(), 9u);
    header = ReadMessageHeader(bare);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.Error(), "the message ends inside its time stamp");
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
    const Status lie = untouched.Read(lying);
    ASSERT_FALSE(lie);
    EXPECT_NE(lie.Error().find("announces 4294967295 view ID batches"), std::string::npos) << lie.Error();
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
    const Status tooLong = kept.Read(longPassword);
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.Error().find("password of 1099511627776 bytes"), std::string::npos) << tooLong.Error();
    EXPECT_FALSE(kept.hasPassword);
}
