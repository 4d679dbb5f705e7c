#pragma once
// The game-server connection of the whole client. It keeps the server list that the web
// service hands out, connects to one server of it through a new socket client, moves to the
// next server when a connect is refused or an entry is unusable, polls the client once per
// rendered frame and hands each received frame to the router (Response).
//
// The connection belongs to the network layer's run (RegisterGameNetStartup), so it outlives
// scene changes and ends with the layer's clean-up; the game's per-frame
// behaviour calls Update. A server-list reply arrives on a web-request thread and connects
// from there while the main thread keeps polling: the list, the index and the live client
// are guarded by one lock, and a client is published only once it has been started.
//
// An attempt is started only by SocketConnect: a server-list request that fails or brings no
// list ends there, and the manager never asks again by itself.

#include "game/Net/SocketClass.h"

#include "base/Utilities/Expected.h"

#include <memory>
#include <string>
#include <vector>

// The server-list reply once decrypted: a JSON object {"Code", "Msg", "Value", "Data"}
// whose "Msg", on "Code" "200", lists the servers as "address:port" entries separated by ','.
struct ServerListReply
{
    // The members as text (a member that is not a text is its JSON; absent ones are empty).
    std::string Code, Msg, Value, Data;
    // Filled on "Code" "200" only: one element per entry, the port part still text (empty
    // for an entry without ':').
    std::vector<std::string> Server_ip;
    std::vector<std::string> Server_prot;
};
// The reply; a failure when `json` is not a JSON object.
Expected<ServerListReply> ReadServerListReply(const std::string& json);

// The dice game's lost-connection notice, registered by its controller while it lives.
class IDiceGameConnection
{
public:
    virtual void TestConnection() = 0;

protected:
    ~IDiceGameConnection() = default;
};

class SocketWork
{
public:
    // The live client; null until the first attempt. The first attempt also makes it the
    // JSON sender's connection (JsonEvent). Replaced by each attempt; the previous
    // client is closed on the main thread at the next Update (never inside its own callback).
    static std::shared_ptr<SocketClass::SocketClass> PySocket();
    // False once a connection was started and is not connected (lost, refused or still being
    // made); true before the first attempt. The scenes' connection tests ask it.
    [[nodiscard]] static bool Connected();

    // Main thread, once per rendered frame: closes replaced clients, polls the live one (at
    // most one connect result, the due received frames and one close reason) and runs this
    // layer's due main-thread actions. `sceneChanging` as SocketClass::Update's: the engine's
    // "a level load takes effect next frame".
    static void Update(bool (*sceneChanging)() = nullptr);

    // Main thread. With a server index past 0 connects straight to that server; otherwise,
    // when the device's unique serial is known, asks the web service for a fresh list.
    static void SocketConnect();
    // Connects to server ServerIpID of the list. An entry that is not an IPv4 address and a
    // decimal port (1-65535) is logged and moves the index on like a refused connect.
    static void LoginServer();
    // The server-list reply (a web-request thread).
    static void SocketConnectForWebIp(const std::string& _str);
    // Main thread. The live connection has just been taken into use (a login succeeded on
    // it): a server-list request still out for a reconnection is given up, so that its reply
    // neither replaces the connection nor changes the list.
    static void AbandonPendingAttempt();

    static void callBackConnect(SocketClass::ConnectErrorType cet);
    static void callBackSend();
    static void callBackReceive(const ByteArray& byteMessage);
    static void callBackColse(SocketClass::ConnectErrorType cet);

    // Copies of the server list state.
    static std::vector<std::string> Server_ip();
    static std::vector<std::string> Server_prot();
    static int32_t MaxIpID();
    static int32_t ServerIpID();

    static void SetDiceGameConnection(IDiceGameConnection* dice);
    [[nodiscard]] static bool HasDiceGameConnection();
    static void RemoveDiceGameConnection(IDiceGameConnection* dice);
};
