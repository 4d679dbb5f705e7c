#include "Runtime/BaseClasses/AsyncOperation.h"

#include "Runtime/BaseClasses/Object.h"

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* waitingObject, void* userData,
                                          CleanupCallback cleanup)
{
    m_CompletionCallback = callback;
    m_CleanupCallback = callback ? cleanup : nullptr;
    m_UserData = callback ? userData : nullptr;
    m_WaitingObject = callback && waitingObject ? waitingObject->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (!m_CompletionCallback)
        return;
    const CoroutineCallback callback = m_CompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    const int32_t waitingObject = m_WaitingObject;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (Object* object = waitingObject != 0 ? PPtrToObject(waitingObject) : nullptr)
        callback(object, userData);
    if (cleanup)
        cleanup(userData);
}

void AsyncOperation::CleanCoroutineCallback()
{
    if (!m_CompletionCallback)
        return;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup)
        cleanup(userData);
}
