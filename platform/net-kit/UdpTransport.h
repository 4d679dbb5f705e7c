#pragma once
// The transport between processes: UDP sockets under ENet's reliable, ordered and sequenced
// channels. A started peer binds one IPv4 socket on every interface (its own address reads as
// 127.0.0.1 and the bound port) and runs a network thread of its own that services it every
// few milliseconds, so connections stay alive and packets queue up while the caller is busy.
//
// A connection is ENet's connection plus the kit's handshake on the control channel
// (UdpMessages.h): the requester sends its GUID, time and password; the listener answers
// accepted (the requester gets 14, the listener 17), no free incoming connections (18) or
// invalid password (23). A closed connection gives 19 at the other side when notified, 20 when
// it timed out; a request nobody answers gives 15 after the attempts' time. What the other
// side still sends for a connection that has ended (a repeated close, say) is dropped while we
// connect to it again, so that it cannot end the new attempt. Time-stamped
// packets (byte 27 and a 64-bit kit time) have their time moved to the receiver's clock by
// the difference measured during the handshake. NAT punch-through: an introduced pair sends
// punch datagrams from its own sockets to each other's address every 100 ms for up to 5
// seconds; the first punch or answer that comes back opens the path (74), the end of the
// time gives 73.

#include "base/Threads/Mutex.h"
#include "platform/net-kit/PeerTransport.h"
#include "platform/net-kit/UdpMessages.h"

#include <atomic>
#include <list>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace NetKit
{
class UdpTransport final : public PeerTransport
{
public:
    // Connections a peer can hold at most, whatever its maximum asks for.
    static constexpr uint16_t kMaxConnections = 256;

    explicit UdpTransport(const PeerGUID& guid);
    ~UdpTransport() override;

    [[nodiscard]] bool Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections) override;
    void Shutdown(uint32_t blockMilliseconds) override;
    [[nodiscard]] bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t count) override;
    uint16_t GetMaximumNumberOfPeers() const override;
    void SetIncomingPassword(const uint8_t* data, size_t length) override;
    size_t GetIncomingPasswordLength() const override;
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

    // A datagram that reached the socket outside the connection protocol (called while the
    // host is serviced): true when it was a punch datagram, which is then answered.
    [[nodiscard]] bool TakeDatagram(const SystemAddress& from, const uint8_t* data, size_t length)
        REQUIRES(m_Mutex);

private:
    enum class LinkState
    {
        Connecting,      // our request is on its way
        AwaitingRequest, // their connection came in; their kit request has not
        AwaitingAnswer,  // our kit request is sent
        Connected,
    };
    struct Link
    {
        _ENetPeer* peer = nullptr;
        SystemAddress address;
        PeerGUID guid;
        bool incoming = false;
        LinkState state = LinkState::Connecting;
        int64_t clockOffset = 0; // their kit time minus ours, milliseconds
        uint64_t since = 0;      // kit time the state began
        std::vector<uint8_t> password;
        // Data that overtook the answer to our request (another channel), delivered after it.
        std::vector<std::vector<uint8_t>> early;
    };
    struct Punch
    {
        SystemAddress other;
        PeerGUID otherGuid;
        bool initiator = false;
        uint64_t until = 0;
        uint64_t nextSend = 0;
    };

    void RunNetworkThread();
    // With the lock held (the host is serviced under it).
    void Service() REQUIRES(m_Mutex);
    void HandleEvent(const _ENetEvent& event) REQUIRES(m_Mutex);
    void HandleControl(Link& link, const uint8_t* data, size_t length) REQUIRES(m_Mutex);
    void HandleData(Link& link, uint8_t* data, size_t length) REQUIRES(m_Mutex);
    void SendControl(Link& link, const UdpControlMessage& message) REQUIRES(m_Mutex);
    void SendPunch(const SystemAddress& to, PunchKind kind, uint64_t addressee) REQUIRES(m_Mutex);
    void FinishPunch(size_t index, bool opened) REQUIRES(m_Mutex);
    void UpdateTimers(uint64_t now) REQUIRES(m_Mutex);
    void RemoveLink(Link& link) REQUIRES(m_Mutex);
    Link* FindLink(const SystemAddress& address) REQUIRES(m_Mutex);
    const Link* FindConnected(const SystemAddress& address) const REQUIRES(m_Mutex);
    size_t CountConnected(bool incomingOnly) const REQUIRES(m_Mutex);
    void StopNetworkThread();

    // Guards everything below and every call into the host.
    mutable Mutex m_Mutex;
    _ENetHost* m_Host GUARDED_BY(m_Mutex) = nullptr;
    int m_Socket GUARDED_BY(m_Mutex) = -1;
    uint16_t m_Port GUARDED_BY(m_Mutex) = 0;
    uint16_t m_MaxIncoming GUARDED_BY(m_Mutex) = 0;
    uint16_t m_MaxConnections GUARDED_BY(m_Mutex) = 0;
    std::vector<uint8_t> m_Password GUARDED_BY(m_Mutex);
    std::list<Link> m_Links GUARDED_BY(m_Mutex);
    std::vector<Punch> m_Punches GUARDED_BY(m_Mutex);
    std::atomic<bool> m_Active{false};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
} // namespace NetKit
