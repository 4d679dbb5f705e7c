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
// it timed out; a request nobody answers gives 15 after the attempts' time. Time-stamped
// packets (byte 27 and a 64-bit kit time) have their time moved to the receiver's clock by
// the difference measured during the handshake. NAT punch-through: an introduced pair sends
// punch datagrams from its own sockets to each other's address every 100 ms for up to 5
// seconds; the first punch or answer that comes back opens the path (74), the end of the
// time gives 73.

#include "platform/net-kit/PeerTransport.h"
#include "platform/net-kit/UdpMessages.h"

#include <atomic>
#include <list>
#include <mutex>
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
    bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t count) override;
    uint16_t GetMaximumNumberOfPeers() const override;
    void SetIncomingPassword(const uint8_t* data, size_t length) override;
    size_t GetIncomingPasswordLength() const override;
    [[nodiscard]] bool Connect(const SystemAddress& target, const uint8_t* password, size_t passwordLength,
                               int attempts, int intervalMilliseconds) override;
    void CloseConnection(const SystemAddress& target, bool sendNotification) override;
    bool IsConnected(const SystemAddress& address) const override;
    size_t GetConnectionCount() const override;
    SystemAddress GetSystemAddressFromGuid(const PeerGUID& guid) const override;
    bool Send(const uint8_t* data, size_t length, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast) override;
    SystemAddress GetInternalID() const override;
    bool IntroduceForPunchthrough(const SystemAddress& requester, const SystemAddress& target) override;

    // A datagram that reached the socket outside the connection protocol (called while the
    // host is serviced): true when it was a punch datagram, which is then answered.
    bool TakeDatagram(const SystemAddress& from, const uint8_t* data, size_t length);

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
    void Service();
    void HandleEvent(const _ENetEvent& event);
    void HandleControl(Link& link, const uint8_t* data, size_t length);
    void HandleData(Link& link, uint8_t* data, size_t length);
    void SendControl(Link& link, const UdpControlMessage& message);
    void SendPunch(const SystemAddress& to, PunchKind kind, uint64_t addressee);
    void FinishPunch(size_t index, bool opened);
    void UpdateTimers(uint64_t now);
    void RemoveLink(Link& link);
    Link* FindLink(const SystemAddress& address);
    const Link* FindConnected(const SystemAddress& address) const;
    size_t CountConnected(bool incomingOnly) const;
    void StopNetworkThread();

    // Guards everything below and every call into the host.
    mutable std::mutex m_Mutex;
    _ENetHost* m_Host = nullptr;
    int m_Socket = -1;
    uint16_t m_Port = 0;
    uint16_t m_MaxIncoming = 0;
    uint16_t m_MaxConnections = 0;
    std::vector<uint8_t> m_Password;
    std::list<Link> m_Links;
    std::vector<Punch> m_Punches;
    std::atomic<bool> m_Active{false};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
} // namespace NetKit
