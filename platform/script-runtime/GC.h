#pragma once
// The script heap (Boehm GC, conservative and non-moving), GC handles, threads,
// finalizers and liveness walks.
//
// - Initialize() once on the main thread before anything else (allocation does it
//   on first use as well, which is only right on the main thread).
// - The collector finds script references on thread stacks, in registers, in static
//   data and in other script objects. It does NOT see the C++ heap: a script
//   reference kept in native memory (std::vector, a malloc'd struct, an engine
//   object) must be held through a GC handle.
// - Every thread other than the main thread that holds script references attaches
//   first (ThreadAttach / ScopedThreadAttach) and detaches before it ends.
// - Finalizers (Object::Finalize overrides) run only when the main thread calls
//   RunFinalizers, once per frame.

#include "platform/script-runtime/Object.h"

#include <cstddef>
#include <cstdint>

namespace zrt
{
class Class;

void Initialize();
bool IsInitialized();

// One full collection.
void Collect();
size_t GetHeapSize();
size_t GetFreeBytes();

// ---- GC handles -------------------------------------------------------------------
// A 32-bit name of a reference held by the runtime; 0 is no handle. A handle keeps its
// object alive until freed. The collector never moves objects, so every handle is
// also pinned. A freed handle answers null and is ignored when freed again.
using GCHandle = uint32_t;
GCHandle GCHandleNew(Object* object, bool pinned = true);
Object* GCHandleGetTarget(GCHandle handle);
void GCHandleFree(GCHandle handle);
size_t GCHandleCount();

// ---- Threads ----------------------------------------------------------------------
struct ThreadRecord;
// The calling thread's runtime thread record, registering the thread with the
// collector when it has none. The main thread is registered by Initialize.
ThreadRecord* ThreadAttach();
// Unregisters the thread of the record; must be called on that thread.
void ThreadDetach(ThreadRecord* thread);
// True when the calling thread is known to the collector.
bool IsThreadAttached();

class ScopedThreadAttach
{
public:
    ScopedThreadAttach();
    ~ScopedThreadAttach();
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

private:
    ThreadRecord* m_Thread;
    bool m_Attached;
};

// ---- Finalizers ---------------------------------------------------------------------
// Runs the finalizers of objects found unreachable by past collections. Only on the
// main thread (recorded by CurrentThread::RecordMainThread); elsewhere it logs an
// error and runs nothing. Answers the number run.
int32_t RunFinalizers();
bool HasPendingFinalizers();

// ---- Liveness -------------------------------------------------------------------------
// Reports the reachable objects of a filter class (or derived) in batches of at most
// `maxCount`: (objects, count, userData). Walks follow every reference-sized word
// of reachable objects, so unregistered fields and coroutine frames count too.
using LivenessCallback = void (*)(Object** objects, int32_t count, void* userData);
struct LivenessState;
LivenessState* LivenessBegin(Class* filter, int32_t maxCount, LivenessCallback callback, void* userData);
void LivenessFromRoot(Object* root, LivenessState* state);
// From the values of all static fields of all registered classes.
void LivenessFromStatics(LivenessState* state);
// Reports what is left and frees the state.
void LivenessEnd(LivenessState* state);

namespace detail
{
// Collected memory for an instance of `klass` (scanned unless the class holds no
// references), zero-filled.
void* AllocateObjectMemory(size_t size, bool scanned);
// Never collected, always scanned (System.Type objects, handle tables).
void* AllocateUncollectable(size_t size);
void RegisterFinalizer(Object* object);
} // namespace detail

} // namespace zrt
