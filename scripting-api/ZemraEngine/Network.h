#pragma once
// The legacy networking as game code drives it: a game becomes a server listening for
// clients, or a client connecting to one; a server registers itself with the master server
// under a game type, and a client asks the master server for the hosts of that type.
// Synchronised objects carry a NetworkView (set up in the data), whose observed component the
// server's state updates move on every client. Without the network managers the calls do
// nothing (the connection calls answer IncorrectParameters).

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine
{
enum class NetworkPeerType : int32_t
{
    Disconnected = 0,
    Server = 1,
    Client = 2,
    Connecting = 3,
};
ZRT_ENUM(NetworkPeerType);

enum class NetworkConnectionError : int32_t
{
    NoError = 0,
    // The server could not listen (its port in use, or no socket).
    CreateSocketOrThreadFailure = -2,
    IncorrectParameters = -3,
};
ZRT_ENUM(NetworkConnectionError);

// One connection of this peer, by its player number (0 the server).
struct NetworkPlayer
{
    ZRT_STRUCT(NetworkPlayer)
    int32_t m_Index = -1;

    int32_t index() const { return m_Index; }
};

// One host of a master server's list.
class HostData : public zrt::Object
{
    ZRT_CLASS(HostData, zrt::Object)
public:
    bool useNat = false;
    zrt::String* gameType = nullptr;
    zrt::String* gameName = nullptr;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    // Its addresses, first the one to connect to.
    zrt::Array<zrt::String*>* ip = nullptr;
    int32_t port = 0;
    bool passwordProtected = false;
    zrt::String* comment = nullptr;
    // The host's own identifier, as the master server lists it.
    zrt::String* guid = nullptr;
};

class Network
{
public:
    // Listens at the port (0: any free one) for up to `connections` clients; NAT
    // punch-through is not offered.
    static NetworkConnectionError InitializeServer(int32_t connections, int32_t listenPort, bool useNat);
    static NetworkConnectionError Connect(zrt::String* IP, int32_t remotePort,
                                          zrt::String* password = nullptr);
    // The host's first address and its port.
    static NetworkConnectionError Connect(HostData* host, zrt::String* password = nullptr);
    // Closes every connection, waiting up to the timeout (milliseconds) for the notices to go.
    static void Disconnect(int32_t timeout = 200);
    static NetworkPeerType peerType();
    [[nodiscard]] static bool isServer() { return peerType() == NetworkPeerType::Server; }
    [[nodiscard]] static bool isClient() { return peerType() == NetworkPeerType::Client; }
    // The connected players (a client's one connection is its server).
    static zrt::Array<NetworkPlayer>* connections();
};

class MasterServer
{
public:
    // Registers this running server (at most once in two seconds).
    static void RegisterHost(zrt::String* gameTypeName, zrt::String* gameName,
                             zrt::String* comment = nullptr);
    // Asks for the hosts of the game type; the answer arrives over the next frames.
    static void RequestHostList(zrt::String* gameTypeName);
    // The hosts of the last answer, in the master server's order.
    static zrt::Array<HostData*>* PollHostList();
};

void RegisterNetworkClasses();
} // namespace ZemraEngine
