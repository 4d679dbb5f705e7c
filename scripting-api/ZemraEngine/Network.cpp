#include "scripting-api/ZemraEngine/Network.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_STRUCT(NetworkPlayer, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Index);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(HostData, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(useNat);
    ZRT_FIELD(gameType);
    ZRT_FIELD(gameName);
    ZRT_FIELD(connectedPlayers);
    ZRT_FIELD(playerLimit);
    ZRT_FIELD(ip);
    ZRT_FIELD(port);
    ZRT_FIELD(passwordProtected);
    ZRT_FIELD(comment);
    ZRT_FIELD(guid);
ZRT_END_CLASS()

ZRT_BEGIN_ENUM(NetworkPeerType, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(NetworkConnectionError, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()

void RegisterNetworkClasses()
{
    zrt::RegisterClasses<NetworkPlayer, HostData>();
    zrt::ClassOf<NetworkPeerType>();
    zrt::ClassOf<NetworkConnectionError>();
}

NetworkConnectionError Network::InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    return static_cast<NetworkConnectionError>(
        EngineCall<"Network::Internal_InitializeServer", int32_t(int32_t, int32_t, int32_t)>(
            connections, listenPort, useNat ? 1 : 0));
}

NetworkConnectionError Network::Connect(zrt::String* IP, int32_t remotePort, zrt::String* password)
{
    return static_cast<NetworkConnectionError>(
        EngineCall<"Network::Internal_Connect", int32_t(zrt::String*, int32_t, zrt::String*)>(IP, remotePort,
                                                                                              password));
}

NetworkConnectionError Network::Connect(HostData* host, zrt::String* password)
{
    if (host == nullptr || host->ip == nullptr || zrt::ArrayBase::Length(host->ip) == 0)
        return NetworkConnectionError::IncorrectParameters;
    return Connect((*host->ip)[0], host->port, password);
}

void Network::Disconnect(int32_t timeout)
{
    EngineCall<"Network::Internal_Disconnect", void(int32_t)>(timeout);
}

NetworkPeerType Network::peerType()
{
    return static_cast<NetworkPeerType>(EngineCall<"Network::get_peerType", int32_t()>());
}

zrt::Array<NetworkPlayer>* Network::connections()
{
    const int32_t count = EngineCall<"Network::Internal_GetConnectionCount", int32_t()>();
    auto* players = zrt::Array<NetworkPlayer>::New(count < 0 ? 0 : count);
    for (int32_t i = 0; i < count; ++i)
        (*players)[i].m_Index = EngineCall<"Network::Internal_GetConnectionPlayer", int32_t(int32_t)>(i);
    return players;
}

void MasterServer::RegisterHost(zrt::String* gameTypeName, zrt::String* gameName, zrt::String* comment)
{
    EngineCall<"MasterServer::RegisterHost", void(zrt::String*, zrt::String*, zrt::String*)>(
        gameTypeName, gameName, comment);
}

void MasterServer::RequestHostList(zrt::String* gameTypeName)
{
    EngineCall<"MasterServer::RequestHostList", void(zrt::String*)>(gameTypeName);
}

zrt::Array<HostData*>* MasterServer::PollHostList()
{
    const auto text = [](int32_t row, int32_t field)
    { return EngineCall<"MasterServer::Internal_GetHostText", zrt::String*(int32_t, int32_t)>(row, field); };
    const auto number = [](int32_t row, int32_t field)
    { return EngineCall<"MasterServer::Internal_GetHostNumber", int32_t(int32_t, int32_t)>(row, field); };
    const int32_t count = EngineCall<"MasterServer::Internal_GetHostCount", int32_t()>();
    auto* hosts = zrt::Array<HostData*>::New(count < 0 ? 0 : count);
    for (int32_t row = 0; row < count; ++row)
    {
        HostData* host = zrt::New<HostData>();
        host->gameType = text(row, 0);
        host->gameName = text(row, 1);
        host->comment = text(row, 2);
        host->guid = text(row, 3);
        host->useNat = number(row, 0) != 0;
        host->connectedPlayers = number(row, 1);
        host->playerLimit = number(row, 2);
        host->port = number(row, 3);
        host->passwordProtected = number(row, 4) != 0;
        const int32_t addresses = number(row, 5);
        host->ip = zrt::Array<zrt::String*>::New(addresses < 0 ? 0 : addresses);
        for (int32_t i = 0; i < addresses; ++i)
            (*host->ip)[i] =
                EngineCall<"MasterServer::Internal_GetHostAddress", zrt::String*(int32_t, int32_t)>(row, i);
        (*hosts)[row] = host;
    }
    return hosts;
}
} // namespace ZemraEngine
