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
// A name that resolves to nothing, or to a function of another calling form (see
// InternalCallSignature.h), raises MissingMethodException at the call instead of calling
// through an empty or mistyped slot. Native functions are registered with their form:
//
//   zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", ZRT_INTERNAL_CALL(Behaviour_get_enabled));

#include "platform/script-runtime/InternalCallSignature.h"

#include <atomic>
#include <cstring>
#include <string>

namespace zrt
{
using InternalCallFunction = void (*)();

// A registered call: the thunk of the native function (InternalCallSignature.h) and the
// canonical signature it takes.
struct InternalCallEntry
{
    InternalCallFunction function = nullptr;
    const char* signature = nullptr;
};

// The entry of native function `function` (a function name, not a pointer variable).
#define ZRT_INTERNAL_CALL(function)                                                                          \
    (::zrt::InternalCallEntry{                                                                               \
        reinterpret_cast<::zrt::InternalCallFunction>(&::zrt::icall::Thunk<&function>::Call),                \
        ::zrt::icall::NativeTraits<&function>::Signature()})

// Copies the name; registering a name again replaces its entry.
void AddInternalCall(const char* name, InternalCallEntry call);
// The entry of the name as ResolveInternalCall finds it, or an empty one.
InternalCallEntry FindInternalCall(const char* name);
size_t InternalCallCount();
// Table look-ups made by FindInternalCall so far (one or two per resolve).
size_t InternalCallLookupCount();

[[noreturn]] void RaiseMissingInternalCall(const char* name);
[[noreturn]] void RaiseMistypedInternalCall(const char* name, const char* registered, const char* called);

template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)>
{
    using Traits = icall::FunctionTraits<R(A...)>;

public:
    using Function = typename Traits::CanonicalFunction*;
    explicit InternalCall(const char* name) : m_Name(name) {}

    R operator()(A... arguments) { return Invoke(Get(), arguments...); }

    // Calls the thunk with the arguments in their canonical form.
    static R Invoke(Function function, A... arguments)
    {
        if constexpr (std::is_void_v<R>)
            function(icall::ToCanonical<A>(arguments)...);
        else
            return icall::FromCanonical<R>(function(icall::ToCanonical<A>(arguments)...));
    }

    // The canonical signature this slot calls with.
    static constexpr const char* Signature() { return Traits::Signature(); }

    // The resolved thunk; raises MissingMethodException when the name is unknown or registered
    // with another signature.
    Function Get()
    {
        Function function = m_Function.load(std::memory_order_relaxed);
        if (!function)
        {
            // Racing threads store the same pointer.
            const InternalCallEntry entry = FindInternalCall(m_Name);
            if (!entry.function)
                RaiseMissingInternalCall(m_Name);
            if (!entry.signature || std::strcmp(entry.signature, Signature()) != 0)
                RaiseMistypedInternalCall(m_Name, entry.signature, Signature());
            function = reinterpret_cast<Function>(entry.function);
            m_Function.store(function, std::memory_order_relaxed);
        }
        return function;
    }

private:
    const char* m_Name;
    std::atomic<Function> m_Function{nullptr};
};

// A registered call as a native caller (a test, a tool) holds it: resolved at once and checked
// against Signature; false when the name is unknown or registered with another signature, and
// calling it then raises as an unresolved slot does.
template <class Signature> class BoundInternalCall;

template <class R, class... A> class BoundInternalCall<R(A...)>
{
    using Slot = InternalCall<R(A...)>;

public:
    explicit BoundInternalCall(const char* name) : m_Name(name ? name : "")
    {
        const InternalCallEntry entry = FindInternalCall(m_Name.c_str());
        m_Registered = entry.signature;
        if (entry.function && entry.signature && std::strcmp(entry.signature, Slot::Signature()) == 0)
            m_Function = reinterpret_cast<typename Slot::Function>(entry.function);
    }

    explicit operator bool() const { return m_Function != nullptr; }

    R operator()(A... arguments) const
    {
        if (!m_Function)
        {
            if (!m_Registered)
                RaiseMissingInternalCall(m_Name.c_str());
            RaiseMistypedInternalCall(m_Name.c_str(), m_Registered, Slot::Signature());
        }
        return Slot::Invoke(m_Function, arguments...);
    }

private:
    std::string m_Name;
    const char* m_Registered = nullptr;
    typename Slot::Function m_Function = nullptr;
};

template <class Signature> BoundInternalCall<Signature> ResolveInternalCall(const char* name)
{
    return BoundInternalCall<Signature>(name);
}

} // namespace zrt
