// Control messages and punch datagrams of the UDP transport's own writers; the master server's
// row updates, removals and queries as the master-server client's database client writes
// them, in a sequence; the connection tester's two requests; two headers of the UDP library's
// datagrams.

#include "fuzz/FuzzTarget.h"
#include "fuzz/network-datagrams/NetworkDatagramsFuzz.h"
#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/UdpMessages.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<uint8_t> Input(FuzzDatagramReader reader, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> input(bytes.size() + 2);
    input[0] = static_cast<uint8_t>(reader);
    std::copy(bytes.begin(), bytes.end(), input.begin() + 2);
    return input;
}

std::vector<uint8_t> BytesOf(const NetKit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Messages each behind its 16-bit length.
std::vector<uint8_t> Sequence(const std::vector<NetKit::BitStream>& messages)
{
    std::vector<uint8_t> bytes;
    for (const NetKit::BitStream& message : messages)
    {
        const size_t length = message.GetNumberOfBytesUsed();
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), message.GetData(), message.GetData() + length);
    }
    return bytes;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    NetKit::UdpControlMessage request;
    request.type = NetKit::kControlConnectionRequest;
    request.guid = 77;
    request.time = 12345;
    request.password = {'s', 'e', 'c', 'r', 'e', 't'};
    NetKit::UdpControlMessage answer;
    answer.type = NetKit::kControlConnectionAnswer;
    answer.result = 14;
    answer.guid = 78;
    answer.requestTime = 12345;
    answer.time = 12400;
    NetKit::UdpControlMessage introduction;
    introduction.type = NetKit::kControlPunchthroughIntroduction;
    introduction.initiator = true;
    introduction.other = NetKit::SystemAddress(0x7F000001, 40000);
    introduction.guid = 79;
    const std::pair<const char*, NetKit::UdpControlMessage*> controls[] = {
        {"control-request", &request}, {"control-answer", &answer}, {"control-introduction", &introduction}};
    for (const auto& [name, message] : controls)
    {
        NetKit::BitStream stream;
        message->Write(stream);
        seeds.Add(name, Input(FuzzDatagramReader::kUdpControl, BytesOf(stream)));
    }
    NetKit::PunchDatagram punch;
    punch.sender = 5;
    punch.addressee = 6;
    seeds.Add("punch", Input(FuzzDatagramReader::kPunch, punch.Bytes()));

    NetKit::UpdateRowMessage row;
    row.version = {2, 0, 0};
    row.tableName = "Game";
    row.cells = {{"NAT", NetKit::kColumnNumeric, NetKit::DatabaseCell::Number(0)},
                 {"Game name", NetKit::kColumnString, NetKit::DatabaseCell::Text("Seed game")},
                 {"IP address", NetKit::kColumnBinary, NetKit::DatabaseCell::Bytes({})},
                 {"Port", NetKit::kColumnNumeric, NetKit::DatabaseCell::Number(25000)}};
    NetKit::BitStream update;
    row.Write(update);
    NetKit::UpdateRowMessage again = row;
    again.hasRowID = true;
    again.rowID = 0;
    again.cells[1].value = NetKit::DatabaseCell::Text("Renamed");
    NetKit::BitStream second;
    again.Write(second);
    NetKit::QueryTableMessage query;
    query.version = row.version;
    query.tableName = "Game";
    NetKit::BitStream queryBytes;
    query.Write(queryBytes);
    NetKit::RemoveRowMessage remove;
    remove.tableName = "Game";
    NetKit::BitStream removeBytes;
    remove.Write(removeBytes);
    seeds.Add("master-server-rows", Input(FuzzDatagramReader::kMasterServer,
                                          Sequence({update, second, queryBytes, removeBytes, queryBytes})));

    seeds.Add("tester-reachability", Input(FuzzDatagramReader::kConnectionTester, {253, 0, 0, 0x61, 0xA8}));
    seeds.Add("tester-nat-type",
              Input(FuzzDatagramReader::kConnectionTester, {107, 0x9C, 0x40, 2, 127, 0, 0, 1, 10, 0, 0, 2}));
    // A close for slot 0 of session 1 (a disconnect command behind the header), and a connection
    // request, which names no slot.
    seeds.Add("library-close",
              Input(FuzzDatagramReader::kDatagramHeader, {0x10, 0x00, 0x84, 0xFF, 0x00, 0x02}));
    seeds.Add("library-connect",
              Input(FuzzDatagramReader::kDatagramHeader, {0x0F, 0xFF, 0x82, 0xFF, 0x00, 0x01}));
}
