#pragma once
// Hands calls of script methods from native code on any thread to the main thread.
//
// ZemraSendMessage queues (object name, method name, text); once per frame the player
// loop runs DeliverSendMessageQueue, which calls the method with the text on every script
// of the named active game object that has it, in arrival order over all threads.
//
// Order: the records queued before a pass starts are delivered in it; a record a script queues
// during the pass (on the main thread) joins that pass; a record another thread queues while
// the pass runs waits for the next frame, as if the pass held the queue until its end.
// Lock and bounds: the queue's lock is held only to append and to copy one record out; a
// script runs with the lock released, so a producer on another thread never waits for a
// script. Up to kMaxRecordsAddedDuringPass records queued by scripts join a pass; later ones
// wait for the next frame, so a script that answers every message with another cannot hold the
// frame for ever.

#include <cstdint>
#include <deque>
#include <string>

#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"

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
    // While a pass runs: the thread running it (its scripts' records join it), and the records
    // other threads queue, which follow it.
    bool m_PassRunning GUARDED_BY(m_Lock) = false;
    ThreadId m_PassThread GUARDED_BY(m_Lock) = {};
    std::deque<QueuedSendMessage> m_AfterPass GUARDED_BY(m_Lock);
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
