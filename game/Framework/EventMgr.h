#pragma once
// The game's in-process event bus. Views, panels and data models listen under event names;
// senders raise an event by name with up to three data objects, at once (SendEvent) or at
// the bus's next per-frame update (PushEvent). Server messages are raised under their
// MainID's decimal text ("2001") with the message record as the first data object.
//
// Main thread only. Reach the bus through EventMgr::Instance().

#include "game/Framework/Singleton.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>
#include <string>

// The listener interface: a class implementing it registers (ZRT_IMPLEMENTS(IEventListener))
//   bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
//                    zrt::Object* eventData3);
// Answering true consumes the event: no later listener receives it.
struct IEventListener
{
    ZRT_INTERFACE(IEventListener)
};

// One queued event.
class EventInfo : public zrt::Object
{
    ZRT_CLASS(EventInfo, zrt::Object)
public:
    zrt::String* name;
    zrt::Object* data1;
    zrt::Object* data2;
    zrt::Object* data3;
};

// The listeners of one event name, in registration order; kept (possibly empty) once made.
class EventListenerList : public zrt::Object
{
    ZRT_CLASS(EventListenerList, zrt::Object)
public:
    zrt::String* name;
    zrt::List<zrt::Object*>* listeners;
};

class EventMgr : public Singleton<EventMgr>
{
    ZRT_CLASS(EventMgr, Singleton<EventMgr>)
public:
    // With the limit on, a frame stops delivering once the time counted per delivered event
    // (one frame duration each) exceeds QueueProcessTime (seconds).
    bool LimitQueueProcesing = false;
    float QueueProcessTime = 0.0f;

    // `listener` implements IEventListener; it is at most once in a name's list.
    [[nodiscard]] bool AddListener(zrt::Object* listener, zrt::String* eventName);
    [[nodiscard]] bool RemoveListener(zrt::Object* listener, zrt::String* eventName);
    // Delivers now; true when a listener consumed the event. A listener's exception reaches
    // the caller and ends the delivery.
    [[nodiscard]] bool SendEvent(zrt::String* eventName, zrt::Object* eventData1 = nullptr,
                                 zrt::Object* eventData2 = nullptr, zrt::Object* eventData3 = nullptr);
    // Queues for the next Update; false when nobody ever listened under the name.
    [[nodiscard]] bool PushEvent(zrt::String* eventName, zrt::Object* eventData1 = nullptr,
                                 zrt::Object* eventData2 = nullptr, zrt::Object* eventData3 = nullptr);

    [[nodiscard]] bool AddListener(zrt::Object* listener, const std::string& eventName);
    [[nodiscard]] bool RemoveListener(zrt::Object* listener, const std::string& eventName);
    [[nodiscard]] bool SendEvent(const std::string& eventName, zrt::Object* eventData1 = nullptr,
                                 zrt::Object* eventData2 = nullptr, zrt::Object* eventData3 = nullptr);
    [[nodiscard]] bool PushEvent(const std::string& eventName, zrt::Object* eventData1 = nullptr,
                                 zrt::Object* eventData2 = nullptr, zrt::Object* eventData3 = nullptr);
    // A server message reaching the game: raised now under the MainID's decimal text.
    [[nodiscard]] bool SendServerMessage(int32_t mainID, zrt::Object* message);

    // Engine messages: delivers the queue once per frame; at quit drops every registration
    // and pending event.
    void Update();
    void OnApplicationQuit();

    // Queued events not yet delivered.
    int32_t QueuedCount() const;

private:
    EventListenerList* FindList(zrt::String* eventName) const;

    zrt::List<EventListenerList*>* m_listenerTable = nullptr;
    zrt::List<EventInfo*>* m_eventQueue = nullptr;
    // Index in m_eventQueue of the oldest undelivered event.
    int32_t m_queueHead = 0;
};
