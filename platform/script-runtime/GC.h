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
#include <type_traits>

namespace zrt
{
class Class;

void Initialize();
[[nodiscard]] bool IsInitialized();

// One full collection.
void Collect();
size_t GetHeapSize();
size_t GetFreeBytes();
// Collections run since the start, full or partial.
size_t GetCollectionCount();

// ---- GC handles -------------------------------------------------------------------
// A 32-bit name of a reference held by the runtime; 0 is no handle. The collector
// never moves objects, so every handle is pinned as well.
// - A strong handle keeps its object alive until freed.
// - A weak handle does not; it answers null once the collector found its object
//   unreachable (before that object's finalizer runs).
// A freed or stale handle answers null and is ignored when freed again. Native code
// uses the typed owners Handle<T> and WeakHandle<T> below rather than raw names.
using GCHandle = uint32_t;
GCHandle GCHandleNew(Object* object);
GCHandle GCHandleNewWeak(Object* object);
Object* GCHandleGetTarget(GCHandle handle);
[[nodiscard]] bool GCHandleIsWeak(GCHandle handle);
void GCHandleFree(GCHandle handle);
// Live handles of both kinds.
size_t GCHandleCount();

namespace detail
{
// Owns one handle name: freed on destruction, moved never copied.
template <class T, bool Weak> class HandleOwner
{
public:
    HandleOwner() = default;
    explicit HandleOwner(T* object) : m_Handle(Make(object)) {}
    HandleOwner(HandleOwner&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = 0; }
    HandleOwner& operator=(HandleOwner&& other) noexcept
    {
        if (this != &other)
        {
            GCHandleFree(m_Handle);
            m_Handle = other.m_Handle;
            other.m_Handle = 0;
        }
        return *this;
    }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    ~HandleOwner() { GCHandleFree(m_Handle); }

    // The object, or null (empty handle; for a weak handle also a collected object).
    T* Get() const { return static_cast<T*>(GCHandleGetTarget(m_Handle)); }
    // Frees the held handle and holds `object` instead (null: nothing).
    void Reset(T* object = nullptr)
    {
        GCHandleFree(m_Handle);
        m_Handle = Make(object);
    }
    [[nodiscard]] bool IsEmpty() const { return m_Handle == 0; }
    // The raw name, still owned by this handle.
    GCHandle GetName() const { return m_Handle; }

private:
    static GCHandle Make(T* object)
    {
        static_assert(std::is_base_of_v<Object, T>, "handles hold script objects");
        if (!object)
            return 0;
        return Weak ? GCHandleNewWeak(object) : GCHandleNew(object);
    }

    GCHandle m_Handle = 0;
};
} // namespace detail

// A strong, move-only handle to a script object of class T: how native structures
// keep a script object alive across frames.
template <class T> class Handle : public detail::HandleOwner<T, false>
{
public:
    using detail::HandleOwner<T, false>::HandleOwner;
    T* operator->() const { return this->Get(); }
    explicit operator bool() const { return this->Get() != nullptr; }
};

// A weak, move-only handle: refers to a script object without keeping it alive.
// Always test Get() for null before use.
template <class T> class WeakHandle : public detail::HandleOwner<T, true>
{
public:
    using detail::HandleOwner<T, true>::HandleOwner;
};

// ---- Threads ----------------------------------------------------------------------
struct ThreadRecord;
// The calling thread's runtime thread record, registering the thread with the
// collector when it has none. The main thread is registered by Initialize.
ThreadRecord* ThreadAttach();
// Unregisters the thread of the record; must be called on that thread.
void ThreadDetach(ThreadRecord* thread);
// True when the calling thread is known to the collector.
[[nodiscard]] bool IsThreadAttached();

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
[[nodiscard]] bool HasPendingFinalizers();
// At the end of the process: runs the finalizer of every object that still has one, reachable
// or not, so what script objects hold natively (an animation curve's record) is given back
// before the process exits. Objects still referenced stay in memory but are finalized: nothing
// may use script objects afterwards. Main thread only, like RunFinalizers.
void FinalizeAllAtExit();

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
// Never collected, always scanned (System.Type objects, handle tables, the native state objects
// that hold script references); FreeUncollectable gives it back (null: nothing).
void* AllocateUncollectable(size_t size);
void FreeUncollectable(void* memory);
void RegisterFinalizer(Object* object);
} // namespace detail

// A native object whose plain members hold script references (an area's running state): a class
// deriving from this is allocated where the collector scans and never collects, and given back
// when deleted, so what it points at stays alive exactly as long as the object.
class CollectorScanned
{
public:
    static void* operator new(size_t size) { return detail::AllocateUncollectable(size); }
    static void operator delete(void* memory) { detail::FreeUncollectable(memory); }
};

} // namespace zrt
