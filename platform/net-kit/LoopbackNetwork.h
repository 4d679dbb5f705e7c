#pragma once
// The in-process transport: every peer of a LoopbackNetwork is reachable at 127.0.0.1 and
// its own port, and a message sent is at once in the receiver's queue, in order. Connection
// set-up and tear-down produce the kit's notices as a remote system would. The network and
// each peer's connections are guarded by mutexes, so peers may be used from several threads.
// Whoever makes peers on one owns the network; it outlives them.

#include "base/Threads/Mutex.h"
#include "platform/net-kit/PeerTransport.h"

#include <map>
#include <vector>

namespace NetKit
{
class LoopbackTransport;

class LoopbackNetwork
{
public:
    // Registers the transport at port (0: the next free one from 40000); false when taken.
    [[nodiscard]] bool Attach(LoopbackTransport& transport, uint16_t& port);
    void Detach(LoopbackTransport& transport);
    // The transport listening at the address, or null. Only 127.0.0.1 is served.
    LoopbackTransport* Find(const SystemAddress& address);

private:
    Mutex m_Mutex;
    std::map<uint16_t, LoopbackTransport*> m_Transports GUARDED_BY(m_Mutex);
    uint16_t m_NextPort GUARDED_BY(m_Mutex) = 40000;
};

class LoopbackTransport final : public PeerTransport
{
public:
    LoopbackTransport(LoopbackNetwork& network, const PeerGUID& guid);
    ~LoopbackTransport() override;

    [[nodiscard]] bool Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections) override;
    void Shutdown(uint32_t blockMilliseconds) override;
    [[nodiscard]] bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t count) override { m_MaxIncoming = count; }
    uint16_t GetMaximumNumberOfPeers() const override { return m_MaxConnections; }
    void SetIncomingPassword(const uint8_t* data, size_t length) override;
    size_t GetIncomingPasswordLength() const override { return m_Password.size(); }
    Status Connect(const SystemAddress& target, const uint8_t* password, size_t passwordLength, int attempts,
                   int intervalMilliseconds) override;
    void CloseConnection(const SystemAddress& target, bool sendNotification) override;
    [[nodiscard]] bool IsConnected(const SystemAddress& address) const override;
    size_t GetConnectionCount() const override;
    SystemAddress GetSystemAddressFromGuid(const PeerGUID& guid) const override;
    [[nodiscard]] bool Send(const uint8_t* data, size_t length, PacketReliability reliability,
                            uint8_t orderingChannel, const SystemAddress& target, bool broadcast) override;
    SystemAddress GetInternalID() const override;
    [[nodiscard]] bool IntroduceForPunchthrough(const SystemAddress& requester,
                                                const SystemAddress& target) override;

private:
    // Answers a connection request from another transport: the message its requester gets.
    uint8_t AcceptConnection(LoopbackTransport& from, const std::vector<uint8_t>& password);
    void DropConnection(const SystemAddress& address);
    PeerGUID GuidOf(const SystemAddress& address) const;

    LoopbackNetwork& m_Network;
    bool m_Active = false;
    uint16_t m_Port = 0;
    uint16_t m_MaxIncoming = 0;
    uint16_t m_MaxConnections = 0;
    std::vector<uint8_t> m_Password;
    mutable Mutex m_Mutex;
    struct Connection
    {
        SystemAddress address;
        PeerGUID guid;
        bool incoming;
    };
    std::vector<Connection> m_Connections GUARDED_BY(m_Mutex);
};
} // namespace NetKit
