#pragma once
// What the network scripts keep for one run of the game, as one object: their start-up step
// (RegisterNetScriptsStartup) makes it and its clean-up ends it. Only this area's sources
// include this header.

#include "game/Net/Response.h"
#include "game/NetScripts/NetBehaviours.h"
#include "platform/script-runtime/GC.h"

#include <memory>

// Raises every routed server message on the game's event bus, after the optional tap.
class EventBusSink final : public IEventSink
{
public:
    void SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message) override;

    IEventSink* m_Tap = nullptr;
};

// What the game reaches through the network scripts' static accessors: the live behaviours
// (null while none lives). Scanned, it keeps them alive as the statics it replaces did.
struct NetScriptsFields : zrt::CollectorScanned
{
    ServerClassBehaviour* serverClass = nullptr;
    SocketWorkBehaviour* socketWork = nullptr;
};

struct NetScriptsState
{
    ServerClassBehaviour::GameSpeedApplier m_ApplyGameSpeed = nullptr;
    ServerClassBehaviour::AnalyticsStarter m_StartAnalytics = nullptr;
    EventBusSink m_Sink;
    // The router's sink is this state's until RemoveServerMessageEvents.
    bool m_SinkInstalled = false;
    std::unique_ptr<NetScriptsFields> m_Fields = std::make_unique<NetScriptsFields>();
};

// The running network scripts' state; null before their start-up step and after its clean-up.
NetScriptsState* GetNetScriptsState();
inline NetScriptsFields* GetNetScriptsFields()
{
    NetScriptsState* state = GetNetScriptsState();
    return state != nullptr ? state->m_Fields.get() : nullptr;
}
