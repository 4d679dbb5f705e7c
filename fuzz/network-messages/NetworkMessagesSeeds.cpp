// State messages written by the state packer (a first exchange against the empty baseline
// and a second one against the first's image, with and without changes) and the engine's
// set-up messages and a remote call, with and without a time-stamp prefix; script remote calls'
// arguments for each method of the fuzz script and whole calls with each mode; the master
// server's packets; the lightweight database's messages and a query result.

#include "Runtime/Network/NetworkMessages.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/network-messages/NetworkMessagesFuzz.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/Peer.h"
#include "platform/net-kit/StringCompressor.h"

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> BytesOf(const NetKit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// An input for the readers behind byte 0 % 4 == 3.
std::vector<uint8_t> ReaderInput(FuzzNetworkReader reader, uint8_t choice, const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> input = {3, static_cast<uint8_t>(reader), choice};
    input.insert(input.end(), rest.begin(), rest.end());
    return input;
}

template <class T> void WriteImage(NetKit::BitStream& stream, const std::vector<T>& values)
{
    stream.Write(static_cast<int32_t>(values.size()));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T));
}

// Valid arguments of each method of the fuzz script, by index.
std::vector<NetKit::BitStream> FuzzRPCArguments()
{
    std::vector<NetKit::BitStream> arguments(kFuzzRPCMethodCount);
    NetKit::BitStream& scalars = arguments[0];
    scalars.WriteBit(true);
    scalars.Write(int32_t{-7});
    scalars.Write(0.5f);
    NetKit::WriteCompressedString(scalars, "a player name", 4096);
    scalars.Write(int32_t{2});
    NetworkViewID::MakeAllocatedID(90000).Write(scalars);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        scalars.Write(value);
    NetKit::BitStream& arrays = arguments[1];
    WriteImage<uint8_t>(arrays, {1, 0, 1});
    WriteImage<uint8_t>(arrays, {200, 7});
    WriteImage<int32_t>(arrays, {1, 2, 3});
    WriteImage<float>(arrays, {0.25f});
    WriteImage<int32_t>(arrays, {4});
    WriteImage<NetworkViewID>(arrays, {NetworkViewID::MakeSceneID(3), NetworkViewID::MakeAllocatedID(5)});
    WriteImage<Vector3f>(arrays, {Vector3f(1, 2, 3)});
    WriteImage<Quaternionf>(arrays, {Quaternionf(0, 0, 0, 1)});
    NetKit::BitStream& texts = arguments[2];
    NetKit::WriteCompressedString(texts, "first", 4096);
    NetKit::WriteCompressedString(texts, "", 4096);
    arguments[3].Write(int32_t{0});
    return arguments;
}

std::vector<uint8_t> WriteFuzzStateMessage(const NetworkViewID& target, FuzzNetworkState& state,
                                           std::vector<uint8_t>& baseline)
{
    NetKit::BitStream stream;
    target.Write(stream);
    std::vector<uint8_t> next;
    StatePacker packer(stream, &next, baseline.data(), static_cast<int32_t>(baseline.size()), false);
    state.Serialize(packer);
    next.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
    baseline.swap(next);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const NetworkViewID targets[] = {NetworkViewID::MakeSceneID(5), NetworkViewID::MakeSceneID(2000),
                                     NetworkViewID::MakeAllocatedID(30),
                                     NetworkViewID::MakeAllocatedID(70000)};
    int index = 0;
    for (const NetworkViewID& target : targets)
    {
        FuzzNetworkState state;
        state.flag = true;
        state.small = static_cast<uint8_t>(index * 40);
        state.number = -1000 * index;
        state.real = 0.25f;
        state.viewID = targets[(index + 1) % 4];
        state.position = Vector3f(1.0f, 2.0f, 3.0f);
        state.block[index] = 0x5A;
        std::vector<uint8_t> baseline;
        std::vector<uint8_t> first = WriteFuzzStateMessage(target, state, baseline);
        if (index % 2 == 1)
            state.position.y += 1.0f;
        const std::vector<uint8_t> second = WriteFuzzStateMessage(target, state, baseline);
        std::vector<uint8_t> input = {0, static_cast<uint8_t>(first.size())};
        input.insert(input.end(), first.begin(), first.end());
        input.insert(input.end(), second.begin(), second.end());
        seeds.Add("state-" + std::to_string(index++), std::move(input));
    }

    const std::vector<NetKit::BitStream> arguments = FuzzRPCArguments();
    for (size_t method = 0; method < kFuzzRPCMethodCount; ++method)
    {
        seeds.Add(std::string("rpc-arguments-") + kFuzzRPCMethods[method],
                  ReaderInput(kFuzzRPCArguments, static_cast<uint8_t>(method), BytesOf(arguments[method])));
        // The whole call: view, mode, then the arguments; mode 3 without and with a relay.
        for (uint8_t mode : {uint8_t{0}, uint8_t{5}, uint8_t{3}, uint8_t{3 + 8}})
        {
            NetKit::BitStream call;
            NetworkViewID::MakeSceneID(1).Write(call);
            const uint8_t bits = mode & 7;
            call.WriteBits(&bits, 3);
            if ((mode & 3) == 3)
            {
                call.WriteBit(mode > 7);
                if (mode > 7)
                    call.Write(int32_t{2});
            }
            call.WriteBitsOf(arguments[method], 0, arguments[method].GetNumberOfBitsUsed());
            seeds.Add(std::string("rpc-call-") + kFuzzRPCMethods[method] + "-mode" + std::to_string(mode),
                      ReaderInput(kFuzzRPCReceipt, static_cast<uint8_t>(method), BytesOf(call)));
        }
    }

    // Master-server packets: a host list, the host identifier, a redirect, a text, a notice.
    NetKit::DatabaseTable hosts;
    const NetKit::DatabaseColumnType columnTypes[] = {
        NetKit::kColumnNumeric, NetKit::kColumnNumeric, NetKit::kColumnNumeric, NetKit::kColumnNumeric,
        NetKit::kColumnNumeric, NetKit::kColumnString,  NetKit::kColumnNumeric, NetKit::kColumnNumeric,
        NetKit::kColumnNumeric, NetKit::kColumnBinary,  NetKit::kColumnNumeric, NetKit::kColumnString,
        NetKit::kColumnString};
    for (NetKit::DatabaseColumnType type : columnTypes)
        hosts.columns.push_back({"c" + std::to_string(hosts.columns.size()), type});
    for (uint32_t rowID : {9u, 2u})
    {
        NetKit::DatabaseTable::Row row;
        row.rowID = rowID;
        std::vector<uint8_t> addresses(rowID == 9 ? 32 : 20, 0);
        std::memcpy(addresses.data(), "10.1.2.3", 8);
        for (uint32_t column = 0; column < 13; ++column)
        {
            NetKit::DatabaseCell cell = NetKit::DatabaseCell::Number(column == 10 ? 25000 : column);
            if (columnTypes[column] == NetKit::kColumnString)
                cell = NetKit::DatabaseCell::Text("text " + std::to_string(column));
            else if (columnTypes[column] == NetKit::kColumnBinary)
                cell = NetKit::DatabaseCell::Bytes(addresses);
            row.cells.push_back({column, cell});
        }
        hosts.rows.push_back(row);
    }
    NetKit::BitStream hostList;
    hostList.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
    hosts.Write(hostList);
    NetKit::BitStream redirect;
    redirect.Write(uint8_t{201});
    WriteWireAddress(redirect, NetKit::SystemAddress(0x7F000001, 23467));
    WriteWireAddress(redirect, NetKit::SystemAddress(0x7F000001, 50005));
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> packets = {
        {"host-list", BytesOf(hostList)}, {"host-identifier", {200, 0, 0, 0, 7}},
        {"redirect", BytesOf(redirect)},  {"text", {202, 0, 0, 0, 2, 'h', 'i'}},
        {"connection-lost", {20}},
    };
    for (const auto& [name, bytes] : packets)
    {
        std::vector<uint8_t> input = {3, kFuzzMasterServerPacket};
        input.insert(input.end(), bytes.begin(), bytes.end());
        seeds.Add(std::string("master-server-") + name, std::move(input));
    }

    // The database's own messages.
    NetKit::QueryTableMessage query;
    query.version = {2, 0, 0};
    query.tableName = "SpaceRace";
    NetKit::UpdateRowMessage update;
    update.version = {2, 0, 0};
    update.tableName = "SpaceRace";
    update.hasRowID = true;
    update.rowID = 7;
    update.cells = {{"Game name", NetKit::kColumnString, NetKit::DatabaseCell::Text("game")},
                    {"IP address", NetKit::kColumnBinary, NetKit::DatabaseCell::Bytes({'1', 0})},
                    {"Port", NetKit::kColumnNumeric, NetKit::DatabaseCell::Number(25000)},
                    {"Comment", NetKit::kColumnString, NetKit::DatabaseCell()}};
    NetKit::RemoveRowMessage removeRow;
    removeRow.tableName = "SpaceRace";
    removeRow.rowID = 7;
    NetKit::BitStream queryStream, updateStream, removeStream;
    query.Write(queryStream);
    update.Write(updateStream);
    removeRow.Write(removeStream);
    seeds.Add("database-query", ReaderInput(kFuzzDatabaseMessage, 0, BytesOf(queryStream)));
    seeds.Add("database-update", ReaderInput(kFuzzDatabaseMessage, 1, BytesOf(updateStream)));
    seeds.Add("database-remove", ReaderInput(kFuzzDatabaseMessage, 2, BytesOf(removeStream)));
    seeds.Add("database-result", ReaderInput(kFuzzDatabaseMessage, 3, BytesOf(hostList)));

    PlayerSetupMessage setup;
    setup.playerID = 2;
    setup.batchSize = 50;
    setup.batches = {2, 3};
    RemoveRPCsMessage remove;
    remove.viewID = NetworkViewID::MakeAllocatedID(120);
    remove.groupMask = 5;
    ProxyInitMessage proxy;
    proxy.serverAddress = NetKit::SystemAddress(0x7F000001, 25000);
    proxy.hasPassword = true;
    proxy.password = "secret";
    for (bool stamped : {false, true})
    {
        const std::string suffix = stamped ? "-stamped" : "";
        auto message = [&](uint8_t id, auto write)
        {
            NetKit::BitStream stream;
            stream.Write(uint8_t{1});
            if (stamped)
                WriteTimestamp(stream, 12500);
            stream.Write(id);
            write(stream);
            return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        };
        seeds.Add("player-setup" + suffix,
                  message(kIDClientInit, [&](NetKit::BitStream& stream) { setup.Write(stream); }));
        seeds.Add("remove-rpcs" + suffix,
                  message(kIDRemoveRPCs, [&](NetKit::BitStream& stream) { remove.Write(stream); }));
        seeds.Add("proxy-init" + suffix,
                  message(kIDProxyInit, [&](NetKit::BitStream& stream) { proxy.Write(stream); }));
        NetKit::BitStream call;
        call.Write(uint8_t{1});
        NetKit::BitStream batch;
        batch.Write(uint32_t{4});
        const uint64_t callTime = 12500;
        NetKit::WriteRPCMessage(call, "Fuzz", &batch, stamped ? &callTime : nullptr);
        seeds.Add("remote-call" + suffix,
                  std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed()));
        seeds.Add("relayed" + suffix, message(kIDProxyMessage,
                                              [&](NetKit::BitStream& stream)
                                              {
                                                  WriteWireAddress(stream, proxy.serverAddress);
                                                  stream.Write(uint8_t{kIDRequestClientInit});
                                                  stream.Write(kNetworkProtocolVersion);
                                              }));
    }
}
