#include "game/Framework/EventMgr.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_INTERFACE(IEventListener, zrt::kGameAssemblyName, "")
    ZRT_ABSTRACT_METHOD(HandleEvent, bool(zrt::String*, zrt::Object*, zrt::Object*, zrt::Object*));
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventInfo, zrt::kGameAssemblyName, "")
    ZRT_FIELD(name);
    ZRT_FIELD(data1);
    ZRT_FIELD(data2);
    ZRT_FIELD(data3);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventListenerList, zrt::kGameAssemblyName, "")
    ZRT_FIELD(name);
    ZRT_FIELD(listeners);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventMgr, zrt::kGameAssemblyName, "")
    ZRT_FIELD(LimitQueueProcesing);
    ZRT_FIELD(QueueProcessTime);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnApplicationQuit);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

namespace
{
std::string FullClassName(const zrt::Object* object)
{
    const zrt::Class* klass = object->GetClass();
    return klass->m_Namespace.empty() ? klass->m_Name : klass->m_Namespace + "." + klass->m_Name;
}

bool IsListener(zrt::Object* listener)
{
    return listener != nullptr && listener->GetClass()->IsSubclassOf(zrt::ClassOf<IEventListener>());
}

// The listener's HandleEvent; a script exception it raises propagates.
bool CallHandleEvent(zrt::Object* listener, zrt::String* eventName, zrt::Object* data1, zrt::Object* data2,
                     zrt::Object* data3)
{
    static zrt::Method* const s_Interface =
        zrt::ClassOf<IEventListener>()->GetMethodFromName("HandleEvent", 4);
    zrt::Method* method = zrt::ObjectGetVirtualMethod(listener, s_Interface);
    void* args[] = {eventName, data1, data2, data3};
    zrt::Object* result = zrt::CallMethod(method, listener, args);
    return result != nullptr && zrt::Unbox<bool>(result);
}
} // namespace

EventListenerList* EventMgr::FindList(zrt::String* eventName) const
{
    if (m_listenerTable == nullptr || eventName == nullptr)
        return nullptr;
    for (EventListenerList* list : *m_listenerTable)
        if (zrt::String::Equals(list->name, eventName))
            return list;
    return nullptr;
}

bool EventMgr::AddListener(zrt::Object* listener, zrt::String* eventName)
{
    if (!IsListener(listener) || eventName == nullptr)
    {
        ZemraEngine::Debug::Log(
            "Event Manager: AddListener failed due to no listener or event name specified.");
        return false;
    }
    EventListenerList* list = FindList(eventName);
    if (list == nullptr)
    {
        if (m_listenerTable == nullptr)
            m_listenerTable = zrt::List<EventListenerList*>::New();
        list = zrt::New<EventListenerList>();
        list->name = eventName;
        list->listeners = zrt::List<zrt::Object*>::New();
        m_listenerTable->Add(list);
    }
    if (list->listeners->Contains(listener))
    {
        ZemraEngine::Debug::Log("Event Manager: Listener: " + FullClassName(listener) +
                                " is already in list for event: " + zrt::String::ToUTF8(eventName));
        return false;
    }
    list->listeners->Add(listener);
    return true;
}

bool EventMgr::RemoveListener(zrt::Object* listener, zrt::String* eventName)
{
    EventListenerList* list = FindList(eventName);
    return list != nullptr && list->listeners->Remove(listener);
}

bool EventMgr::SendEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                         zrt::Object* eventData3)
{
    EventListenerList* list = FindList(eventName);
    if (list == nullptr)
    {
        ZemraEngine::Debug::Log("Event Manager: Event \"" + zrt::String::ToUTF8(eventName) +
                                "\" triggered has no listeners!");
        return false;
    }
    // A copy, so listeners may change registrations (their own included) while this event is
    // delivered; the changes count from the next event.
    const int32_t count = list->listeners->Count();
    zrt::Array<zrt::Object*>* copy = zrt::Array<zrt::Object*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*copy)[i] = (*list->listeners)[i];
    for (int32_t i = 0; i < count; ++i)
        if (CallHandleEvent((*copy)[i], eventName, eventData1, eventData2, eventData3))
            return true;
    return false;
}

bool EventMgr::PushEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                         zrt::Object* eventData3)
{
    if (FindList(eventName) == nullptr)
    {
        ZemraEngine::Debug::Log("EventManager: QueueEvent failed due to no listeners for event: " +
                                zrt::String::ToUTF8(eventName));
        return false;
    }
    if (m_eventQueue == nullptr)
        m_eventQueue = zrt::List<EventInfo*>::New();
    EventInfo* info = zrt::New<EventInfo>();
    info->name = eventName;
    info->data1 = eventData1;
    info->data2 = eventData2;
    info->data3 = eventData3;
    m_eventQueue->Add(info);
    return true;
}

bool EventMgr::AddListener(zrt::Object* listener, const std::string& eventName)
{
    return AddListener(listener, zrt::String::New(eventName));
}

bool EventMgr::RemoveListener(zrt::Object* listener, const std::string& eventName)
{
    return RemoveListener(listener, zrt::String::New(eventName));
}

bool EventMgr::SendEvent(const std::string& eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                         zrt::Object* eventData3)
{
    return SendEvent(zrt::String::New(eventName), eventData1, eventData2, eventData3);
}

bool EventMgr::PushEvent(const std::string& eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                         zrt::Object* eventData3)
{
    return PushEvent(zrt::String::New(eventName), eventData1, eventData2, eventData3);
}

bool EventMgr::SendServerMessage(int32_t mainID, zrt::Object* message)
{
    return SendEvent(std::to_string(mainID), message);
}

int32_t EventMgr::QueuedCount() const
{
    return m_eventQueue == nullptr ? 0 : m_eventQueue->Count() - m_queueHead;
}

void EventMgr::Update()
{
    float elapsed = 0.0f;
    while (QueuedCount() > 0)
    {
        if (LimitQueueProcesing && elapsed > QueueProcessTime)
            break;
        EventInfo* info = (*m_eventQueue)[m_queueHead];
        (*m_eventQueue)[m_queueHead] = nullptr;
        if (++m_queueHead == m_eventQueue->Count())
        {
            m_eventQueue->Clear();
            m_queueHead = 0;
        }
        if (!SendEvent(info->name, info->data1, info->data2, info->data3))
            ZemraEngine::Debug::Log("Error when processing event: " + zrt::String::ToUTF8(info->name));
        if (LimitQueueProcesing)
            elapsed += ZemraEngine::Time::deltaTime();
    }
}

void EventMgr::OnApplicationQuit()
{
    m_listenerTable = nullptr;
    m_eventQueue = nullptr;
    m_queueHead = 0;
}
