#include "platform/net-kit/NatPunchthrough.h"

#include "platform/net-kit/BitStream.h"

namespace NetKit
{
Status NatPunchthroughClient::OpenNAT(const PeerGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return Failure("the punch-through client is not attached to a peer");
    BitStream request;
    request.Write(kPeerNatPunchthroughRequest);
    request.Write(target.g);
    if (!m_Peer->Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false))
        return Failure("the open request did not reach the facilitator at " + facilitator.ToString());
    return Done{};
}

int NatPunchthroughServer::Update()
{
    int introduced = 0;
    while (Packet* packet = m_Peer.Receive())
    {
        BitStream request(packet->data, packet->length);
        uint8_t id = 0;
        PeerGUID target;
        if (request.Read(id) && id == kPeerNatPunchthroughRequest && request.Read(target.g))
        {
            const SystemAddress requester = packet->systemAddress;
            const SystemAddress found = m_Peer.GetSystemAddressFromGuid(target);
            if (found.IsUnassigned() || !m_Peer.IntroduceForPunchthrough(requester, found))
            {
                BitStream answer;
                answer.Write(uint8_t{kPeerNatTargetNotConnected});
                answer.Write(target.g);
                (void)m_Peer.Send(answer, kHighPriority, kReliableOrdered, 0, requester, false);
            }
            else
                ++introduced;
        }
        m_Peer.DeallocatePacket(packet);
    }
    return introduced;
}
} // namespace NetKit
