#include "Runtime/iPhone/SendMessageQueue.h"

#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <cstdlib>

namespace
{
std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

void SetSendMessageScripts(SendMessageScripts* scripts)
{
    if (DeviceState* area = GetDeviceState())
        area->sendMessageScripts.store(scripts, std::memory_order_release);
    else if (scripts != nullptr)
        ErrorString("The send-message scripts were set while the device layer is not started");
}

void SetSendMessageFilter(SendMessageFilter filter)
{
    if (DeviceState* area = GetDeviceState())
        area->sendMessageFilter = filter;
    else if (filter != nullptr)
        ErrorString("The send-message filter was set while the device layer is not started");
}

bool HasSendMessageFilter()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr && area->sendMessageFilter != nullptr;
}

SendMessageScripts* GetSendMessageScripts()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr ? area->sendMessageScripts.load(std::memory_order_acquire) : nullptr;
}

bool SendMessageToScripts(SendMessageScripts& scripts, int32_t gameObject, const std::string& method,
                          const std::string& argument)
{
    bool found = false;
    for (int index = 0; index < scripts.GetComponentCount(gameObject); ++index)
    {
        const int32_t behaviour = scripts.GetScriptBehaviourAt(gameObject, index);
        if (behaviour == 0 || !scripts.ClassHasMethod(behaviour, method))
            continue;
        found = true;
        scripts.InvokeWithString(behaviour, method, argument);
        if (!scripts.GameObjectExists(gameObject))
            return true;
    }
    return found;
}

extern "C" void ZemraSendMessage(const char* objectName, const char* methodName, const char* message)
{
    if (DeviceState* area = GetDeviceState())
        area->sendMessages.Append({TextOrEmpty(objectName), TextOrEmpty(methodName), TextOrEmpty(message)});
}

void SendMessageQueue::Append(QueuedSendMessage record)
{
    const ThreadId thread = CurrentThread::GetID();
    Mutex::AutoLock lock(m_Lock);
    const bool afterPass = m_PassRunning && pthread_equal(thread, m_PassThread) == 0;
    (afterPass ? m_AfterPass : m_Records).push_back(std::move(record));
}

size_t SendMessageQueue::GetCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Records.size() + m_AfterPass.size();
}

SendMessageQueue& GetSendMessageQueue()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
    {
        ErrorString("The send-message queue was asked for while the device layer is not started");
        std::abort();
    }
    return area->sendMessages;
}

void DeliverSendMessageQueue(SendMessageQueue& queue)
{
    ASSERT_MAIN_THREAD("DeliverSendMessageQueue");
    size_t limit;
    {
        Mutex::AutoLock lock(queue.m_Lock);
        limit = queue.m_Records.size() + SendMessageQueue::kMaxRecordsAddedDuringPass;
        queue.m_PassRunning = true;
        queue.m_PassThread = CurrentThread::GetID();
    }
    for (size_t delivered = 0; delivered < limit; ++delivered)
    {
        QueuedSendMessage record;
        {
            Mutex::AutoLock lock(queue.m_Lock);
            if (queue.m_Records.empty())
                break;
            record = std::move(queue.m_Records.front());
            queue.m_Records.pop_front();
        }

        const DeviceState* area = GetDeviceState();
        const SendMessageFilter filter = area != nullptr ? area->sendMessageFilter : nullptr;
        if (filter != nullptr && !filter(record.objectName, record.methodName))
        {
            PrintConsole("SendMessage: %s.%s is not an entry point!\n", record.objectName.c_str(),
                         record.methodName.c_str());
            continue;
        }
        SendMessageScripts* scripts = GetSendMessageScripts();
        const int32_t gameObject = scripts != nullptr ? scripts->FindActiveGameObject(record.objectName) : 0;
        if (gameObject == 0)
        {
            PrintConsole("SendMessage: object %s not found!\n", record.objectName.c_str());
            continue;
        }
        if (!SendMessageToScripts(*scripts, gameObject, record.methodName, record.argument))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n",
                         record.objectName.c_str(), record.methodName.c_str());
    }
    // The records other threads queued meanwhile follow the rest.
    Mutex::AutoLock lock(queue.m_Lock);
    for (QueuedSendMessage& waiting : queue.m_AfterPass)
        queue.m_Records.push_back(std::move(waiting));
    queue.m_AfterPass.clear();
    queue.m_PassRunning = false;
}
