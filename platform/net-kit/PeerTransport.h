#pragma once
// What carries a peer's messages (Peer.h): the in-process network (LoopbackNetwork.h) or UDP
// sockets (UdpTransport.h). A transport keeps the connections and the queue of received
// packets; the peer above it frames remote calls. Every operation may be called from any
// thread: the queue has a mutex of its own, and each transport guards its connections.

#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"
#include "platform/net-kit/PeerTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace NetKit
{
class PeerTransport
{
public:
    explicit PeerTransport(const PeerGUID& guid) : m_Guid(guid) {}
    virtual ~PeerTransport() = default;
    PeerTransport(const PeerTransport&) = delete;
    PeerTransport& operator=(const PeerTransport&) = delete;

    [[nodiscard]] virtual bool Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections) = 0;
    virtual void Shutdown(uint32_t blockMilliseconds) = 0;
    [[nodiscard]] virtual bool IsActive() const = 0;
    virtual void SetMaximumIncomingConnections(uint16_t count) = 0;
    virtual uint16_t GetMaximumNumberOfPeers() const = 0;
    virtual void SetIncomingPassword(const uint8_t* data, size_t length) = 0;
    virtual size_t GetIncomingPasswordLength() const = 0;
    // The target's address is resolved; a failure saying why when the request cannot be issued.
    virtual Status Connect(const SystemAddress& target, const uint8_t* password, size_t passwordLength,
                           int attempts, int intervalMilliseconds) = 0;
    virtual void CloseConnection(const SystemAddress& target, bool sendNotification) = 0;
    [[nodiscard]] virtual bool IsConnected(const SystemAddress& address) const = 0;
    virtual size_t GetConnectionCount() const = 0;
    virtual SystemAddress GetSystemAddressFromGuid(const PeerGUID& guid) const = 0;
    [[nodiscard]] virtual bool Send(const uint8_t* data, size_t length, PacketReliability reliability,
                                    uint8_t orderingChannel, const SystemAddress& target, bool broadcast) = 0;
    virtual SystemAddress GetInternalID() const = 0;
    // The facilitator's part of NAT punch-through: both connected systems are told to open a
    // path to each other; each then receives message 74 (second byte 1 at the requester) from
    // the other, or 73 when the path could not be opened.
    [[nodiscard]] virtual bool IntroduceForPunchthrough(const SystemAddress& requester,
                                                        const SystemAddress& target) = 0;

    // The next received packet, or null.
    std::unique_ptr<Packet> Receive();

protected:
    // Queues a packet from `from` (thread-safe).
    void Deliver(const SystemAddress& from, const PeerGUID& guid, const uint8_t* data, size_t length);
    void Notify(const SystemAddress& from, const PeerGUID& guid, uint8_t id);
    void DropQueuedPackets();

    const PeerGUID& m_Guid;

private:
    Mutex m_InboxMutex;
    std::deque<std::unique_ptr<Packet>> m_Inbox GUARDED_BY(m_InboxMutex);
};
} // namespace NetKit
