#pragma once
// What the network layer keeps for one run of the game, as one object: its start-up step
// (RegisterGameNetStartup) makes it, and its clean-up waits for the running web requests,
// closes the connections and ends it (with the records every scene shares), so the next start
// begins as the first did. Only this area's sources include this header.

#include "base/Threads/Mutex.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/ByteArray.h"
#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/RecordFields.h"
#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "game/Net/SocketWork.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The connection manager's list, index and clients.
struct NetConnection
{
    // Guards the fields marked so; never held while a client is started, polled or closed.
    Mutex m_Lock;
    std::shared_ptr<SocketClass::SocketClass> m_PySocket GUARDED_BY(m_Lock);
    // Clients replaced by a later attempt, closed by the next Update.
    std::vector<std::shared_ptr<SocketClass::SocketClass>> m_Replaced GUARDED_BY(m_Lock);
    std::vector<std::string> m_Server_ip GUARDED_BY(m_Lock);
    std::vector<std::string> m_Server_prot GUARDED_BY(m_Lock);
    int32_t m_MaxIpID GUARDED_BY(m_Lock) = 0;
    int32_t m_ServerIpID GUARDED_BY(m_Lock) = 0;
    // Counts the attempts that ask for a server list; the list of an attempt up to
    // m_GivenUpAttempt (given up once the live connection was taken into use) connects nothing.
    uint64_t m_Attempt GUARDED_BY(m_Lock) = 0;
    uint64_t m_GivenUpAttempt GUARDED_BY(m_Lock) = 0;
    IDiceGameConnection* m_Dice = nullptr; // main thread
};

// This layer's own main-thread queue and the game's replacements for it.
struct NetMainThreadQueue
{
    Mutex m_Lock;
    GameNet::MainThreadPoster m_Poster GUARDED_BY(m_Lock);
    GameNet::DelayedCaller m_DelayedCaller GUARDED_BY(m_Lock);
    // Due time (monotonic nanoseconds) to actions; a multimap keeps equal times in queueing order.
    std::multimap<uint64_t, GameNet::MainThreadAction> m_Queue GUARDED_BY(m_Lock);
};

// The running web requests: each request's thread is detached and counts itself out here.
struct NetRequests
{
    Mutex m_Lock;
    ConditionVariable m_Done;
    int m_Running GUARDED_BY(m_Lock) = 0;
    // Set by the clean-up: the calls still waiting for the service end at once (cancelled).
    std::atomic<bool> m_Stopping{false};
};

struct GameNetState
{
    NetConnection m_Connection;
    NetMainThreadQueue m_MainThread;
    NetRequests m_Requests;

    // JsonEvent's class-wide fields: the one instance, the shared object being built and the
    // last frame's payload (main thread).
    JsonEvent jsonevent;
    JsonStringObject data;
    ByteArray _bytes;
    std::atomic<JsonEvent::LiveClientQuery> m_LiveClientQuery{nullptr};

    // The start-up answer's receiver.
    AndroidEvent::HostResolver m_Resolver;
    std::function<void()> m_Quit;
    std::function<void(int)> m_StartAnySdk;

    // The router.
    std::array<IExtensionResponse*, size_t(ResponseHandler::Count)> m_Handlers{};
    IEventSink* m_EventSink = nullptr;
    GameScene m_Scene = GameScene::None;

    // ComClass::ads: the frame ComClass::Analyse decoded last (main thread).
    AnalyseDataStruct ads;

    // ServerClass.str_WebName: the web service's address set by the start-up answer (else the
    // setting).
    Mutex m_WebNameLock;
    std::optional<std::string> str_WebName GUARDED_BY(m_WebNameLock);

    // The records every scene shares (the configuration, the login, the player, the payments).
    SharedRecords m_Records;

    // Socketdebug's logging switch and the frame codec's payload encryption, both on at the
    // start of a run; read on the socket threads, which the clean-up joins before this goes.
    std::atomic<bool> m_DebugLog{true};
    std::atomic<bool> m_PayloadEncryption{true};
};

// The running network layer's state; null before its start-up step and after its clean-up.
GameNetState* GetNetState();

// Parts of the clean-up that live with the code they clean.
void CloseConnections(GameNetState& state);
