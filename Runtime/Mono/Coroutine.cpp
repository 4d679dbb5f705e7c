#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingState.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <vector>

namespace
{
using Zemra::DelayedCallManager;

// The pass after Update in a later frame.
constexpr int32_t kNextFrameModes = Zemra::kDelayedCallFrame | Zemra::kDelayedCallNextFrame;

// The address of the object's m_Ptr field, null when its class has none.
void** PointerFieldAddress(zrt::Object* object)
{
    if (!object)
        return nullptr;
    ScriptingFieldPtr field = Scripting::ClassGetFieldFromName(Scripting::ObjectGetClass(object), "m_Ptr");
    if (!field)
        return nullptr;
    return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + Scripting::FieldGetOffset(field));
}

bool IsInstanceOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base && Scripting::ClassIsSubclassOf(klass, base);
}

float ReadSeconds(zrt::Object* waitForSeconds)
{
    ScriptingFieldPtr field =
        Scripting::ClassGetFieldFromName(Scripting::ObjectGetClass(waitForSeconds), "m_Seconds");
    if (!field)
        return 0.0f;
    return *reinterpret_cast<float*>(reinterpret_cast<char*>(waitForSeconds) +
                                     Scripting::FieldGetOffset(field));
}
} // namespace

void CoroutineListNode::InsertAtEnd(CoroutineListNode& head)
{
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

void CoroutineListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

Coroutine* GetCoroutineFromScripting(zrt::Object* coroutineObject)
{
    void** address = PointerFieldAddress(coroutineObject);
    return address ? static_cast<Coroutine*>(*address) : nullptr;
}

WWW* GetDownloadFromScripting(zrt::Object* downloadObject)
{
    void** address = PointerFieldAddress(downloadObject);
    return address ? static_cast<WWW*>(*address) : nullptr;
}

void SetDownloadOfScripting(zrt::Object* downloadObject, WWW* download)
{
    if (void** address = PointerFieldAddress(downloadObject))
        *address = download;
}

AsyncOperation* GetAsyncOperationFromScripting(zrt::Object* operationObject)
{
    void** address = PointerFieldAddress(operationObject);
    return address ? static_cast<AsyncOperation*>(*address) : nullptr;
}

bool SetAsyncOperationOfScripting(zrt::Object* operationObject, AsyncOperation* operation)
{
    void** address = PointerFieldAddress(operationObject);
    if (address == nullptr)
        return false;
    *address = operation;
    return true;
}

void SetCoroutineOfScripting(zrt::Object* coroutineObject, Coroutine* coroutine)
{
    if (void** address = PointerFieldAddress(coroutineObject))
        *address = coroutine;
}

CoroutineLiveList::~CoroutineLiveList()
{
    while (m_Head.next != &m_Head)
        m_Head.next->RemoveFromList();
}

Coroutine::Coroutine()
{
    ScriptingState* state = GetScriptingState();
    if (state == nullptr)
        AbortOutsideRun("StartCoroutine", "the script bridge (RegisterScriptingStartup)");
    m_LiveNode.record = this;
    m_LiveNode.InsertAtEnd(state->liveCoroutines.m_Head);
}

Coroutine::~Coroutine()
{
    // Nothing when the run's list has ended already.
    m_LiveNode.RemoveFromList();
}

int32_t Coroutine::GetLiveCount()
{
    // Counted along the live list, which holds every record exactly once.
    const ScriptingState* state = GetScriptingState();
    if (state == nullptr)
        return 0;
    const CoroutineListNode& head = state->liveCoroutines.m_Head;
    int32_t count = 0;
    for (const CoroutineListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

void Coroutine::EndLiveRecords()
{
    ASSERT_MAIN_THREAD("Coroutine::EndLiveRecords");
    ScriptingState* state = GetScriptingState();
    if (state == nullptr)
        return;
    const CoroutineListNode& head = state->liveCoroutines.m_Head;
    const auto records = [&head](bool (*select)(const Coroutine&))
    {
        std::vector<Coroutine*> selected;
        for (const CoroutineListNode* node = head.next; node != &head; node = node->next)
        {
            Coroutine* record = static_cast<const LiveNode*>(node)->record;
            if (select(*record))
                selected.push_back(record);
        }
        return selected;
    };

    // The script objects first. A live one forgets its record, so its finalizer, whenever it
    // runs, finds nothing to free. One the collector has found unreachable answers null through
    // its weak handle, with its finalizer queued (when its class has one): the queue runs once,
    // the way a frame's finalizers do, and whatever those left no script object frees.
    for (bool finalizersRan = false;; finalizersRan = true)
    {
        bool objectGone = false;
        for (Coroutine* record : records([](const Coroutine& c) { return c.m_IsReferencedByMono; }))
        {
            if (zrt::Object* object = record->m_ScriptObject.Get())
                SetCoroutineOfScripting(object, nullptr);
            else if (!finalizersRan)
            {
                objectGone = true;
                continue;
            }
            record->m_IsReferencedByMono = false;
            // Released by every holder already: nothing else frees it.
            if (record->m_RefCount == 0)
                delete record;
        }
        if (!objectGone || finalizersRan)
            break;
        Scripting::RunFinalizers();
    }

    // Then the behaviours still running coroutines: stopping them ends their resumptions and
    // waits, whose releases free the records. Only a listed record's behaviour is sure to be
    // alive (a destroyed behaviour empties its list).
    std::vector<MonoBehaviour*> behaviours;
    for (Coroutine* record : records([](const Coroutine& c) { return c.IsInList(); }))
        behaviours.push_back(record->m_Behaviour);
    for (MonoBehaviour* behaviour : behaviours)
        behaviour->StopAllCoroutines();
}

bool Coroutine::Run(Coroutine* coroutine)
{
    ASSERT_MAIN_THREAD("Coroutine::Run");
    MonoBehaviour* behaviour = coroutine->m_Behaviour;
    ++coroutine->m_RefCount;
    zrt::Object* exception = nullptr;
    const bool keepWaiting =
        InvokeBoolNoArgsLoggingException(coroutine->m_MoveNext, coroutine->m_CoroutineEnumerator,
                                         behaviour ? behaviour->GetInstanceID() : 0, &exception);

    const int32_t count = coroutine->m_RefCount;
    Release(coroutine);
    // Nothing else held it (it was stopped during the step), or the step raised.
    if (count == 1 || exception)
        return false;

    if (!keepWaiting)
    {
        if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
        {
            coroutine->m_ContinueWhenFinished = nullptr;
            waiter->m_WaitingFor = nullptr;
            if (waiter->m_Behaviour)
                (void)Run(waiter);
            Release(waiter);
        }
        return false;
    }
    if (coroutine->m_Behaviour)
        coroutine->ProcessCoroutineCurrent();
    return true;
}

void Coroutine::ProcessCoroutineCurrent()
{
    zrt::Object* exception = nullptr;
    zrt::Object* yielded = InvokeNoArgsLoggingException(m_Current, m_CoroutineEnumerator,
                                                        m_Behaviour->GetInstanceID(), &exception);
    // Current may have stopped the coroutine or destroyed its behaviour.
    if (exception || !m_Behaviour)
        return;
    HandleIEnumerableCurrentReturnValue(yielded);
}

void Coroutine::HandleIEnumerableCurrentReturnValue(zrt::Object* yielded)
{
    DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr();
    const auto schedule = [this, delayedCalls](float delay, int32_t modes)
    {
        if (!delayedCalls)
            return;
        ++m_RefCount;
        delayedCalls->CallDelayed(&ContinueCoroutine, m_Behaviour, delay, this, 0.0f, &ReleaseCoroutine,
                                  modes);
    };
    if (!yielded)
    {
        schedule(0.0f, kNextFrameModes);
        return;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = Scripting::ObjectGetClass(yielded);
    if (IsInstanceOf(klass, core.waitForSeconds))
        schedule(ReadSeconds(yielded), kNextFrameModes);
    else if (IsInstanceOf(klass, core.waitForFixedUpdate))
        schedule(0.0f, Zemra::kDelayedCallFixedStep);
    else if (IsInstanceOf(klass, core.waitForEndOfFrame))
        schedule(-1.0f, Zemra::kDelayedCallEndOfFrame);
    else if (IsInstanceOf(klass, core.coroutine))
    {
        Coroutine* awaited = GetCoroutineFromScripting(yielded);
        if (!awaited || awaited->m_DoneRunning)
        {
            (void)Run(this);
            return;
        }
        if (awaited->m_ContinueWhenFinished)
        {
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                              "coroutine can wait for another coroutine!",
                              __LINE__, LogModeLog, m_Behaviour->GetInstanceID());
            return;
        }
        ++m_RefCount;
        awaited->m_ContinueWhenFinished = this;
        m_WaitingFor = awaited;
    }
    else if (IsInstanceOf(klass, core.www))
    {
        // A disposed download (no native part) ends the coroutine.
        if (WWW* download = GetDownloadFromScripting(yielded))
        {
            ++m_RefCount;
            WWW::SetCoroutineCallback(download, &ContinueCoroutineAfterDownload, m_Behaviour, this,
                                      &ReleaseCoroutine);
        }
    }
    else if (AsyncOperation* operation =
                 IsInstanceOf(klass, core.asyncOperation) ? GetAsyncOperationFromScripting(yielded) : nullptr)
    {
        if (operation->IsDone())
            schedule(0.0f, kNextFrameModes);
        else if (operation->HasCoroutineCallback())
        {
            ErrorStringObject(
                "This asynchronous operation is already being yielded from another coroutine. An "
                "asynchronous operation can only be yielded once.",
                m_Behaviour->GetInstanceID());
            schedule(0.0f, kNextFrameModes);
        }
        else
        {
            ++m_RefCount;
            operation->Retain();
            m_AsyncOperation = operation;
            operation->SetCoroutineCallback(&ContinueCoroutineAfterOperation, m_Behaviour, this,
                                            &ReleaseCoroutine);
        }
    }
    else
        schedule(0.0f, kNextFrameModes);
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (object != coroutine->m_Behaviour)
    {
        ErrorStringObject("Coroutine continue failure", object ? object->GetInstanceID() : 0);
        return;
    }
    (void)Run(coroutine);
}

void Coroutine::ContinueCoroutineAfterOperation(Object* object, void* userData)
{
    // The wait is over: the operation's reference goes now, a later yield may take another.
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        operation->Release();
    }
    ContinueCoroutine(object, userData);
}

void Coroutine::ContinueCoroutineAfterDownload(Object* object, void* userData)
{
    // A coroutine stopped while it waited has left its behaviour: nothing to continue.
    if (static_cast<Coroutine*>(userData)->m_Behaviour != nullptr)
        ContinueCoroutine(object, userData);
}

void Coroutine::ReleaseCoroutine(void* userData)
{
    Release(static_cast<Coroutine*>(userData));
}

void Coroutine::Release(Coroutine* coroutine)
{
    if (--coroutine->m_RefCount > 0)
        return;
    coroutine->m_DoneRunning = true;
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        awaited->m_ContinueWhenFinished = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        // The registration is this record's (it waited and was not resumed).
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (coroutine->m_CoroutineEnumeratorGCHandle != 0)
    {
        Scripting::GCHandleFree(coroutine->m_CoroutineEnumeratorGCHandle);
        coroutine->m_CoroutineEnumeratorGCHandle = 0;
    }
    coroutine->m_CoroutineEnumerator = nullptr;
    if (!coroutine->m_IsReferencedByMono)
        delete coroutine;
}

void Coroutine::CleanupCoroutine(Coroutine* coroutine)
{
    if (!coroutine || !coroutine->m_IsReferencedByMono)
        return;
    if (coroutine->m_RefCount != 0)
    {
        coroutine->m_IsReferencedByMono = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    delete coroutine;
}
