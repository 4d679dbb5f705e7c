#include "game/NetScripts/ServerMessageEvents.h"
#include "game/NetScripts/NetScriptsState.h"

#include "game/Framework/EventMgr.h"
#include "game/Net/Response.h"

#include <cstring>

ZRT_BEGIN_STRUCT_NAMED(ScriptMessageStruct, zrt::kGameAssemblyName, "SocketClass", "MessageStruct")
ZRT_FIELD(MainID);
ZRT_FIELD(AssistantID);
ZRT_FIELD(Data);
ZRT_END_CLASS
()

    ScriptMessageStruct ScriptMessageStruct::From(const SocketClass::MessageStruct& message)
{
    ScriptMessageStruct result;
    result.MainID = message.MainID;
    result.AssistantID = message.AssistantID;
    if (message.Data.has_value())
    {
        result.Data = zrt::Array<uint8_t>::New(int32_t(message.Data->size()));
        if (!message.Data->empty())
            std::memcpy(result.Data->begin(), message.Data->data(), message.Data->size());
    }
    return result;
}

void EventBusSink::SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message)
{
    if (m_Tap != nullptr)
        m_Tap->SendEvent(eventName, message);
    EventMgr* bus = EventMgr::Instance();
    if (bus == nullptr)
        return;
    // Each event gets its own box, so a listener that keeps or changes it touches no other.
    (void)bus->SendServerMessage(message.MainID, zrt::Box(ScriptMessageStruct::From(message)));
}

void InstallServerMessageEvents()
{
    zrt::ClassOf<ScriptMessageStruct>();
    NetScriptsState* state = GetNetScriptsState();
    if (state == nullptr)
        return;
    state->m_SinkInstalled = true;
    Response::SetEventSink(&state->m_Sink);
}

void RemoveServerMessageEvents()
{
    NetScriptsState* state = GetNetScriptsState();
    if (state == nullptr || !state->m_SinkInstalled)
        return;
    state->m_Sink.m_Tap = nullptr;
    state->m_SinkInstalled = false;
    Response::SetEventSink(nullptr);
}

void SetServerMessageTap(IEventSink* tap)
{
    if (NetScriptsState* state = GetNetScriptsState())
        state->m_Sink.m_Tap = tap;
}

void RemoveServerMessageTap(IEventSink* tap)
{
    NetScriptsState* state = GetNetScriptsState();
    if (state != nullptr && state->m_Sink.m_Tap == tap)
        state->m_Sink.m_Tap = nullptr;
}

bool HasServerMessageTap()
{
    const NetScriptsState* state = GetNetScriptsState();
    return state != nullptr && state->m_Sink.m_Tap != nullptr;
}
