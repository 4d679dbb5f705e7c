#pragma once
// Coroutines: a C++20 coroutine returning zrt::Enumerator is a script IEnumerator.
//
//   zrt::Enumerator Player::Blink(float seconds)
//   {
//       co_yield nullptr;                                  // Current is null
//       co_yield zrt::New<ZemraEngine::WaitForSeconds>(seconds);
//       Hide();
//   }                                                      // MoveNext answers false
//
// The call only creates the enumerator (a CoroutineIterator); the body first runs
// at the first MoveNext and runs to the next co_yield each time. The frame lives on
// the script heap, so references held in locals, parameters and `this` stay alive
// with the enumerator. An exception inside the body surfaces from that MoveNext
// (into the invoker's exception slot when called through Invoke) and ends the
// coroutine. Dispose ends an unfinished coroutine and runs its locals' destructors;
// an abandoned one is ended by its finalizer.

#include "platform/script-runtime/CoreLibrary.h"
#include "platform/script-runtime/InvokerThunks.h"

#include <coroutine>
#include <exception>

// On a coroutine defined in a header: clang 14 cannot emit the sanitizer build's check of
// indirect call types for a coroutine, and a header's coroutine may be instantiated in any
// source (sources with coroutines of their own are compiled without the check as a whole).
#if defined(__clang__)
#define ZRT_COROUTINE_IN_HEADER __attribute__((no_sanitize("function")))
#else
#define ZRT_COROUTINE_IN_HEADER
#endif

namespace zrt
{
// The enumerator of a C++ coroutine: IEnumerator and IDisposable.
class CoroutineIterator : public Object
{
    ZRT_CLASS(CoroutineIterator, Object)
public:
    [[nodiscard]] bool MoveNext();
    Object* get_Current() { return m_Current; }
    // Raises NotSupportedException, as compiler-made enumerators do.
    void Reset();
    void Dispose();
    void Finalize() override;

    [[nodiscard]] bool IsFinished() const { return m_Frame == nullptr; }

    void* m_Frame; // the coroutine frame; null once finished or disposed
    Object* m_Current;
    bool m_Running;
};

namespace detail
{
struct EnumeratorPromise
{
    CoroutineIterator* m_Iterator = nullptr;
    std::exception_ptr m_Exception;

    // Frames on the script heap; the memory is reclaimed by the collector.
    static void* operator new(size_t size);
    static void operator delete(void*) noexcept {}

    Enumerator get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept
    {
        m_Iterator->m_Current = nullptr;
        return {};
    }
    std::suspend_always yield_value(Object* value) noexcept
    {
        m_Iterator->m_Current = value;
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { m_Exception = std::current_exception(); }
};
} // namespace detail

} // namespace zrt

template <class... Args> struct std::coroutine_traits<zrt::Enumerator, Args...>
{
    using promise_type = zrt::detail::EnumeratorPromise;
};
