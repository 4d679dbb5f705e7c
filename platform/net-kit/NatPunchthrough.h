#pragma once
// NAT punch-through: a client asks a facilitator that both it and a server are connected to
// to open a path to the server, named by its GUID. The client plug-in sends the open request
// (message 64: the ID, then the target's 64-bit GUID). The answers come as packets to the
// requester: 74 punch-through succeeded (second byte 1 at the side that asked, 0 at the target;
// the sender is the other side), 69 target not connected to the facilitator (then the GUID).
//
// NatPunchthroughServer is the facilitator's side for the in-process transport: every peer
// reaches every other directly, so opening a path is telling both sides that it is open.

#include "platform/net-kit/Peer.h"

#include <cstdint>

namespace NetKit
{
constexpr uint8_t kPeerNatPunchthroughRequest = 64;

class NatPunchthroughClient
{
public:
    void Attach(Peer& peer) { m_Peer = &peer; }
    void Detach() { m_Peer = nullptr; }
    [[nodiscard]] bool IsAttached() const { return m_Peer != nullptr; }

    // A failure when detached or the facilitator was not reached.
    Status OpenNAT(const PeerGUID& target, const SystemAddress& facilitator);

private:
    Peer* m_Peer = nullptr;
};

class NatPunchthroughServer
{
public:
    explicit NatPunchthroughServer(Peer& peer) : m_Peer(peer) {}

    // Answers every open request waiting at the facilitator's peer; other packets are dropped.
    // Returns the number of pairs introduced.
    int Update();

private:
    Peer& m_Peer;
};
} // namespace NetKit
