#include "game/Demo/DemoNetwork.h"

#include "base/Utilities/Settings.h"
#include "game/Demo/DemoFeatures.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Network.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <cmath>
#include <string>

ZRT_BEGIN_CLASS(DemoNetwork, zrt::kGameAssemblyName, "")
    ZRT_FIELD(centre);
    ZRT_FIELD(radius);
    ZRT_FIELD(seconds);
    ZRT_FIELD(m_Role).Private();
    ZRT_FIELD(m_Time).Private();
    ZRT_FIELD(m_NextQuery).Private();
    ZRT_FIELD(m_RegisterAt).Private();
    ZRT_FIELD(m_Clients).Private();
    ZRT_FIELD(m_Connecting).Private();
    ZRT_FIELD(m_Connected).Private();
    ZRT_FIELD(m_SawMove).Private();
    ZRT_FIELD(m_ConnectedAt).Private();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnFailedToConnectToMasterServer);
    ZRT_METHOD(OnFailedToConnect);
    ZRT_METHOD(OnDisconnectedFromServer);
ZRT_END_CLASS()

using ZemraEngine::MasterServer;
using ZemraEngine::Network;
using ZemraEngine::NetworkConnectionError;

namespace
{
constexpr int32_t kMaxClients = 4;
constexpr float kQuerySeconds = 1.0f;
constexpr float kRegisterAgainSeconds = 2.0f;

void Register()
{
    MasterServer::RegisterHost(zrt::String::New(kDemoNetworkGameType), zrt::String::New("Zemra demo"),
                               zrt::String::New(""));
}
} // namespace

void DemoNetwork::Log(const std::string& text)
{
    ZemraEngine::Debug::Log(std::string(kDemoNetworkClassName) + " " + text);
}

void DemoNetwork::Start()
{
    const std::string role = Settings::GetString(kDemoNetworkRoleKey, "");
    if (role == "server")
    {
        const int64_t port = Settings::GetIntInRange(kDemoNetworkPortKey, 0, 0, 65535);
        const NetworkConnectionError error = Network::InitializeServer(kMaxClients, int32_t(port), false);
        if (error != NetworkConnectionError::NoError)
        {
            ZemraEngine::Debug::LogError(std::string(kDemoNetworkClassName) + " server could not listen (" +
                                         std::to_string(int32_t(error)) + ")");
            return;
        }
        m_Role = 1;
        Log("server listening");
        Register();
    }
    else if (role == "client")
        m_Role = 2;
}

void DemoNetwork::Circle()
{
    if (!(seconds > 0.0f))
        return;
    m_Time = AdvanceDemoClock(m_Time, ZemraEngine::Time::deltaTime(), seconds);
    const float angle = 6.2831853f * m_Time / seconds;
    transform()->set_position(centre + ZemraEngine::Vector3(std::cos(angle), std::sin(angle), 0.0f) * radius);
}

void DemoNetwork::Update()
{
    if (m_Role != 2)
    {
        Circle();
        if (m_Role == 1)
        {
            if (m_RegisterAt > 0.0f && ZemraEngine::Time::time() >= m_RegisterAt)
            {
                m_RegisterAt = 0.0f;
                Register();
            }
            const int32_t clients = zrt::ArrayBase::Length(Network::connections());
            if (clients != m_Clients)
            {
                m_Clients = clients;
                Log("server has " + std::to_string(clients) + " clients");
            }
        }
        return;
    }
    if (Network::isClient())
    {
        if (!m_Connected)
        {
            m_Connected = true;
            m_ConnectedAt = transform()->position();
            Log("client connected");
        }
        const ZemraEngine::Vector3 moved = transform()->position() - m_ConnectedAt;
        if (!m_SawMove && moved.x * moved.x + moved.y * moved.y > 0.01f)
        {
            m_SawMove = true;
            Log("client sees the block move");
        }
        return;
    }
    if (m_Connecting || ZemraEngine::Time::time() < m_NextQuery)
        return;
    m_NextQuery = ZemraEngine::Time::time() + kQuerySeconds;
    // A fresh list each time: after a failed connect the host listed may have gone.
    zrt::Array<ZemraEngine::HostData*>* hosts = MasterServer::PollHostList();
    MasterServer::RequestHostList(zrt::String::New(kDemoNetworkGameType));
    if (zrt::ArrayBase::Length(hosts) == 0)
        return;
    ZemraEngine::HostData* host = (*hosts)[0];
    if (host->ip == nullptr || zrt::ArrayBase::Length(host->ip) == 0)
        return;
    Log("client connecting to " + zrt::String::ToUTF8((*host->ip)[0]) + ":" + std::to_string(host->port));
    m_Connecting = Network::Connect(host) == NetworkConnectionError::NoError;
}

void DemoNetwork::OnFailedToConnectToMasterServer(int32_t error)
{
    if (m_Role != 1)
        return; // a client's query asks again by itself
    Log("server could not reach the master server (" + std::to_string(error) + ")");
    m_RegisterAt = ZemraEngine::Time::time() + kRegisterAgainSeconds;
}

void DemoNetwork::OnFailedToConnect(int32_t error)
{
    if (m_Role != 2)
        return;
    Log("client could not connect (" + std::to_string(error) + ")");
    m_Connecting = false;
}

void DemoNetwork::OnDisconnectedFromServer(int32_t reason)
{
    if (m_Role != 2)
        return;
    Log("client lost the server (" + std::to_string(reason) + ")");
    m_Connecting = false;
    m_Connected = false;
    m_SawMove = false;
    m_NextQuery = ZemraEngine::Time::time() + kQuerySeconds;
}
