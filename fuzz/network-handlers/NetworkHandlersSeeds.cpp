// Seeds: the engine's own messages as its writers make them, sent to a server and to a client,
// with and without a view and a proxy: a client's init request, the player set-up, remove-RPCs,
// a state update for the view, a relayed init request, the view-ID batch calls, NAT notices.

#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkViewID.h"
#include "fuzz/FuzzTarget.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/Peer.h"

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> BytesOf(const NetKit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

template <class Write> std::vector<uint8_t> Message(uint8_t id, Write write, bool stamped = false)
{
    NetKit::BitStream stream;
    if (stamped)
        WriteTimestamp(stream, 12500);
    stream.Write(id);
    write(stream);
    return BytesOf(stream);
}

void AddPackets(FuzzSeeds& seeds, const std::string& name, uint8_t flags, uint8_t view,
                const std::vector<std::vector<uint8_t>>& packets)
{
    std::vector<uint8_t> bytes{flags, view};
    for (const std::vector<uint8_t>& packet : packets)
    {
        bytes.push_back(uint8_t(packet.size()));
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    }
    seeds.Add(name, std::move(bytes));
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const auto nothing = [](NetKit::BitStream&) {};
    const std::vector<uint8_t> request =
        Message(kIDRequestClientInit, [](NetKit::BitStream& s) { s.Write(kNetworkProtocolVersion); });
    PlayerSetupMessage setup;
    setup.serverPlayerID = 0;
    setup.playerID = 1;
    setup.batchSize = 50;
    setup.batches = {2, 3};
    const std::vector<uint8_t> playerSetup =
        Message(kIDClientInit, [&](NetKit::BitStream& s) { setup.Write(s); });
    RemoveRPCsMessage remove;
    remove.viewID = NetworkViewID::MakeAllocatedID(120);
    remove.groupMask = 5;
    const std::vector<uint8_t> removeRPCs = Message(
        kIDRemoveRPCs, [&](NetKit::BitStream& s) { remove.Write(s); }, true);
    const std::vector<uint8_t> state = Message(
        kIDStateUpdate, [](NetKit::BitStream& s) { NetworkViewID::MakeSceneID(5).Write(s); }, true);
    const std::vector<uint8_t> relayed =
        Message(kIDProxyMessage,
                [](NetKit::BitStream& s)
                {
                    WriteWireAddress(s, NetKit::SystemAddress(0x0A000002, 7777));
                    s.Write(uint8_t{kIDRequestClientInit});
                    s.Write(kNetworkProtocolVersion);
                });
    NetKit::BitStream batchRequest;
    NetKit::WriteRPCMessage(batchRequest, "__RPCRequestViewIDBatch", nullptr, nullptr);
    NetKit::BitStream batchArguments;
    batchArguments.Write(uint32_t{7});
    NetKit::BitStream batchReply;
    NetKit::WriteRPCMessage(batchReply, "__RPCReceiveViewIDBatch", &batchArguments, nullptr);
    NetKit::BitStream destroyArguments;
    NetworkViewID::MakeAllocatedID(120).Write(destroyArguments);
    NetKit::BitStream destroy;
    NetKit::WriteRPCMessage(destroy, "__RPCNetworkDestroy", &destroyArguments, nullptr);

    AddPackets(seeds, "server-client-init", 1, 0, {request, removeRPCs, state});
    AddPackets(seeds, "server-view-state", 1 | 4, 5,
               {request, state, BytesOf(batchRequest), BytesOf(destroy)});
    AddPackets(seeds, "server-proxy-relay", 1 | 2, 0,
               {relayed, Message(kIDProxyServerInit,
                                 [](NetKit::BitStream& s)
                                 {
                                     s.Write(kNetworkProtocolVersion);
                                     s.Write(uint16_t{25001});
                                 })});
    AddPackets(seeds, "client-player-setup", 0 | 4, 5, {playerSetup, BytesOf(batchReply), state, removeRPCs});
    AddPackets(
        seeds, "client-nat-notices", 0, 0,
        {Message(ID_NAT_TARGET_NOT_CONNECTED, nothing), Message(kIDNatPunchthroughFailed, nothing),
         Message(ID_NAT_CONNECTION_TO_TARGET_LOST, [](NetKit::BitStream& s) { s.Write(uint64_t{42}); }),
         Message(kIDDisconnectionNotification, nothing)});
}
