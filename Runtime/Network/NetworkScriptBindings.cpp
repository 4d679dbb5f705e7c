#include "Runtime/Network/NetworkScriptBindings.h"

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

#include <iterator>
#include <limits>

namespace Zemra
{
namespace
{
// The connection error of a call that reached no manager: incorrect parameters.
constexpr int32_t kIncorrectParameters = -3;
// A server that could not start listening.
constexpr int32_t kCreateSocketOrThreadFailure = -2;

uint16_t PortOf(int32_t port)
{
    return port < 0 || port > std::numeric_limits<uint16_t>::max() ? 0 : static_cast<uint16_t>(port);
}

bool ValidPort(int32_t port)
{
    return port >= 0 && port <= std::numeric_limits<uint16_t>::max();
}

int32_t Network_Internal_InitializeServer(int32_t connections, int32_t listenPort, int32_t /*useNat*/)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || connections < 0 || !ValidPort(listenPort))
        return kIncorrectParameters;
    if (Status started = manager->InitializeServer(connections, PortOf(listenPort)); !started)
    {
        manager->NetworkLogError(
            0, "Failed to initialize network interface. Is the listen port already in use?");
        manager->NetworkLogInfo(0, "%s", started.Error().c_str());
        return kCreateSocketOrThreadFailure;
    }
    return 0;
}

int32_t Network_Internal_Connect(zrt::String* host, int32_t remotePort, zrt::String* password)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const std::string address = Scripting::StringToUTF8(host);
    if (manager == nullptr || address.empty() || !ValidPort(remotePort))
        return kIncorrectParameters;
    return manager->ConnectToServer(address, PortOf(remotePort), Scripting::StringToUTF8(password));
}

void Network_Internal_Disconnect(int32_t timeoutMilliseconds)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Disconnect(timeoutMilliseconds > 0 ? uint32_t(timeoutMilliseconds) : 0u, false);
}

int32_t Network_get_peerType()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPeerType() : 0;
}

int32_t Network_Internal_GetConnectionCount()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? int32_t(manager->GetPlayers().size()) : 0;
}

// The player ID of connection `index`, -1 beyond the list.
int32_t Network_Internal_GetConnectionPlayer(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || index < 0 || size_t(index) >= manager->GetPlayers().size())
        return -1;
    return manager->GetPlayers()[size_t(index)].playerID;
}

void MasterServer_RegisterHost(zrt::String* gameType, zrt::String* gameName, zrt::String* comment)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->RegisterHost(Scripting::StringToUTF8(gameType), Scripting::StringToUTF8(gameName),
                             Scripting::StringToUTF8(comment));
}

void MasterServer_RequestHostList(zrt::String* gameType)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->QueryHostList(Scripting::StringToUTF8(gameType));
}

const HostData* HostAt(int32_t index)
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master == nullptr || index < 0 || size_t(index) >= master->GetHostList().size())
        return nullptr;
    return &master->GetHostList()[size_t(index)];
}

int32_t MasterServer_Internal_GetHostCount()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? int32_t(master->GetHostList().size()) : 0;
}

// Field 0 the game type, 1 the game name, 2 the comment, 3 the master server's own column (the
// host's GUID); null for another field or a row beyond the list.
zrt::String* MasterServer_Internal_GetHostText(int32_t index, int32_t field)
{
    const HostData* host = HostAt(index);
    if (host == nullptr)
        return nullptr;
    const std::string* texts[] = {&host->gameType, &host->gameName, &host->comment, &host->extraText};
    return field >= 0 && field < int32_t(std::size(texts)) ? Scripting::StringNew(texts[field]->c_str())
                                                           : nullptr;
}

// Field 0 NAT use, 1 the connected players, 2 the player limit, 3 the port, 4 the password
// flag, 5 the address count; 0 for another field or a row beyond the list.
int32_t MasterServer_Internal_GetHostNumber(int32_t index, int32_t field)
{
    const HostData* host = HostAt(index);
    if (host == nullptr)
        return 0;
    const int32_t numbers[] = {
        host->useNat, host->connectedPlayers,          host->playerLimit,
        host->port,   host->passwordProtected ? 1 : 0, int32_t(host->ipAddresses.size())};
    return field >= 0 && field < int32_t(std::size(numbers)) ? numbers[field] : 0;
}

zrt::String* MasterServer_Internal_GetHostAddress(int32_t index, int32_t address)
{
    const HostData* host = HostAt(index);
    if (host == nullptr || address < 0 || size_t(address) >= host->ipAddresses.size())
        return nullptr;
    return Scripting::StringNew(host->ipAddresses[size_t(address)].c_str());
}

const EngineInternalCall kNetworkCalls[] = {
    ZEMRA_ENGINE_CALL(Network, Internal_InitializeServer),
    ZEMRA_ENGINE_CALL(Network, Internal_Connect),
    ZEMRA_ENGINE_CALL(Network, Internal_Disconnect),
    ZEMRA_ENGINE_CALL(Network, get_peerType),
    ZEMRA_ENGINE_CALL(Network, Internal_GetConnectionCount),
    ZEMRA_ENGINE_CALL(Network, Internal_GetConnectionPlayer),
    ZEMRA_ENGINE_CALL(MasterServer, RegisterHost),
    ZEMRA_ENGINE_CALL(MasterServer, RequestHostList),
    ZEMRA_ENGINE_CALL(MasterServer, Internal_GetHostCount),
    ZEMRA_ENGINE_CALL(MasterServer, Internal_GetHostText),
    ZEMRA_ENGINE_CALL(MasterServer, Internal_GetHostNumber),
    ZEMRA_ENGINE_CALL(MasterServer, Internal_GetHostAddress),
};
} // namespace

const EngineInternalCall* GetNetworkInternalCalls(size_t& count)
{
    count = std::size(kNetworkCalls);
    return kNetworkCalls;
}

void AddNetworkInternalCalls()
{
    AddEngineInternalCallList(kNetworkCalls, std::size(kNetworkCalls));
}
} // namespace Zemra
