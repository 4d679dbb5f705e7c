#pragma once
// A running coroutine of a script behaviour: the native record that steps a script
// enumerator over frames. Each step calls MoveNext; the value yielded (Current) decides
// when the next step runs: a delayed call (next frame after Update, after a game-time
// delay, after the next fixed step, at the end of this frame), the end of another
// coroutine, the completion of an asynchronous operation, or the end of a download.
//
// The record is reference counted: the code running a step and every pending resumption
// (a delayed call, a wait for a coroutine or an operation) hold one reference; the
// behaviour's list holds none. At 0 the record leaves its list and is freed, unless a
// script Coroutine object still points to it (its finalizer frees it then, else the
// scripting clean-up). Every record is also on its run's live list (the scripting area's
// running state), and the scripting clean-up ends the records still there (EndLiveRecords).
// Main thread only.

#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;
class WWW;

// The links of a behaviour's coroutine list; a head has no record. Both links are null
// while the node is in no list.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;

    [[nodiscard]] bool IsInList() const { return prev != nullptr; }
    void MakeEmptyHead()
    {
        prev = this;
        next = this;
    }
    void InsertAtEnd(CoroutineListNode& head);
    void RemoveFromList();
};

// The records made in one run, each once: the scripting area's running state keeps it, so a
// record that only a script object points to is still reachable from native memory. Records
// still listed when the list ends leave it; whoever still holds one frees it at its last
// release.
class CoroutineLiveList
{
public:
    CoroutineLiveList() { m_Head.MakeEmptyHead(); }
    ~CoroutineLiveList();
    CoroutineLiveList(const CoroutineLiveList&) = delete;
    CoroutineLiveList& operator=(const CoroutineLiveList&) = delete;

private:
    friend class Coroutine;
    CoroutineListNode m_Head;
};

class Coroutine : public CoroutineListNode
{
public:
    zrt::Object* m_CoroutineEnumerator = nullptr;
    zrt::GCHandle m_CoroutineEnumeratorGCHandle = 0;
    ScriptingMethodPtr m_CoroutineMethod = kScriptingMethodNone;
    ScriptingMethodPtr m_MoveNext = kScriptingMethodNone;
    ScriptingMethodPtr m_Current = kScriptingMethodNone;
    MonoBehaviour* m_Behaviour = nullptr;
    int32_t m_RefCount = 1;
    bool m_IsReferencedByMono = false;
    bool m_DoneRunning = false;
    Coroutine* m_ContinueWhenFinished = nullptr;
    Coroutine* m_WaitingFor = nullptr;
    AsyncOperation* m_AsyncOperation = nullptr;

    // One step now; false when the coroutine did not go on (finished, stopped, raised).
    [[nodiscard]] static bool Run(Coroutine* coroutine);
    // The delayed-call callback: a step when the object is still the record's behaviour.
    static void ContinueCoroutine(Object* object, void* userData);
    // The clean-up of every pending resumption.
    static void ReleaseCoroutine(void* userData);
    static void Release(Coroutine* coroutine);
    // From the finalizer of a script Coroutine object.
    static void CleanupCoroutine(Coroutine* coroutine);
    // At the scripting clean-up, while scripts still run: pending finalizers of script
    // Coroutine objects free their records, the script objects still alive forget theirs, and
    // the behaviours still running coroutines stop them. A record a resumption outside the run
    // still holds stays until that releases it. Nothing outside a run.
    static void EndLiveRecords();
    // Records alive in this run (0 outside a run).
    static int32_t GetLiveCount();

private:
    friend class MonoBehaviour;
    Coroutine();
    ~Coroutine();
    // Schedules the next step by the value Current yielded.
    void ProcessCoroutineCurrent();
    void HandleIEnumerableCurrentReturnValue(zrt::Object* yielded);
    static void ContinueCoroutineAfterOperation(Object* object, void* userData);
    static void ContinueCoroutineAfterDownload(Object* object, void* userData);
    // The record's link in its run's live list.
    struct LiveNode : CoroutineListNode
    {
        Coroutine* record = nullptr;
    };
    LiveNode m_LiveNode;
    // The script Coroutine object made for the record (CreateManagedCoroutine), weakly: the
    // clean-up clears its pointer to the record while the object is still alive.
    zrt::WeakHandle<zrt::Object> m_ScriptObject;
};

// The script Coroutine object's native pointer (its m_Ptr field); null for null or unset.
Coroutine* GetCoroutineFromScripting(zrt::Object* coroutineObject);
void SetCoroutineOfScripting(zrt::Object* coroutineObject, Coroutine* coroutine);
// The download of a script WWW (its first field, m_Ptr); null for null, unset or disposed.
WWW* GetDownloadFromScripting(zrt::Object* downloadObject);
void SetDownloadOfScripting(zrt::Object* downloadObject, WWW* download);
// The native operation of a script AsyncOperation (its m_Ptr field); null for null or unset.
AsyncOperation* GetAsyncOperationFromScripting(zrt::Object* operationObject);
// False when the object has no m_Ptr field.
[[nodiscard]] bool SetAsyncOperationOfScripting(zrt::Object* operationObject, AsyncOperation* operation);
