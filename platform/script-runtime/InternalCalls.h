#pragma once
// The internal-call table: native functions that script-API methods reach by name.
//
// Names are "Namespace.Class::Method". The engine registers its calls without a
// parameter list; class-library calls carry their list ("System.Array::GetLength(System.Int32)").
// Resolving looks the whole name up first, then the part before the first "(".
//
// A scripting-API wrapper owns one lazy slot and calls through it:
//
//   bool Behaviour::get_enabled()
//   {
//       static zrt::InternalCall<int32_t(Behaviour*)> s_Call("ZemraEngine.Behaviour::get_enabled()");
//       return s_Call(this) != 0;
//   }
//
// A name that resolves to nothing raises MissingMethodException at the call instead
// of calling through an empty slot.

#include <atomic>
#include <string>

namespace zrt
{
using InternalCallFunction = void (*)();

// Copies the name; registering a name again replaces its function.
void AddInternalCall(const char* name, InternalCallFunction function);
template <class F> void AddInternalCall(const char* name, F* function)
{
    AddInternalCall(name, reinterpret_cast<InternalCallFunction>(function));
}
// The function of the name, or null.
InternalCallFunction ResolveInternalCall(const char* name);
size_t InternalCallCount();
// Table look-ups made by ResolveInternalCall so far (one or two per resolve).
size_t InternalCallLookupCount();

[[noreturn]] void RaiseMissingInternalCall(const char* name);

template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)>
{
public:
    using Function = R (*)(A...);
    explicit InternalCall(const char* name) : m_Name(name) {}

    R operator()(A... arguments) { return Get()(arguments...); }

    // The resolved function; raises MissingMethodException when the name is unknown.
    Function Get()
    {
        Function function = m_Function.load(std::memory_order_relaxed);
        if (!function)
        {
            // Racing threads store the same pointer.
            function = reinterpret_cast<Function>(ResolveInternalCall(m_Name));
            if (!function)
                RaiseMissingInternalCall(m_Name);
            m_Function.store(function, std::memory_order_relaxed);
        }
        return function;
    }

private:
    const char* m_Name;
    std::atomic<Function> m_Function{nullptr};
};

} // namespace zrt
