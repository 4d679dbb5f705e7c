#pragma once
// Received server messages on the game's event bus. The router raises an event for every
// message that reaches the hall or a game; this adapter turns the decoded frame into the
// script value `SocketClass.MessageStruct` and raises it, boxed, through
// EventMgr::SendServerMessage under the MainID's decimal text. Main thread only.

#include "game/Net/Response.h"
#include "game/Net/SocketCalculate.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

// The script form of a decoded frame: MainID, AssistantID and the payload bytes (null when
// the frame carried none and encryption is on).
struct ScriptMessageStruct
{
    ZRT_STRUCT(ScriptMessageStruct)
    int32_t MainID = 0;
    int32_t AssistantID = 0;
    zrt::Array<uint8_t>* Data = nullptr;

    static ScriptMessageStruct From(const SocketClass::MessageStruct& message);
};

// Makes the router raise its events on the game's event bus (the bus's singleton, made when
// first needed; nothing is raised once it has been destroyed at quit).
void InstallServerMessageEvents();
void RemoveServerMessageEvents();
// A scene whose controller reads the decoded frames itself (the dice game) sees every raised
// message first; null removes it. Only the tap set now is removed by RemoveServerMessageTap.
void SetServerMessageTap(IEventSink* tap);
void RemoveServerMessageTap(IEventSink* tap);
[[nodiscard]] bool HasServerMessageTap();
