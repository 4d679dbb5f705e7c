#pragma once
// An operation that script code starts and then waits for across frames (level loading,
// unloading unused assets, authorization requests). Shared by the engine, which runs it,
// and the script object that points to it: both hold references, and the last release
// destroys it. A coroutine that yields the operation registers a one-shot completion
// callback through which it is resumed.
//
// The reference count may change on any thread; the callbacks are registered, invoked and
// cleaned on the main thread only.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    // Called with the waiting object (alive) and the user data when the operation completes.
    using CoroutineCallback = void (*)(Object* waitingObject, void* userData);
    // Runs after the completion callback, or alone when the wait is abandoned.
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    [[nodiscard]] virtual bool IsDone() = 0;
    // 0 to 1.
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t) {}
    [[nodiscard]] virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // A new operation holds one reference (its starter's).
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 destroys the operation.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Stores the callback, its waiting object (by instance ID, so a destroyed one is seen as
    // gone; null for none), the user data and the clean-up. A null callback clears the
    // registration. Callers check HasCoroutineCallback first: one waiter at a time.
    void SetCoroutineCallback(CoroutineCallback callback, Object* waitingObject, void* userData,
                              CleanupCallback cleanup);
    [[nodiscard]] bool HasCoroutineCallback() const { return m_CompletionCallback != nullptr; }
    // On completion: the callback when the waiting object still exists, then the clean-up;
    // the registration is cleared first, so it runs at most once. The callbacks may release
    // this operation: nothing of it is touched after them.
    void InvokeCompletionCallback();
    // Abandons the wait: only the clean-up runs, and the registration is cleared.
    void CleanCoroutineCallback();

protected:
    virtual ~AsyncOperation();

private:
    std::atomic<int32_t> m_RefCount{1};
    CoroutineCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    int32_t m_WaitingObject = 0;
};
