// What the NAT facilitator reads (NatPunchthroughServer::Update): the packets two connected peers
// send it, in the record format of NatRequests.h. The network and its three peers (the
// facilitator, a target and a requester, both connected to the facilitator) start once; every
// input ends with the facilitator answering the rest and both peers connected again. Each answer
// a peer gets is checked: 74 has two bytes and names a peer of the network as its sender, 69
// carries the GUID of a request; no more paths are announced to a side than it asked for.

#include "fuzz/FuzzTarget.h"
#include "fuzz/nat-requests/NatRequests.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"

#include <cstring>
#include <vector>

using namespace NetKit;
using namespace NatRequestsInput;

namespace
{
struct Facilitation
{
    LoopbackNetwork network;
    Peer facilitator{network};
    Peer target{network};
    Peer requester{network};
    NatPunchthroughServer server{facilitator};
    PeerGUID stranger;
};

// What one input's peers asked for and were told.
struct Tally
{
    int asked[2] = {0, 0};  // open requests sent: by the requester, by the target
    int opened[2] = {0, 0}; // paths announced to the side that asked
};

// The messages a peer (0 the requester, 1 the target) has received: each answer the facilitator
// sent checked; a path announced to it as the asking side counts.
void TakeAnswers(Peer& peer, const Peer& other, int side, Tally& tally)
{
    while (Packet* packet = peer.Receive())
    {
        const std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
        const SystemAddress sender = packet->systemAddress;
        peer.DeallocatePacket(packet);
        if (bytes.empty())
            __builtin_trap();
        if (bytes[0] == kPeerNatPunchthroughSucceeded)
        {
            // The other peer, or this one when it asked for a path to itself (the facilitator
            // introduces it to itself).
            if (bytes.size() != 2 || bytes[1] > 1 ||
                (sender != other.GetInternalID() && sender != peer.GetInternalID()))
                __builtin_trap();
            tally.opened[side] += bytes[1];
        }
        if (bytes[0] == kPeerNatTargetNotConnected && bytes.size() != 9)
            __builtin_trap();
    }
    if (tally.opened[side] > tally.asked[side])
        __builtin_trap();
}

// Whether bytes sent as they stand make an open request the facilitator takes.
bool IsOpenRequest(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 9 && bytes[0] == kPeerNatPunchthroughRequest;
}

void Connect(Peer& peer, const Peer& facilitator)
{
    if (!peer.IsConnected(facilitator.GetInternalID()) &&
        !peer.Connect("127.0.0.1", facilitator.GetInternalID().port, nullptr, 0))
        __builtin_trap();
}

Facilitation& StartOnce()
{
    static Facilitation* s_Run = []
    {
        auto* run = new Facilitation;
        if (!run->facilitator.Startup(4, 0) || !run->target.Startup(0, 0) || !run->requester.Startup(0, 0))
            __builtin_trap();
        Connect(run->target, run->facilitator);
        Connect(run->requester, run->facilitator);
        run->server.Update();
        run->stranger.g = run->target.GetGuid().g ^ run->requester.GetGuid().g ^ 0x5A5A5A5A5A5A5A5Aull;
        return run;
    }();
    return *s_Run;
}

PeerGUID Named(const Facilitation& run, uint8_t which, const Peer& sender)
{
    switch (which % 4)
    {
    case kNameTarget:
        return run.target.GetGuid();
    case kNameItself:
        return sender.GetGuid();
    case kNameFacilitator:
        return run.facilitator.GetGuid();
    default:
        return run.stranger;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Facilitation& run = StartOnce();
    const SystemAddress facilitator = run.facilitator.GetInternalID();
    FuzzInput input(data, size);
    Tally tally;
    while (input.RestSize() > 0)
    {
        const uint8_t kind = input.Take<uint8_t>();
        const size_t length = std::min<size_t>(input.Take<uint8_t>(), input.RestSize());
        // Each record's bytes in an allocation of their own, so reading past them is caught.
        const std::vector<uint8_t> bytes(input.Rest(), input.Rest() + length);
        for (size_t skipped = 0; skipped < length; ++skipped)
            input.Take<uint8_t>();
        const int side = (kind & kFromTarget) != 0 ? 1 : 0;
        Peer& sender = side == 1 ? run.target : run.requester;
        switch (kind % 4)
        {
        case kRaw:
            if (!bytes.empty())
            {
                tally.asked[side] += IsOpenRequest(bytes) ? 1 : 0;
                (void)sender.Send(bytes.data(), bytes.size(), kHighPriority, kReliableOrdered, 0, facilitator,
                                  false);
            }
            break;
        case kOpenRequest:
        {
            BitStream request;
            request.Write(kPeerNatPunchthroughRequest);
            request.Write(Named(run, bytes.empty() ? 0 : bytes[0], sender).g);
            if (bytes.size() > 1)
                request.WriteBytes(bytes.data() + 1, bytes.size() - 1);
            ++tally.asked[side];
            (void)sender.Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false);
            break;
        }
        case kReconnect:
            sender.CloseConnection(facilitator, (bytes.empty() ? 0 : bytes[0]) & 1);
            Connect(sender, run.facilitator);
            break;
        default:
            run.server.Update();
            break;
        }
    }
    run.server.Update();
    TakeAnswers(run.requester, run.target, 0, tally);
    TakeAnswers(run.target, run.requester, 1, tally);
    // The next input finds both connected, whatever this one closed.
    Connect(run.target, run.facilitator);
    Connect(run.requester, run.facilitator);
    run.server.Update();
    TakeAnswers(run.requester, run.target, 0, tally);
    TakeAnswers(run.target, run.requester, 1, tally);
    return 0;
}
