#pragma once
// Hands calls of script methods from native code on any thread to the main thread.
//
// ZemraSendMessage queues (object name, method name, text); once per frame the player
// loop runs DeliverSendMessageQueue, which calls the method with the text on every script
// of the named active game object that has it, in arrival order over all threads.
//
// Lock and bounds: the queue's lock is held only to append and to copy one record out; a
// script runs with the lock released, so a producer on another thread never waits for a
// script. A record queued while a pass runs (by a script or another thread) joins that
// pass, up to kMaxRecordsAddedDuringPass of them; later ones wait for the next frame, so
// a script that answers every message with another cannot hold the frame for ever.

#include <cstdint>
#include <deque>
#include <string>

#include "base/Threads/Mutex.h"

extern "C" void ZemraSendMessage(const char* objectName, const char* methodName, const char* message);

struct QueuedSendMessage
{
    std::string objectName; // a null name is the empty name
    std::string methodName;
    std::string argument; // a null message is the empty text
};

class SendMessageQueue
{
public:
    static constexpr size_t kMaxRecordsAddedDuringPass = 1024;

    void Append(QueuedSendMessage record);
    size_t GetCount();

private:
    friend void DeliverSendMessageQueue(SendMessageQueue& queue);

    Mutex m_Lock;
    std::deque<QueuedSendMessage> m_Records GUARDED_BY(m_Lock);
};

// The running device layer's queue (its state); asking outside a run is a fault. A send from
// native code outside a run reaches nothing and is dropped.
SendMessageQueue& GetSendMessageQueue();

// Which methods a record may name: the application's entry points for senders outside the
// scripts (the device shell may name only those; an object's other methods, such as its
// message handlers, are not for it). False drops the record with the console line
// "SendMessage: %s.%s is not an entry point!". Empty (the default): every record passes.
// Set on the main thread while no pass runs.
using SendMessageFilter = bool (*)(const std::string& objectName, const std::string& methodName);
void SetSendMessageFilter(SendMessageFilter filter);
[[nodiscard]] bool HasSendMessageFilter();

// One delivery pass, main thread only. Prints "SendMessage: object %s not found!" or
// "SendMessage: object %s does not have receiver for function %s!" on the console for a
// record that reaches nothing; such a record is dropped.
void DeliverSendMessageQueue(SendMessageQueue& queue);
