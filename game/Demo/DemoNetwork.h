#pragma once
// The demo's networked block "DemoNetwork" (in "Assembly-CSharp.dll"), on the features level's
// block, whose NetworkView (in the data) observes its transform. The setting
// "demo.network_role" decides what it does:
// - "server": it listens (at the port "demo.network_port", 0 any free one) for clients,
//   registers with the master server under the game type kDemoNetworkGameType, and circles
//   the block (stored `centre`, `radius`, `seconds` a turn); it logs "DemoNetwork server
//   listening", then "DemoNetwork server has N clients" whenever that changes;
// - "client": it asks the master server for the hosts of that type every second until one is
//   listed and connects to the first, logging "DemoNetwork client connecting to ADDRESS:PORT",
//   "DemoNetwork client connected" and, once the server's updates have moved the block,
//   "DemoNetwork client sees the block move"; it never moves the block itself;
// - either role goes on when a peer goes away: a server whose master server cannot be reached
//   registers again 2 s later ("DemoNetwork server could not reach the master server (N)"), a
//   client whose connect fails or whose server is lost asks the master server again
//   ("DemoNetwork client could not connect (N)", "DemoNetwork client lost the server");
// - anything else (the default, empty): no networking, the block circles as the server's does.
// The master server is found through the engine's settings ("network.master_server_host" and
// "_port").

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

constexpr const char* kDemoNetworkClassName = "DemoNetwork";
constexpr const char* kDemoNetworkGameType = "ZemraDemo";
constexpr const char* kDemoNetworkRoleKey = "demo.network_role";
constexpr const char* kDemoNetworkPortKey = "demo.network_port";

class DemoNetwork : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoNetwork, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector3 centre;
    float radius = 1.0f;
    float seconds = 4.0f;

    void Start();
    void Update();
    // The network's events (sent to every behaviour by name).
    void OnFailedToConnectToMasterServer(int32_t error);
    void OnFailedToConnect(int32_t error);
    void OnDisconnectedFromServer(int32_t reason);

private:
    void Circle();
    void Log(const std::string& text);
    // 0 alone, 1 server, 2 client.
    int32_t m_Role = 0;
    float m_Time = 0.0f;
    float m_NextQuery = 0.0f;
    // When the server registers again (0: not due).
    float m_RegisterAt = 0.0f;
    int32_t m_Clients = 0;
    bool m_Connecting = false;
    bool m_Connected = false;
    bool m_SawMove = false;
    ZemraEngine::Vector3 m_ConnectedAt;
};
