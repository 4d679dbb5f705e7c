#pragma once
// Asks a tester server, over a kit peer of its own, how this device can be reached, and turns
// the answer into a status: -2 failure, 2 reachable (or NAT type 0), 3 reachable through a
// forwarded port, 5 to 8 for NAT types 3, 4, 1 and 2. The manager copies the status every
// frame. Main thread only.

#include "platform/net-kit/Peer.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstdint>
#include <memory>

class NetworkManager;

class ConnectionTester
{
public:
    // Test mode 1 asks for the NAT type; any other positive mode for reachability.
    ConnectionTester(NetworkManager& manager, const NetKit::SystemAddress& testerAddress);
    ~ConnectionTester();

    // Connects the tester's peer to the tester and starts the clock.
    [[nodiscard]] bool Begin(int32_t testMode);
    // Handles the tester's answers; answers the status.
    int32_t Update();
    void StartTest();
    // The tester reached the game peer (message 17 from the tester address at the manager).
    void ReportConnectedBack();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetTestRunning() const { return m_TestRunning; }
    NetKit::Peer& GetPeer() { return *m_Peer; }
    // Seconds since the epoch when the test started (tests move it back).
    void SetStartTime(int64_t seconds) { m_StartTime = seconds; }

private:
    void EndTest(int32_t status);

    NetworkManager& m_Manager;
    int32_t m_Status = -1;
    int32_t m_TestRunning = 0;
    std::unique_ptr<NetKit::Peer> m_Peer;
    NetKit::SystemAddress m_Address;
    int64_t m_StartTime = 0;
};
