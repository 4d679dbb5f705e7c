#include "game/NetScripts/ServerMessageEvents.h"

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

namespace
{
class EventBusSink final : public IEventSink
{
public:
    void SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message) override
    {
        if (m_Tap != nullptr)
            m_Tap->SendEvent(eventName, message);
        EventMgr* bus = EventMgr::Instance();
        if (bus == nullptr)
            return;
        // Each event gets its own box, so a listener that keeps or changes it touches no other.
        bus->SendServerMessage(message.MainID, zrt::Box(ScriptMessageStruct::From(message)));
    }

    IEventSink* m_Tap = nullptr;
};

EventBusSink s_Sink;
} // namespace

void InstallServerMessageEvents()
{
    zrt::ClassOf<ScriptMessageStruct>();
    Response::SetEventSink(&s_Sink);
}

void RemoveServerMessageEvents()
{
    s_Sink.m_Tap = nullptr;
    Response::SetEventSink(nullptr);
}

void SetServerMessageTap(IEventSink* tap)
{
    s_Sink.m_Tap = tap;
}

void RemoveServerMessageTap(IEventSink* tap)
{
    if (s_Sink.m_Tap == tap)
        s_Sink.m_Tap = nullptr;
}

bool HasServerMessageTap()
{
    return s_Sink.m_Tap != nullptr;
}
