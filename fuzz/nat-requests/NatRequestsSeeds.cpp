// Open requests as the client plug-in writes them (taken from what a facilitator received), for
// the target, for a peer nobody is connected to and after a reconnection, and the same request
// sent as it stands.

#include "fuzz/FuzzTarget.h"
#include "fuzz/nat-requests/NatRequests.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"

#include <vector>

using namespace NatRequestsInput;

namespace
{
// The bytes of an open request for `guid` as the facilitator receives it from the plug-in.
std::vector<uint8_t> WrittenOpenRequest(uint64_t guid)
{
    NetKit::LoopbackNetwork network;
    NetKit::Peer facilitator(network);
    NetKit::Peer requester(network);
    if (!facilitator.Startup(1, 0) || !requester.Startup(0, 0) ||
        !requester.Connect("127.0.0.1", facilitator.GetInternalID().port, nullptr, 0))
        return {};
    NetKit::NatPunchthroughClient client;
    client.Attach(requester);
    NetKit::PeerGUID target;
    target.g = guid;
    if (!client.OpenNAT(target, facilitator.GetInternalID()))
        return {};
    std::vector<uint8_t> bytes;
    while (NetKit::Packet* packet = facilitator.Receive())
    {
        if (packet->length > 0 && packet->data[0] == NetKit::kPeerNatPunchthroughRequest)
            bytes.assign(packet->data, packet->data + packet->length);
        facilitator.DeallocatePacket(packet);
    }
    return bytes;
}

void AddRecord(std::vector<uint8_t>& input, uint8_t kind, const std::vector<uint8_t>& bytes)
{
    input.push_back(kind);
    input.push_back(uint8_t(bytes.size()));
    input.insert(input.end(), bytes.begin(), bytes.end());
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::vector<uint8_t> written = WrittenOpenRequest(0x0123456789ABCDEFull);
    // An open request's record: the named peer, then what the written request carries after its
    // ID and GUID (nothing).
    for (uint8_t named : {kNameTarget, kNameItself, kNameFacilitator, kNameStranger})
    {
        std::vector<uint8_t> input;
        AddRecord(input, kOpenRequest, {named});
        AddRecord(input, kOpenRequest | kFromTarget, {named});
        seeds.Add("open-request-" + std::to_string(named), std::move(input));
    }
    std::vector<uint8_t> reconnected;
    AddRecord(reconnected, kReconnect | kFromTarget, {1});
    AddRecord(reconnected, kOpenRequest, {kNameTarget});
    AddRecord(reconnected, kAnswer, {});
    AddRecord(reconnected, kReconnect, {0});
    AddRecord(reconnected, kOpenRequest | kFromTarget, {kNameTarget});
    seeds.Add("after-reconnecting", std::move(reconnected));
    std::vector<uint8_t> raw;
    AddRecord(raw, kRaw, written);
    AddRecord(raw, kRaw | kFromTarget, std::vector<uint8_t>(written.begin(), written.begin() + 5));
    seeds.Add("written-request-as-it-stands", std::move(raw));
}
