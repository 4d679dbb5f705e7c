#include "tools/network-services/MasterServerService.h"

#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/Peer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace
{
const NetKit::SystemAddress kHostA(0x7F000001, 5001), kHostB(0x7F000001, 5002), kHostC(0x7F000001, 5003);
const char* const kGameType = "tanks";

class MasterServerServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(m_Quiet, nullptr); }
    void TearDown() override
    {
        if (m_Quiet != nullptr)
            std::fclose(m_Quiet);
    }

    void Send(const NetKit::BitStream& message, const NetKit::SystemAddress& from)
    {
        NetKit::Packet packet;
        packet.systemAddress = from;
        packet.guid.g = from.port;
        packet.bytes.assign(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        packet.data = packet.bytes.data();
        packet.length = static_cast<uint32_t>(packet.bytes.size());
        m_Directory.Handle(packet);
    }
    void AddRow(const NetKit::SystemAddress& from, std::optional<uint32_t> rowID = std::nullopt)
    {
        NetKit::UpdateRowMessage update;
        update.tableName = kGameType;
        update.hasRowID = rowID.has_value();
        update.rowID = rowID.value_or(0);
        NetKit::BitStream stream;
        update.Write(stream);
        Send(stream, from);
    }
    void RemoveRow(const NetKit::SystemAddress& from, uint32_t rowID)
    {
        NetKit::RemoveRowMessage remove;
        remove.tableName = kGameType;
        remove.rowID = rowID;
        NetKit::BitStream stream;
        remove.Write(stream);
        Send(stream, from);
    }

    std::FILE* m_Quiet = std::fopen("/dev/null", "w");
    NetKit::LoopbackNetwork m_Network;
    NetKit::Peer m_Peer{m_Network};
    NetworkServices::MasterServerService m_Directory{m_Peer, m_Quiet};
};

// A host that names the last row ID makes the directory's counter start over at 0; the next new
// row must not land on a row another host already holds.
TEST_F(MasterServerServiceTest, NewRowAfterTheLastRowIDTakesNoHostsRow)
{
    AddRow(kHostA); // row 0
    AddRow(kHostB, 0xFFFFFFFFu);
    ASSERT_EQ(m_Directory.HostCount(kGameType), 2u);
    AddRow(kHostC);
    EXPECT_EQ(m_Directory.HostCount(kGameType), 3u);
    // Row 0 is still host A's own: its removal is taken.
    RemoveRow(kHostA, 0);
    EXPECT_EQ(m_Directory.HostCount(kGameType), 2u);
}
} // namespace
