#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkState.h"
#include "base/Utilities/Log.h"
#include "platform/net-kit/BitStream.h"

#include <ctime>

namespace
{
constexpr int64_t kTesterTimeout = 61;         // whole seconds
constexpr uint32_t kTesterShutdownBlock = 200; // milliseconds
constexpr uint8_t kIDTesterReachabilityRequest = 253;
constexpr uint8_t kIDTesterForwardedPort = 254;
constexpr uint8_t kIDNatTypeDetectionRequest = 107;
constexpr uint8_t kIDNatTypeDetectionResult = 108;
// Status of NAT types 0 to 4.
constexpr int32_t kNatTypeStatus[] = {2, 7, 8, 5, 6};
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const NetKit::SystemAddress& testerAddress)
    : m_Manager(manager), m_Peer(NewNetworkPeer()), m_Address(testerAddress)
{
}

ConnectionTester::~ConnectionTester() = default;

bool ConnectionTester::Begin(int32_t testMode)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
        return false;
    m_TestRunning = testMode;
    m_StartTime = static_cast<int64_t>(std::time(nullptr));
    // The test's status tells the scripts what came of it; here only whether it started.
    return m_Peer->Connect(m_Address.ToString(false), m_Address.port, nullptr, 0).HasValue();
}

void ConnectionTester::EndTest(int32_t status)
{
    m_Status = status;
    m_TestRunning = 0;
    m_Peer->Shutdown(kTesterShutdownBlock, 0, NetKit::kLowPriority);
}

void ConnectionTester::ReportConnectedBack()
{
    EndTest(2);
}

void ConnectionTester::StartTest()
{
    if (m_TestRunning == 1)
    {
        m_Manager.NetworkLogInfo(0, "Starting NAT connection test.");
        // The port it asks from and the host's addresses: the tester compares them with the
        // address it sees the request come from.
        NetKit::BitStream request;
        request.Write(kIDNatTypeDetectionRequest);
        request.Write(m_Peer->GetInternalID().port);
        char addresses[kMaxLocalIPAddresses * kLocalIPAddressLength];
        const int count = GetLocalIPAddresses(addresses);
        request.Write(static_cast<uint8_t>(count + 1));
        request.Write(NetKit::kLoopbackAddress);
        for (int index = 0; index < count; ++index)
        {
            NetKit::SystemAddress address;
            (void)address.SetAddress(addresses + index * kLocalIPAddressLength);
            request.Write(address.binaryAddress);
        }
        (void)m_Peer->Send(request, NetKit::kHighPriority, NetKit::kReliable, 0, m_Address, false);
        return;
    }
    const int32_t port = m_Manager.GetPort();
    NetKit::BitStream request;
    request.Write(kIDTesterReachabilityRequest);
    request.Write(port);
    (void)m_Peer->Send(request, NetKit::kHighPriority, NetKit::kReliable, 0, m_Address, false);
    m_Manager.NetworkLogInfo(0, "Connection Tester requesting test on external IP and port %d", port);
}

int32_t ConnectionTester::Update()
{
    if (m_TestRunning > 0 && static_cast<int64_t>(std::time(nullptr)) - m_StartTime >= kTesterTimeout)
    {
        LogString("Timeout during connection test");
        m_TestRunning = 0;
        return -2;
    }
    if (!m_Peer->IsActive() || m_TestRunning <= 0)
        return m_Status;
    while (m_TestRunning > 0 && m_Peer->IsActive())
    {
        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        const std::string sender = packet->systemAddress.ToString();
        const uint8_t natType = packet->length > 1 ? packet->data[1] : 0xFF;
        m_Peer->DeallocatePacket(packet);
        switch (id)
        {
        case NetKit::kPeerConnectionRequestAccepted:
            StartTest();
            break;
        case NetKit::kPeerConnectionAttemptFailed:
            m_Manager.NetworkLogInfo(0, "Failed to connect to connection tester at %s", sender.c_str());
            EndTest(-2);
            break;
        case NetKit::kPeerAlreadyConnected:
            m_Manager.NetworkLogInfo(
                0, "Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case NetKit::kPeerNoFreeIncomingConnections:
            m_Manager.NetworkLogError(
                0, "The connection tester is not accepting new connections, test finished.");
            EndTest(-2);
            break;
        case NetKit::kPeerDisconnectionNotification:
            m_Manager.NetworkLogInfo(0, "Disconnected from connection tester.");
            EndTest(-2);
            break;
        case NetKit::kPeerConnectionLost:
            m_Manager.NetworkLogError(0, "Lost connection to connection tester.");
            EndTest(-2);
            break;
        case kIDConnectionBanned:
            m_Manager.NetworkLogInfo(0, "The connection tester has banned this connection.");
            EndTest(-2);
            break;
        case kIDNatTypeDetectionResult:
            if (natType <= 4)
                EndTest(kNatTypeStatus[natType]);
            else
            {
                m_Manager.NetworkLogError(0, "Connection Tester returned invalid NAT type.");
                EndTest(-2);
            }
            break;
        case kIDTesterForwardedPort:
            EndTest(3);
            break;
        default:
            m_Manager.NetworkLogInfo(0, "Received invalid message type %d from connection tester at %s", id,
                                     sender.c_str());
            break;
        }
    }
    return m_Status;
}
