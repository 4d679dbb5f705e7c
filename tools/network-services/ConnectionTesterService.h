#pragma once
// The connection tester's side (a service a game's connection test talks to):
//   253 reachability (int32 the game peer's listen port): the tester connects back from its
//     own port to the asker's address and that port; the game peer then sees a new incoming
//     connection from the tester (its status 2) and the tester closes it again. When the
//     connection cannot be made (refused, full, nobody answers) the asker gets 254.
//   107 NAT type (uint16 the asking socket's port, uint8 n, n uint32 IPv4 addresses of the
//     asking host): answered with 108 and the type: 0 when the request came from one of the
//     declared addresses and the declared port (no translator between), 3 when a translator
//     changed the address but kept the port, 4 when it changed the port too. One tester
//     address cannot tell the cone kinds apart; it names the strictest that keeps the port.

#include "platform/net-kit/Peer.h"

#include <cstdio>
#include <vector>

namespace NetworkServices
{
class ConnectionTesterService
{
public:
    // Each request served is reported as a line on `report`.
    explicit ConnectionTesterService(NetKit::Peer& peer, std::FILE* report = stdout)
        : m_Peer(peer), m_Report(report)
    {
    }

    // Handles one packet that reached the peer.
    void Handle(const NetKit::Packet& packet);
    // Handles every packet waiting at the tester's peer.
    void Update();

private:
    void HandleReachability(const NetKit::Packet& packet);
    void HandleNatType(const NetKit::Packet& packet);
    void HandleConnectBackAnswer(const NetKit::Packet& packet);

    NetKit::Peer& m_Peer;
    std::FILE* m_Report;
    struct ConnectBack
    {
        NetKit::SystemAddress asker;
        NetKit::SystemAddress target;
    };
    std::vector<ConnectBack> m_ConnectBacks;
};
} // namespace NetworkServices
